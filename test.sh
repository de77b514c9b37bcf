#!/usr/bin/env bash
# Sets up what is missing, builds everything with AddressSanitizer and UBSan, and runs every
# test: unit, ui (offscreen) and integration (ctest starts and stops the local stack), then the
# static analysis (clang-tidy, clazy). Then the unit and ui tests again in the optimised build
# that run.sh makes, where the linker and the optimiser can hide what the debug build shows.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# ctest passes a run whose tests skipped themselves; here every test must really run (the
# stack tests skip only when they cannot reach the stack, which this script starts).
run_ctest() {
  local log
  log=$(mktemp)
  ctest "$@" 2>&1 | tee "$log"
  if grep -q '\*\*\*Skipped' "$log"; then
    echo "test.sh: tests were skipped (above); every test must run here" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

build="$root/build-test"
"$root/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DTOLVEN_SANITIZE=ON
run_ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE lint "$@"
# Static analysis uses every core itself: alone, after the tests.
run_ctest --test-dir "$build" --output-on-failure -L lint

optimised="$root/build"
"$root/tools/build.sh" "$optimised" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest --test-dir "$optimised" --output-on-failure -j "$jobs" -L "unit|ui" "$@"
