#!/usr/bin/env bash
# The fourteen missions' pause-menu maps side by side, in the missions' order,
# each labelled with its mission (ImageMagick's montage), from the run tree's
# content: one look shows whether two missions fly over the same land.
#   bash scripts/land_maps.sh   -> build/land_maps.png
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
VYRE_BUILD_TARGET="game_content" bash scripts/build.sh run
args=()
n=0
for stem in caribbean juarez middle_east rio amazon magellan washington Chicago Norfolk Appalachians Cape Nevada \
            Los_Angeles epilogue; do
  n=$((n + 1))
  map=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["sky"]["minimap"])' \
        "tools/content/missions/$stem.json")
  args+=(-label "$n $stem" "build/content/terrain/$map")
done
montage "${args[@]}" -tile 7x -geometry 200x200+4+4 -font DejaVu-Sans -pointsize 13 -background '#202020' \
  -fill white build/land_maps.tmp.png
mv build/land_maps.tmp.png build/land_maps.png
echo "build/land_maps.png"
