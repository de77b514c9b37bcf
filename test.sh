#!/usr/bin/env bash
# Sets up what is missing, builds everything with AddressSanitizer and UBSan, and runs every
# test: unit, ui (offscreen) and integration (ctest starts and stops the local stack).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
build="$root/build-test"
"$root/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DTOLVEN_SANITIZE=ON
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
