#!/usr/bin/env bash
# Runs every fuzz target of a build tree within one fixed wall-clock budget shared by
# all targets: fuzz.sh BUILD_DIR TOTAL_SECONDS
# Targets run side by side, VYRE_JOBS (default: every core) at a time; each gets an equal
# share, so adding a target shortens every run instead of lengthening the whole.
# fuzz/<name>.dict and the flags on the one line of fuzz/<name>.flags are passed when
# present; fuzz/seeds/<name>/ and the seeds the build made in DIR/seeds/<name>/ seed
# the run; what a run adds stays in DIR/corpus-<name>,
# an input that fails is kept as DIR/<name>-crash-... (or -leak-, -timeout-, -oom-).
# Each target's random seed is fixed (a checksum of its name), as every headless run's
# is: a fresh clone mutates the same inputs in the same order on every run, so a
# finding reproduces with the same command; only how far a run gets in its time varies.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; total=$2
shopt -s nullglob

names=()
for src in fuzz/*.cpp; do names+=("$(basename "$src" .cpp)"); done
count=${#names[@]}
[ "$count" -gt 0 ] || { echo "fuzz: no target"; exit 0; }
jobs=${VYRE_JOBS:-$(nproc)}
[ "$jobs" -le "$count" ] || jobs=$count
rounds=$(( (count + jobs - 1) / jobs ))
seconds=$(( total / rounds ))
[ "$seconds" -ge 1 ] || seconds=1

fuzz_one() {
  local name=$1 args=() flags=() seed
  seed=$(printf %s "$name" | cksum | cut -d' ' -f1)
  mkdir -p "$dir/corpus-$name"
  [ -f "fuzz/$name.dict" ] && args+=("-dict=fuzz/$name.dict")
  [ -f "fuzz/$name.flags" ] && read -r -a flags < "fuzz/$name.flags"
  args+=("${flags[@]}" "$dir/corpus-$name")
  [ -d "fuzz/seeds/$name" ] && args+=("fuzz/seeds/$name")
  [ -d "$dir/seeds/$name" ] && args+=("$dir/seeds/$name")
  "$dir/$name" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/$name-" "${args[@]}" \
    > "$dir/$name.fuzz.log" 2>&1
}

echo "fuzz: $count targets, ${seconds}s each, $jobs at a time"
rm -f "$dir"/*.fuzz.failed
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  { fuzz_one "$name" || touch "$dir/$name.fuzz.failed"; } &
done
wait

failed=0
for name in "${names[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$name.fuzz.log" | tail -n 1)
  if [ -f "$dir/$name.fuzz.failed" ]; then
    echo "fuzz: $name FAILED (log: $dir/$name.fuzz.log)"
    tail -n 60 "$dir/$name.fuzz.log"
    failed=1
  else
    echo "fuzz: $name ${runs:-?} runs, no finding"
  fi
done
exit "$failed"
