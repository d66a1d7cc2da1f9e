#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test: once in a plain
# build (which also builds the benchmarks), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and then each fuzz target for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# Options are explicit: the run command may have configured the same tree without tests.
bash scripts/build.sh build -DVYRE_SANITIZE=OFF -DVYRE_TESTS=ON -DVYRE_BENCH=ON
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir build --parallel "$jobs" --no-tests=error | tee -a "$log"

bash scripts/build.sh build-asan -DVYRE_SANITIZE=ON -DVYRE_TESTS=ON -DVYRE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --test-dir build-asan --parallel "$jobs" --no-tests=error | tee -a "$log"

CC=clang CXX=clang++ VYRE_BUILD_TARGET=fuzzers bash scripts/build.sh build-fuzz -DVYRE_FUZZ=ON
bash scripts/fuzz.sh build-fuzz "${VYRE_FUZZ_SECONDS:-20}"

# One closing line over both test runs (a failing run has already stopped the script).
passed=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log" |
  awk '{ p += $1 - $2 } END { print p + 0 }')
echo "tests: $passed passed, 0 failed"
