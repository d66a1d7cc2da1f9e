#!/usr/bin/env bash
# Makes the native texture files of the GL driver tests with the btex_writer
# tool: make_btex.sh WRITER OUTDIR. Each file is TYPE_WxH_LEVELS[_alpha].btex;
# level i is colour i of the list below (red, green, blue, yellow, cyan,
# magenta, white, then grey levels).
set -euo pipefail
writer=$1
out=$2
mkdir -p "$out"
colours=(ff0000ff 00ff00ff 0000ffff ffff00ff 00ffffff ff00ffff ffffffff 808080ff 404040ff)

make() { # make TYPE W H LEVELS [--alpha]
  local type=$1 w=$2 h=$3 levels=$4 alpha=${5:-}
  local name="${type}_${w}x${h}_${levels}${alpha:+_alpha}.btex"
  "$writer" $alpha "$type" "$w" "$h" "$out/$name" "${colours[@]:0:$levels}"
}

make pvrtc4 64 64 7
make pvrtc2 64 64 7
make rgba8888 16 16 5
make rgb565 16 16 5
make argb1555 16 16 5
make rgba4444 8 8 4
make rgba8888 256 128 9
make argb1555 8 8 1
make rgba4444 4 8 4
make rgb888 4 4 3
make l8 4 4 1
make la88 4 4 1
make pvrtc4 256 256 1 --alpha
make pvrtc2 8 8 4
make pvrtc2 32 16 2 --alpha
make rgb565 8 8 4
make pvrtc4 16 16 1
