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

build="$root/build-test"
"$root/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DTOLVEN_SANITIZE=ON
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE lint "$@"
# Static analysis uses every core itself: alone, after the tests.
ctest --test-dir "$build" --output-on-failure -L lint

optimised="$root/build"
"$root/tools/build.sh" "$optimised" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$optimised" --output-on-failure -j "$jobs" -L "unit|ui" "$@"
