#!/usr/bin/python3
"""Reads a 3 x 3 map of height tiles (PNG, decoded here with zlib alone), with the ring
of mirrored quarter-resolution tiles the terrain builds around it, and writes the
ground queries a terrain built from them must answer: heights under points and first
contacts of segments, in world units, for terrain scale 2200, vertical scale 0.075 and
the map's centre tile at the origin.

usage: expect_terrain.py TILE_DIR BASE OUT_FILE
"""
import random
import struct
import sys
import zlib

TERRAIN_SCALE = 2200.0
VERTICAL_SCALE = 0.075


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (0, 2, 6)
            bpp = {0: 1, 2: 3, 6: 4}[ctype]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for r in range(h):
        f = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    pixels = [[(row[c * bpp], row[c * bpp + (1 if bpp > 1 else 0)], row[c * bpp + (2 if bpp > 1 else 0)])
               for c in range(w)] for row in rows]
    return w, pixels


def main():
    tile_dir, base, out = sys.argv[1:4]
    # Tiles in the terrain's list order: the 3 x 3 map, then the mirrored ring, each
    # as (sample reader, step, origin). A nearly flat tile keeps its heights too.
    RING = [(0, -1, -2, 1, 0), (0, -2, -2, 1, 1), (0, -2, -1, 0, 1), (1, -2, 0, 0, 1), (2, -2, 1, 0, 1),
            (2, -2, 2, 1, 1), (2, -1, 2, 1, 0), (3, 0, -2, 1, 0), (5, 0, 2, 1, 0), (6, 1, -2, 1, 0),
            (6, 2, -2, 1, 1), (6, 2, -1, 0, 1), (7, 2, 0, 0, 1), (8, 2, 1, 0, 1), (8, 2, 2, 1, 1), (8, 1, 2, 1, 0)]
    images = []
    for k in range(9):
        w, px = read_png("%s/%sh%d.png" % (tile_dir, base, k + 1))
        images.append([[sum(p) // 3 for p in row] for row in px])  # [row][column]
    size = w - 1
    tiles = []

    def add(img, ox, oy, mx, my):
        mirrored = mx or my
        if mirrored:
            # One sample in four, read at the mirrored pixel; (x, y) names column y, row x.
            def H(x, y, img=img):
                a, b = 4 * (y >> 2), 4 * (x >> 2)
                return img[w - 1 - b if my else b][w - 1 - a if mx else a]
        else:
            def H(x, y, img=img):
                return img[x][y]
        tiles.append((H, 4 if mirrored else 1, (ox * size * TERRAIN_SCALE, oy * size * TERRAIN_SCALE)))

    for k in range(9):
        add(images[k], k // 3 - 1, k % 3 - 1, 0, 0)
    for src, ox, oy, mx, my in RING:
        add(images[src], ox, oy, mx, my)

    def ground(x, y):
        for H, s, (ox, oy) in tiles:
            px, py = (x - ox) / TERRAIN_SCALE, (y - oy) / TERRAIN_SCALE
            if 0 <= px < size and 0 <= py < size:
                ix, iy = int(px), int(py)
                z00 = H(ix, iy) * VERTICAL_SCALE
                z01 = H(ix, iy + s) * VERTICAL_SCALE
                z10 = H(ix + s, iy) * VERTICAL_SCALE
                return (z00 + (z10 - z00) * (px - ix) / s + (z01 - z00) * (py - iy) / s) * TERRAIN_SCALE
        return None

    rnd = random.Random(24)
    lo, hi = -2 * size * TERRAIN_SCALE, 3 * size * TERRAIN_SCALE
    with open(out, "w") as f:
        for _ in range(400):
            x, y = rnd.uniform(lo * 1.2, hi * 1.2), rnd.uniform(lo * 1.2, hi * 1.2)
            g = ground(x, y)
            f.write("H %.3f %.3f %s\n" % (x, y, "none" if g is None else "%.4f" % g))
        # Vertical segments from well above to well below: the end point is the
        # first sample, so the contact is the ground under it.
        for _ in range(100):
            x, y = rnd.uniform(lo, hi - 1), rnd.uniform(lo, hi - 1)
            g = ground(x, y)
            f.write("V %.3f %.3f %.4f\n" % (x, y, g))
        # Level segments 50 units above the ground's highest point never touch it.
        top = max(max(map(max, img)) for img in images) * VERTICAL_SCALE * TERRAIN_SCALE + 50.0
        f.write("T %.3f\n" % top)


if __name__ == "__main__":
    main()
