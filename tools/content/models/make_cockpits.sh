#!/usr/bin/env bash
# The cockpit pictures of the flyable aircraft, drawn by ImageMagick into the
# folder $1, one "<name>_cockpit.png" for each further argument: the canopy's
# frame (its top bow and two front pillars), the glareshield with the head-up
# display's tinted glass on its frame, and the instrument panel: the up-front
# controls between the HUD's steering arrows, a multi-function display at the
# left, dials and caution lights at the right, plain plates with their
# fasteners under the arrows (nothing the player reads lies under a HUD
# control); transparent wherever the world shows through.
# 1024x512 with the picture in its top-left 824x480 (the game draws it from
# 12 pixels left of the screen and shifts it as the aircraft leans); the
# panel's colour and the number of displays (two or three) vary by the
# aircraft's place in the list.
set -euo pipefail
out=$1
shift
mkdir -p "$out"
# The top bow: an arc of an ellipse around (412, 470), drawn as short lines
# (ImageMagick strokes an open arc or polyline with its closing chord).
mapfile -t bow < <(/usr/bin/python3 -c "import math
p = [(round(412 + 560 * math.cos(math.radians(a))), round(470 + 440 * math.sin(math.radians(a)))) for a in range(226, 315, 4)]
for a, b in zip(p, p[1:]):
    print('-draw'); print('line %d,%d %d,%d' % (a + b))")
panels=("#2a2f35" "#30343a" "#283038" "#33302c" "#2c3230")
i=0
for name in "$@"; do
  panel=${panels[$((i % ${#panels[@]}))]}
  # The left display's picture: a radar sweep or a moving map, by the aircraft.
  traces=(-draw "line 90,448 148,392" -draw "arc 70,380 226,536 240,300" -draw "arc 100,410 196,506 240,300")
  if (( i % 2 == 1 )); then
    traces=(-draw "line 84,420 210,420" -draw "line 148,384 148,462" -draw "circle 148,420 148,404"
      -draw "line 100,440 130,396" -draw "line 170,400 200,450")
  fi
  convert -size 1024x512 xc:none \
    -fill none -stroke "#24282c" -strokewidth 26 -draw "stroke-linecap round" "${bow[@]}" \
    -strokewidth 22 -draw "line 120,380 286,52" -draw "line 704,380 538,52" \
    -stroke "#5c636b" -strokewidth 3 -draw "line 134,384 298,60" -draw "line 690,384 526,60" \
    -fill "#7fe0a01c" -stroke "#7d8792" -strokewidth 4 -draw "polygon 350,332 370,214 454,214 474,332" \
    -fill none -stroke "#ffffff38" -strokewidth 2 -draw "line 382,224 368,300" -draw "line 392,224 380,280" \
    -fill "$panel" -stroke "#454c54" -strokewidth 3 \
    -draw "polygon 0,480 0,392 150,368 286,326 538,326 674,368 824,392 824,480" \
    -fill "#15181b" -stroke none -draw "polygon 150,368 286,326 538,326 674,368 656,380 534,342 290,342 168,380" \
    -fill "#0c0f12" -stroke "#9aa3ab" -strokewidth 2 -draw "roundrectangle 360,352 464,404 4,4" \
    -fill none -stroke "#4fd27a" -strokewidth 1 -draw "line 372,366 452,366" -draw "line 372,378 430,378" \
    -draw "line 372,390 444,390" \
    -fill "#3a4048" -stroke "#1a1d20" -strokewidth 1 \
    -draw "rectangle 362,414 390,432" -draw "rectangle 398,414 426,432" -draw "rectangle 434,414 462,432" \
    -draw "rectangle 362,440 390,458" -draw "rectangle 398,440 426,458" -draw "rectangle 434,440 462,458" \
    -fill "#0e1a12" -stroke "#9aa3ab" -strokewidth 3 -draw "rectangle 70,380 226,470" \
    -fill none -stroke "#4fd27a" -strokewidth 2 "${traces[@]}" \
    -fill "#0f1214" -stroke "#9aa3ab" -strokewidth 3 -draw "circle 636,416 636,392" -draw "circle 716,432 716,410" \
    -stroke "#e0e4e8" -strokewidth 2 -draw "line 636,416 650,400" -draw "line 716,432 702,414" \
    -stroke none -fill "#c0302a" -draw "rectangle 600,452 626,462" -fill "#d8a020" -draw "rectangle 632,452 658,462" \
    -fill "#30a050" -draw "rectangle 664,452 690,462" \
    -fill "#5c636b" -draw "circle 262,392 265,392" -draw "circle 330,372 333,372" -draw "circle 262,468 265,468" \
    -draw "circle 330,468 333,468" -draw "circle 494,372 497,372" -draw "circle 562,392 565,392" \
    -draw "circle 494,468 497,468" -draw "circle 562,468 565,468" \
    -strip PNG32:"$out/${name}_cockpit.png"
  i=$((i + 1))
done
