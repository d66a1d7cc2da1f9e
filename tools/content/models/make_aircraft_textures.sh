#!/bin/bash
# The hangar's textures: the player's aircraft paints (paint_aircraft.py, one
# per type), the enemy bomber's silver, the hangar's floor and walls, the hall's
# reflection map and the vapour texture of the condensation models and speed
# effects, drawn by ImageMagick.
# The silver is a top view of the bomber (nose at the top, the spine down the
# middle, the wings to the sides): panel lines, a dark anti-glare panel before
# the canopy, red stars on the wings. The aircraft's material adds its light and
# its reflection to the texture, so each paint is drawn darker than it is meant
# to look (the last step takes a fifth off).
#   make_aircraft_textures.sh OUT_DIR [PYTHON]
set -euo pipefail
out=$1
python=${2:-/usr/bin/python3}
mkdir -p "$out"

panels=(-stroke "#00000080" -strokewidth 2 -fill none
        -draw "line 0,64 255,64" -draw "line 0,104 255,104" -draw "line 0,150 255,150" -draw "line 0,196 255,196"
        -draw "line 40,0 40,255" -draw "line 84,0 84,255" -draw "line 172,0 172,255" -draw "line 216,0 216,255"
        -stroke "#ffffff30" -strokewidth 1
        -draw "line 0,66 255,66" -draw "line 0,152 255,152" -draw "line 86,0 86,255" -draw "line 174,0 174,255"
        -stroke "#00000060" -draw "line 118,70 118,200" -draw "line 138,70 138,200"
        -stroke none -fill "#1a1c20" -draw "polygon 116,10 140,10 134,48 122,48")
redstar=(-stroke white -strokewidth 2 -fill "#b02020"
  -draw "polygon 64,136 68,147 80,147 70,154 74,166 64,159 54,166 58,154 48,147 60,147"
  -draw "polygon 192,136 196,147 208,147 198,154 202,166 192,159 182,166 186,154 176,147 188,147")
# The models map the nose to the texture's bottom row (OBJ texture coordinates), so the
# drawing, nose up, is flipped.
darken=(-flip -fill black -colorize 20%)
convert -size 256x256 "xc:#b7bcc1" -fill "#d0d4d8" -draw "rectangle 112,0 144,255" "${panels[@]}" "${redstar[@]}" \
  "${darken[@]}" -strip "PNG24:$out/aircraft_silver.png"
# Each player's aircraft: its own paint, laid out as its model maps it.
"$python" "$(dirname "$0")/paint_aircraft.py" "$out"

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
