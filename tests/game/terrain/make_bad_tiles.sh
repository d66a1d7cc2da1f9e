#!/bin/bash
# Tile sets the terrain must refuse in part, made with ImageMagick (fixed seeds):
# "four": four good 129-sample tiles (too few for the mirrored ring);
# "mixed": 129, 65 (too narrow), 257 (wider than the first), 129.
set -euo pipefail
out=$1
mkdir -p "$out"
tile() { convert -seed "$3" -size "$2x$2" plasma:fractal -strip "PNG24:$out/$1"; }
for i in 1 2 3 4; do
  tile "fourh$i.png" 129 $((10 + i))
  tile "PVR2_four$i.png" 32 $((20 + i))
done
tile mixedh1.png 129 31
tile mixedh2.png 65 32
tile mixedh3.png 257 33
tile mixedh4.png 129 34
for i in 1 2 3 4; do tile "PVR2_mixed$i.png" 32 $((40 + i)); done
