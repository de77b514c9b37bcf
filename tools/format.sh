#!/usr/bin/env bash
# Formats the C++ of the tree in the house style (.clang-format). Left alone: the Objective-C++
# of the macOS host and the generated-style emoji table, whose one-record-per-line layout is
# easier to check against the catalogue.
#   tools/format.sh            format in place
#   tools/format.sh --check    list files that differ, exit 1 if any
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^host/macos/' | grep -v 'emoji_table\.cpp$')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
