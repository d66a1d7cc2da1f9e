#!/usr/bin/env bash
# The targeting marks' textures, drawn by ImageMagick into the folder $1: white
# shapes on transparency (the game tints them), in 32-pixel cells; the marks'
# icons and arrows with a dark rim. The game reads an icon's cell with one column
# and row of the next (33 pixels) and turns an arrow inside its square, so each
# cell's ink, rim included, keeps 2 pixels inside the cell, and each arrow's
# within the circle the square holds at every turn.
#   units_icons.tga   256x128: row 0 by unit kind (column 1 the lock marker, its
#                     rim inside both the cell and the 32 pixels from x 33 the
#                     lock's tracking draws, a row above that window's last),
#                     row 3 column 0 an incoming missile
#   units_icons2.tga  128x128: the mission's trigger icons, left to right, top to bottom
#   lockArrow.tga, allyArrow.tga, missileArrow.tga: 32x32 arrows pointing up, the
#                     rim within 14 pixels of the centre and 4 rows below the top
#                     (the game shortens an arrow toward its tip by up to half)
#   planeReflex.tga   the aircraft's reflection: a sky-to-ground gradient
#   plane.tga         32x32: the player on the pause menu's map, nose up, two
#                     pixels clear of the edges (its tail on the last row was lost)
#   radar_icon1.tga ... radar_icon7.tga: 16x16 map icons, nose up (1 aircraft,
#                     4 ground unit, 6 missile; the others spare shapes)
#   zone_circle.tga   64x64: a zone's ring on the map
#   zone.tga          64x64: a zone's walls in the world (tinted by the zone's colour):
#                     a faint see-through curtain with thin vertical lines, the same
#                     all the way up (the walls repeat it up to ten times on their
#                     height: a foot or a fade in it drew stripes, and its opacity a
#                     wall that hid the world while the player flew through it)
set -euo pipefail
out=$1
mkdir -p "$out"
c() { convert "$@"; }
# The drawing of ARGS (white strokes on black) becomes the alpha of a white picture.
alpha_white() {
  local file=$1
  shift
  c "$@" -colorspace Gray -alpha copy -channel RGB -evaluate set 100% +channel -type TrueColorAlpha -orient TopLeft \
    -compress None "$file"
}
# The same with a dark rim round the drawing (what the game's tint leaves
# dark): the marks keep their edge over cream sand, snow and a bright sky.
outlined_white() {
  local file=$1
  shift
  c "$@" -colorspace Gray -write mpr:ink +delete \
    mpr:ink \( mpr:ink -morphology Dilate Disk:2 -level 0,40% mpr:ink -compose lighten -composite \) \
    -alpha off -compose CopyOpacity -composite -type TrueColorAlpha -orient TopLeft -compress None "$file"
}
stroke=(-fill none -stroke white -strokewidth 2)

# One 32x32 cell per column of row 0, in kind order.
outlined_white "$out/units_icons.tga" -size 256x128 xc:black "${stroke[@]}" \
  -draw "polygon 16,5 27,16 16,27 5,16" \
  -draw "polyline 37,10 37,4 44,4" -draw "polyline 52,4 59,4 59,10" \
  -draw "polyline 59,20 59,26 52,26" -draw "polyline 44,26 37,26 37,20" \
  -draw "polygon 80,5 91,27 80,21 69,27" \
  -draw "rectangle 101,9 123,23" \
  -draw "polygon 134,12 154,12 149,24 139,24" \
  -draw "circle 176,16 176,5" \
  -draw "rectangle 197,5 219,27" -draw "rectangle 202,10 214,22" \
  -draw "circle 240,16 240,5" -draw "line 232,16 248,16" -draw "line 240,8 240,24" \
  -draw "polygon 16,101 22,109 16,123 10,109" -draw "point 16,111"
# Trigger icons: polygons of 3 to 18 corners, one per cell.
draw=()
for i in $(seq 0 15); do
  cx=$(( (i % 4) * 32 + 16 )); cy=$(( (i / 4) * 32 + 16 )); n=$(( i + 3 ))
  points=$(/usr/bin/python3 -c "import math
print(' '.join('%d,%d' % (round($cx + 11 * math.sin(2 * math.pi * k / $n)), round($cy - 11 * math.cos(2 * math.pi * k / $n))) for k in range($n)))")
  draw+=(-draw "polygon $points")
done
outlined_white "$out/units_icons2.tga" -size 128x128 xc:black "${stroke[@]}" "${draw[@]}"
# Arrows, tip at the top.
outlined_white "$out/lockArrow.tga" -size 32x32 xc:black -fill white -draw "polygon 16,6 25,23 16,18 7,23"
outlined_white "$out/allyArrow.tga" -size 32x32 xc:black -fill white -draw "polygon 16,6 25,15 20,15 20,26 12,26 12,15 7,15"
outlined_white "$out/missileArrow.tga" -size 32x32 xc:black -fill white \
  -draw "polygon 16,6 25,14 16,10 7,14" -draw "polygon 16,14 25,22 16,18 7,22"
# The reflection, added to the aircraft's paint: a faint sky with a brighter
# band at the horizon over a black ground, so that it glints on the upper
# surfaces and leaves the paint's colour.
c -size 64x64 gradient:"#303a48"-"#000000" \( -size 64x64 xc:black -fill "#3c4048" -draw "rectangle 0,26 63,31" \
  -blur 0x2 \) -compose plus -composite -type TrueColor -compress None "$out/planeReflex.tga"
# The pause menu's map: the player, the units and the zones (square, so that
# they turn about their centre; a turned icon's shape stays within the circle
# its square holds, since the map clamps their textures rather than cut them).
alpha_white "$out/plane.tga" -size 32x32 xc:black -fill white \
  -draw "polygon 16,2 19,11 29,18 29,21 19,18 18,25 21,28 21,29 11,29 11,28 14,25 13,18 3,21 3,18 13,11"
alpha_white "$out/radar_icon1.tga" -size 16x16 xc:black -fill white -draw "polygon 8,2 13,13 8,10 3,13"
alpha_white "$out/radar_icon2.tga" -size 16x16 xc:black -fill white -draw "rectangle 6,1 9,14" -draw "rectangle 1,6 14,9"
alpha_white "$out/radar_icon3.tga" -size 16x16 xc:black -fill white -draw "polygon 8,1 15,8 8,15 1,8"
alpha_white "$out/radar_icon4.tga" -size 16x16 xc:black -fill white -draw "rectangle 3,3 12,12"
alpha_white "$out/radar_icon5.tga" -size 16x16 xc:black -fill white -draw "polygon 8,1 12,5 12,14 4,14 4,5"
alpha_white "$out/radar_icon6.tga" -size 16x16 xc:black -fill white -draw "polygon 8,2 11,7 9,7 9,14 7,14 7,7 5,7"
alpha_white "$out/radar_icon7.tga" -size 16x16 xc:black -fill white -draw "circle 8,8 8,2"
alpha_white "$out/zone_circle.tga" -size 64x64 xc:black -fill "gray(25%)" -stroke white -strokewidth 3 -draw "circle 32,32 32,3"
alpha_white "$out/zone.tga" -size 64x64 xc:"gray(8%)" -fill "gray(45%)" \
  -draw "rectangle 0,0 1,63" -fill "gray(25%)" -draw "rectangle 32,0 32,63"
