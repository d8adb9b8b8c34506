#!/usr/bin/env bash
# CPU time (user + system, as /usr/bin/time reads it) of whole processes of the command line: charts of
# 1,000, 10,000 and 100,000 births spread over 1583-2199 (--batch --chart --format tsv),
# 1,000,000 dates of the same years with and without --correction year (--batch --format tsv),
# and one `--chart` process against `--version`. Each round runs every program once on every
# input, the programs taking turns; the script prints medians with the smallest and largest
# value, and the per-round ratios.
#
#   ROUNDS=3 BUILD=build bash bench/measure_charts.sh
#   BEFORE=/path/to/older/ruvo     also an older build, interleaved
#   LUNAR_JS=/tmp/lj/node_modules  also the npm package lunar-javascript on the same inputs
#                                  (bench/peer_lunar.js; its dates are the first 100,000 of the
#                                  million, the time shown multiplied by 10)
#   REPEAT=21                      runs of the one-chart and --version processes per round
#                                  (their median is the round's figure)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
program="$build/app/ruvo"
rounds="${ROUNDS:-3}"
repeat="${REPEAT:-21}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Births "Y M D HH:MM M|F" and dates "Y M D", real days of 1583-2199, from fixed seeds.
gen() {
    awk -v n="$1" -v seed="$2" -v births="$3" 'BEGIN {
        srand(seed);
        split("31 28 31 30 31 30 31 31 30 31 30 31", len, " ");
        for (i = 0; i < n; i++) {
            y = 1583 + int(rand() * 617); m = 1 + int(rand() * 12); d = len[m];
            if (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) d = 29;
            d = 1 + int(rand() * d);
            if (births) printf "%d %d %d %02d:%02d %s\n", y, m, d, int(rand() * 24),
                                int(rand() * 60), rand() < 0.5 ? "M" : "F";
            else printf "%d %d %d\n", y, m, d;
        }
    }'
}
gen 100000 1984 1 > "$work/births100k.txt"
head -n 10000 "$work/births100k.txt" > "$work/births10k.txt"
head -n 1000 "$work/births100k.txt" > "$work/births1k.txt"
gen 1000000 2024 0 > "$work/dates1m.txt"
head -n 100000 "$work/dates1m.txt" > "$work/dates100k.txt"

# CPU seconds (user + system) of one command, its output to a file: the rusage of the process as
# /usr/bin/time reads it, in microseconds (time prints only hundredths of a second).
cpu() {
    python3 -c '
import os, subprocess, sys
with open(sys.argv[1], "wb") as out:
    p = subprocess.Popen(sys.argv[2:], stdout=out, stderr=subprocess.DEVNULL)
    _, _, ru = os.wait4(p.pid, 0)
print("%.6f" % (ru.ru_utime + ru.ru_stime))' "$work/out.txt" "$@"
}
# CPU milliseconds of one run of a command: the median of $repeat runs.
cpuEach() {
    for ((i = 0; i < repeat; i++)); do cpu "$@"; echo; done | grep . | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.3f", 1000 * v[int((NR + 1) / 2)] }'
}

# Median, minimum and maximum of the numbers on standard input.
stats() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
        printf "%s (%s-%s)", m, v[1], v[NR] }'
}

declare -A t
names=(new)
[[ -n "${BEFORE:-}" ]] && names+=(old)
[[ -n "${LUNAR_JS:-}" ]] && names+=(lunar)
exe() { [[ "$1" == new ]] && echo "$program" || echo "$BEFORE"; }
lunar() { echo env LUNAR_JS="$LUNAR_JS" node "$root/bench/peer_lunar.js"; }

for ((r = 1; r <= rounds; r++)); do
    for n in "${names[@]}"; do
        for size in 1k 10k 100k; do
            if [[ $n == lunar ]]; then
                t[$n,charts$size]+="$(cpu $(lunar) chart "$work/births$size.txt") "
            else
                t[$n,charts$size]+="$(cpu "$(exe $n)" --batch "$work/births$size.txt" --chart --format tsv) "
            fi
        done
        if [[ $n == lunar ]]; then
            t[$n,datesyear]+="$(cpu $(lunar) date "$work/dates100k.txt" | awk '{ printf "%.3f", $1 * 10 }') "
        else
            t[$n,dates]+="$(cpu "$(exe $n)" --batch "$work/dates1m.txt" --format tsv) "
            t[$n,datesyear]+="$(cpu "$(exe $n)" --batch "$work/dates1m.txt" --format tsv --correction year) "
            t[$n,version]+="$(cpuEach "$(exe $n)" --version) "
            t[$n,chart]+="$(cpuEach "$(exe $n)" --chart "1984 5 12 23:30" --sex m) "
        fi
    done
    echo "round $r done" >&2
done

# The per-round ratio a / b of two series.
ratio() {
    paste -d' ' <(tr ' ' '\n' <<< "$1" | grep .) <(tr ' ' '\n' <<< "$2" | grep .) |
        awk '$2 > 0 { print $1 / $2 }' | stats
}

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds; CPU s (user+sys), median (min-max)"
for w in charts1k charts10k charts100k dates datesyear version chart; do
    line="$w:"
    for n in "${names[@]}"; do
        [[ -n "${t[$n,$w]:-}" ]] || continue
        line+="  $n $(tr ' ' '\n' <<< "${t[$n,$w]}" | grep . | stats)"
    done
    [[ -n "${t[old,$w]:-}" ]] && line+="  new/old $(ratio "${t[new,$w]}" "${t[old,$w]}")"
    [[ -n "${t[lunar,$w]:-}" ]] && line+="  lunar/new $(ratio "${t[lunar,$w]}" "${t[new,$w]}")"
    echo "$line"
done
for n in new ${BEFORE:+old}; do
    echo "$n: --correction year / none $(ratio "${t[$n,datesyear]}" "${t[$n,dates]}");" \
         "--chart / --version (ms per process) $(ratio "${t[$n,chart]}" "${t[$n,version]}")"
done
