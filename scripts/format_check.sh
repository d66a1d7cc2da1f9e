#!/usr/bin/env bash
# Holds every C and C++ file git tracks to the layout its folder's .clang-format
# describes: lists each file clang-format would change and fails. --fix reformats
# them in place. A folder without a config of its own takes the nearest one above it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VYRE_JOBS:-$(nproc)}

files() { git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'; }

case "${1:-}" in
  -h|--help)
    sed -n '2,4s/^# \{0,1\}//p' "$0"
    echo "usage: bash scripts/format_check.sh [--fix]"
    exit 0 ;;
  --fix)
    files | xargs -r -P "$jobs" -n 20 clang-format -i
    exit 0 ;;
  "") ;;
  *)
    echo "format check: unknown option $1 (--help)" >&2
    exit 2 ;;
esac

# Each file that would change, one a line.
dirty=$(files | xargs -r -P "$jobs" -n 20 sh -c \
  'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _ | LC_ALL=C sort)
if [ -n "$dirty" ]; then
  echo "format check: clang-format would change these files (bash scripts/format_check.sh --fix):"
  echo "$dirty"
  exit 1
fi
echo "format check: $(files | wc -l) files as their folders' .clang-format lays them out"
