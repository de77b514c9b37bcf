#!/usr/bin/env bash
# Configures and builds into the folder given (default: build). Extra arguments go to cmake.
# TARGETS (space-separated) builds only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
launcher=()
# A compiler cache makes rebuilds of a cleaned folder cheap where one is installed. Its keys
# keep absolute paths: with paths made relative, a clone could be given objects compiled
# against another clone's headers.
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
# shellcheck disable=SC2086 # a list of names
cmake --build "$dir" ${TARGETS:+--target $TARGETS}
