#!/usr/bin/env bash
# The effect textures, drawn by ImageMagick into the folder $1: soft round smoke,
# flare rings and glows, the engine flames, the cannon tracers, the trail bands, the aircraft's
# shadow silhouette, the sun glint, the clouds, the sky's cloud layer and the
# explosions' fireball.
# Seeded noise only, and no PNG holds the time it was written (ImageMagick's date
# and time chunks left out), so every build makes the same pictures.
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

# Every sprite's picture fades to nothing a little inside its border (the round
# falloffs are cut at a few per cent): what a radial gradient leaves at the
# middle of each edge drew the square's edge faintly.
# Fire (additive: the colour is what adds) and smoke (its alpha is what shows).
# The fire is warm and broken into licks: the flames add up where particles
# overlap, and a white picture saturated them into flat white discs; with less
# blue than green and less green than red the sum goes yellow, not white.
c -seed 4 -size 64x64 plasma:grey60-grey60 -colorspace Gray -blur 0x1.5 -auto-level \( -size 64x64 radial-gradient:white-black \
  -evaluate pow 1.5 \) -compose Multiply -composite -auto-level -colorspace sRGB -type TrueColor \( -size 64x64 xc:"#ff9438" \) -compose Multiply \
  -composite -type TrueColor -compress None "$out/smoke1.tga"
alpha_white "$out/smoke2.tga" -seed 5 -size 64x64 plasma:grey70-grey70 -blur 0x2 \
  \( -size 64x64 radial-gradient:white-black -level 8%,100% \) -compose Multiply -composite -auto-level \
  -compress None
# Lens flares: a ring, a soft disc, and the glows around the sun.
c -size 64x64 xc:black -fill none -stroke "#c0c0c0" -strokewidth 5 -draw "circle 32,32 32,10" -blur 0x2 \
  -type TrueColor -compress None "$out/Flare_3.tga"
c -size 64x64 radial-gradient:white-black -level 8%,100% -evaluate multiply 0.63 -type TrueColor -compress None "$out/Flare_1.tga"
c -size 128x128 radial-gradient:white-black -evaluate pow 2 -type TrueColor -compress None "$out/shineFlare.tga"
c -size 128x128 radial-gradient:white-black -evaluate pow 2 -resize 128x48\! -gravity center -background black \
  -extent 128x128 -type TrueColor -compress None "$out/shineFlareLow.tga"
# Engine flames: soft round glows, black (nothing added) all round their edges and
# corners. A picture whose rim was not black drew its whole square, additively.
c -size 32x32 radial-gradient:white-black -level 10%,100% -evaluate pow 1.6 -type TrueColor -compress None "$out/afterburner.tga"
c \( -size 32x32 radial-gradient:white-black -level 10%,100% -evaluate pow 1.4 \) \( -size 32x32 radial-gradient:white-"#ff9040" \) \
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
# Cannon tracers (additive, one dash per quad: u across, v along the shot): a
# quad a few pixels across (CPoolObjects), so a full warm core with soft sides,
# bright along most of the dash and fading out at both ends.
c \( -size 128x16 gradient:black-white \( +clone -flip \) -compose Multiply -composite -auto-level -evaluate pow 1.2 \
  -rotate 90 \) \( -size 16x128 gradient:black-white \( +clone -flip \) -compose Multiply -composite -auto-level \
  -evaluate pow 0.3 \) -compose Multiply -composite \( -size 16x128 xc:"#fff2c0" \) -compose Multiply -composite \
  -type TrueColor -define png:exclude-chunks=date,time PNG24:"$out/cannonBullet.png"
# The aircraft's shadow: a swept-wing silhouette seen from above, nose up.
alpha_white "$out/shadow.tga" -size 64x64 xc:black -fill white \
  -draw "polygon 32,2 36,24 62,44 62,48 36,42 38,58 44,62 20,62 26,58 28,42 2,48 2,44 28,24" -blur 0x1 \
  -compress None
# The sun's glint on the sea: a long streak, brightest at its near end.
# An ellipse squeezed from a round falloff: one made at 64 x 256 is a circle as
# wide as the picture is tall, bright at the middle of its long edges, and the
# glint showed hard straight sides.
c -size 64x256 gradient:white-black \( -size 256x256 radial-gradient:white-black -level 8%,100% -resize 64x256\! \) \
  -compose Multiply -composite -auto-level -type TrueColor -compress None "$out/reflexSun.tga"
# Clouds: noise puffs inside a round mask.
alpha_white "$out/cloud.tga" -seed 21 -size 128x128 plasma:grey60-grey60 -blur 0x3 \
  \( -size 128x128 radial-gradient:white-black -level 8%,100% \) -compose Multiply -composite -auto-level \
  -compress None
alpha_white "$out/cloud2.tga" -seed 22 -size 128x128 plasma:grey60-grey60 -blur 0x6 \
  \( -size 128x128 radial-gradient:white-black -level 12%,100% -evaluate pow 0.7 \) -compose Multiply -composite -auto-level \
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
  -fx 'u*0.6*(sin(3.14159*pow(j/h,0.8))*0.8+0.2*j/h)' -define png:exclude-chunks=date,time

# The post-process stage's three pictures: a colour ramp, grain and a vignette.
c -size 256x1 gradient:black-white -type TrueColor -compress None "$out/gradient.tga"
c -seed 11 -size 64x64 xc:grey50 +noise Random -colorspace Gray -type TrueColor -compress None "$out/noise.tga"
c -size 128x128 radial-gradient:white-black -type TrueColor -compress None "$out/vignette.tga"

# The explosions' sprites, each drawn facing the camera: a puff of fire (a hot
# core through orange flame to a dark red rim, a colour ramp over a radial heat
# broken by noise) and a puff of smoke (dark grey-brown, thinner). Their alpha
# falls smoothly to nothing well inside the picture's border, so no sprite shows
# its square's edge, and is blurred so that no step of the small picture shows
# when it is drawn large. Blended by their alpha.
puff_alpha() { # seed, power of the round falloff, alpha's ceiling in %
  echo -size 128x128 radial-gradient:white-black -level 12%,100% -evaluate pow "$2" \
    \( -seed "$1" -size 128x128 plasma:grey50-grey50 -colorspace Gray -blur 0x3 -auto-level +level 45%,100% \) \
    -compose Multiply -composite -blur 0x2 +level 0%,"$3"%
}
# shellcheck disable=SC2046 # the alpha recipe is split into arguments on purpose
c -seed 11 -size 128x128 plasma:grey50-grey50 -colorspace Gray -blur 0x2 -auto-level -write mpr:flame +delete \
  -size 128x128 radial-gradient:white-black -write mpr:round +delete \
  mpr:round \( mpr:flame +level 50%,100% \) -compose Multiply -composite -auto-level \
  \( -size 1x1 xc:"#5a2a18" xc:"#a2401a" xc:"#e8661c" xc:"#ff9a2e" xc:"#ffc24a" xc:"#fff0b8" +append \
     -filter Triangle -resize 256x1\! \) -clut \
  \( $(puff_alpha 12 0.8 100) -level 0%,60% \) -alpha off -compose CopyOpacity -composite \
  -define png:exclude-chunks=date,time PNG32:"$out/blast.png"
c -seed 13 -size 128x128 plasma:grey50-grey50 -colorspace Gray -blur 0x3 -auto-level +level 30%,60% \
  -colorspace sRGB \( -size 128x128 xc:"#6a5a4c" \) -compose Multiply -composite \
  \( $(puff_alpha 14 1.2 90) \) -alpha off -compose CopyOpacity -composite \
  -define png:exclude-chunks=date,time PNG32:"$out/blastSmoke.png"
# A flare's head (FlareFX, added): a white-hot core in a small yellow glow,
# round and fading to nothing before its border. Its smoke is the trails' band.
c -size 64x64 radial-gradient:white-black -level 10%,100% -evaluate pow 2.2 -write mpr:glow +delete \
  \( -size 64x64 xc:"#fff2c0" \) \( mpr:glow -evaluate multiply 2.5 \) -alpha off -compose CopyOpacity -composite \
  -define png:exclude-chunks=date,time PNG32:"$out/flareBall.png"
# A splash in the sea: a white puff of spray, and a ring of foam (a soft band
# round the middle, broken by noise, nothing at its centre or its border).
c -size 128x128 xc:white \( $(puff_alpha 16 0.9 95) \) -alpha off -compose CopyOpacity -composite \
  -define png:exclude-chunks=date,time PNG32:"$out/spray.png"
c -size 256x256 xc:white \( -size 256x256 radial-gradient:white-black -fx 'exp(-pow((u-0.32)/0.14,2))*min(1,u*12)' \
  \( -seed 17 -size 256x256 plasma:grey50-grey50 -colorspace Gray -blur 0x2 -auto-level +level 35%,100% \) \
  -compose Multiply -composite -blur 0x1.5 \) -alpha off -compose CopyOpacity -composite \
  -define png:exclude-chunks=date,time PNG32:"$out/splashRing.png"
