#!/usr/bin/env bash
# Plays every campaign script (tests/game/scripts/campaign/) through the run tree's
# executable to its end, side by side, each over a fresh home; the test command
# plays only their first stages. Builds the run tree first.
#   bash scripts/play_campaign.sh [SCRIPT...]
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
VYRE_BUILD_TARGET="vyre game_content make_sound_files make_intro_clip cinematic_shots" bash scripts/build.sh run
played=build/campaign
rm -rf "$played"
bash scripts/make_home.sh build "$played/home"
if [ "$#" -eq 0 ]; then
  set -- tests/game/scripts/campaign/*.script
fi
printf '%s\n' "$@" | xargs -P "$VYRE_JOBS" -I{} \
  bash -c 'bash tests/game/play_script.sh build/vyre "$1/home" "$2" "$1/$(basename "$2" .script)"' _ "$played" {}
echo "every campaign script played to its end; shots under $played/<script>/shots"
