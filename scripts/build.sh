#!/usr/bin/env bash
# Configures and builds one build tree with Ninja (and ccache when present):
#   build.sh run              the run command's tree, build/ (no tests, benchmarks on;
#                             target header_check compiles each public header alone)
#   build.sh test             the test command's tree, build-test/ (clang, sanitizers,
#                             tests, fuzz targets)
#   build.sh DIR [options]    any other tree, with cmake options
# VYRE_CONTENT_FROM, when set for the run tree, names another tree's content folder
# that the run tree copies instead of making its content (CI passes the test tree's).
# VYRE_BUILD_TARGET, when set, builds only those targets (separated by spaces);
# VYRE_JOBS sets the number of parallel jobs (default: every core); VYRE_TEST_SEED
# (1 to 99999) orders the test tree's shards as another commit's seed did
# (default: the checked-out commit's).
set -euo pipefail
cd "$(dirname "$0")/.."
# Options are explicit so that a tree is configured the same way whoever built it last.
case $1 in
  run) dir=build
    options=(-DVYRE_SANITIZE=OFF -DVYRE_FUZZ=OFF -DVYRE_TESTS=OFF -DVYRE_BENCH=ON -DVYRE_HEADER_CHECK=ON
      "-DVYRE_CONTENT_FROM=${VYRE_CONTENT_FROM:-}") ;;
  test) dir=build-test
    options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      -DVYRE_SANITIZE=ON -DVYRE_FUZZ=ON -DVYRE_TESTS=ON -DVYRE_BENCH=OFF -DVYRE_HEADER_CHECK=OFF
      -DVYRE_UNITY_TESTS=8 "-DVYRE_TEST_SEED=${VYRE_TEST_SEED:-}") ;;
  *) dir=$1; options=("${@:2}") ;;
esac
mkdir -p "$dir"
# A tree configured earlier by another generator is configured anew.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
if command -v ccache > /dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The cache keys on paths relative to the checkout and not on the build folder's own
  # path, so a clone in another folder (as CI makes) reuses what this one compiled.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  # A miss is compiled once, not preprocessed first: the key comes from the sources and
  # the headers the compiler's own dependency file lists (a cold build takes about a
  # sixth less); hits are found as before, in caches filled either way.
  export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
  > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
# shellcheck disable=SC2086 # the target list is split on purpose
cmake --build "$dir" --parallel "${VYRE_JOBS:-$(nproc)}" ${VYRE_BUILD_TARGET:+--target $VYRE_BUILD_TARGET}
