#!/usr/bin/python3
"""Heights of a terrain at sample points, read independently of the engine.

terrain_reference.py GREYFILE SIDE prints lines "x z height" for the terrain
node placed with position (-512, -20, -512) and scale (4, 0.5, 4), no rotation.
Grid vertex (x, z) takes the grey byte of image column SIDE-1-x, row z. Points
on a cell edge are read bilinearly; points inside a cell on the triangle the
cell is drawn with (split along its x = z diagonal).
"""
import random
import sys

grey = open(sys.argv[1], 'rb').read()
side = int(sys.argv[2])
pos = (-512.0, -20.0, -512.0)
scale = (4.0, 0.5, 4.0)


def vertex(x, z):
    return grey[z * side + (side - 1 - x)]


def bilinear(px, pz):
    x0, z0 = int(px), int(pz)
    x1, z1 = min(x0 + 1, side - 1), min(z0 + 1, side - 1)
    fx, fz = px - x0, pz - z0
    top = vertex(x0, z0) * (1 - fx) + vertex(x1, z0) * fx
    bottom = vertex(x0, z1) * (1 - fx) + vertex(x1, z1) * fx
    return top * (1 - fz) + bottom * fz


def triangle(px, pz):
    x0, z0 = int(px), int(pz)
    a, b = vertex(x0, z0), vertex(x0 + 1, z0)
    c, d = vertex(x0, z0 + 1), vertex(x0 + 1, z0 + 1)
    dx, dz = px - x0, pz - z0
    # Lower-right triangle (a, b, d) or upper-left (a, c, d).
    if dx > dz:
        return a + (b - a) * dx + (d - b) * dz
    return a + (c - a) * dz + (d - c) * dx


rng = random.Random(7)
points = []
for _ in range(200):
    # Edge points: one coordinate on the grid.
    px = rng.randrange(0, side - 1) + (rng.randrange(0, 8) / 8.0)
    pz = float(rng.randrange(0, side - 1))
    if rng.random() < 0.5:
        px, pz = pz, px
    points.append((px, pz, bilinear(px, pz)))
for _ in range(200):
    px = rng.randrange(0, side - 1) + rng.randrange(1, 16) / 16.0
    pz = rng.randrange(0, side - 1) + rng.randrange(1, 16) / 16.0
    points.append((px, pz, triangle(px, pz)))

for px, pz, h in points:
    wx = px * scale[0] + pos[0]
    wz = pz * scale[2] + pos[2]
    print('%.6f %.6f %.6f' % (wx, wz, pos[1] + scale[1] * h))
