#!/usr/bin/env bash
# Fills a home folder for the game from a build tree that has built vyre's content
# (targets vyre, game_content, make_intro_clip, cinematic_shots): the game's sounds
# (the voice clips, effects and music game_content made) and the intro clip (made
# once; sox, libavcodec's encoders), the demo archives and movies, and the font file
# (built) the game's font hook names for every font. The sound table's voice rows that
# no dialogue page speaks get no file: nothing plays them, and a row without its file
# loads as silence with one log line.
# The intro clip is the game's own: a test clip first (tools/make_intro_clip), then
# shots of the game's world, 25 frames a second at the screen's size, cross-faded one
# into the next: four seconds of each of six missions' cinematics, each drawn headless
# by tools/cinematic_shots (no HUD, radio box or bars; two at a time), faded in from
# black, closing on the game's title card (content/intro/intro_title.png) and fading
# out, about 25 s in all, once per home. Its sound is the title theme with the jets
# heard as they pass the camera (tools/intro_sound.py, from the music and the
# afterburner's loop decoded by sox). Should the pictures fail, the test clip stays
# and a line says so; should the sound, the clip keeps its plain roar.
#   make_home.sh BUILD_DIR HOME_DIR
set -euo pipefail
build=$1
home=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$home/video" "$home/sound"
# The spoken clips and briefings, the sound effects and the music (made by game_content).
cp "$build"/content/voices/sound/*.msadpcm "$home/sound/"
cp "$build"/content/sound/effects/*.msadpcm "$home/sound/"
cp "$build"/content/music/m_*.msadpcm "$home/sound/"
flight=0
if [ ! -f "$home/video/intro.avi" ]; then
  "$build/tools/make_intro_clip" "$home/video/intro.avi"
  flight=1
fi
cp "$build"/content/data.bar "$build"/content/vyre_strings.bar "$build"/content/movies/*.swf \
  "$build"/content/menus/VYREigm.swf "$build"/content/menus/VYREmenu.swf "$home/"
# One font file stands for every font the movies name: Liberation Sans with the
# Japanese glyphs the string tables use, made by game_content.
cp "$build"/content/Arial.ttf "$home/Arial.ttf"

# The shots: mission (from 0), its cinematic (by stage), the first frame (40 ms
# each), the frames kept and how far the camera stands back.
shots=("6 0 15 100 0" "4 1 15 100 0" "2 1 15 100 0" "3 0 0 75 0" "12 2 15 100 0" "10 2 15 100 0")
# The cross-fades' frames and the title card's seconds.
fade=12
title_seconds=3
if [ "$flight" = 1 ]; then
  run=$(mktemp -d)
  trap 'rm -rf "$run"' EXIT
  shoot() { # number, mission, cinematic, first, count, back
    "$build/tools/cinematic_shots" "$build/content" "$2" "$run/shot-$1" --clip "$3" "$4" "$5" "$6" \
      > "$run/shot-$1.log" 2>&1
  }
  made=1
  if [ -x "$build/tools/cinematic_shots" ]; then
    pids=()
    for k in "${!shots[@]}"; do
      # shellcheck disable=SC2086
      shoot "$k" ${shots[$k]} &
      pids+=($!)
      if [ "${#pids[@]}" = 2 ] || [ "$k" = $((${#shots[@]} - 1)) ]; then
        for pid in "${pids[@]}"; do
          wait "$pid" || made=0
        done
        pids=()
      fi
    done
  else
    made=0
  fi
  if [ "$made" = 1 ]; then
    mkdir -p "$run/frames"
    tracks=()
    for k in "${!shots[@]}"; do
      for f in "$run/shot-$k"/*.ppm; do
        ln -s "$f" "$run/frames/$k-$(basename "$f")"
      done
      tracks+=("$run/shot-$k"/*-track.txt)
    done
    sound=()
    if sox -t wav "$build/content/music/m_title.msadpcm" -b 16 -e signed-integer "$run/theme.wav" &&
      sox -t wav "$build/content/sound/effects/sfx_plane_afterburner.msadpcm" -b 16 -e signed-integer \
        "$run/jet.wav" &&
      /usr/bin/python3 "$repo/tools/intro_sound.py" "$run/sound.raw" --music "$run/theme.wav" \
        --jet "$run/jet.wav" --fade "$fade" --title "$title_seconds" "${tracks[@]}"; then
      sound=(--sound "$run/sound.raw")
    else
      echo "make_home.sh: the intro's sound was not made; the clip keeps its plain roar" >&2
    fi
    "$build/tools/make_intro_clip" "$home/video/intro.avi" --frames "$run/frames" --fade "$fade" \
      --title "$build/content/intro/intro_title.png" "$title_seconds" "${sound[@]}" || made=0
  fi
  if [ "$made" = 0 ]; then
    echo "make_home.sh: the intro's shots were not all drawn; the test clip stays. Their last lines:" >&2
    tail -n 3 "$run"/shot-*.log >&2 || true
  fi
fi
