#!/usr/bin/env bash
# Fails when a C or C++ source of the repository (.cpp, .h, .c and the .inl bodies that
# sources include) differs from the house style in .clang-format.
# To mend: tools/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
list_sources() {
    if git rev-parse --git-dir >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' '*.inl'
    else
        find . -path ./build -prune -o -path ./.deps -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.inl' \) -print
    fi | while read -r f; do [ -f "$f" ] && echo "$f"; done
}
mapfile -t files < <(list_sources)
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
else
    clang-format --dry-run -Werror "${files[@]}"
fi
