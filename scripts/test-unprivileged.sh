#!/usr/bin/env bash
# Runs the file tests (the CTest tests labelled "files") as an unprivileged user, so that the
# permission cases that root skips (a read-only folder, an unreadable file) run too. Run as root
# after a build: the test programs are copied into a temporary folder that the user owns, and run
# there with that folder as the home and temporary folder.
#
#   scripts/test-unprivileged.sh [BUILD_FOLDER]   (default: build)
#   RUVO_TEST_USER / RUVO_TEST_GROUP              (default: nobody / nogroup)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
user="${RUVO_TEST_USER:-nobody}"
group="${RUVO_TEST_GROUP:-nogroup}"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the file tests already ran as $(id -un)"
    exit 0
fi

# The test names are the names of their programs.
mapfile -t tests < <(ctest --test-dir "$build" -L '^files$' -N | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ "${#tests[@]}" -eq 0 ]; then
    echo "no test labelled files in $build" >&2
    exit 1
fi

work="$(mktemp -d /tmp/ruvo_unprivileged.XXXXXX)"
trap 'rm -rf "$work"' EXIT
for t in "${tests[@]}"; do
    install -m 755 "$build/tests/$t" "$work/$t"
done
mkdir -p "$work/tmp" "$work/run"
chmod 700 "$work/run"
chown -R "$user:$group" "$work"

status=0
for t in "${tests[@]}"; do
    echo "== $t as $user"
    if ! (cd "$work" && setpriv --reuid="$user" --regid="$group" --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$work" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" \
        QT_QPA_PLATFORM=offscreen "./$t" -silent); then
        status=1
    fi
done
exit $status
