#!/usr/bin/env bash
# Installs what is missing, then:
#  - builds one clang tree (build-test) under AddressSanitizer and
#    UndefinedBehaviorSanitizer with the tests, the fuzz targets and a compile of every
#    public header on its own, runs every test there, plays the ActionScript
#    conformance movies of ../shared/corpus/avm1-peer (VYRE_CORPUS_DIR) against their
#    expected-failure list, then the fuzz targets within one fixed time budget
#    (VYRE_FUZZ_SECONDS, shared by all targets);
#  - builds the run command's tree (build) for the executable and the benchmarks only
#    (benchmarks are built, not run) and runs the executable headless for a few frames.
# Ends with one summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export VYRE_JOBS=${VYRE_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
# Mesa's software rasteriser draws on the calling thread: no worker threads for
# LeakSanitizer to stop at exit, and the same frames whatever the number of cores.
export LP_NUM_THREADS=0

bash scripts/build.sh test
echo "test tree built (${SECONDS}s)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir build-test --parallel "$VYRE_JOBS" --no-tests=error | tee "$log"

echo "tests run (${SECONDS}s)"
# The ActionScript conformance movies, beside the checkout as shared/ is beside main/.
corpus=${VYRE_CORPUS_DIR:-../shared/corpus/avm1-peer}
[ -d "$corpus" ] || { echo "conformance corpus $corpus is missing"; exit 1; }
build-test/tools/swf_conformance "$corpus" --jobs "$VYRE_JOBS"
echo "conformance movies run (${SECONDS}s)"
bash scripts/fuzz.sh build-test "${VYRE_FUZZ_SECONDS:-120}"
echo "fuzz targets run (${SECONDS}s)"

VYRE_BUILD_TARGET="vyre benchmarks game_content" bash scripts/build.sh run
smoke=build/smoke
rm -rf "$smoke"
mkdir -p "$smoke"
cp build/content/data.bar build/content/vyre_strings.bar "$smoke/"
build/vyre --headless --frames 30 --home "$smoke" --screenshot "$smoke/shot.png"
[ "$(head -c 8 "$smoke/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  { echo "smoke run: no PNG frame written"; exit 1; }
echo "smoke run: 30 headless frames, last frame in $smoke/shot.png (${SECONDS}s)"

# One closing line (a failing step has already stopped the script).
passed=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log" |
  awk '{ p += $1 - $2 } END { print p + 0 }')
echo "tests: $passed passed, 0 failed"
