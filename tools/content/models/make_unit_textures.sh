#!/bin/bash
# The textures of the missions' units and buildings (make_units.py), drawn by
# ImageMagick: camouflage blotches from seeded noise over olive and sand, track
# links, truck canvas, naval grey with its plating, a deck, the helicopter's
# paint, the bomber's paint seen from above, the cruise missile's white body;
# the buildings' walls (an office's window grid, a tower's glass curtain, a
# house's stucco with shuttered windows, adobe with small windows and doors),
# roof tiles, a gravel roof, ribbed hangar plates, concrete and a crane's paint.
# A wall texture's rows are floors and its columns bays: make_units.py maps it
# by metres, so windows keep their size on every wall. Windows vary by a fixed
# seed (bash's RANDOM), so every build draws the same ones.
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
links=()
for y in $(seq 0 16 255); do links+=(-draw "rectangle 0,$y 255,$((y + 5))"); done
convert -size 256x256 "xc:#2a2a28" -fill "#4a4a46" "${links[@]}" -strip "PNG24:$out/unit_track.png"
convert -size 256x256 "xc:#6d6a4c" -seed 2 -attenuate 0.2 +noise Gaussian \
  -stroke "#4f4c36" -strokewidth 3 -draw "line 0,64 255,64" -draw "line 0,192 255,192" \
  -strip "PNG24:$out/unit_canvas.png"
# Naval grey: welded plates, a darker band at the top of each repeat (the
# sheer's rubbing strake), streaks of rust under the scuppers.
convert -size 256x256 "xc:#7b858d" -stroke "#5e676e" -strokewidth 2 \
  -draw "line 0,64 255,64" -draw "line 0,160 255,160" \
  -draw "line 40,0 40,255" -draw "line 120,0 120,255" -draw "line 200,0 200,255" \
  -stroke "#6e5a4a80" -strokewidth 3 -draw "line 80,20 80,70" -draw "line 170,20 170,60" \
  -fill "#2a2f33" -stroke none -draw "rectangle 0,0 255,8" -strip "PNG24:$out/unit_navy.png"
convert -size 256x256 "xc:#5b5f5c" -seed 4 -attenuate 0.1 +noise Gaussian \
  -fill none -stroke "#e0e0d0" -strokewidth 3 -draw "circle 128,200 128,150" -draw "line 128,0 128,120" \
  -strip "PNG24:$out/unit_deck.png"
convert -size 128x256 "xc:#e6e8e6" -fill "#c0c4c2" -draw "rectangle 0,0 127,20" \
  -fill "#303438" -draw "rectangle 0,200 127,215" -strip "PNG24:$out/unit_missile.png"
# The bomber from above, nose up (the model maps its nose to the bottom row:
# the drawing is flipped): light grey, panel lines, a dark anti-glare panel, and
# on each wing our enemy's mark, a red diamond edged white on a dark disc.
convert -size 256x256 "xc:#a9adb0" -seed 9 -attenuate 0.08 +noise Gaussian \
  -stroke "#00000050" -strokewidth 2 -fill none \
  -draw "line 0,96 255,96" -draw "line 0,132 255,132" -draw "line 0,176 255,176" \
  -draw "line 64,60 64,200" -draw "line 192,60 192,200" -draw "line 118,0 118,255" -draw "line 138,0 138,255" \
  -stroke none -fill "#2a2c30" -draw "polygon 120,8 136,8 133,30 123,30" \
  -fill "#24282c" -draw "circle 43,139 43,124" -draw "circle 213,139 213,124" \
  -fill white -draw "polygon 43,126 56,139 43,152 30,139" -draw "polygon 213,126 226,139 213,152 200,139" \
  -fill "#b42020" -draw "polygon 43,130 52,139 43,148 34,139" -draw "polygon 213,130 222,139 213,148 204,139" \
  -flip -strip "PNG24:$out/unit_bomber.png"

# Windows of a wall: columns x rows of w x h at the given pitch, each a shade
# of the glass chosen by the seed (some lit, some with blinds half down).
windows() { # seed x0 y0 pitch_x pitch_y columns rows w h shades...
  local seed=$1 x0=$2 y0=$3 px=$4 py=$5 cols=$6 rows=$7 w=$8 h=$9
  shift 9
  local shades=("$@") c r
  RANDOM=$seed
  draw=()
  for ((r = 0; r < rows; r++)); do
    for ((c = 0; c < cols; c++)); do
      local x=$((x0 + c * px)) y=$((y0 + r * py)) s=${shades[$((RANDOM % ${#shades[@]}))]}
      draw+=(-fill "$s" -draw "rectangle $x,$y $((x + w)),$((y + h))")
      if ((RANDOM % 4 == 0)); then
        draw+=(-fill "#d8d4c4" -draw "rectangle $x,$y $((x + w)),$((y + h / 3))")
      fi
    done
  done
}
# An office: four floors and four bays a repeat, sills and mullions.
windows 21 10 14 64 64 4 4 44 38 "#2c3c4c" "#35495c" "#24303c" "#4a6078" "#d9c77a"
convert -size 256x256 "xc:#b0aca2" -seed 3 -attenuate 0.1 +noise Gaussian "${draw[@]}" \
  -fill none -stroke "#7c786e" -strokewidth 3 \
  -draw "line 0,60 255,60" -draw "line 0,124 255,124" -draw "line 0,188 255,188" -draw "line 0,252 255,252" \
  -stroke "#8a867c" -strokewidth 2 \
  -draw "line 32,14 32,52" -draw "line 96,14 96,52" -draw "line 160,14 160,52" -draw "line 224,14 224,52" \
  -draw "line 32,78 32,116" -draw "line 96,78 96,116" -draw "line 160,78 160,116" -draw "line 224,78 224,116" \
  -draw "line 32,142 32,180" -draw "line 96,142 96,180" -draw "line 160,142 160,180" -draw "line 224,142 224,180" \
  -draw "line 32,206 32,244" -draw "line 96,206 96,244" -draw "line 160,206 160,244" -draw "line 224,206 224,244" \
  -strip "PNG24:$out/building_facade.png"
# A tower: a curtain of tinted glass, mullions every two metres, floors every four.
windows 33 0 0 32 64 8 4 32 64 "#2e4a5e" "#36566c" "#284252" "#40647a" "#5a7a8a"
convert -size 256x256 "xc:#2e4a5e" "${draw[@]}" -stroke "#9aa4a8" -strokewidth 3 \
  -draw "line 0,1 255,1" -draw "line 0,64 255,64" -draw "line 0,128 255,128" -draw "line 0,192 255,192" \
  -strokewidth 2 \
  -draw "line 1,0 1,255" -draw "line 32,0 32,255" -draw "line 64,0 64,255" -draw "line 96,0 96,255" \
  -draw "line 128,0 128,255" -draw "line 160,0 160,255" -draw "line 192,0 192,255" -draw "line 224,0 224,255" \
  -strip "PNG24:$out/building_tower.png"
# A house: two floors of two windows with green shutters, stucco.
windows 45 56 36 128 96 2 2 28 40 "#2c3440" "#343c48" "#3c4450"
convert -size 256x192 "xc:#e2d6b8" -seed 5 -attenuate 0.15 +noise Gaussian \
  -fill "#4e6e44" -draw "rectangle 44,36 54,76" -draw "rectangle 86,36 96,76" -draw "rectangle 172,36 182,76" \
  -draw "rectangle 214,36 224,76" -draw "rectangle 44,132 54,172" -draw "rectangle 86,132 96,172" \
  -draw "rectangle 172,132 182,172" -draw "rectangle 214,132 224,172" "${draw[@]}" \
  -fill "#c8baa0" -draw "rectangle 0,92 255,98" -resize 256x256\! -strip "PNG24:$out/building_house.png"
# Adobe: sand-coloured render, small deep windows, a door at the street.
windows 57 20 40 72 96 4 2 22 26 "#3a2c22" "#2e241c" "#4a3a2c"
convert -size 288x192 "xc:#c9a878" -seed 7 -attenuate 0.25 +noise Gaussian "${draw[@]}" \
  -fill "#5a3c24" -draw "rectangle 118,130 150,191" -fill "#b08c60" -draw "rectangle 0,0 287,6" \
  -resize 256x256\! -strip "PNG24:$out/building_adobe.png"
# Roof tiles: rows of terracotta, each course shaded.
tiles=()
for y in $(seq 0 16 255); do tiles+=(-fill "#8c3e26" -draw "rectangle 0,$((y + 12)) 255,$((y + 15))"); done
for x in $(seq 0 12 255); do tiles+=(-fill "#a24c30" -draw "line $x,0 $x,255"); done
convert -size 256x256 "xc:#b45a36" -seed 11 -attenuate 0.2 +noise Gaussian "${tiles[@]}" \
  -strip "PNG24:$out/building_tiles.png"
convert -size 128x128 "xc:#55524c" -seed 6 -attenuate 0.3 +noise Gaussian -strip "PNG24:$out/building_roof.png"
convert -size 256x256 "xc:#8c9296" -stroke "#6c7276" -strokewidth 5 \
  -draw "line 16,0 16,255" -draw "line 48,0 48,255" -draw "line 80,0 80,255" -draw "line 112,0 112,255" \
  -draw "line 144,0 144,255" -draw "line 176,0 176,255" -draw "line 208,0 208,255" -draw "line 240,0 240,255" \
  -strip "PNG24:$out/building_hangar.png"
convert -size 128x128 "xc:#9c978c" -seed 8 -attenuate 0.15 +noise Gaussian \
  -stroke "#7e796f" -strokewidth 2 -draw "line 0,64 127,64" -draw "line 64,0 64,127" \
  -strip "PNG24:$out/building_concrete.png"
# A crane's paint: orange with its lattice braced in dark lines.
convert -size 128x128 "xc:#d8842a" -stroke "#5a3a1a" -strokewidth 4 -fill none \
  -draw "line 0,0 127,127" -draw "line 0,127 127,0" -draw "rectangle 2,2 125,125" \
  -strip "PNG24:$out/building_crane.png"
