#!/usr/bin/env bash
# The message view benchmark in an optimised build, twice under Xvfb: with OpenGL (llvmpipe)
# and with Qt Quick's software backend, at the program's own frame pacing. The machine's load
# is printed before each run: compare figures taken under like loads. Extra arguments go to
# the benchmark (e.g. --benchmark_filter=1000).
#   tools/message_view_bench.sh [ARGS...]       BUILD_DIR=... to use another build folder
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-rel}"

[ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
ninja -C "$BUILD" -j3 message_view_bench >&2

run() {
  env -u QT_QPA_PLATFORM -u QT_QUICK_BACKEND -u QT_QPA_UPDATE_IDLE_TIME QT_QUICK_CONTROLS_STYLE=Material "$@" \
    xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" "$BUILD/bin/message_view_bench" "${ARGS[@]}"
}
ARGS=("$@")
echo "== OpenGL (Xvfb, llvmpipe); load:$(uptime | sed 's/.*load average//')"
run
echo "== software backend; load:$(uptime | sed 's/.*load average//')"
run QT_QUICK_BACKEND=software
