#!/usr/bin/env bash
# Renders the screens to PNG files under screenshots/ (git-ignored), in English and in
# Chinese, in light and in forced dark mode (screenshots/dark/), under Xvfb with OpenGL
# (llvmpipe), so shadows and gradients show as on a desktop.
#   tools/screenshots.sh [OUT_DIR]        BUILD_DIR=... to use another build folder
# tolven_screenshots: account screens, workspace, message view, side panel, Discover, settings.
# showcase_screenshots: gallery, detail, favourites and preview against a loopback gallery.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
OUT="${1:-$ROOT/screenshots}"
PROGRAMS=(tolven_screenshots showcase_screenshots)

[ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja >&2
ninja -C "$BUILD" "${PROGRAMS[@]}" >&2
mkdir -p "$OUT"

# A sanitized build reports leaks of the Qt Quick scene at exit; they are not ours to fail on.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
status=0
# A second run under a dark default theme (what controls without a theme of their own get in
# dark mode), into OUT/dark: every screen must look the same as in the first.
for mode in light dark; do
  out="$OUT"
  [ "$mode" = light ] || out="$OUT/$mode"
  mkdir -p "$out"
  for program in "${PROGRAMS[@]}"; do
    for locale in en_US zh_CN; do
      env -u QT_QPA_PLATFORM LANG="$locale.UTF-8" QT_QUICK_CONTROLS_STYLE=Material \
        QT_QUICK_CONTROLS_MATERIAL_THEME="${mode^}" \
        xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" \
        "$BUILD/bin/$program" --out "$out" --locale "$locale" || status=1
    done
  done
done
exit $status
