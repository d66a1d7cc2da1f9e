#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test: once in a plain
# build (which also builds the benchmarks), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and then each fuzz target for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

bash scripts/build.sh build
ctest --test-dir build --parallel "$jobs"

bash scripts/build.sh build-asan -DVYRE_SANITIZE=ON -DVYRE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --test-dir build-asan --parallel "$jobs"

CC=clang CXX=clang++ VYRE_BUILD_TARGET=fuzzers bash scripts/build.sh build-fuzz -DVYRE_FUZZ=ON
bash scripts/fuzz.sh build-fuzz "${VYRE_FUZZ_SECONDS:-20}"
