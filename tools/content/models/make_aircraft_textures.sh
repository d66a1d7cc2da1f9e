#!/bin/bash
# The hangar's textures: the player's aircraft paints (paint_aircraft.py, one
# per type), the hangar's floor and walls, the hall's reflection map and the
# vapour texture of the condensation models and speed effects, drawn by
# ImageMagick.
#   make_aircraft_textures.sh OUT_DIR [PYTHON]
set -euo pipefail
out=$1
python=${2:-/usr/bin/python3}
mkdir -p "$out"

# Each player's aircraft: its own paint, laid out as its model maps it.
PYTHONPATH="$(cd "$(dirname "$0")/../.." && pwd)" PYTHONDONTWRITEBYTECODE=1 "$python" -m content.models.paint_aircraft "$out"

# Floor: sealed concrete slabs with their joints, oil stains and tyre marks
# under the noise, a painted circle with a centre line and hatched parking
# corners; walls: ribbed panels.
convert -size 256x256 "xc:#5e656b" \
  -fill "#3a3f4480" -draw "ellipse 150,150 22,12 0,360" -draw "ellipse 96,112 14,9 0,360" \
  -draw "ellipse 60,200 10,6 0,360" -blur 0x4 \
  -fill none -stroke "#3e434880" -strokewidth 5 -draw "path 'M 110,0 Q 118,128 104,255'" \
  -draw "path 'M 146,0 Q 140,128 152,255'" -blur 0x2 \
  -seed 3 -attenuate 0.12 +noise Gaussian \
  -stroke "#474c51" -strokewidth 2 -draw "line 0,64 255,64" -draw "line 0,192 255,192" \
  -draw "line 64,0 64,255" -draw "line 192,0 192,255" \
  -stroke "#d8b020" -strokewidth 4 -draw "circle 128,128 128,60" \
  -draw "line 128,0 128,48" -draw "line 128,208 128,255" \
  -strokewidth 3 -draw "line 8,20 20,8" -draw "line 8,32 32,8" -draw "line 236,248 248,236" -draw "line 224,248 248,224" \
  -draw "line 8,236 20,248" -draw "line 8,224 32,248" -draw "line 236,8 248,20" -draw "line 224,8 248,32" \
  -strip "PNG24:$out/hangar_floor.png"
convert -size 256x256 "xc:#5a6068" -stroke "#474c53" -strokewidth 6 \
  -draw "line 32,0 32,255" -draw "line 96,0 96,255" -draw "line 160,0 160,255" -draw "line 224,0 224,255" \
  -fill "#2e3238" -stroke none -draw "rectangle 0,230 255,255" -strip "PNG24:$out/hangar_wall.png"
# Reflection, added to the paint: the hall's lamps above as a soft band, dark
# below, so that it lights the upper surfaces a little and leaves the colour.
convert -size 128x128 gradient:"#40444a"-"#000000" \( -size 128x128 xc:black -fill "#505458" \
    -draw "rectangle 0,20 127,34" -blur 0x4 \) -compose plus -composite -type TrueColor "$out/planeReflex_hangar.tga"
# Vapour of a hard pull: white, its alpha streaks running along the chord,
# soft at the sides and fading out behind (the top row is the back).
convert -size 128x128 xc:white \( -size 48x6 xc: -seed 5 +noise Random -channel G -separate +channel \
    -resize 128x128\! -blur 0x2 -level 0%,70% \
    \( -size 128x128 xc:black -fill white -draw "rectangle 14,10 114,92" -blur 0x12 \) \
    -compose multiply -composite -flip \) -alpha off -compose copy_opacity -composite -strip "PNG32:$out/vapour.png"
