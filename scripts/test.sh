#!/usr/bin/env bash
# Installs what is missing, then:
#  - checks that every C and C++ file is laid out as its folder's .clang-format
#    says (scripts/format_check.sh);
#  - builds one clang tree (build-test) under AddressSanitizer and
#    UndefinedBehaviorSanitizer with the tests (their sources compiled a few to a
#    unit), the fuzz targets and the content, and runs every test there (each
#    executable in shards);
#  - plays the ActionScript conformance movies of ../shared/corpus/avm1-peer
#    (VYRE_CORPUS_DIR) against their expected-failure list when the corpus is found;
#  - runs the fuzz targets within one fixed time budget (VYRE_FUZZ_SECONDS, shared by
#    all targets);
#  - builds the run command's tree (build) for the executable, the benchmarks (built,
#    not run) and a compile of every public header on its own, with a copy of the test
#    tree's content (the same sources make the same content),
#    runs the executable headless for 30 frames, then plays each script of
#    tests/game/scripts/ that its played_whole.txt gives to CI through it to its end
#    (the others are played whole by the tests it names, which the run checks) and
#    each campaign script of tests/game/scripts/campaign/ to its line
#    "# ci: first stage";
#  - checks, while the scripts play, that every header, library, program and Python
#    module both trees used comes from a package that scripts/setup.sh names (and that
#    the check would notice one left out).
# Each step prints its seconds; ends with the list of them and one summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's line gives its own seconds and the run's so far; the last lines list them all.
steps=()
step_start=$SECONDS
step() {
  local took=$((SECONDS - step_start))
  echo "step: $1: ${took}s (${SECONDS}s in all)"
  steps+=("$(printf '%6d s  %s' "$took" "$1")")
  step_start=$SECONDS
}
bash scripts/setup.sh
step "set-up"

# Every C and C++ file stays laid out as its folder's .clang-format says (a few seconds).
bash scripts/format_check.sh
step "format check"
# Every script of tests/game/scripts/ has its player, CI or a test, in played_whole.txt.
/usr/bin/python3 scripts/played_whole.py ci > /dev/null

export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1
# The sanitizer's own record of dynamic TLS blocks (its hook on __tls_get_addr) can
# take a stray word for a block header and hand LeakSanitizer a range starting near
# address zero to scan, which kills the leak check at exit ("Tracer caught signal
# 11"); it happened or not with the length of the environment. The blocks are heap
# chunks the thread's vector points at, so the check finds them without the hook.
# Freed memory waits in a quarantine of 32 MB (not 256) before it is reused, and the
# allocator keeps what it has rather than handing it back to the kernel every few
# seconds: the game's runs free frame-sized buffers all the time, and mapping fresh
# pages for each cost a quarter to a third of a game test's time. A use after free
# is still caught within the last 32 MB freed.
sanitizer_options=detect_leaks=1:intercept_tls_get_addr=0:quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1
export ASAN_OPTIONS=$sanitizer_options
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
# Mesa starts no threads of its own (the headless host asks the same): its rasteriser
# draws on the calling thread and its shader cache stays off, so LeakSanitizer never
# meets a Mesa thread exiting at the end of a test, in the window host's tests too.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true

# The ActionScript conformance corpus lies beside the checkout, as shared/ is beside
# main/; a clone or a linked work tree elsewhere finds it beside the checkout it came from.
find_corpus() {
  local origin common
  origin=$(git config --get remote.origin.url 2>/dev/null || true)
  common=$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  for dir in "${VYRE_CORPUS_DIR:-}" ../shared/corpus/avm1-peer \
    ${origin:+"$origin/../shared/corpus/avm1-peer"} \
    ${common:+"$common/../../shared/corpus/avm1-peer"}; do
    [ -n "$dir" ] && [ -d "$dir" ] && { (cd "$dir" && pwd); return; }
  done
  return 0
}
VYRE_CORPUS_DIR=$(find_corpus)
export VYRE_CORPUS_DIR

bash scripts/build.sh test
step "test tree built"
# Each test executable runs in a few shards; each shard writes its results here.
results=build-test/tests/results
rm -rf "$results"
# LeakSanitizer's stop of the process's threads can fail on a heavily loaded machine
# ("LeakSanitizer has encountered a fatal error" after every test passed): a test that
# failed that way alone runs once more, and the summary names it with its first
# failure. Any other failure, a second one of a test run again among them, fails the
# run, each failed test shown with its first failure and the commands that replay it
# (every shard runs shuffled, its seed from the commit: the same commands replay the
# same order).
# The test executables, and the game's executable they start, cap their own allocator
# at 1 GB (tests/AllocationCap.cpp), so the options here add nothing to it and the fuzz
# runs below keep libFuzzer's report.
retried=()
ctest_status=0
# Each test that plays a script whole in CI's place marks it here (tests/game/PlayedWhole.h).
marks=build-test/tests/played_whole
rm -rf "$marks"
ctest --test-dir build-test --parallel "$VYRE_JOBS" --no-tests=error || ctest_status=$?
if [ "$ctest_status" -ne 0 ]; then
  retry_list=build-test/ctest_retry.txt
  /usr/bin/python3 scripts/ctest_failures.py build-test --retry "$retry_list" | tee build-test/ctest_failures.txt
  failed=$(grep -c '^failed: ' build-test/ctest_failures.txt || true)
  if [ "$failed" -eq 0 ] || [ "$failed" -ne "$(wc -l < "$retry_list")" ]; then
    exit 1
  fi
  while read -r name; do
    retried+=("$name: $(grep -A1 -xF "failed: $name (LeakSanitizer's own fatal error: run again)" \
      build-test/ctest_failures.txt | sed -n 's/^  first failure: //p')")
  done < "$retry_list"
  retry_status=0
  ctest --test-dir build-test --no-tests=error \
    -R "$(/usr/bin/python3 scripts/ctest_failures.py build-test --pattern "$retry_list")" || retry_status=$?
  if [ "$retry_status" -ne 0 ]; then
    echo "failed again when run a second time:"
    /usr/bin/python3 scripts/ctest_failures.py build-test | tee build-test/ctest_failures.txt
    exit 1
  fi
fi

/usr/bin/python3 scripts/played_whole.py marks "$marks"
step "tests run"
if [ -n "$VYRE_CORPUS_DIR" ]; then
  build-test/tools/swf_conformance "$VYRE_CORPUS_DIR" --jobs "$VYRE_JOBS"
  step "conformance movies run"
else
  echo "conformance movies skipped: no corpus beside this checkout or its origin (set VYRE_CORPUS_DIR)"
fi
bash scripts/fuzz.sh build-test "${VYRE_FUZZ_SECONDS:-60}"
step "fuzz targets run"

# The run tree copies the test tree's content (made from the same sources, and read
# by its tests) rather than making it a second time.
export VYRE_CONTENT_FROM=$PWD/build-test/content
VYRE_BUILD_TARGET="vyre benchmarks game_content make_sound_files make_intro_clip cinematic_shots" bash scripts/build.sh run
step "run tree built"
smoke=build/smoke
rm -rf "$smoke"
mkdir -p "$smoke"
cp build/content/data.bar build/content/vyre_strings.bar "$smoke/"
# The dynamic loader lists what the run opens (Mesa's drivers among them) for the check below.
LD_DEBUG=libs LD_DEBUG_OUTPUT="$smoke/loader" \
  build/vyre --headless --frames 30 --home "$smoke" --screenshot "$smoke/shot.png"
[ "$(head -c 8 "$smoke/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  { echo "smoke run: no PNG frame written"; exit 1; }
echo "smoke run: 30 headless frames, last frame in $smoke/shot.png"
step "smoke run"

# A job run beside a step: waited for, its log shown, its failure the run's.
finish_beside() {
  local status=0
  wait "$1" || status=$?
  cat "$2"
  [ "$status" -eq 0 ] || exit "$status"
}

# The scripts' home is made (mostly the intro clip's shots, two processes) while the
# lone-header compiles, which touch nothing it reads, keep both cores busy.
played=build/scripts
rm -rf "$played"
home_log=build/make_home.log
bash scripts/make_home.sh build "$played/home" > "$home_log" 2>&1 &
home=$!
VYRE_BUILD_TARGET=header_check bash scripts/build.sh run
step "lone headers compiled (the scripts' home made beside)"
finish_beside "$home" "$home_log"
step "scripts' home made (its end)"

# Every system header, library and program the two trees used, and every Python module
# our code imports, comes from a package the set-up script installs; and the check
# would notice a package left out of it. It reads nothing the scripts below make, and
# runs beside them (mostly one process waiting on dpkg and apt-cache).
packages_log=build/check_packages.log
/usr/bin/python3 scripts/check_packages.py --prove duktape-dev --prove python3-pil \
  --loader-log "$(ls "$smoke"/loader.* | head -1)" build-test build > "$packages_log" 2>&1 &
packages=$!

# The runs below share one Mesa shader cache, so each program is built by the first
# run that draws it rather than by every run (no sanitizer watches their threads).
rm -rf build/mesa_cache
export MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR=$PWD/build/mesa_cache

# Every repository script that tests/game/scripts/played_whole.txt gives to CI played
# through the executable, side by side, each over a fresh copy of one home made as
# the run command makes it; the tests it names played the others whole above (their
# marks checked). The campaign's scripts are played to their first stage
# (scripts/play_campaign.sh plays them whole).
{ /usr/bin/python3 scripts/played_whole.py ci | sed 's/$/ whole/'
  printf '%s first-stage\n' tests/game/scripts/campaign/*.script; } | xargs -P "$VYRE_JOBS" -L 1 \
  bash -c 'bash tests/game/play_script.sh build/vyre "$1/home" "$2" "$1/$(basename "$2" .script)" "$3"' _ "$played"
step "repository scripts played"

finish_beside "$packages" "$packages_log"
step "package check run (its end, after the scripts)"

# The steps' seconds, then one closing line (a failing step has already stopped the
# script): the GoogleTest tests counted from the shards' results, disabled and skipped
# ones apart.
count() { cat "$results"/*.xml | sed -n "s/.*<testsuites tests=\"\([0-9]*\)\" failures=\"[0-9]*\" disabled=\"\([0-9]*\)\".*/\\$1/p" |
  awk '{ n += $1 } END { print n + 0 }'; }
total=$(count 1)
disabled=$(count 2)
skipped=$(cat "$results"/*.xml | grep -c 'result="skipped"' || true)
shards=$(find "$results" -name '*.xml' | wc -l)
echo "steps (seconds each):"
printf '%s\n' "${steps[@]}"
if [ "${#retried[@]}" -gt 0 ]; then
  echo "run a second time after LeakSanitizer's fatal error (first failure):"
  printf '  %s\n' "${retried[@]}"
fi
echo "tests: $((total - disabled - skipped)) passed, $skipped skipped, 0 failed (GoogleTest, in $shards processes)"
