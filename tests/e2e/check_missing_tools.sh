#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end-to-end test without its X tools: skipped (77) on a user's machine, failed (not 0, not 77)
# under CI=true. Runs run.sh with a PATH that holds every command of the system but the one taken
# away, once for xvfb-run and once for xdotool.
#   tests/e2e/check_missing_tools.sh PROGRAM
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
tmp="$(mktemp -d /tmp/ruvo-e2e-tools.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
fails=0
for missing in xvfb-run xdotool; do
  bin="$tmp/bin-$missing"
  mkdir "$bin"
  for dir in /usr/local/bin /usr/bin /bin; do
    for f in "$dir"/*; do
      name="${f##*/}"
      [ "$name" = "$missing" ] || [ -d "$f" ] || [ -e "$bin/$name" ] || ln -s "$f" "$bin/$name" 2>/dev/null
    done
  done
  env -u CI PATH="$bin" bash "$here/run.sh" "$program" 2>/dev/null
  rc=$?
  [ "$rc" -eq 77 ] || { echo "FAIL: without $missing outside CI: status $rc, expected 77 (skip)" >&2; fails=1; }
  env CI=true PATH="$bin" bash "$here/run.sh" "$program" 2>/dev/null
  rc=$?
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 77 ]; then
    echo "FAIL: without $missing under CI=true: status $rc, expected a failure" >&2
    fails=1
  fi
done
[ "$fails" -eq 0 ] && echo "ok: a missing xvfb-run or xdotool skips outside CI and fails in CI"
[ "$fails" -eq 0 ]
