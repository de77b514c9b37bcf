#!/usr/bin/env bash
# Installs what building and testing Tolven needs, only what is missing. Idempotent.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config git clang-format ccache clang-tidy-16 clang-tools-16 clazy
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-websockets-dev qt6-svg-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-qmlmodels
  qml6-module-qttest qml6-module-qtquick-shapes
  libqt6sql6-sqlite
  libcmark-gfm-dev libcmark-gfm-extensions-dev libsource-highlight-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  libgtest-dev libbenchmark-dev
  fonts-noto-color-emoji fonts-noto-cjk fonts-roboto fonts-dejavu-core
  xvfb xauth librsvg2-bin
  postgresql nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  # nodejs may come from another archive that bundles npm; a working npm is enough.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=300 update -q
  $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"
fi

node_major=$(node -e 'const [a,b]=process.versions.node.split(".").map(Number);console.log(a*100+b)')
if [ "$node_major" -lt 2019 ]; then
  echo "setup: warning: Node.js $(node --version) is older than 20.19, which the local backend needs" >&2
fi
