#!/bin/bash
# The textures of the missions' units and buildings (make_units.py), drawn by
# ImageMagick: camouflage blotches from seeded noise over olive and sand, truck
# canvas, naval grey with panel lines and a deck, the helicopter's paint, the
# cruise missile's white body, and the buildings' window grid, roofs, ribbed
# hangar plates and concrete.
#   make_unit_textures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"

camo() { # name base blotch seed
  convert -size 256x256 "xc:$2" \( -size 64x64 xc: -seed "$4" +noise Random -channel G -separate +channel \
      -resize 256x256 -blur 0x6 -threshold 55% -transparent white -fill "$3" -opaque black \) \
    -composite -stroke "#00000030" -strokewidth 2 -draw "line 0,128 255,128" -draw "line 128,0 128,255" \
    -strip "PNG24:$out/$1.png"
}
camo unit_olive "#5f6b3c" "#3a4326" 5
camo unit_sand "#c8ad7c" "#9a7c50" 13
camo unit_heli "#56603e" "#2f3624" 17
convert -size 256x256 "xc:#6d6a4c" -seed 2 -attenuate 0.2 +noise Gaussian \
  -stroke "#4f4c36" -strokewidth 3 -draw "line 0,64 255,64" -draw "line 0,192 255,192" \
  -strip "PNG24:$out/unit_canvas.png"
convert -size 256x256 "xc:#7b858d" -stroke "#5e676e" -strokewidth 2 \
  -draw "line 0,40 255,40" -draw "line 0,120 255,120" -draw "line 0,200 255,200" \
  -draw "line 60,0 60,255" -draw "line 180,0 180,255" \
  -fill "#2a2f33" -stroke none -draw "rectangle 0,0 255,6" -strip "PNG24:$out/unit_navy.png"
convert -size 256x256 "xc:#5b5f5c" -seed 4 -attenuate 0.1 +noise Gaussian \
  -fill none -stroke "#e0e0d0" -strokewidth 3 -draw "circle 128,200 128,150" -draw "line 128,0 128,120" \
  -strip "PNG24:$out/unit_deck.png"
convert -size 128x256 "xc:#e6e8e6" -fill "#c0c4c2" -draw "rectangle 0,0 127,20" \
  -fill "#303438" -draw "rectangle 0,200 127,215" -strip "PNG24:$out/unit_missile.png"

# Buildings: a facade of window rows, a gravel roof, ribbed hangar plates, concrete.
convert -size 256x256 "xc:#a6a39a" -fill "#2c3c4c" \
  -draw "rectangle 16,16 56,48" -draw "rectangle 80,16 120,48" -draw "rectangle 144,16 184,48" -draw "rectangle 208,16 248,48" \
  -draw "rectangle 16,80 56,112" -draw "rectangle 80,80 120,112" -draw "rectangle 144,80 184,112" -draw "rectangle 208,80 248,112" \
  -draw "rectangle 16,144 56,176" -draw "rectangle 80,144 120,176" -draw "rectangle 144,144 184,176" -draw "rectangle 208,144 248,176" \
  -draw "rectangle 16,208 56,240" -draw "rectangle 80,208 120,240" -draw "rectangle 144,208 184,240" -draw "rectangle 208,208 248,240" \
  -strip "PNG24:$out/building_facade.png"
convert -size 128x128 "xc:#55524c" -seed 6 -attenuate 0.3 +noise Gaussian -strip "PNG24:$out/building_roof.png"
convert -size 256x256 "xc:#8c9296" -stroke "#6c7276" -strokewidth 5 \
  -draw "line 16,0 16,255" -draw "line 48,0 48,255" -draw "line 80,0 80,255" -draw "line 112,0 112,255" \
  -draw "line 144,0 144,255" -draw "line 176,0 176,255" -draw "line 208,0 208,255" -draw "line 240,0 240,255" \
  -strip "PNG24:$out/building_hangar.png"
convert -size 128x128 "xc:#9c978c" -seed 8 -attenuate 0.15 +noise Gaussian \
  -stroke "#7e796f" -strokewidth 2 -draw "line 0,64 127,64" -draw "line 64,0 64,127" \
  -strip "PNG24:$out/building_concrete.png"
