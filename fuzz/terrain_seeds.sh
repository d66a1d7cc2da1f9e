#!/usr/bin/env bash
# Writes fuzz_terrain's seeds: terrain_seeds.sh OUTDIR. The first byte picks
# the reader (0, 1, 2: RAW samples of 8, 16, 32 bits; 3: an image file).
set -euo pipefail
out=$1
mkdir -p "$out"
/usr/bin/python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
open(out + '/raw8_17', 'wb').write(bytes([0]) + bytes((x * 7 + z * 3) % 256 for x in range(17) for z in range(17)))
open(out + '/raw16_9', 'wb').write(bytes([1]) + b''.join(struct.pack('<H', x * 300 + z * 11) for x in range(9) for z in range(9)))
open(out + '/raw32_9', 'wb').write(bytes([2]) + b''.join(struct.pack('<f', x * 0.5 - z) for x in range(9) for z in range(9)))
PY
convert -size 17x17 -seed 3 plasma:fractal -colorspace Gray -depth 8 "$out/plasma.png"
{ printf '\003'; cat "$out/plasma.png"; } > "$out/image_png"
rm "$out/plasma.png"
