#!/usr/bin/env bash
# Builds RUVO and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVO_WERROR=ON \
  -DRUVO_REQUIRE_TESTS=ON >/dev/null
cmake --build "$root/build" -j2
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build" -j2 --output-on-failure
