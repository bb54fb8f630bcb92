#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format (clang-format 14); lists
# the files that do not and fails. `clang-format -i FILE` puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
gapeaks_install_packages

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
    for file in "${files[@]}"; do
        clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "not formatted: $file" >&2
    done
    exit 1
fi
echo "check-format.sh: ${#files[@]} files follow .clang-format"
