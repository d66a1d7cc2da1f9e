#!/usr/bin/env bash
# Fills a home folder for the game from a build tree that has built vyre's content
# (targets vyre, game_content, make_sound_files, make_intro_clip): the game's sounds
# (the voice clips, effects and music game_content made, sox's stand-ins for any
# row no tool made) and the intro clip (made once; sox, libavcodec's encoders), the
# demo archives and movies, and the font file (built) the game's font hook names for
# every font.
# The intro clip is the game's own: a home with a test clip (tools/make_intro_clip)
# plays scripts/intro_flight.script headless, a jet passing the camera in a
# mission's opening cinematic, and its frames, cropped to the picture between the
# cinematic's bars, become the clip (about 20 s, once per home). Should that run
# fail, the test clip stays and a line says so.
#   make_home.sh BUILD_DIR HOME_DIR
set -euo pipefail
build=$1
home=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$home/video" "$home/sound"
# The spoken clips, the sound effects and the music first (made by game_content); the
# sound files tool keeps them and makes the rest.
cp "$build"/content/voices/sound/*.msadpcm "$home/sound/"
cp "$build"/content/sound/effects/*.msadpcm "$home/sound/"
cp "$build"/content/music/m_*.msadpcm "$home/sound/"
"$build/tools/make_sound_files" "$home"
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

if [ "$flight" = 1 ]; then
  run=$(mktemp -d)
  trap 'rm -rf "$run"' EXIT
  cp -r "$home" "$run/home"
  /usr/bin/python3 "$repo/tests/game/scripts/profile_at.py" "$run/home" 6
  if "$build/vyre" --headless --verbose --home "$run/home" --script "$repo/scripts/intro_flight.script" \
       --shots "$run/shots" > "$run/run.log" 2>&1 &&
     grep -q '^vyre: the script has run to its end' "$run/run.log"; then
    # The cinematic's picture without its bars, its dialogue box and its skip key.
    "$build/tools/make_intro_clip" "$home/video/intro.avi" --frames "$run/shots" --crop 121 90 557 334
  else
    echo "make_home.sh: the intro flight did not play to its end; the test clip stays. Its last lines:" >&2
    tail -n 5 "$run/run.log" >&2
  fi
fi
