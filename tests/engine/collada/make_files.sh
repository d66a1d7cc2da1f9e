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
# Controllers over the strip of skin.obj whose source or base leads back to
# themselves, at once or round another, and a chain of morphs longer than a
# build may nest: each file is refused. A skin over a morph is a fair chain.
controllers() {
  local name=$1
  shift
  printf '%s\n' "$@" > "$out/$name.desc"
  "$writer" "$data/skin.obj" "$out/$name.bdae" "$out/$name.desc"
}
controllers morph_self 'morph Twist Twist target Arm 1' 'node Twisted controller Twist'
controllers morph_loop 'morph Twist Turn target Arm 1' 'morph Turn Twist target Arm 1' 'node Twisted controller Twist'
skin=('node Bone0' 'joint ArmSkin Bone0' 'node Skinned controller ArmSkin')
for v in $(seq 1 10); do
  skin+=("influence ArmSkin $v 0 1")
done
controllers skin_self 'skin ArmSkin Arm source ArmSkin' "${skin[@]}"
controllers skin_morph_loop 'skin ArmSkin Arm source Twist' "${skin[@]}" 'morph Twist ArmSkin target Arm 1'
controllers skin_over_morph 'skin ArmSkin Arm source Twist' "${skin[@]}" 'morph Twist Arm target Arm 1'
chain=('morph Twist0 Arm target Arm 1')
for i in $(seq 1 32); do
  chain+=("morph Twist$i Twist$((i - 1)) target Arm 1")
done
controllers morph_chain "${chain[@]}" 'node Twisted controller Twist32'
# The modular character with a module skin whose source is itself.
sed 's/^skin BodySkin Body$/skin BodySkin Body source BodySkin/' "$data/modular.desc" > "$out/modular_cycle.desc"
"$writer" "$data/modular.obj" "$out/modular_cycle.bdae" "$out/modular_cycle.desc"
