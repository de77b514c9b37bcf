#!/usr/bin/env bash
# Sets up what is missing, builds Tolven, brings the local backend stack up and launches
# Tolven against it. The stack goes down when Tolven exits.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
config=$("$root/devstack/stack.sh" up | tail -n 1)
trap '"$root/devstack/stack.sh" down "$config" >/dev/null 2>&1 || true' EXIT
echo "Tolven: using the local stack ($config)"
"$root/build/bin/Tolven" --config "$config" "$@"
