#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game: in a window when a display is
# present, otherwise headless for 300 frames, leaving a screenshot in the home folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
VYRE_BUILD_TARGET="vyre make_sound_files make_intro_clip game_content" bash scripts/build.sh run
mkdir -p home/video
# The game's sounds and the intro clip, made once (sox, libavcodec's encoders).
build/tools/make_sound_files home
[ -f home/video/intro.avi ] || build/tools/make_intro_clip home/video/intro.avi
# The demo archives (splash images, string tables) made by the build.
cp build/content/data.bar build/content/vyre_strings.bar build/content/movies/*.swf build/content/menus/VYREigm.swf build/content/menus/VYREmenu.swf home/
# The font file the game's font hook names for every font: Liberation Sans.
cp /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf home/Arial.ttf
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/vyre --home home "$@"
fi
# Defaults for what the caller's own options do not set (the host refuses a repeated option).
defaults=(--headless --frames 300 --home home --screenshot home/shot.png)
args=()
for ((i = 0; i < ${#defaults[@]}; i++)); do
  option=${defaults[i]}
  value=
  [ "$option" = --headless ] || { i=$((i + 1)); value=${defaults[i]}; }
  case " $* " in *" $option "*) continue ;; esac
  args+=("$option" ${value:+"$value"})
done
build/vyre "${args[@]}" "$@"
case " $* " in
  *" --screenshot "*) echo "Headless run finished" ;;
  *) echo "Headless run finished; the last frame is in home/shot.png" ;;
esac
