#!/bin/bash
# Height tiles for fuzz_mission_terrain (ImageMagick): a good tile, one too narrow,
# one not square, a flat one; each file's first byte picks the mirroring.
set -euo pipefail
out=$1
mkdir -p "$out"
seed() { { printf "$2"; convert "${@:3}" -strip PNG24:-; } > "$out/$1"; }
seed good.png '\003' -size 129x129 gradient:black-white -rotate 30 -resize '129x129!'
seed narrow.png '\000' -size 65x65 gradient:black-white
seed wide.png '\001' -size 257x129 gradient:black-white
seed flat.png '\002' -size 129x129 xc:gray50
