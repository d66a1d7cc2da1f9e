#!/usr/bin/env bash
# The front end's backdrops, drawn by ImageMagick into the folder $1 (800x480,
# PNG24, embedded in the front-end movie):
#   menu_backdrop.png   a dusk sky over mountains with a pair of jets climbing
#                       away, trailing vapour; kept dark where the menus' text
#                       and buttons lie, with a dark band behind the title
#   credits_backdrop.png the same sky at night with the jets seen from behind
set -euo pipefail
out=$1
mkdir -p "$out"

# A fighter seen from above, nose up, about 240 units long around its middle
# (the title cards' jet).
jet="polygon 0,-120 7,-96 11,-60 13,-30 70,28 72,42 18,38 16,62 42,86 42,96 10,92 7,104 -7,104 -10,92 -42,96 \
-42,86 -16,62 -18,38 -72,42 -70,28 -13,-30 -11,-60 -7,-96"
trail="polygon -3,104 3,104 2,520 -2,520"
# Two ranges of mountains: points along the bottom third, by seeded waves.
ridge() { # base amplitude phase
  /usr/bin/python3 -c "import math
b, a, p = $1, $2, $3
pts = ['%d,%d' % (x, b - a * (1 - abs(math.sin(x * 0.009 + p))) ** 1.5 - a * 0.4 * math.sin(x * 0.047 + 2 * p)) for x in range(0, 801, 10)]
print('polygon ' + ' '.join(pts) + ' 800,480 0,480')"
}
far=$(ridge 380 60 0.7)
near=$(ridge 420 46 2.1)

# backdrop FILE SKY_TOP SKY_BOTTOM GLOW FAR NEAR JET
backdrop() {
  convert -size 800x330 "gradient:$2-$3" \( -size 800x150 "gradient:$3-#05080c" \) -append \
    -fill "$4" -draw "ellipse 560,330 360,60 0,360" \
    -fill "#ffffff18" -draw "ellipse 220,140 180,10 0,360" -draw "ellipse 620,90 140,7 0,360" \
    -draw "ellipse 420,200 220,9 0,360" -blur 0x14 \
    -fill "$5" -draw "$far" -fill "$6" -draw "$near" \
    -fill "#ffffff22" -draw "translate 715,150 rotate 28 scale 0.36,0.36 $trail" \
    -draw "translate 770,215 rotate 28 scale 0.26,0.26 $trail" \
    -fill "$7" -draw "translate 715,150 rotate 28 scale 0.36,0.36 $jet" \
    -draw "translate 770,215 rotate 28 scale 0.26,0.26 $jet" \
    -fill "#00000070" -draw "rectangle 0,0 800,62" \
    -strip "PNG24:$out/$1"
}
backdrop menu_backdrop.png "#0a1628" "#2c4a70" "#e0904060" "#16202c" "#0c1218" "#0a0e14"
backdrop credits_backdrop.png "#03060c" "#14243a" "#5070a040" "#0e1620" "#070a0e" "#02040a"
