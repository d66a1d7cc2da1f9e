#!/usr/bin/env bash
# The cockpit pictures of the flyable aircraft, drawn by ImageMagick into the
# folder $1, one "<name>_cockpit.png" for each further argument: the canopy's
# frame (its top bow and two front pillars) and the instrument panel's
# silhouette (glareshield, head-up display glass frame, four dials and the
# multi-function displays), transparent wherever the world shows through.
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
  displays=(-draw "rectangle 326,372 398,448" -draw "rectangle 426,372 498,448")
  traces=(-draw "line 340,410 384,410" -draw "line 362,386 362,434" -draw "line 440,396 484,396" -draw "line 440,412 476,412")
  if (( i % 2 == 1 )); then
    displays=(-draw "rectangle 302,376 362,448" -draw "rectangle 382,376 442,448" -draw "rectangle 462,376 522,448")
    traces=(-draw "line 312,412 352,412" -draw "line 332,390 332,434" -draw "circle 412,412 412,396"
      -draw "line 472,398 512,398" -draw "line 472,414 504,414" -draw "line 472,430 496,430")
  fi
  convert -size 1024x512 xc:none \
    -fill none -stroke "#24282c" -strokewidth 26 -draw "stroke-linecap round" "${bow[@]}" \
    -strokewidth 22 -draw "line 120,380 286,52" -draw "line 704,380 538,52" \
    -stroke "#5c636b" -strokewidth 3 -draw "line 134,384 298,60" -draw "line 690,384 526,60" \
    -fill "$panel" -stroke "#454c54" -strokewidth 3 \
    -draw "polygon 0,480 0,392 150,368 286,326 538,326 674,368 824,392 824,480" \
    -fill none -stroke "#7d8792" -strokewidth 3 -draw "line 330,326 352,226" -draw "line 494,326 472,226" \
    -draw "line 352,226 472,226" \
    -fill "#0f1214" -stroke "#9aa3ab" -strokewidth 3 \
    -draw "circle 110,430 110,402" -draw "circle 214,418 214,390" \
    -draw "circle 610,418 610,390" -draw "circle 714,430 714,402" \
    -stroke "#e0e4e8" -strokewidth 2 \
    -draw "line 110,430 126,412" -draw "line 214,418 198,402" -draw "line 610,418 628,410" -draw "line 714,430 700,410" \
    -fill "#10301c" -stroke "#9aa3ab" -strokewidth 3 "${displays[@]}" \
    -fill none -stroke "#4fd27a" -strokewidth 1 "${traces[@]}" \
    -strip PNG32:"$out/${name}_cockpit.png"
  i=$((i + 1))
done
