#!/usr/bin/env bash
# Plays tests/game/scripts/hangar_aircraft.script through build/vyre over a home made
# from build/ (home/ when it is there) and lays the 26 hangar shots out on one sheet,
# build/hangar_sheet.png, four to a row; given the shots folder of an earlier run,
# each of its shots stands left of the new one (before | after).
#   hangar_sheet.sh [OLD_SHOTS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:-}
home=home
if [ ! -d "$home" ]; then
  home=build/hangar_home
  bash scripts/make_home.sh build "$home"
fi
out=build/hangar_aircraft
bash tests/game/play_script.sh build/vyre "$home" tests/game/scripts/hangar_aircraft.script "$out"
tiles=()
for shot in "$out"/shots/hangar-*.png; do
  name=$(basename "$shot")
  if [ -n "$old" ]; then
    tiles+=("$old/$name" "$shot")
  else
    tiles+=("$shot")
  fi
done
montage "${tiles[@]}" -resize 400x240 -tile 4x -geometry +4+4 -background "#202020" build/hangar_sheet.png.tmp.png
mv build/hangar_sheet.png.tmp.png build/hangar_sheet.png
echo "build/hangar_sheet.png"
