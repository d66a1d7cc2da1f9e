#!/usr/bin/env bash
# The effect textures, drawn by ImageMagick into the folder $1: soft round smoke,
# flare rings and glows, the engine flames, the cannon tracers, the trail bands, the aircraft's
# shadow silhouette, the sun glint, the clouds, the sky's cloud layer and the
# explosions' fireball.
# Seeded noise only, so every build makes the same pictures.
set -euo pipefail
out=$1
mkdir -p "$out"
c() { convert "$@"; }
# A white picture whose alpha is the given grey picture.
# alpha_white FILE ARGS...: the picture ARGS draw, as alpha of a white picture, into FILE.
alpha_white() {
  local file=$1
  shift
  c "$@" -colorspace Gray -alpha copy -channel RGB -evaluate set 100% +channel -type TrueColorAlpha "$file"
}

# Fire (additive: the colour is what adds) and smoke (its alpha is what shows).
# The fire is warm and broken into licks: the flames add up where particles
# overlap, and a white picture saturated them into flat white discs; with less
# blue than green and less green than red the sum goes yellow, not white.
c -seed 4 -size 64x64 plasma:grey60-grey60 -colorspace Gray -blur 0x1.5 -auto-level \( -size 64x64 radial-gradient:white-black \
  -evaluate pow 1.5 \) -compose Multiply -composite -auto-level -colorspace sRGB -type TrueColor \( -size 64x64 xc:"#ff9438" \) -compose Multiply \
  -composite -type TrueColor -compress None "$out/smoke1.tga"
alpha_white "$out/smoke2.tga" -seed 5 -size 64x64 plasma:grey70-grey70 -blur 0x2 \
  \( -size 64x64 radial-gradient:white-black \) -compose Multiply -composite -auto-level \
  -compress None
# Lens flares: a ring, a soft disc, and the glows around the sun.
c -size 64x64 xc:black -fill none -stroke "#c0c0c0" -strokewidth 5 -draw "circle 32,32 32,10" -blur 0x2 \
  -type TrueColor -compress None "$out/Flare_3.tga"
c -size 64x64 radial-gradient:"#a0a0a0"-black -type TrueColor -compress None "$out/Flare_1.tga"
c -size 128x128 radial-gradient:white-black -evaluate pow 2 -type TrueColor -compress None "$out/shineFlare.tga"
c -size 128x128 radial-gradient:white-black -evaluate pow 2 -resize 128x48\! -gravity center -background black \
  -extent 128x128 -type TrueColor -compress None "$out/shineFlareLow.tga"
# Engine flames: soft round glows, black (nothing added) all round their edges and
# corners. A picture whose rim was not black drew its whole square, additively.
c -size 32x32 radial-gradient:white-black -evaluate pow 1.6 -type TrueColor -compress None "$out/afterburner.tga"
c \( -size 32x32 radial-gradient:white-black -evaluate pow 1.4 \) \( -size 32x32 radial-gradient:white-"#ff9040" \) \
  -compose Multiply -composite -type TrueColor -compress None "$out/afterburnerInit.tga"
# Trails: the ribbon runs along u and across v, so the band is bright in its
# middle rows and fades out to its top and bottom rows (turned a quarter, it
# faded along the trail and left hard-edged flat ribbons); smoke noise that
# wraps left to right breaks it up into puffs along the trail. At most 60 %:
# each strip is two crossed quads, and the additive trails saturated to flat
# white where they overlapped.
trail=(-size 64x16 gradient:black-white \( +clone -flip \) -compose Multiply -composite -auto-level
  \( -seed 3 -size 64x16 xc:grey50 +noise Random -colorspace Gray -virtual-pixel tile -blur 0x2 -auto-level
     +level 30%,100% \) -compose Multiply -composite +level 0%,60%)
c "${trail[@]}" -type TrueColor -compress None "$out/lineDustAnim.tga"
alpha_white "$out/lineDustAnimBlack.tga" "${trail[@]}" -compress None
# Cannon tracers (additive, one per quad: u across, v along the shot): a thin
# warm core down the middle that fades out towards both ends.
c \( -size 128x16 gradient:black-white \( +clone -flip \) -compose Multiply -composite -auto-level -evaluate pow 10 \
  -rotate 90 \) \( -size 16x128 gradient:black-white \( +clone -flip \) -compose Multiply -composite -auto-level \
  -evaluate pow 0.5 \) -compose Multiply -composite \( -size 16x128 xc:"#fff2c0" \) -compose Multiply -composite \
  -type TrueColor PNG24:"$out/cannonBullet.png"
# The aircraft's shadow: a swept-wing silhouette seen from above, nose up.
alpha_white "$out/shadow.tga" -size 64x64 xc:black -fill white \
  -draw "polygon 32,2 36,24 62,44 62,48 36,42 38,58 44,62 20,62 26,58 28,42 2,48 2,44 28,24" -blur 0x1 \
  -compress None
# The sun's glint on the sea: a long streak, brightest at its near end.
c -size 64x256 gradient:white-black \( -size 64x256 radial-gradient:white-black -resize 64x256\! \) \
  -compose Multiply -composite -auto-level -type TrueColor -compress None "$out/reflexSun.tga"
# Clouds: noise puffs inside a round mask.
alpha_white "$out/cloud.tga" -seed 21 -size 128x128 plasma:grey60-grey60 -blur 0x3 \
  \( -size 128x128 radial-gradient:white-black \) -compose Multiply -composite -auto-level \
  -compress None
alpha_white "$out/cloud2.tga" -seed 22 -size 128x128 plasma:grey60-grey60 -blur 0x6 \
  \( -size 128x128 radial-gradient:white-black -evaluate pow 0.7 \) -compose Multiply -composite -auto-level \
  -compress None
# The sky's cloud ring: thin broken cloud low over the horizon, none at its top
# edge and little at its foot, so it reads as far cloud, not a wall. The ring
# repeats the picture six times around and tints it grey: the noise is made from
# small random pictures enlarged and blurred with their edges wrapping (tile), so
# its left and right edges meet without a seam (plasma's did not).
alpha_white PNG32:"$out/skyCloudLayer.png" -seed 9 \
  \( -size 32x16 xc:gray50 +noise Random -colorspace Gray -virtual-pixel tile -filter Cubic -resize 256x64\! \) \
  \( -size 128x32 xc:gray50 +noise Random -colorspace Gray -virtual-pixel tile -blur 0x1 -resize 256x64\! \) \
  -compose Blend -define compose:args=70 -composite -virtual-pixel tile -blur 0x2 -auto-level -level 40%,95% \
  -fx 'u*0.6*(sin(3.14159*pow(j/h,0.8))*0.8+0.2*j/h)'

# The post-process stage's three pictures: a colour ramp, grain and a vignette.
c -size 256x1 gradient:black-white -type TrueColor -compress None "$out/gradient.tga"
c -seed 11 -size 64x64 xc:grey50 +noise Random -colorspace Gray -type TrueColor -compress None "$out/noise.tga"
c -size 128x128 radial-gradient:white-black -type TrueColor -compress None "$out/vignette.tga"

# The explosions' fireball: a hot core through orange flame to dark smoke at its
# rim (a colour ramp over a radial heat broken by noise), opaque where it burns
# and thinning to nothing in clumps of smoke at its edge and corners. Blended by
# its alpha, so the smoke darkens what lies behind.
c -seed 11 -size 128x128 plasma:grey50-grey50 -colorspace Gray -blur 0x2 -auto-level -write mpr:flame +delete \
  -seed 12 -size 128x128 plasma:grey50-grey50 -colorspace Gray -blur 0x2 -auto-level -write mpr:puffs +delete \
  -size 128x128 radial-gradient:white-black -write mpr:round +delete \
  mpr:round \( mpr:flame +level 50%,100% \) -compose Multiply -composite -auto-level -write mpr:heat \
  \( -size 1x1 xc:"#211d1b" xc:"#3d3531" xc:"#5a4036" xc:"#a2401a" xc:"#ff7a1e" xc:"#ffb63c" xc:"#fff0b8" +append \
     -filter Triangle -resize 256x1\! \) -clut \
  \( mpr:round -evaluate pow 0.5 \( mpr:puffs +level 25%,100% \) -compose Multiply -composite \
     \( mpr:heat -level 0%,60% \) -compose Lighten -composite -level 8%,55% \) \
  -alpha off -compose CopyOpacity -composite -define png:exclude-chunks=date,time PNG32:"$out/blast.png"
