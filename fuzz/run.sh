#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on a copy of its seed
# corpus, so the repository is not changed. Exits non-zero when any target finds a crash, an
# invariant failure, a timeout, a leak or runs out of memory.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   targets to run (default: all five)
#   FUZZ_BUILD     build folder (default: build-fuzz beside this folder)
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
targets="${FUZZ_TARGETS:-fuzz_date fuzz_hand_entry fuzz_settings fuzz_chart_settings fuzz_command_line}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DRUVO_BUILD_FUZZ=ON -DRUVO_WERROR=ON -DRUVO_BUILD_TESTS=OFF \
    -DRUVO_BUILD_BENCH=OFF >/dev/null || exit 1
# shellcheck disable=SC2086 # the target list is meant to split
cmake --build "$build" -j2 --target $targets >/dev/null || {
    echo "fuzz build failed" >&2
    exit 1
}

work="$(mktemp -d /tmp/ruvo_fuzz.XXXXXX)"
echo "work folder (corpora, logs, crash inputs): $work"
status=0
summary=()
for target in $targets; do
    corpus="$work/$target/corpus"
    mkdir -p "$corpus" "$work/$target/artifacts"
    cp "$here/corpus/$target/"* "$corpus/" 2>/dev/null
    dict=()
    [[ -f "$here/$target.dict" ]] && dict=("-dict=$here/$target.dict")
    log="$work/$target/log"
    "$build/fuzz/$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=5 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$target/artifacts/" >"$log" 2>&1
    rc=$?
    runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)"
    [[ -z "$runs" ]] && runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    if [[ $rc -ne 0 ]]; then
        status=1
        echo "== $target FAILED (exit $rc); end of its log:"
        tail -n 40 "$log"
        ls "$work/$target/artifacts/"
        summary+=("$target: FAILED after ${runs:-?} runs (exit $rc)")
    else
        summary+=("$target: ${runs:-?} runs in ${seconds} s, corpus $(find "$corpus" -type f | wc -l) files, no failure")
    fi
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
