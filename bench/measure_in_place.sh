#!/usr/bin/env bash
# Peak memory and time of an in-place save over a large file: the file (SIZE, default 2G, sparse)
# lies in a folder of root's where the user (default nobody) may write the file but make no new
# one, so the writer must overwrite it in place and keep its old bytes for a failure.
#
#   sudo bash bench/measure_in_place.sh [BUILD_FOLDER]   (default: build)
#   SIZE=2G ROUNDS=3 BEFORE=/path/to/older/save_in_place  (BEFORE: an older build, run in turn)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
size="${SIZE:-2G}"
rounds="${ROUNDS:-3}"
user="${RUVO_TEST_USER:-nobody}"
group="${RUVO_TEST_GROUP:-nogroup}"
[ "$(id -u)" -eq 0 ] || { echo "run as root (the file is written as $user)" >&2; exit 2; }

work="$(mktemp -d /var/tmp/ruvo_in_place.XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp" && chown "$user:$group" "$work/tmp"
programs=("$build/bench/save_in_place")
[ -n "${BEFORE:-}" ] && programs+=("$BEFORE")
for p in "${programs[@]}"; do install -m 755 "$p" "$work/$(echo "$p" | md5sum | cut -c1-8)"; done

for round in $(seq "$rounds"); do
    for p in "${programs[@]}"; do
        copy="$work/$(echo "$p" | md5sum | cut -c1-8)"
        rm -f "$work/record.txt"
        truncate -s "$size" "$work/record.txt"
        chown "$user:$group" "$work/record.txt"
        out="$(setpriv --reuid="$user" --regid="$group" --clear-groups env TMPDIR="$work/tmp" \
            /usr/bin/time -v "$copy" "$work/record.txt" 2>&1)" || true
        rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out")"
        wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<<"$out")"
        echo "round $round $p: peak ${rss} KiB, wall $wall, file now $(stat -c %s "$work/record.txt") bytes"
    done
done
