#!/usr/bin/env bash
# Every built sound of a home on one sheet (tools/sound_sheet.py): the effects, the
# music and a sample of the spoken voice clips, each as spectrogram and waveform with
# its length, RMS, loud part's RMS, peak, tonal share and loss through a phone's
# speaker; at the top, the spectrogram of
# a flight captured with vyre --wav while tests/game/scripts/flight_look.script plays
# (in a copy of the home). The sheet is how a change to the sounds is reviewed.
#   bash scripts/sound_sheet.sh [HOME [OUT.png [--voices N|all]]]
#     defaults: home/ (made by scripts/run.sh or make_home.sh), build/sound_sheet.png
# The run tree (build/vyre) must be built; the capture is kept beside the sheet
# (OUT without .png, then .flight.wav).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
home=${1:-$repo/home}
out=${2:-$repo/build/sound_sheet.png}
extra=("${@:3}")
home=$(cd "$home" && pwd)
mkdir -p "$(dirname "$out")"
wav=${out%.png}.flight.wav
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -r "$home" "$run/home"
script=$repo/tests/game/scripts/flight_look.script
mission=$(sed -n 's/^# profile-at: *\([0-9][0-9]*\)$/\1/p' "$script" | head -1)
if [ -n "$mission" ]; then
  /usr/bin/python3 "$repo/tests/game/scripts/profile_at.py" "$run/home" "$mission"
fi
if ! "$repo/build/vyre" --headless --verbose --home "$run/home" --script "$script" --shots "$run/shots" \
     --wav "$run/flight.wav" > "$run/run.log" 2>&1; then
  echo "sound_sheet.sh: the flight did not play to its end; its last lines:" >&2
  tail -n 5 "$run/run.log" >&2
  exit 1
fi
mv "$run/flight.wav" "$wav"
# The voice rows are drawn from the spoken clips (the build's voices), not the stand-ins.
spoken=()
if [ -d "$repo/build/content/voices/sound" ]; then
  spoken=(--spoken "$repo/build/content/voices/sound")
fi
/usr/bin/python3 "$repo/tools/sound_sheet.py" "$home/sound" "$out" --flight "$wav" "${spoken[@]}" "${extra[@]}"
echo "$out"
