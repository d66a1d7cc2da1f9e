#!/usr/bin/env bash
# Fills a home folder for the game from a build tree that has built vyre's content
# (targets game_content, make_sound_files, make_intro_clip): the game's sounds and
# the intro clip (made once; sox, libavcodec's encoders), the demo archives and
# movies, and the font file (built) the game's font hook names for every font.
#   make_home.sh BUILD_DIR HOME_DIR
set -euo pipefail
build=$1
home=$2
mkdir -p "$home/video" "$home/sound"
# The spoken clips first (made by game_content); the sound files tool keeps them and
# makes the rest.
cp "$build"/content/voices/sound/*.msadpcm "$home/sound/"
"$build/tools/make_sound_files" "$home"
[ -f "$home/video/intro.avi" ] || "$build/tools/make_intro_clip" "$home/video/intro.avi"
cp "$build"/content/data.bar "$build"/content/vyre_strings.bar "$build"/content/movies/*.swf \
  "$build"/content/menus/VYREigm.swf "$build"/content/menus/VYREmenu.swf "$home/"
# One font file stands for every font the movies name: Liberation Sans with the
# Japanese glyphs the string tables use, made by game_content.
cp "$build"/content/Arial.ttf "$home/Arial.ttf"
