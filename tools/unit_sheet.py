#!/usr/bin/python3
"""Lays out the units and buildings (make_units.py's OBJ files, textured by
make_unit_textures.sh's pictures) on one contact sheet, each drawn from a
three-quarter view by a small software renderer (numpy: a depth buffer,
textures by nearest texel, light from one direction), with its name and its
triangle count under it: a check of how the models read, without the game.

    unit_sheet.py SOURCES_DIR TEXTURES_DIR OUT.png [NAME...]

SOURCES_DIR holds the OBJ files and units.mtl (<build>/content/unit_sources),
TEXTURES_DIR their pictures (<build>/content/models or make_unit_textures.sh's
folder); without names every OBJ there is drawn."""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

from content import command_help

CELL = 300
LIGHT = np.array([-0.4, 0.8, -0.45])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def read_mtl(path, textures):
    mats, name = {}, None
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == 'newmtl':
                name = w[1]
                mats[name] = {'kd': (1, 1, 1), 'tex': None}
            elif w[0] == 'Kd':
                mats[name]['kd'] = tuple(float(x) for x in w[1:4])
            elif w[0] == 'map_Kd':
                img = Image.open(os.path.join(textures, w[1])).convert('RGB')
                mats[name]['tex'] = np.asarray(img, dtype=np.float32) / 255.0
    return mats


def read_obj(path):
    v, vt, tris = [], [], []
    mat = None
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == 'v':
                v.append(tuple(float(x) for x in w[1:4]))
            elif w[0] == 'vt':
                vt.append(tuple(float(x) for x in w[1:3]))
            elif w[0] == 'usemtl':
                mat = w[1]
            elif w[0] == 'f':
                corners = [tuple(int(i) - 1 for i in c.split('/')[:2]) for c in w[1:]]
                for k in range(1, len(corners) - 1):
                    tris.append((mat, corners[0], corners[k], corners[k + 1]))
    return np.array(v), np.array(vt), tris


def render(v, vt, tris, mats, size=CELL):
    """The model from ahead-left and above (its nose towards -Z)."""
    yaw, pitch = math.radians(-35), math.radians(-25)
    centre = (v.max(0) + v.min(0)) / 2
    p = v - centre
    cy, sy = math.cos(yaw), math.sin(yaw)
    p = p @ np.array([[cy, 0, -sy], [0, 1, 0], [sy, 0, cy]]).T
    cp, sp = math.cos(pitch), math.sin(pitch)
    p = p @ np.array([[1, 0, 0], [0, cp, -sp], [0, sp, cp]]).T
    extent = max(p[:, 0].max() - p[:, 0].min(), p[:, 1].max() - p[:, 1].min()) or 1.0
    s = size * 0.86 / extent
    sx = size / 2 + p[:, 0] * s
    sy_ = size / 2 - p[:, 1] * s
    depth = p[:, 2]
    img = np.full((size, size, 3), 0.82, dtype=np.float32)
    zbuf = np.full((size, size), np.inf)
    for mat, a, b, c in tris:
        ia, ib, ic = a[0], b[0], c[0]
        n = np.cross(v[ib] - v[ia], v[ic] - v[ia])
        ln = np.linalg.norm(n)
        if ln == 0:
            continue
        shade = 0.45 + 0.55 * abs(float(np.dot(n / ln, LIGHT)))
        xs, ys = np.array([sx[ia], sx[ib], sx[ic]]), np.array([sy_[ia], sy_[ib], sy_[ic]])
        x0, x1 = max(int(xs.min()), 0), min(int(xs.max()) + 1, size - 1)
        y0, y1 = max(int(ys.min()), 0), min(int(ys.max()) + 1, size - 1)
        if x1 < x0 or y1 < y0:
            continue
        gx, gy = np.meshgrid(np.arange(x0, x1 + 1) + 0.5, np.arange(y0, y1 + 1) + 0.5)
        d = (ys[1] - ys[2]) * (xs[0] - xs[2]) + (xs[2] - xs[1]) * (ys[0] - ys[2])
        if abs(d) < 1e-9:
            continue
        w0 = ((ys[1] - ys[2]) * (gx - xs[2]) + (xs[2] - xs[1]) * (gy - ys[2])) / d
        w1 = ((ys[2] - ys[0]) * (gx - xs[2]) + (xs[0] - xs[2]) * (gy - ys[2])) / d
        w2 = 1 - w0 - w1
        inside = (w0 >= -1e-6) & (w1 >= -1e-6) & (w2 >= -1e-6)
        if not inside.any():
            continue
        z = w0 * depth[ia] + w1 * depth[ib] + w2 * depth[ic]
        region = zbuf[y0:y1 + 1, x0:x1 + 1]
        front = inside & (z < region)
        if not front.any():
            continue
        region[front] = z[front]
        m = mats.get(mat, {'kd': (1, 0, 1), 'tex': None})
        colour = np.empty(front.shape + (3,), dtype=np.float32)
        colour[:] = m['kd']
        tex = m['tex']
        if tex is not None:
            u = w0 * vt[a[1], 0] + w1 * vt[b[1], 0] + w2 * vt[c[1], 0]
            t = w0 * vt[a[1], 1] + w1 * vt[b[1], 1] + w2 * vt[c[1], 1]
            h, w = tex.shape[:2]
            tx = np.floor((u % 1.0) * w).astype(int) % w
            ty = np.floor((1.0 - t % 1.0) * h).astype(int) % h
            colour = colour * tex[ty, tx]
        img[y0:y1 + 1, x0:x1 + 1][front] = colour[front] * shade
    return (np.clip(img, 0, 1) * 255).astype(np.uint8)


def main(argv):
    command_help(__doc__, argv, 3)
    sources, textures, out = argv[:3]
    names = argv[3:] or sorted(f[:-4] for f in os.listdir(sources) if f.endswith('.obj'))
    mats = read_mtl(os.path.join(sources, 'units.mtl'), textures)
    cols = min(6, len(names))
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new('RGB', (cols * CELL, rows * (CELL + 20)), (60, 60, 60))
    draw = ImageDraw.Draw(sheet)
    for k, name in enumerate(names):
        v, vt, tris = read_obj(os.path.join(sources, name + '.obj'))
        x, y = (k % cols) * CELL, (k // cols) * (CELL + 20)
        sheet.paste(Image.fromarray(render(v, vt, tris, mats)), (x, y))
        draw.text((x + 6, y + CELL + 4), '%s  %d triangles' % (name, len(tris)), fill=(255, 255, 255))
    sheet.save(out)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
