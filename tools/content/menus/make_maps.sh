#!/usr/bin/env bash
# The briefing's mission maps, by ImageMagick: each further argument is a
# mission's pause-menu map (in mission order), written into the folder $1 as
# map_00.png, map_01.png, ... (180x180, PNG24) with a grid and a north mark.
set -euo pipefail
out=$1
shift
mkdir -p "$out"
n=0
for map in "$@"; do
  convert "$map" -resize 180x180! -modulate 90,85 \
    -fill none -stroke "#ffffff30" -strokewidth 1 \
    -draw "line 60,0 60,180" -draw "line 120,0 120,180" -draw "line 0,60 180,60" -draw "line 0,120 180,120" \
    -stroke "#f0a020" -strokewidth 2 -draw "rectangle 1,1 178,178" \
    -stroke none -fill "#f2f6fa" -draw "polygon 164,8 170,24 164,20 158,24" \
    -strip "PNG24:$out/$(printf 'map_%02d.png' "$n")"
  n=$((n + 1))
done
