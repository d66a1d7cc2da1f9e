#!/usr/bin/env bash
# Holds every C and C++ file git tracks to the layout its folder's .clang-format
# describes: lists each file clang-format would change and fails. --fix reformats
# them in place. A folder without a config of its own takes the nearest one above it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VYRE_JOBS:-$(nproc)}
command -v clang-format > /dev/null || { echo "format check: clang-format is missing (bash scripts/setup.sh)" >&2; exit 1; }

files() { git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'; }

case "${1:-}" in
  -h|--help)
    sed -n '2,4s/^# \{0,1\}//p' "$0"
    echo "usage: bash scripts/format_check.sh [--fix]"
    exit 0 ;;
  --fix)
    files | xargs -r -P "$jobs" -n 100 clang-format -i
    exit 0 ;;
  "") ;;
  *)
    echo "format check: unknown option $1 (--help)" >&2
    exit 2 ;;
esac

# Each file that would change, one a line: clang-format reads many files a run (its
# start costs more than a file) and names each it would change in its messages.
dirty=$({ files | xargs -r -P "$jobs" -n 100 clang-format --dry-run --Werror 2>&1 || true; } |
  sed -n 's/^\([^ :]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | LC_ALL=C sort -u)
if [ -n "$dirty" ]; then
  echo "format check: clang-format would change these files (bash scripts/format_check.sh --fix):"
  echo "$dirty"
  exit 1
fi
echo "format check: $(files | wc -l) files as their folders' .clang-format lays them out"
