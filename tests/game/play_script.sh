#!/usr/bin/env bash
# Plays one repository script through the executable, headless, over a fresh copy of
# a home made as the run command makes it, and checks that it ran to its end: the
# executable exits with 0 (a wait that outlasts its frame limit fails the run) and
# says, with --verbose, that every line of the script ran.
#   play_script.sh VYRE HOME_TEMPLATE SCRIPT OUT_DIR [first-stage]
# OUT_DIR receives the run's home, its screenshots (shots/) and its log (run.log).
# With first-stage, a campaign script is played only to its line "# ci: first stage"
# (which follows a wait that proves the mission's first stage was flown).
set -euo pipefail
vyre=$1
template=$2
script=$3
out=$4
part=${5:-whole}
rm -rf "$out"
mkdir -p "$out"
if [ "$part" = first-stage ]; then
  if ! grep -q '^# ci: first stage$' "$script"; then
    echo "$(basename "$script") has no line \"# ci: first stage\""
    exit 1
  fi
  # The cut ends in flight: quit once the lines before it have run.
  { sed '/^# ci: first stage$/q' "$script"; printf 'wait stage 0 100\n100 quit\n'; } > "$out/played.script"
  script=$out/played.script
fi
cp -r "$template" "$out/home"
# "# profile-at: N" among a script's comments: a profile whose next mission is N+1.
mission=$(sed -n 's/^# profile-at: *\([0-9][0-9]*\)$/\1/p' "$script" | head -1)
if [ -n "$mission" ]; then
  /usr/bin/python3 "$(dirname "$0")/scripts/profile_at.py" "$out/home" "$mission"
fi
status=0
"$vyre" --headless --verbose --home "$out/home" --script "$script" --shots "$out/shots" \
  > "$out/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^vyre: the script has run to its end' "$out/run.log"; then
  echo "$(basename "$script") did not run to its end (exit status $status); the host's lines of $out/run.log:"
  grep '^vyre' "$out/run.log" | tail -n 25
  exit 1
fi
grep '^vyre: the script has run to its end' "$out/run.log"
