#!/usr/bin/env bash
# Builds RUVO and starts it on the desktop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target ruvo -j2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: DISPLAY and WAYLAND_DISPLAY are unset. Start RUVO from a desktop session," >&2
  echo "or under a virtual X server: xvfb-run -s '-screen 0 1280x800x24' $root/build/app/ruvo" >&2
  exit 1
fi
exec "$root/build/app/ruvo"
