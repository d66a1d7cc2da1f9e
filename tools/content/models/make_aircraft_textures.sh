#!/bin/bash
# The hangar's textures, drawn by ImageMagick: the aircraft paints (panel lines
# over a base colour, camouflage blotches from seeded noise for the green and
# desert ones), the hangar's floor and walls, the aircraft's reflection map and
# the vapour texture of the condensation models and speed effects.
#   make_aircraft_textures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"

panels=(-stroke "#00000040" -strokewidth 2 -draw "line 0,64 255,64" -draw "line 0,128 255,128"
        -draw "line 0,192 255,192" -draw "line 64,0 64,255" -draw "line 192,0 192,255")

paint() { # name base spine
  convert -size 256x256 "xc:$2" -fill "$3" -draw "rectangle 112,0 144,255" "${panels[@]}" \
    -strip "PNG24:$out/aircraft_$1.png"
}
camo() { # name base blotch seed
  convert -size 256x256 "xc:$2" \( -size 64x64 xc: -seed "$4" +noise Random -channel G -separate +channel \
      -resize 256x256 -blur 0x6 -threshold 55% -transparent white -fill "$3" -opaque black \) \
    -composite "${panels[@]}" -strip "PNG24:$out/aircraft_$1.png"
}
paint grey "#8a949c" "#b4bcc2"
paint navy "#7d8894" "#9aa5b0"
paint blue "#8fb0cc" "#5d7f9f"
paint dark "#4b5258" "#5d656c"
paint black "#1c1e21" "#2a2d31"
paint bluegrey "#7a8ea0" "#a3b3c1"
paint silver "#c4c8cc" "#dfe2e5"
paint white "#e8eaec" "#c23030"
camo green "#6b7a4a" "#3e4a2c" 7
camo desert "#c2a878" "#8c6e46" 11

# Floor: concrete with a painted circle and a centre line; walls: ribbed panels.
convert -size 256x256 "xc:#6e6a64" -seed 3 -attenuate 0.15 +noise Gaussian \
  -fill none -stroke "#d8b020" -strokewidth 4 -draw "circle 128,128 128,60" \
  -draw "line 128,0 128,48" -draw "line 128,208 128,255" -strip "PNG24:$out/hangar_floor.png"
convert -size 256x256 "xc:#5a6068" -stroke "#474c53" -strokewidth 6 \
  -draw "line 32,0 32,255" -draw "line 96,0 96,255" -draw "line 160,0 160,255" -draw "line 224,0 224,255" \
  -fill "#2e3238" -stroke none -draw "rectangle 0,230 255,255" -strip "PNG24:$out/hangar_wall.png"
# Reflection: the hall's light from above fading to the floor.
convert -size 128x128 gradient:"#e8ecf0"-"#30343a" -type TrueColor "$out/planeReflex_hangar.tga"

# Vapour of a hard pull: white, its alpha streaks running along the chord,
# soft at the sides and fading out behind (the top row is the back).
convert -size 128x128 xc:white \( -size 48x6 xc: -seed 5 +noise Random -channel G -separate +channel \
    -resize 128x128\! -blur 0x2 -level 0%,70% \
    \( -size 128x128 xc:black -fill white -draw "rectangle 14,10 114,92" -blur 0x12 \) \
    -compose multiply -composite -flip \) -alpha off -compose copy_opacity -composite -strip "PNG32:$out/vapour.png"
