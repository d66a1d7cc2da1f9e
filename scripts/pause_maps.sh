#!/usr/bin/env bash
# Every mission's pause screen as a player sees it: plays each campaign script
# (tests/game/scripts/campaign/) through the run tree's executable to its first
# stage, over a fresh home, then taps the HUD's pause button and shoots the pause
# screen with its map as it opens, zoomed all the way out and all the way in;
# the shots go side by side into one sheet (ImageMagick's montage), a row a
# mission.
#   bash scripts/pause_maps.sh [SCRIPT...]   -> build/pause_maps/sheet.png
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
VYRE_BUILD_TARGET="vyre game_content make_sound_files make_intro_clip cinematic_shots" bash scripts/build.sh run
out=build/pause_maps
rm -rf "$out"
mkdir -p "$out"
bash scripts/make_home.sh build "$out/home"
if [ "$#" -eq 0 ]; then
  set -- tests/game/scripts/campaign/*.script
fi
play() {
  local out=$1 script=$2
  local name run mission
  name=$(basename "$script" .script)
  run=$out/$name
  mkdir -p "$run/shots"
  cp -r "$out/home" "$run/home"
  mission=$(sed -n 's/^# profile-at: *\([0-9][0-9]*\)$/\1/p' "$script" | head -1)
  if [ -n "$mission" ]; then
    /usr/bin/python3 tests/game/scripts/profile_at.py "$run/home" "$mission"
  fi
  # The script to its first stage; the HUD's pause button (once any cinematic
  # has given the HUD back), then the zoom-out area held past the least zoom, then
  # the zoom-in area past the greatest.
  {
    sed '/^# ci: first stage$/q' "$script"
    printf 'wait menu HUD_ACCEL\n'
    printf '500 touch down 745 26 0\n550 touch up 745 26 0\n'
    printf 'wait menu IGMenu\n1000 screenshot open.png\n'
    # The zoom areas zoom while held.
    printf '1500 touch down 445 380 0\n2500 touch up 445 380 0\n3000 screenshot out.png\n'
    printf '3500 touch down 740 380 0\n6000 touch up 740 380 0\n6500 screenshot in.png\n7000 quit\n'
  } > "$run/pause.script"
  build/vyre --headless --verbose --home "$run/home" --script "$run/pause.script" \
    --shots "$run/shots" > "$run/run.log" 2>&1 || true
  rm -rf "$run/home"
}
export -f play
printf '%s\n' "$@" | xargs -P "$VYRE_JOBS" -I{} bash -c 'play "$1" "$2"' _ "$out" {}
args=()
for script in "$@"; do
  name=$(basename "$script" .script)
  for shot in open out in; do
    file=$out/$name/shots/$shot.png
    if [ -f "$file" ]; then
      args+=(-label "$name $shot" "$file")
    else
      args+=(-label "$name $shot (no shot)" "xc:gray")
    fi
  done
done
montage "${args[@]}" -tile 3x -geometry 400x240+4+4 -font DejaVu-Sans -pointsize 12 -background '#202020' \
  -fill white "$out/sheet.tmp.png"
mv "$out/sheet.tmp.png" "$out/sheet.png"
echo "$out/sheet.png"
