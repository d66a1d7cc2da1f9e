#!/usr/bin/env bash
# Makes the terrain and sky tests' content: make_terrain.sh OUTDIR
# A 257 x 257 grey plasma height map (fixed seed), its raw grey bytes as
# ImageMagick decodes them, the heights at sample points as an independent
# reading computes them (terrain_reference.py), and six flat sky faces.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
cd "$out"

convert -size 257x257 -seed 7 plasma:fractal -colorspace Gray -depth 8 heightmap.png
convert heightmap.png -depth 8 gray:heightmap.gray
/usr/bin/python3 "$here/terrain_reference.py" heightmap.gray 257 > heights.txt

# Sky faces, one flat colour each.
convert -size 16x16 xc:'#ff0000' sky_top.png
convert -size 16x16 xc:'#00ff00' sky_bottom.png
convert -size 16x16 xc:'#0000ff' sky_left.png
convert -size 16x16 xc:'#ffff00' sky_right.png
convert -size 16x16 xc:'#00ffff' sky_front.png
convert -size 16x16 xc:'#ff00ff' sky_back.png
