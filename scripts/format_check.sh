#!/usr/bin/env bash
# Holds every C and C++ file git tracks to the layout its folder's .clang-format
# describes: lists each file clang-format would change and fails. --fix reformats
# them in place. A folder without a config of its own takes the nearest one above it.
# The configs are written for Debian's clang-format 14: another major version may
# not know their keys or lay the same code out otherwise, so it is refused.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VYRE_JOBS:-$(nproc)}
made_for=14
command -v clang-format > /dev/null || { echo "format check: clang-format is missing (bash scripts/setup.sh)" >&2; exit 1; }

files() { git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'; }

case "${1:-}" in
  -h|--help)
    sed -n '2,6s/^# \{0,1\}//p' "$0"
    echo "usage: bash scripts/format_check.sh [--fix]"
    exit 0 ;;
  --fix|"") ;;
  *)
    echo "format check: unknown option $1 (--help)" >&2
    exit 2 ;;
esac

version=$(clang-format --version)
major=$(printf '%s\n' "$version" | sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p' | head -1)
if [ "$major" != "$made_for" ]; then
  echo "format check: the .clang-format files are written for Debian's clang-format $made_for," \
    "but $(command -v clang-format) is \"$version\" (bash scripts/setup.sh)" >&2
  exit 1
fi

if [ "${1:-}" = --fix ]; then
  files | xargs -r -P "$jobs" -n 100 clang-format -i ||
    { echo "format check: clang-format failed (its message above)" >&2; exit 1; }
  exit 0
fi

# clang-format reads many files a run (its start costs more than a file). Without
# --Werror a file it would change is a warning and leaves its status 0, so a status
# other than 0 is clang-format itself failing (a config it cannot read stops its run
# before the files after it are looked at). One warning a file is enough to name it.
status=0
out=$(files | xargs -r -P "$jobs" -n 100 clang-format --dry-run --ferror-limit=1 2>&1) || status=$?
violation='^\([^ :]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted'
if [ "$status" -ne 0 ]; then
  # Its own messages, without the warnings' lines (each is followed by its source line and a caret).
  echo "format check: clang-format failed (status $status):" >&2
  printf '%s\n' "$out" | awk -v re="${violation//\\/}" '$0 ~ re { skip = 2; next } skip > 0 { skip--; next } { print }' >&2
  exit 1
fi
dirty=$(printf '%s\n' "$out" | sed -n "s/$violation.*/\\1/p" | LC_ALL=C sort -u)
if [ -n "$dirty" ]; then
  echo "format check: clang-format would change these files (bash scripts/format_check.sh --fix):"
  echo "$dirty"
  exit 1
fi
echo "format check: $(files | wc -l) files as their folders' .clang-format lays them out (clang-format $major)"
