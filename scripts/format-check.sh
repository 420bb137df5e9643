#!/usr/bin/env bash
# Refuses C++ files that the committed .clang-format would change (CI runs it before the build).
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror
else
  find app bench runner tests tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r clang-format --dry-run -Werror
fi
echo "format-check: every C++ file follows .clang-format"
