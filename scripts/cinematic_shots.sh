#!/usr/bin/env bash
# A quick contact sheet of every cinematic: tools/cinematic_shots loads each
# mission from the run tree's content and plays its cinematics one after the
# other without flying to them (a minute or so for all, where the played sheet,
# scripts/cinematics_sheet.sh, flies every campaign script); three frames of each
# (at a quarter, a half and three quarters of it) go into one row of the sheet,
# labelled with the cinematic's file, by ImageMagick's montage. No HUD, radio
# box or bars: the camera, the land and what the shot shows.
#   bash scripts/cinematic_shots.sh   -> build/cinematic_shots/sheet.png
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
VYRE_BUILD_TARGET="cinematic_shots game_content" bash scripts/build.sh run
out=build/cinematic_shots
rm -rf "$out"
mkdir -p "$out"
# The missions in the game's order, and each one's cinematics in the order the
# tool plays them (by stage, then as written).
stems=(caribbean juarez middle_east rio amazon magellan washington Chicago Norfolk Appalachians Cape Nevada
       Los_Angeles epilogue)
for m in "${!stems[@]}"; do
  build/tools/cinematic_shots build/content "$m" "$out/$m" > "$out/$m.log" 2>&1 || true
done
args=()
for m in "${!stems[@]}"; do
  k=0
  while read -r name; do
    for q in 1 2 3; do
      file=$out/$m/$k-$q.ppm
      if [ -f "$file" ]; then
        args+=(-label "$((m + 1)) $name $q/4" "$file")
      else
        args+=(-label "$((m + 1)) $name $q/4 (no frame)" "xc:gray")
      fi
    done
    k=$((k + 1))
  done < <(PYTHONPATH=tools PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - "tools/content/missions/${stems[$m]}.json" <<'EOF'
import json, sys
from content.models.make_cinematics import CINEMATICS
nodes = json.load(open(sys.argv[1], encoding="utf-8"))["nodes"]
played = [(int(n["trigger"].get("stage", 0)), i, CINEMATICS[int(n["trigger"]["cinematic"])])
          for i, n in enumerate(nodes) if n.get("trigger", {}).get("kind") == "Cinematic"]
for _, _, name in sorted(played):
    print(name)
EOF
)
done
if [ "${#args[@]}" -eq 0 ]; then
  echo "no cinematic"
  exit 1
fi
montage "${args[@]}" -tile 3x -geometry 266x160+4+4 -font DejaVu-Sans -pointsize 12 -background '#202020' \
  -fill white "$out/sheet.tmp.png"
mv "$out/sheet.tmp.png" "$out/sheet.png"
echo "$(( ${#args[@]} / 3 / 3 )) cinematics in $out/sheet.png"
