#!/usr/bin/env bash
# Holds the files of scripts/format_clean.txt (those laid out as their folder's
# .clang-format says) to that layout: lists each that clang-format would change and
# fails. Files left out of the list are not checked (they are formatted on changed
# lines only, with git clang-format). --fix reformats the listed files in place;
# --list FOLDER... prints the files of those folders that are clean now, one a line
# (how the list is made again after a folder is reformatted).
set -euo pipefail
cd "$(dirname "$0")/.."
list=scripts/format_clean.txt
jobs=${VYRE_JOBS:-$(nproc)}

case "${1:-}" in
  -h|--help)
    sed -n '2,7s/^# \{0,1\}//p' "$0"
    echo "usage: bash scripts/format_check.sh [--fix | --list FOLDER...]"
    exit 0 ;;
  --fix)
    grep -v '^#' "$list" | xargs -r -P "$jobs" -n 20 clang-format -i
    exit 0 ;;
  --list)
    shift
    git ls-files -- "$@" | grep -E '\.(c|cc|cpp|h|hpp)$' |
      xargs -r -P "$jobs" -n 20 sh -c 'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 && echo "$f"; done' _ |
      LC_ALL=C sort
    exit 0 ;;
esac

# Each file that would change, one a line (a missing file is reported too).
dirty=$(grep -v '^#' "$list" | xargs -r -P "$jobs" -n 20 sh -c \
  'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _ | LC_ALL=C sort)
count=$(grep -vc '^#' "$list")
if [ -n "$dirty" ]; then
  echo "format check: clang-format would change these files (bash scripts/format_check.sh --fix):"
  echo "$dirty"
  exit 1
fi
echo "format check: $count files as their folders' .clang-format lays them out"
