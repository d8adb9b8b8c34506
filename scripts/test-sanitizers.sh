#!/usr/bin/env bash
# Builds RUVO with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DRUVO_SANITIZE=address,undefined -DRUVO_BUILD_BENCH=OFF -DRUVO_WERROR=ON \
  -DRUVO_REQUIRE_TESTS=ON >/dev/null
cmake --build "$root/build-asan" -j2
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build-asan" -j2 --output-on-failure
