#!/usr/bin/env bash
# The content archive $1 copied to the folder $2 with every effect texture
# (flames, flares, glint, smoke, trails, shadow, clouds) replaced by a fully
# transparent picture (ImageMagick, stored by Info-ZIP): the same mission drawn
# from it shows everything but the effects.
set -euo pipefail
src=$1
out=$2
mkdir -p "$out/textures"
cp "$src" "$out/data.bar.tmp"
names=(smoke1.tga smoke2.tga Flare_1.tga Flare_3.tga shineFlare.tga shineFlareLow.tga afterburner.tga
       afterburnerInit.tga lineDustAnim.tga lineDustAnimBlack.tga shadow.tga reflexSun.tga cloud.tga cloud2.tga)
for name in "${names[@]}"; do
  convert -size 8x8 xc:none -type TrueColorAlpha -compress None "$out/textures/$name"
done
(cd "$out/textures" && zip -q -D -X -j "../data.bar.tmp" "${names[@]}")
mv "$out/data.bar.tmp" "$out/data.bar"
