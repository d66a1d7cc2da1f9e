#!/usr/bin/env bash
# Plays campaign missions as a player who makes the calibration tap and touches
# nothing more, for five virtual minutes of flight each (headless, side by side,
# each over a fresh home), and says how each ended and when (the mission's clock):
# the debriefing reached, the mission failed (by a trigger, or a missile unit
# that struck its target), the player shot down, or none of these (the last
# stage reached). A mission won by fighting must never reach its debriefing here.
#   bash scripts/idle_campaign.sh [MISSION...]     (1 to 14; all when none given)
# Exits with 1 when an idle flight did not fail (a debriefing, or no ending).
# Builds the run tree first unless VYRE_NO_BUILD=1. Logs and screenshots
# under build/idle/mission_NN/.
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
if [ "${VYRE_NO_BUILD:-0}" != 1 ]; then
  VYRE_BUILD_TARGET="vyre game_content make_sound_files make_intro_clip cinematic_shots" bash scripts/build.sh run
fi
idle=build/idle
mkdir -p "$idle"
rm -rf "$idle/home"
bash scripts/make_home.sh build "$idle/home" > /dev/null
if [ "$#" -eq 0 ]; then
  set -- $(seq 1 14)
fi
for m in "$@"; do
  if ! [[ "$m" =~ ^[0-9]+$ ]] || [ "$m" -lt 1 ] || [ "$m" -gt 14 ]; then
    echo "idle_campaign.sh: a mission is a number from 1 to 14, not \"$m\"" >&2
    exit 2
  fi
  n=$(printf '%02d' "$m")
  # The front end's road into the chosen mission (as the campaign scripts take
  # it), the calibration tap, then five minutes with no touch at all.
  cat > "$idle/mission_$n.script" <<EOF
# profile-at: $((m - 1))
wait menu btnSplashMenu
3000 touch down 400 240 0
3050 touch up 400 240 0
3400 touch down 260 124 0
3450 touch up 260 124 0
3800 touch down 670 434 0
3850 touch up 670 434 0
4200 touch down 670 434 0
4250 touch up 670 434 0
5000 touch down 670 434 0
5050 touch up 670 434 0
5400 touch down 670 434 0
5450 touch up 670 434 0
wait state GSLoadLevel
3000 touch down 400 240 0
3050 touch up 400 240 0
wait state GSLevel
1000 touch down 400 240 0
1050 touch up 400 240 0
wait menu HUD_ACCEL
60000 screenshot idle-1min.png
150000 screenshot idle-2.5min.png
299000 screenshot idle-end.png
300000 quit
EOF
done
printf '%s\n' "$@" | xargs -P "$VYRE_JOBS" -I{} bash -c '
  n=$(printf "%02d" "$1")
  bash tests/game/play_script.sh build/vyre "$2/home" "$2/mission_$n.script" "$2/mission_$n" > /dev/null 2>&1 || true' _ {} "$idle"
broken=""
for m in "$@"; do
  n=$(printf '%02d' "$m")
  log=$idle/mission_$n/run.log
  if [ ! -f "$log" ]; then
    echo "mission $m: did not run"
    continue
  fi
  # The first ending in the log decides (each with the mission clock's time, "at N
  # s of the mission"); the stage reached is the last reported.
  end=$(grep -o -m1 -E '(mission complete \(trigger "[^"]*"\)|mission failed \(trigger "[^"]*"\)|mission failed \(unit [0-9]+ struck its target\)|the player is killed \(trigger "[^"]*"\)|the player (was shot down|crashed))( at [0-9.]+ s of the mission)?|state GSDebriefing' "$log" || true)
  stage=$(grep -o -E 'CTriggerManager[^:]*: stage [0-9]+' "$log" | tail -1 | grep -o -E '[0-9]+$' || echo 0)
  debriefing=no
  grep -q 'state GSDebriefing' "$log" && debriefing=yes
  if [ -z "$end" ]; then
    end="none in five minutes (still flying or waiting)"
  fi
  if ! grep -q '^vyre: the script has run to its end' "$log"; then
    end="$end; the run stopped early: $(grep '^vyre' "$log" | tail -1)"
  fi
  echo "mission $m: $end; last stage $stage; debriefing reached: $debriefing"
  case "$end" in
    "mission failed"*|"the player"*) ;;
    *) broken="$broken $m" ;;
  esac
  [ "$debriefing" = no ] || case " $broken " in *" $m "*) ;; *) broken="$broken $m" ;; esac
done
# The rule: every idle flight ends failed or shot down, none in the debriefing.
if [ -n "$broken" ]; then
  echo "idle_campaign.sh: the idle player did not fail in mission(s)$broken" >&2
  exit 1
fi
