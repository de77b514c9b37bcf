#!/bin/bash
# Signs a packaged Tolven.app for release (macOS only).
#
#   TOLVEN_SIGN_IDENTITY="Developer ID Application: ..." host/macos/sign.sh DIST/Tolven.app
#
# Inside-out, with one identity and the hardened runtime: every loose library and plug-in
# (deepest first), then the frameworks, then the bundle with its entitlements; then a strict
# verification. Library validation stays on: it accepts these libraries because they carry the
# bundle's own signature. The identity is a deployment setting: it comes from the environment,
# never from this file.
set -euo pipefail

if [[ "$(uname -s)" != Darwin ]]; then
    echo "sign.sh: runs on macOS only" >&2
    exit 1
fi
if [[ $# -ne 1 || ! -d "$1/Contents/MacOS" ]]; then
    echo "usage: TOLVEN_SIGN_IDENTITY=IDENTITY $0 PATH/Tolven.app" >&2
    exit 1
fi
identity="${TOLVEN_SIGN_IDENTITY:-}"
if [[ -z "$identity" ]]; then
    echo "sign.sh: set TOLVEN_SIGN_IDENTITY to the signing identity" >&2
    exit 1
fi
app="$1"
entitlements="${TOLVEN_ENTITLEMENTS:-$(cd "$(dirname "$0")" && pwd)/Tolven.entitlements}"

sign() {
    codesign --force --timestamp --options runtime --sign "$identity" "$@"
}

# Deepest paths first, so that whatever contains a file is signed after it.
by_depth() {
    awk -F/ '{ print NF "\t" $0 }' | sort -rn -k1,1 | cut -f2-
}

# Loose Mach-O files: our libraries, the third-party ones and Qt's plug-ins and QML plug-ins.
while IFS= read -r file; do
    if file -b "$file" | grep -q 'Mach-O'; then
        sign "$file"
    fi
done < <(find "$app/Contents" -type f ! -path '*.framework/*' ! -path "$app/Contents/MacOS/*" | by_depth)

while IFS= read -r framework; do
    sign "$framework"
done < <(find "$app/Contents" -type d -name '*.framework' | by_depth)

sign --entitlements "$entitlements" "$app"

codesign --verify --strict --deep --verbose=2 "$app"
echo "sign.sh: $app signed and verified"
