#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game: in a window when a display is
# present, otherwise headless along the demo road (tests/game/scripts/demo_mission.script:
# the title, a new profile, the menus, the hangar, the loading screen, the first mission
# flown under its HUD, the debriefing), leaving named screenshots in home/shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
VYRE_BUILD_TARGET="vyre make_sound_files make_intro_clip cinematic_shots game_content" bash scripts/build.sh run
# The game's sounds, the intro clip, the demo archives and movies, the font.
bash scripts/make_home.sh build home
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/vyre --home home "$@"
fi
# The road starts from a first run, so it plays in a home of its own with the same
# content, whatever profile home/ holds.
road=$(mktemp -d)
trap 'rm -rf "$road"' EXIT
cp -r home/sound home/video home/*.bar home/*.swf home/Arial.ttf "$road/"
# Defaults for what the caller's own options do not set (the host refuses a repeated option).
defaults=(--headless --home "$road" --script tests/game/scripts/demo_mission.script --shots home/shots)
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
  *" --script "* | *" --shots "*) echo "Headless run finished" ;;
  *) echo "Headless run finished; screenshots of the road are in home/shots/ (01-title.png ... 07-debriefing.png)" ;;
esac
