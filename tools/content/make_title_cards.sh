#!/usr/bin/env bash
# The start-up pictures, 800x480, drawn by ImageMagick into the folder $1 with
# the bold font file $2: each is the game's name set large over a sky and the
# silhouette of a jet, each card at its own hour and with its own pose, so that
# a frame shows which one is up.
#   logo.png, quenmar.png, zazovozid.png, geoeye.png, logos.png: the five splash
#     cards shown one after the other while the game starts
#   VYRE_splash.png: the title under the front end's splash screen; its lower
#     band (from y 380) stays dark, since "Loading...", the menu bar and the
#     copyright line are white text over it
# With a folder $3, also the intro clip's title card there (intro_title.png,
# scripts/make_home.sh): the name at night, the clip's last picture.
set -euo pipefail
out=$1
font=$2
intro=${3:-}
mkdir -p "$out"

# A fighter seen from above, nose up, about 240 units long around its middle.
jet="polygon 0,-120 7,-96 11,-60 13,-30 70,28 72,42 18,38 16,62 42,86 42,96 10,92 7,104 -7,104 -10,92 -42,96 \
-42,86 -16,62 -18,38 -72,42 -70,28 -13,-30 -11,-60 -7,-96"
# A wisp of contrail behind it.
trail="polygon -4,104 4,104 2,420 -2,420"

# card FILE TOP BOTTOM HAZE JET_COLOUR X Y ANGLE SCALE TITLE_COLOUR TITLE_GRAVITY TITLE_Y [STUDIO]
# STUDIO: a line in the dark band at the foot naming who made the game (the credits
# name them too), clear of the jet.
card() {
  local file=$1 top=$2 bottom=$3 haze=$4 ink=$5 x=$6 y=$7 angle=$8 scale=$9 title=${10} gravity=${11} ty=${12}
  local studio=${13:-}
  convert -size 800x300 "gradient:$top-$bottom" \( -size 800x180 "gradient:$bottom-$haze" \) -append \
    -fill "#ffffff18" -draw "ellipse 620,330 420,26 0,360" -draw "ellipse 180,300 300,18 0,360" \
    -fill "#00000066" -draw "rectangle 0,380 800,480" \
    -fill "#ffffff30" -draw "translate $x,$y rotate $angle scale $scale,$scale $trail" \
    -fill "$ink" -draw "translate $x,$y rotate $angle scale $scale,$scale $jet" \
    -font "$font" -pointsize 150 -gravity "$gravity" \
    -fill "#00000055" -annotate "+4+$((ty + 4))" VYRE -fill "$title" -annotate "+0+$ty" VYRE \
    -fill "#f0a020" -gravity NorthWest -draw "rectangle 300,$((ty + 170)) 500,$((ty + 174))" \
    -pointsize 34 -gravity North -fill "$title" -annotate "+0+412" "$studio" \
    -strip "PNG24:$out/$file"
}

# The title: a dusk sky, the jet climbing to the right, the name high up.
card VYRE_splash.png "#0b1a33" "#3d5f8a" "#10161e" "#0a0f16" 600 250 38 0.95 "#f2f6fa" North 40
# The five cards: dawn, noon, dusk, night and a stormy grey.
card logo.png "#28406b" "#e8925a" "#3a2a2a" "#141018" 230 250 -30 1.0 "#fff4e6" North 40
card quenmar.png "#2d6fb8" "#a9d3f0" "#6a7f8c" "#1b2630" 560 230 60 0.8 "#ffffff" North 40 "QUENMAR STUDIOS"
card zazovozid.png "#402050" "#e06a3a" "#2a1a1a" "#120a0e" 400 320 0 0.8 "#ffe8c8" North 30 "ZAZOVOZID INTERACTIVE"
card geoeye.png "#04070f" "#1a2d4d" "#0a0f18" "#000000" 250 230 -60 0.75 "#c8dcff" North 40
card logos.png "#3a4450" "#8a96a0" "#2a3036" "#0e1216" 640 290 20 1.0 "#f2f6fa" North 40
# The intro's title card: a night sky, the jet climbing away under the name.
if [ -n "$intro" ]; then
  mkdir -p "$intro"
  out=$intro card intro_title.png "#02040a" "#1a2c48" "#0b1422" "#05080e" 640 300 40 0.6 "#f2f6fa" North 110
fi
