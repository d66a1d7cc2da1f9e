#!/usr/bin/env bash
# A contact sheet of every cinematic as a player sees it: plays the campaign
# scripts (tests/game/scripts/campaign/) through the run tree's executable, each
# over a fresh home, keeping a frame every few; the host tells the frames on which
# the HUD's cinematic screen shows and leaves, and three frames of each cinematic
# (at a quarter, a half and three quarters of it) go into one row of the sheet,
# by ImageMagick's montage.
#   bash scripts/cinematics_sheet.sh [SCRIPT...]   -> build/cinematics/sheet.png
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
VYRE_BUILD_TARGET="vyre game_content make_sound_files make_intro_clip cinematic_shots" bash scripts/build.sh run
out=build/cinematics
every=10
rm -rf "$out"
mkdir -p "$out"
bash scripts/make_home.sh build "$out/home"
if [ "$#" -eq 0 ]; then
  set -- tests/game/scripts/campaign/*.script
fi
play() {
  local out=$1 script=$2 every=$3
  local name run
  name=$(basename "$script" .script)
  run=$out/$name
  mkdir -p "$run/frames"
  cp -r "$out/home" "$run/home"
  local mission
  mission=$(sed -n 's/^# profile-at: *\([0-9][0-9]*\)$/\1/p' "$script" | head -1)
  if [ -n "$mission" ]; then
    /usr/bin/python3 tests/game/scripts/profile_at.py "$run/home" "$mission"
  fi
  build/vyre --headless --verbose --home "$run/home" --script "$script" \
    --screenshot-every "$every" "$run/frames" > "$run/run.log" 2>&1 || true
  # Each cinematic: from the frame its screen shows to the frame the next screen does.
  awk -v every="$every" -v dir="$run/frames" -v name="$name" '
    /^vyre: menu "/ {
      split($0, q, "\""); frame = $NF
      if (q[2] == "HUD_CINEMATIC") { start = frame; next }
      if (start) {
        n++
        for (k = 1; k <= 3; k++) {
          f = int((start + (frame - start) * k / 4) / every) * every
          printf "%s/frame-%06d.png %s %d\n", dir, f, name, n
        }
        start = 0
      }
    }' "$run/run.log" > "$run/picked.txt"
  # Only the picked frames are kept.
  find "$run/frames" -name 'frame-*.png' | sort > "$run/all.txt"
  cut -d' ' -f1 "$run/picked.txt" | sort -u | comm -23 "$run/all.txt" - | xargs -r rm -f
  rm -rf "$run/home"
}
export -f play
printf '%s\n' "$@" | xargs -P "$VYRE_JOBS" -I{} bash -c 'play "$1" "$2" "$3"' _ "$out" {} "$every"
args=()
for script in "$@"; do
  name=$(basename "$script" .script)
  while read -r file mission n; do
    if [ -f "$file" ]; then
      args+=(-label "$mission cinematic $n" "$file")
    else
      args+=(-label "$mission cinematic $n (no frame)" "xc:gray")
    fi
  done < "$out/$name/picked.txt"
done
if [ "${#args[@]}" -eq 0 ]; then
  echo "no cinematic was shown"
  exit 1
fi
montage "${args[@]}" -tile 3x -geometry 266x160+4+4 -font DejaVu-Sans -pointsize 12 -background '#202020' -fill white \
  "$out/sheet.png.tmp.png"
mv "$out/sheet.png.tmp.png" "$out/sheet.png"
echo "$(( ${#args[@]} / 3 / 3 )) cinematics in $out/sheet.png"
