#!/usr/bin/env bash
# Plays missions chained in the window host under Xvfb (tests/game/window/chain.script:
# from the second on, or from the one after WINDOW_CHAIN_AFTER, each flown by the
# scripts' pilot to its debriefing) for
# WINDOW_CHAIN_FRAMES frames (default 52000), with the software rasteriser's threads on
# (LP_NUM_THREADS, default 2; "host" leaves it unset, so the host draws on the game's
# thread), their condition broadcasts held 2 ms by a preload
# (tests/game/window/hold_broadcasts.c, built here) and glibc's heap checks on
# (MALLOC_CHECK_=3 through glibc's malloc debug library, MALLOC_PERTURB_), on two cores
# (WINDOW_CHAIN_CPUS, default 0,1) at low priority. A long run (some 26 frames a
# second, so about 35 minutes): not run by CI.
#   window_chain.sh [BUILD_DIR [OUT_DIR]]
# OUT_DIR (default BUILD_DIR/window_chain) receives the home, the shots, the run's log
# (run.log) and its frame times (frames.txt: CPU time, resident size, state and stage of
# each frame); the last lines say how the run ended. Exits with 0 when the run ended
# cleanly after its frames with no locked mutex destroyed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
out=${2:-$build/window_chain}
cpus=${WINDOW_CHAIN_CPUS:-0,1}
count=${WINDOW_CHAIN_FRAMES:-52000}
mkdir -p "$out"
cc -O2 -Wall -shared -fPIC -o "$out/hold_broadcasts.so" "$repo/tests/game/window/hold_broadcasts.c" -ldl
debug=$(find /lib /usr/lib -name 'libc_malloc_debug.so.0' -print -quit 2>/dev/null || true)
if [ -z "$debug" ]; then
  echo "glibc's malloc debug library (libc_malloc_debug.so.0) is missing: MALLOC_CHECK_ would do nothing"
  exit 1
fi
# One home made once per output folder; each run plays over a fresh copy.
if [ ! -f "$out/template/data.bar" ]; then
  rm -rf "$out/template"
  bash "$repo/scripts/make_home.sh" "$build" "$out/template"
fi
rm -rf "$out/home" "$out/shots"
cp -r "$out/template" "$out/home"
/usr/bin/python3 "$repo/tests/game/scripts/profile_at.py" "$out/home" "${WINDOW_CHAIN_AFTER:-1}"
threads="LP_NUM_THREADS=${LP_NUM_THREADS:-2}"
[ "${LP_NUM_THREADS:-2}" = host ] && threads="-u LP_NUM_THREADS"
start=$(date +%s)
status=0
taskset -c "$cpus" nice -n 10 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  env $threads LD_PRELOAD="$out/hold_broadcasts.so $debug" \
  MALLOC_CHECK_=3 MALLOC_PERTURB_=165 \
  "$build/vyre" --verbose --home "$out/home" --script "$repo/tests/game/window/chain.script" \
  --frames "$count" --shots "$out/shots" --frame-times "$out/frames.txt" > "$out/run.log" 2>&1 || status=$?
seconds=$(( $(date +%s) - start ))
# The preload's count of presented frames (its progress lines outlive an abort).
frames=$(sed -n 's/^hold_broadcasts: \(frame \)\{0,1\}\([0-9][0-9]*\)[ ,;].*/\2/p' "$out/run.log" | tail -n 1)
echo "exit status $status, $frames frames in $seconds s (LP_NUM_THREADS=${LP_NUM_THREADS:-2}, cores $cpus," \
  "MALLOC_CHECK_=3, MALLOC_PERTURB_=165, broadcasts held)"
grep -E '^hold_broadcasts:|^vyre: (window host|the script has run|[0-9]+ frames in)|malloc|free\(\)|corrupt|double|Aborted' \
  "$out/run.log" | tail -n 12 || true
[ "$status" -eq 0 ] && [ "${frames:-0}" -ge "$count" ] &&
  grep -q '^hold_broadcasts: .* 0 mutexes destroyed while locked$' "$out/run.log"
