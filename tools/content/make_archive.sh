#!/usr/bin/env bash
# One of the game's ZIP archives ("data.bar", "vyre_strings.bar") by Info-ZIP, the
# same bytes from the same files whenever and wherever it is made: each file under
# its own name (no folders, no folder entries), in the order given, with no extra
# fields (zip -X: no Unix times or owners), mode 644, every entry dated EPOCH
# (seconds since 1970) whatever its file's time. The archive is replaced whole.
#   make_archive.sh ARCHIVE EPOCH FILE...
set -euo pipefail
archive=$1
epoch=$2
shift 2
# zip dates an entry by its file's time: the files are copied into a folder of their
# own and dated there, so the build's own files keep the times it compares.
stage=$(mktemp -d "$archive.files.XXXXXX")
partial=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive").partial
trap 'rm -rf "$stage" "$partial"' EXIT
names=()
for file in "$@"; do
  name=$(basename "$file")
  if [ -e "$stage/$name" ]; then
    echo "make_archive.sh: two files are named $name" >&2
    exit 1
  fi
  cp "$file" "$stage/$name"
  names+=("$name")
done
chmod 644 "${names[@]/#/$stage/}"
touch -d "@$epoch" "${names[@]/#/$stage/}"
# An entry's date is its file's local time: read in UTC, one epoch is one date anywhere.
rm -f "$partial"
(cd "$stage" && TZ=UTC zip -q -D -X "$partial" "${names[@]}")
mv "$partial" "$archive"
