#!/usr/bin/env python3
"""A 3 x 3 map for the terrain tests whose middle tile is all lake: its heights
stay within 1 to 4 (a range under 10), while the hills round it rise from the
shore. The nine 129-sample tiles are cut from one height field, so neighbours
share their border samples as the content's tiles do. Written with numpy and
Pillow (fixed seed): "lakeh<i>.png" (grey heights, row = the terrain's x) and a
small colour tile "PVR2_lake<i>.png" each.

    make_lake_tiles.py OUT_DIR
"""
import os
import sys

import numpy as np
from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
n = 3 * 128 + 1
rng = np.random.default_rng(7)
x, y = np.meshgrid(np.arange(n, dtype=np.float64), np.arange(n, dtype=np.float64), indexing="ij")
# Smooth hills from a few waves, plus fine noise.
hills = 60 + 40 * np.sin(x / 23.0 + 1.0) * np.cos(y / 31.0) + 30 * np.sin((x + 2 * y) / 17.0)
hills += rng.uniform(-6, 6, size=(n, n))
# The lake: the middle tile and a little round it; the land climbs from its shore.
d = np.maximum(np.maximum(128 - x, x - 256), np.maximum(128 - y, y - 256))
lake = 2.5 + 1.4 * np.sin(x / 5.0) * np.cos(y / 7.0)
shore = np.clip((d - 1) / 24.0, 0.0, 1.0)
h = np.rint(lake * (1 - shore) + np.maximum(hills, lake) * shore)
h = np.clip(h, 0, 255).astype(np.uint8)
middle = h[128:257, 128:257]
assert middle.max() - middle.min() < 10 and middle.min() >= 1, (middle.min(), middle.max())
for s in range(9):
    gx, gy = s // 3, s % 3
    tile = h[gx * 128:gx * 128 + 129, gy * 128:gy * 128 + 129]
    Image.fromarray(tile, "L").convert("RGB").save(os.path.join(out, "lakeh%d.png" % (s + 1)))
    Image.new("RGB", (32, 32), (60 + 20 * s, 120, 90)).save(os.path.join(out, "PVR2_lake%d.png" % (s + 1)))
