#!/usr/bin/env bash
# End-to-end test of the RUVO program under a real X server (Xvfb), driven with xdotool.
#
#   tests/e2e/run.sh [path/to/ruvo]        (default: build/app/ruvo of this tree)
#
# The program is copied into a temporary program folder together with a settings file RUVO.INI
# (Shift_JIS, CR LF) that names a data folder with a Japanese name and two memory slots, and it
# is started through a relative symlink, as the installed bin/ruvo is. The test then:
#   1. types 1984 2 3 with Alt+M and Alt+K (access keys of hidden menus) in between, presses
#      Enter and F6 (年節入り: the day lies before the February solar term, so month and year
#      pillars move back), saves with ファイル > データ保存 by typing the
#      full path of out.txt into the save dialog, and compares out.txt byte for byte with the
#      nine record lines of the corrected result;
#   2. double-clicks the memory label LM2 (slot 2 = 1984 7 11 from the settings file), saves again
#      by typing only a file name, which must land in the data folder of the settings file, and
#      compares that file with the nine record lines of the slot's date;
#   3. quits with ファイル > 終了 and checks that the program ends with status 0.
# Every wait is bounded; any failure ends the test with a message and a non-zero status, and the
# program is never left running.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if [ -z "${RUVO_E2E_INNER:-}" ]; then
  # Without its X tools the test cannot run: on a user's machine it is skipped (status 77, which
  # CTest reports as skipped); in CI (CI=true) a missing tool is a failure, so the test never
  # vanishes from a CI run unnoticed.
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
      if [ "${CI:-}" = true ]; then
        echo "e2e: FAIL: '$tool' is not installed (CI=true: the end-to-end test must run)" >&2
        exit 2
      fi
      echo "e2e: SKIP: '$tool' is not installed (Debian: xvfb, xdotool)" >&2
      exit 77
    fi
  done
  for tool in iconv cmp timeout; do
    command -v "$tool" >/dev/null || { echo "e2e: FAIL: '$tool' is not installed" >&2; exit 2; }
  done
  binary="${1:-$root/build/app/ruvo}"
  [ -x "$binary" ] || { echo "e2e: FAIL: no program at $binary (build the ruvo target first)" >&2; exit 2; }
  binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
  # A virtual screen of our own, so the test never touches the user's desktop. The inner run is
  # bounded, so Xvfb is always taken down again by xvfb-run.
  RUVO_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" \
    timeout -k 5 120 bash "$0" "$binary"
fi

binary="$1"
tmp="$(mktemp -d /tmp/ruvo-e2e.XXXXXX)"
prog="$tmp/prog"            # program folder: the program and its settings file
data="$tmp/データ"           # data folder named in the settings file
mkdir -p "$prog" "$tmp/bin" "$data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
pid=""
ok=0

cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    sleep 0.5
    kill -9 "$pid" 2>/dev/null
  fi
  if [ "$ok" = 1 ]; then
    rm -rf "$tmp"
  else
    echo "e2e: files kept in $tmp" >&2
  fi
}
trap cleanup EXIT
trap 'echo "e2e: FAIL: stopped (time limit or signal)" >&2; exit 124' TERM INT

fail() {
  echo "e2e: FAIL: $*" >&2
  if command -v import >/dev/null; then
    import -window root "$tmp/failure.png" 2>/dev/null && echo "e2e: screen at failure: $tmp/failure.png" >&2
  fi
  exit 1
}
step() { echo "e2e: $*"; }

blanks() { printf '%*s' "$1" ''; }

# Text lines (UTF-8 arguments) to a Shift_JIS file with CR LF line ends.
write_cp932() {
  local out="$1"
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$out" || fail "cannot encode $out in CP932"
}

# Settings file of the program: data folder and memory slots.
write_cp932 "$prog/RUVO.INI" "DtDr=$data" "M0=1984 5 12" "M1=2000 1 1" "M2=1984 7 11"

# The nine record lines of a save, in their order: date, weekday, day count, Julian day,
# stem-branch, day stem, Ten-God stars, Twelve-stage stars, void branches.
Y=" (年)    "
M=" (月)    "
D=" (日)   "
# 1984 2 3 lies before the February solar term (the 5th): the month pillar moves back from 丙寅 (3)
# to 乙丑 (2) and the year pillar from 甲子 (1) to 癸亥 (60). Day pillar 丁卯 (4); against the day
# stem 丁: 癸 gives 偏官, 乙 偏印; the branches 亥, 丑, 卯 give 胎, 墓, 病.
write_cp932 "$tmp/expected-1984-2-3.txt" \
  "1984年2月3日" \
  "金曜日" \
  "日数$(blanks 12)724676" \
  "ユリウス日$(blanks 4)2445734" \
  "干支$(blanks 10)癸亥${Y}乙丑${M}丁卯${D}60  2  4" \
  "生日干$(blanks 8)陰干(弟妹)" \
  "宿命星$(blanks 8)偏官${Y}偏印 (月)" \
  "十二運星$(blanks 6)  胎${Y}  墓${M}  病 (日)" \
  "空亡$(blanks 36)戌亥 (日)"
# 1984 7 11: year pillar 甲子, month 辛未 (8), day 丙午 (43); against the day stem 丙: 甲 gives
# 偏印, 辛 正財; the branches 子, 未, 午 give 胎, 衰, 帝旺.
write_cp932 "$tmp/expected-1984-7-11.txt" \
  "1984年7月11日" \
  "水曜日" \
  "日数$(blanks 12)724835" \
  "ユリウス日$(blanks 4)2445893" \
  "干支$(blanks 10)甲子${Y}辛未${M}丙午${D}1  8  43" \
  "生日干$(blanks 8)陽干(兄姉)" \
  "宿命星$(blanks 8)偏印${Y}正財 (月)" \
  "十二運星$(blanks 6)  胎${Y}  衰${M}帝旺 (日)" \
  "空亡$(blanks 36)寅卯 (日)"

cp "$binary" "$prog/ruvo" || fail "cannot copy $binary"
ln -s ../prog/ruvo "$tmp/bin/ruvo"

# --- helpers -------------------------------------------------------------------------------

alive() {
  local st
  st="$(ps -o stat= -p "$pid" 2>/dev/null)" || return 1
  [ -n "$st" ] && [ "${st#Z}" = "$st" ]
}

# Visible windows of the program, one id a line.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }

# Waits until a visible window of the program other than those given appears; prints its id.
wait_new_window() {
  local what="$1"
  shift
  local w known k
  for _ in $(seq 50); do
    alive || fail "the program ended while waiting for $what"
    for w in $(windows); do
      known=0
      for k in "$@"; do [ "$w" = "$k" ] && known=1; done
      [ "$known" = 0 ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  fail "no $what appeared within 5 s"
}

wait_gone() {
  local w="$1" what="$2"
  for _ in $(seq 50); do
    windows | grep -qx "$w" || return 0
    sleep 0.1
  done
  fail "$what did not close within 5 s"
}

wait_file() {
  local f="$1"
  for _ in $(seq 50); do
    [ -s "$f" ] && { sleep 0.2; return 0; }
    sleep 0.1
  done
  fail "no file $f within 5 s"
}

focus() { timeout 5 xdotool windowfocus --sync "$1" || fail "cannot give the focus to window $1"; }

compare() {
  local got="$1" want="$2" what="$3"
  if ! cmp -s "$got" "$want"; then
    echo "e2e: $what differs from the expected bytes (decoded; < expected, > written):" >&2
    diff <(iconv -f CP932 -t UTF-8 "$want" | sed 's/\r$/<CR>/') \
      <(iconv -f CP932 -t UTF-8 "$got" | sed 's/\r$/<CR>/') >&2
    cmp "$got" "$want" >&2
    fail "$what is wrong"
  fi
  step "ok: $what matches the expected $(wc -c <"$want") bytes"
}

# Opens ファイル (&F) and chooses the item with the access key given; waits for the save dialog
# when asked to.
file_menu() {
  local key="$1" menu
  focus "$main"
  xdotool key alt+f
  menu="$(wait_new_window "file menu" "$main")" || exit 1
  xdotool key "$key"
  wait_gone "$menu" "the file menu"
}

# Types into the file name box of the open save dialog and accepts it.
save_as() {
  local name="$1" dlg
  dlg="$(wait_new_window "save dialog" "$main")" || exit 1
  focus "$dlg"
  xdotool key ctrl+a
  xdotool type --delay 15 "$name"
  xdotool key Return
  wait_gone "$dlg" "the save dialog"
}

# --- the run -------------------------------------------------------------------------------

export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime" LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING WAYLAND_DISPLAY

"$tmp/bin/ruvo" >"$tmp/ruvo.log" 2>&1 &
pid=$!
step "started $binary through a symlink in $tmp/bin (process $pid)"

main="$(timeout 10 xdotool search --sync --onlyvisible --name '^四柱推命$' | head -1)"
[ -n "$main" ] || fail "no window titled 四柱推命 within 10 s"
alive || fail "the program ended at start"

# Geometry: no window manager runs, so the X window is the window itself, menu bar on top of
# the client area, which is 13830 x 5610 twips = 922 x 374 pixels at 15 twips a pixel.
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" = 922 ] || fail "window is $WIDTH pixels wide, expected 922"
menubar=$((HEIGHT - 374))
if [ "$menubar" -le 0 ] || [ "$menubar" -ge 80 ]; then
  fail "window height $HEIGHT leaves no sensible menu bar"
fi
step "window $main at $X,$Y, $WIDTH x $HEIGHT, menu bar $menubar pixels"

step "1984 2 3 with Alt+M and Alt+K in between, Enter, F6, save to the full path $tmp/out.txt"
focus "$main"
# The access keys of the hidden menus メモリ (&M) and 相対干支 (&K) do nothing: the keys after
# them still reach the date box.
xdotool type --delay 20 "1984 2"
xdotool key alt+m
xdotool type --delay 20 " 3"
xdotool key alt+k
xdotool key Return
xdotool key F6
file_menu s
save_as "$tmp/out.txt"
wait_file "$tmp/out.txt"
compare "$tmp/out.txt" "$tmp/expected-1984-2-3.txt" "out.txt (1984 2 3 after 年節入り)"

# LM2: left 1590, top 4575, 1410 x 240 twips = 106, 305, 94 x 16 pixels; aim at its middle.
cx=$((X + 106 + 47))
cy=$((Y + menubar + 305 + 8))
step "double-click the slot label LM2 at $cx,$cy, save as slot.txt in the data folder"
focus "$main"
xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 80 1
sleep 0.3
file_menu s
save_as "slot.txt"
wait_file "$data/slot.txt"
compare "$data/slot.txt" "$tmp/expected-1984-7-11.txt" "slot.txt (slot 2, 1984 7 11)"
[ -e "$tmp/slot.txt" ] && fail "slot.txt went to the folder of the last save, not to the data folder"

step "quit with ファイル > 終了"
file_menu x
for _ in $(seq 50); do
  alive || break
  sleep 0.1
done
alive && fail "the program still runs 5 s after 終了"
wait "$pid"
rc=$?
pid=""
[ "$rc" = 0 ] || fail "the program ended with status $rc (log: $tmp/ruvo.log)"
step "ok: the program ended with status 0"

ok=1
echo "e2e: PASS"
