#!/usr/bin/env bash
# Makes the Collada tests' scene files with bdae_writer from the readable
# sources in data/, and their textures with ImageMagick.
#   make_files.sh BDAE_WRITER OUT_DIR
set -euo pipefail
writer=$1
out=$2
data=$(cd "$(dirname "$0")/data" && pwd)
mkdir -p "$out"
# A 64x64 checker of orange and dark blue, so a textured face is never black.
convert -size 32x32 xc:'#ff8000' -size 32x32 xc:'#203080' +append \
        \( -size 32x32 xc:'#203080' -size 32x32 xc:'#ff8000' +append \) -append -strip PNG24:"$out/crate.png"
"$writer" "$data/box.obj" "$out/box.bdae" "$data/box.desc"
"$writer" --interleaved "$data/box.obj" "$out/box_interleaved.bdae" "$data/box.desc"
"$writer" "$data/box.obj" "$out/box_plain.bdae"
"$writer" "$data/box.obj" "$out/box_anim.bdae" "$data/anim.desc"
"$writer" "$data/box.obj" "$out/billboard.bdae" "$data/billboard.desc"
# A strip skinned over two joints (its test works the vertices out from the same sources).
"$writer" "$data/skin.obj" "$out/skin.bdae" "$data/skin.desc"
# An emitter and forces.
"$writer" "$data/sparks.obj" "$out/sparks.bdae" "$data/sparks.desc"
# A modular character, and the same with more extra module slots than a file may ask for.
"$writer" "$data/modular.obj" "$out/modular.bdae" "$data/modular.desc"
sed 's/^modular Guy /modular Guy extra 100000 /' "$data/modular.desc" > "$out/modular_bad.desc"
"$writer" "$data/modular.obj" "$out/modular_bad.bdae" "$out/modular_bad.desc"
# The box with its camera orthographic.
sed 's/^camera cam .*/camera cam ortho 10 aspect 2/' "$data/box.desc" > "$out/box_ortho.desc"
"$writer" "$data/box.obj" "$out/box_ortho.bdae" "$out/box_ortho.desc"
