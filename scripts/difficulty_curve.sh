#!/usr/bin/env bash
# The campaign's difficulty curve: plays each campaign script whole (the attentive
# pilot), and a careless copy of it that lets go of the controls 6 s of every 12 s
# after its first "pilot on" (its "pilot off"/"pilot on" lines), side by side, each
# over a fresh home, and prints per mission how each ended (the mission's clock) and
# the player's lowest health (the log's once-a-second "energy", 0 when shot down or
# crashed), then the figures the curve is judged by.
#   bash scripts/difficulty_curve.sh [MISSION...]     (1 to 14; all when none given)
# VYRE_CURVE_PILOTS="attentive careless" (the default) chooses which to play;
# VYRE_CURVE_PLAY=0 plays nothing and prints the table from the logs already there;
# VYRE_CURVE_DIR puts the runs under another folder than build/;
# VYRE_NO_BUILD=1 skips building the run tree; VYRE_EXE names another executable
# than build/vyre (a copy beside it, to compare two builds). The attentive runs go where
# scripts/play_campaign.sh puts them (build/campaign/mission_NN/, so that
# tools/fight_figures.py build/campaign/*/run.log reads them), the careless ones
# under build/careless/. A run is stopped once its mission has ended, except an
# attentive one that won: it plays on through the debriefing to its end.
# Mission 1 (the tutorial) has no pilot: it has no careless copy.
set -euo pipefail
cd "$(dirname "$0")/.."
export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
export VYRE_EXE=${VYRE_EXE:-build/vyre}
# Where the runs go (VYRE_CURVE_DIR, default build: build/campaign and
# build/careless), and the home every run copies (made anew from the run tree's
# content).
export dir=${VYRE_CURVE_DIR:-build}
export home=$dir/curve_home
pilots=${VYRE_CURVE_PILOTS:-attentive careless}
play_runs=${VYRE_CURVE_PLAY:-1}
if [ "$play_runs" = 1 ] && [ "${VYRE_NO_BUILD:-0}" != 1 ]; then
  VYRE_BUILD_TARGET="vyre game_content make_sound_files make_intro_clip cinematic_shots" bash scripts/build.sh run
fi
mkdir -p "$dir/campaign" "$dir/careless"
if [ "$play_runs" = 1 ]; then
  # Over the home of an earlier run, only the content is copied anew (its intro
  # clip and pictures are kept).
  bash scripts/make_home.sh build "$home" > /dev/null
fi
if [ "$#" -eq 0 ]; then
  set -- $(seq 1 14)
fi
for m in "$@"; do
  if ! [[ "$m" =~ ^[0-9]+$ ]] || [ "$m" -lt 1 ] || [ "$m" -gt 14 ]; then
    echo "difficulty_curve.sh: a mission is a number from 1 to 14, not \"$m\"" >&2
    exit 2
  fi
done
# The attentive runs first, then the careless ones.
jobs=()
for pilot in $pilots; do
  for m in "$@"; do
    n=$(printf '%02d' "$m")
    script=tests/game/scripts/campaign/mission_$n.script
    if [ "$pilot" = careless ]; then
      grep -q -E '^[0-9]+ pilot on$' "$script" || continue
      # The script up to its first "pilot on", then the pad let go and taken back
      # every six seconds for half an hour (the run is stopped when the mission ends).
      awk '
        { print }
        /^[0-9]+ pilot on$/ {
          t = $1
          for (k = 1; k <= 150; ++k) { print t + 12000 * k - 6000 " pilot off"; print t + 12000 * k " pilot on" }
          print t + 1800000 " quit"
          exit
        }' "$script" > "$dir/careless/mission_$n.script"
    fi
    jobs+=("$pilot $n")
  done
done

# One run: the executable over a fresh home (as tests/game/play_script.sh makes it),
# watched for the mission's ending.
ENDING='mission complete \(trigger "[^"]*"\)|mission failed \(trigger "[^"]*"\)|mission failed \(unit [0-9]+ struck its target\)|the player is killed \(trigger "[^"]*"\)|the player (was shot down|crashed)'
export ENDING
play() {
  local pilot=$1 n=$2 out script
  if [ "$pilot" = careless ]; then
    out=$dir/careless/mission_$n; script=$dir/careless/mission_$n.script
  else
    out=$dir/campaign/mission_$n; script=tests/game/scripts/campaign/mission_$n.script
  fi
  rm -rf "$out"
  mkdir -p "$out"
  cp -r "$home" "$out/home"
  local at
  at=$(sed -n 's/^# profile-at: *\([0-9][0-9]*\)$/\1/p' "$script" | head -1)
  [ -z "$at" ] || /usr/bin/python3 tests/game/scripts/profile_at.py "$out/home" "$at"
  "$VYRE_EXE" --headless --verbose --home "$out/home" --script "$script" --shots "$out/shots" > "$out/run.log" 2>&1 &
  local pid=$! end
  while kill -0 "$pid" 2> /dev/null; do
    sleep 2
    end=$(grep -o -m1 -E "$ENDING" "$out/run.log" || true)
    if [ -n "$end" ] && { [ "$pilot" = careless ] || [[ "$end" != "mission complete"* ]]; }; then
      sleep 1
      kill "$pid" 2> /dev/null || true
      break
    fi
  done
  wait "$pid" 2> /dev/null || true
}
export -f play
if [ "$play_runs" = 1 ]; then
  printf '%s\n' "${jobs[@]}" | xargs -P "$VYRE_JOBS" -I{} bash -c 'play $1' _ {}
fi

# The ending (with the mission's clock) and the lowest health of one run's log.
summary() {
  local log=$1 end at low
  if [ ! -f "$log" ]; then
    echo "-|-|-"
    return
  fi
  end=$(grep -o -m1 -E "($ENDING)( at [0-9.]+ s of the mission)?" "$log" || true)
  if [ -z "$end" ]; then
    echo "no ending|-|-"
    return
  fi
  at=$(sed -n 's/.* at \([0-9.]*\) s of the mission$/\1/p' <<< "$end")
  case "$end" in
    "mission complete"*) end=won ;;
    "mission failed (unit"*) end="lost (a strike got through)" ;;
    "mission failed"*) end="lost ($(sed 's/.*(trigger "\([^"]*\)").*/\1/' <<< "$end"))" ;;
    "the player is killed"*) end="killed ($(sed 's/.*(trigger "\([^"]*\)").*/\1/' <<< "$end"))" ;;
    "the player was shot down"*) end="shot down" ;;
    "the player crashed"*) end="crashed" ;;
  esac
  low=$(grep -o -E '^Player [0-9]+: heading .* energy -?[0-9]+' "$log" | awk '
    { e = $NF + 0; if (n == 0 || e < low) low = e; n = 1 }
    END { if (n) print (low < 0 ? 0 : low); else print "-" }')
  case "$end" in "shot down"|crashed) low=0 ;; esac
  echo "$end|${at:--}|$low"
}

printf '%-7s  %-34s %6s %5s   %-34s %6s %5s\n' mission "attentive: ending" "at s" low "careless: ending" "at s" low
rows=()
for m in "$@"; do
  n=$(printf '%02d' "$m")
  a=$(summary "$dir/campaign/mission_$n/run.log")
  c=$(summary "$dir/careless/mission_$n/run.log")
  IFS='|' read -r ae aa al <<< "$a"
  IFS='|' read -r ce ca cl <<< "$c"
  printf '%-7s  %-34s %6s %5s   %-34s %6s %5s\n' "$m" "$ae" "$aa" "$al" "$ce" "$ca" "$cl"
  rows+=("$m|$ae|$al|$ce|$cl")
done
# The curve's figures: the attentive pilot's wins and mean lowest health early
# (2-5) and late (10-14), the careless copy's wins early (2-6) and late (10-14).
printf '%s\n' "${rows[@]}" | awk -F'|' '
  { m = $1 + 0
    if ($2 == "won") aw++
    if ($2 != "-") an++
    if (m >= 2 && m <= 5 && $3 != "-") { es += $3; en++ }
    if (m >= 10 && m <= 14 && $3 != "-") { ls += $3; ln++; if ($3 >= 95) high++ }
    if (m >= 2 && m <= 6 && $4 == "won") cew++
    if (m >= 10 && m <= 14 && $4 == "won") clw++ }
  END {
    printf "attentive: won %d of %d; mean lowest health 2-5: %s, 10-14: %s; of 10-14 at 95 or more: %d\n",
      aw, an, en ? sprintf("%.1f", es / en) : "-", ln ? sprintf("%.1f", ls / ln) : "-", high
    printf "careless: won %d of missions 2-6, %d of missions 10-14\n", cew, clw }'
