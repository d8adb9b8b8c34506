#!/usr/bin/env bash
# Start-up time and peak memory of RUVO against a bare Qt window (bench/bare_window.cpp), both
# started the same way under one virtual X server, and the time from Enter in RUVO's date box to
# the repainted results.
#
# For each of RUNS runs (default 11, the two programs taking turns):
#   mapped   time from the start until the window is visible (xdotool search, polled every 5 ms)
#   painted  time from the start until the end of the first capture of the window that shows
#            painted content (more than PAINT_COLOURS colours); a capture takes tens of
#            milliseconds, so this is an upper bound with that resolution
#   rss      peak resident set size, from /usr/bin/time -v (the program is ended with SIGTERM)
# and, for RUVO only,
#   enter    time from pressing Enter after typing 1984 5 12 until a capture differs from the one
#            taken before Enter; an upper bound that includes one capture.
# Prints the medians, the ratios RUVO / bare window, and how much either program printed.
#
#   RUNS            number of measured runs per program (default 11)
#   BUILD           build folder (default: build-bench beside this folder's parent)
#   PAINT_COLOURS   colour count above which a capture counts as painted (default 8)
#   KEEP_WORK       set: keeps the work folder (captures, time -v logs, program output)
#   KEEP_SHOT       a path: keeps there a capture of RUVO after the last Enter
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"

# Everything runs under one Xvfb; start it around this script when there is none of ours yet.
# -noreset: by default the server resets whenever its last client leaves, as happens between two
# runs, and a program that connects during the reset fails to start.
if [[ -z "${RUVO_MEASURE_IN_XVFB:-}" ]]; then
    exec xvfb-run -a -e "${XVFB_LOG:-/dev/null}" -s "-screen 0 1280x800x24 -noreset" env RUVO_MEASURE_IN_XVFB=1 bash "$0" "$@"
fi

runs="${RUNS:-11}"
build="${BUILD:-$root/build-bench}"
paintColours="${PAINT_COLOURS:-8}"
for tool in xdotool import /usr/bin/identify /usr/bin/time; do
    command -v "$tool" >/dev/null || {
        echo "missing tool: $tool" >&2
        exit 1
    }
done

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -DRUVO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target ruvo bare_window >/dev/null

work="$(mktemp -d /tmp/ruvo_startup.XXXXXX)"
if [[ -n "${KEEP_WORK:-}" ]]; then echo "work folder kept: $work"; else trap 'rm -rf "$work"' EXIT; fi
# Qt wants a private runtime folder; without one it prints a warning on every start.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
capture() { import -silent -window "$1" "$2"; }
colours() { /usr/bin/identify -format %k "$1"; }
imageHash() { import -silent -window "$1" rgb:- | md5sum | cut -d' ' -f1; }

# run NAME PROGRAM TITLE WITH_ENTER -> appends to $work/NAME.data one line "mapped painted rss
# blank [enter same]": times in ms, RSS in KiB, blank = captures before the first painted one,
# same = captures after Enter that still showed the old image.
run() {
    local name="$1" program="$2" title="$3" withEnter="$4"
    local out="$work/$name.out" timeLog="$work/$name.time"
    local start wid="" mapped painted enter="" pid rss deadline

    start="$(now)"
    /usr/bin/time -v -o "$timeLog" "$program" >>"$out" 2>&1 &
    local timePid=$!
    deadline=$((start + 20 * 1000000000))
    until wid="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)" &&
        [[ -n "$wid" ]]; do
        if (($(now) > deadline)); then
            echo "$name: no window after 20 s" >&2
            return 1
        fi
        sleep 0.005
    done
    mapped="$(now)"

    local blank=0 # captures that showed no paint yet
    while :; do
        capture "$wid" "$work/shot.png"
        painted="$(now)"
        if (($(colours "$work/shot.png") > paintColours)); then break; fi
        blank=$((blank + 1))
        if ((painted > deadline)); then
            echo "$name: window never painted" >&2
            return 1
        fi
    done

    if [[ "$withEnter" == yes ]]; then
        # The date box has the focus when the window opens; the window gets the keyboard.
        xdotool windowfocus --sync "$wid"
        xdotool type --delay 0 "1984 5 12"
        sleep 0.3
        local before
        before="$(imageHash "$wid")"
        local pressed
        pressed="$(now)"
        xdotool key Return
        local same=0 # captures after Enter that still showed the old image
        until [[ "$(imageHash "$wid")" != "$before" ]]; do
            same=$((same + 1))
            if (($(now) > pressed + 5 * 1000000000)); then
                echo "$name: no repaint within 5 s of Enter" >&2
                return 1
            fi
        done
        enter="$(ms "$pressed" "$(now)") $same"
        capture "$wid" "$work/$name-after-enter.png"
    fi

    pid="$(xdotool getwindowpid "$wid" 2>/dev/null || pgrep -P "$timePid")"
    kill -TERM "$pid"
    wait "$timePid" || true # ended by SIGTERM, as intended
    rss="$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$timeLog")"
    echo "$(ms "$start" "$mapped") $(ms "$start" "$painted") $rss $blank $enter" >>"$work/$name.data"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$2" '{ print $c }' "$work/$1.data" | median; }

ruvo="$build/app/ruvo"
bare="$build/bench/bare_window"
if [[ -e "$build/app/RUVO.INI" ]]; then
    echo "note: $build/app/RUVO.INI exists; RUVO loads it"
else
    echo "note: $build/app holds no RUVO.INI; RUVO shows its missing-file message"
fi

# One start of each to warm the file cache, not counted.
run warmup_bare "$bare" bare_window no
run warmup_ruvo "$ruvo" 四柱推命 no
for ((i = 1; i <= runs; i++)); do
    run bare "$bare" bare_window no
    run ruvo "$ruvo" 四柱推命 yes
done

# The time a capture takes, which bounds the resolution of the painted and Enter figures.
"$bare" >/dev/null 2>&1 &
barePid=$!
until wid="$(xdotool search --onlyvisible --name '^bare_window$' 2>/dev/null | head -1)" &&
    [[ -n "$wid" ]]; do sleep 0.005; done
for ((i = 0; i < 11; i++)); do
    t0="$(now)"
    imageHash "$wid" >/dev/null
    ms "$t0" "$(now)"
done >"$work/capture.data"
kill -TERM "$barePid"
wait "$barePid" || true

bareMapped="$(column bare 1)" bareP="$(column bare 2)" bareRss="$(column bare 3)"
ruvoMapped="$(column ruvo 1)" ruvoP="$(column ruvo 2)" ruvoRss="$(column ruvo 3)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "runs per program: $runs (medians; times from the start of the process)"
printf '%-12s %10s %12s %14s\n' program "mapped ms" "painted ms" "peak RSS KiB"
printf '%-12s %10s %12s %14s\n' bare_window "$bareMapped" "$bareP" "$bareRss"
printf '%-12s %10s %12s %14s\n' ruvo "$ruvoMapped" "$ruvoP" "$ruvoRss"
printf '%-12s %10s %12s %14s\n' "ruvo / bare" "$(ratio "$ruvoMapped" "$bareMapped")" \
    "$(ratio "$ruvoP" "$bareP")" "$(ratio "$ruvoRss" "$bareRss")"
echo "ruvo Enter to repainted results: median $(column ruvo 5) ms (upper bound; includes one capture)"
echo "captures before the first painted one: bare_window $(awk '{ n += $4 } END { print n }' \
    "$work/bare.data"), ruvo $(awk '{ n += $4 } END { print n }' "$work/ruvo.data");" \
    "captures after Enter still unchanged: $(awk '{ n += $6 } END { print n }' "$work/ruvo.data")"
echo "one capture of the window takes: median $(median <"$work/capture.data") ms"
echo "each program's own output over all runs: bare_window $(cat "$work"/*bare.out | wc -c) bytes," \
    "ruvo $(cat "$work"/*ruvo.out | wc -c) bytes"
if [[ -n "${KEEP_SHOT:-}" ]]; then cp "$work/ruvo-after-enter.png" "$KEEP_SHOT"; fi
echo "raw runs (mapped painted rss blank [enter same]):"
for name in bare ruvo; do echo "$name: $(tr '\n' ';' <"$work/$name.data")"; done
