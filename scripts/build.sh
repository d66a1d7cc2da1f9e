#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [cmake options...]
# VYRE_BUILD_TARGET, when set, builds that target only.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
mkdir -p "$dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" --parallel "$(nproc)" ${VYRE_BUILD_TARGET:+--target "$VYRE_BUILD_TARGET"}
