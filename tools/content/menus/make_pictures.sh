#!/bin/bash
# The front end's mission pictures and the loading screen's tip pictures, drawn
# by ImageMagick.
#   make_pictures.sh MISSIONS_DIR TIPS_DIR
# MISSIONS_DIR gets mission_00.png ... mission_13.png (240 x 135): a sky in the
# mission's fog colour over a ridge in its ground colour, with a sun. TIPS_DIR gets tip_01.png ... tip_05.png (800 x 348), one sketch per hint:
# tilt to steer, the fire buttons, the afterburner, the lock on a target, flares.
set -euo pipefail
missions=$1
tips=$2
mkdir -p "$missions" "$tips"

# sky colour, ground colour per mission (the missions' fog colours and land).
skies=("#5085a0" "#926d42" "#c3b99c" "#628baa" "#2e353d" "#5c7080" "#8799a7" "#8d8e9d" "#283330" "#8291a0"
       "#6e93ac" "#958f76" "#16191e" "#b59e82")
grounds=("#2f6b3a" "#8a6a3c" "#b09060" "#3f6a44" "#1e4a24" "#6c7c88" "#50604a" "#4a4e58" "#2a3a30" "#3c5a34"
         "#4c6a50" "#a08058" "#303440" "#8a6a48")
for m in $(seq 0 13); do
  name=$(printf "mission_%02d.png" "$m")
  sky=${skies[$m]}
  ground=${grounds[$m]}
  # A ridge line: two waves whose lengths and phases follow the mission number.
  ridge=$(awk -v m="$m" 'BEGIN { for (x = 0; x <= 240; x += 8)
    printf "%d,%d ", x, 82 + 14 * sin(x * 0.02 * (1 + m % 4) + m) + 7 * sin(x * 0.09 + 2 * m); print "240,134 0,134" }')
  convert -size 240x135 gradient:"#f0f4f8"-"$sky" \
    -fill "#fff2c0" -draw "circle $((40 + m * 12)),30 $((48 + m * 12)),30" \
    -fill "$ground" -draw "polygon $ridge" \
    -strip "PNG24:$missions/$name"
done

tip() { # number, drawing
  convert -size 800x348 gradient:"#16283a"-"#0b1520" "${@:2}" -strip "PNG24:$tips/tip_0$1.png"
}
# Tilt: a phone turned, with the curved arrows either side.
tip 1 -fill "#2f5d86" -stroke "#f2f6fa" -strokewidth 4 -draw "roundrectangle 300,110 500,240 16,16" \
  -fill none -stroke "#f0a020" -strokewidth 6 -draw "arc 180,80 300,260 120,240" -draw "arc 500,80 620,260 300,60"
# The fire buttons: two round buttons at the screen's corners.
tip 2 -fill none -stroke "#f2f6fa" -strokewidth 4 -draw "rectangle 160,60 640,290" \
  -fill "#c23030" -stroke none -draw "circle 580,240 612,240" -fill "#f0a020" -draw "circle 500,250 524,250"
# The afterburner: a speed bar and a flame.
tip 3 -fill "#2f5d86" -draw "rectangle 120,80 160,280" -fill "#f0a020" -draw "rectangle 120,80 160,150" \
  -fill "#f08020" -draw "polygon 300,174 520,120 460,174 520,228" -fill "#f0d060" -draw "polygon 380,174 520,150 480,174 520,198"
# The lock: a target square with corners closing on a dot.
tip 4 -fill none -stroke "#c23030" -strokewidth 6 -draw "rectangle 330,104 470,244" \
  -stroke "#f2f6fa" -strokewidth 4 -draw "line 400,60 400,110" -draw "line 400,238 400,288" \
  -draw "line 280,174 336,174" -draw "line 464,174 520,174" -fill "#f2f6fa" -stroke none -draw "circle 400,174 408,174"
# Flares: bright dots falling away behind.
tip 5 -fill "#f0d060" -draw "circle 300,120 312,120" -draw "circle 360,170 370,170" -draw "circle 420,215 428,215" \
  -draw "circle 480,250 486,250" -fill "#8a949c" -draw "polygon 200,90 260,110 200,130"
