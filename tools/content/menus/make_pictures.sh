#!/bin/bash
# The loading screen's tip pictures, drawn by ImageMagick.
#   make_pictures.sh TIPS_DIR
# TIPS_DIR gets tip_01.png ... tip_05.png (800 x 348), one sketch per hint at
# the left (the loading screen shows the mission's picture, mission_pictures.py,
# at the right): tilt to steer, the fire buttons, the afterburner, the lock on a
# target, flares.
set -euo pipefail
tips=$1
mkdir -p "$tips"

# A fighter seen from above, nose up, about 240 units long (the title cards' jet).
jet="polygon 0,-120 7,-96 11,-60 13,-30 70,28 72,42 18,38 16,62 42,86 42,96 10,92 7,104 -7,104 -10,92 -42,96 \
-42,86 -16,62 -18,38 -72,42 -70,28 -13,-30 -11,-60 -7,-96"

tip() { # number, drawing: drawn over the whole picture, then shown at 70 % in its left part
  convert -size 800x348 gradient:"#16283a"-"#0b1520" \( -size 800x348 xc:none "${@:2}" -resize 70% \) \
    -geometry -80+60 -composite -strip "PNG24:$tips/tip_0$1.png"
}
# Tilt: a phone turned, with the curved arrows either side.
tip 1 -fill "#2f5d86" -stroke "#f2f6fa" -strokewidth 4 -draw "roundrectangle 300,110 500,240 16,16" \
  -fill none -stroke "#f0a020" -strokewidth 6 -draw "arc 180,80 300,260 120,240" -draw "arc 500,80 620,260 300,60"
# The fire buttons: two round buttons at the screen's corners.
tip 2 -fill none -stroke "#f2f6fa" -strokewidth 4 -draw "rectangle 160,60 640,290" \
  -fill "#c23030" -stroke none -draw "circle 580,240 612,240" -fill "#f0a020" -draw "circle 500,250 524,250"
# The afterburner: a speed bar and a flame.
tip 3 -fill "#2f5d86" -draw "rectangle 160,80 200,280" -fill "#f0a020" -draw "rectangle 160,80 200,150" \
  -fill "#f08020" -draw "polygon 300,174 520,120 460,174 520,228" -fill "#f0d060" -draw "polygon 380,174 520,150 480,174 520,198" \
  -fill "#c8d0d8" -draw "translate 600,174 rotate 90 scale 0.75,0.75 $jet"
# The lock: a target square with corners closing on a dot.
tip 4 -fill none -stroke "#c23030" -strokewidth 6 -draw "rectangle 330,104 470,244" \
  -stroke "#f2f6fa" -strokewidth 4 -draw "line 400,60 400,110" -draw "line 400,238 400,288" \
  -draw "line 280,174 336,174" -draw "line 464,174 520,174" -fill "#f2f6fa" -stroke none -draw "circle 400,174 408,174"
# Flares: a jet climbing away, its flares falling behind it on smoke trails.
tip 5 -fill none -stroke "#8a949c80" -strokewidth 6 \
  -draw "path 'M 300,150 Q 280,190 250,200'" -draw "path 'M 300,150 Q 300,220 270,260'" \
  -draw "path 'M 300,150 Q 330,230 320,290'" -stroke none \
  -fill "#f0d06060" -draw "circle 250,200 268,200" -draw "circle 270,260 286,260" -draw "circle 320,290 334,290" \
  -fill "#fff4c0" -draw "circle 250,200 258,200" -draw "circle 270,260 277,260" -draw "circle 320,290 326,290" \
  -fill "#c8d0d8" -draw "translate 400,110 rotate 60 scale 0.7,0.7 $jet"
