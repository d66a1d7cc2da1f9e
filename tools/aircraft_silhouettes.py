#!/usr/bin/python3
"""The player's aircraft as black silhouettes from above, the side and the front
(make_aircraft.py's OBJ files), all at one scale in metres so that size shows
too, laid out on one sheet with each type's name and triangle count; and how far
apart the types' silhouettes are: each view's mask normalised by the type's
longest measure (span or length) and centred, two types' distance the share of
their masks' union that only one of them covers. Prints each type's nearest
type in each view. make_aircraft_test.py holds the types apart by it.

    aircraft_silhouettes.py SOURCES_DIR [OUT.png]

SOURCES_DIR holds the OBJ files (<build>/content/aircraft_sources, or the
folder of `python3 -m content.models.make_aircraft`)."""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

from content import command_help
from content.menus import aircraft_pictures

VIEWS = ('top', 'side', 'front')
# Size of a normalised mask (pixels a side): coarse enough to ignore the
# facets of a loft, fine enough for a canard or a fin.
MASK = 96


def read_obj(path):
    """Positions (OBJ axes: x right, y up, nose towards -z) and faces as lists of
    0-based position indices."""
    v, faces = aircraft_pictures.read_obj(path)
    return np.array(v), faces


def triangles(faces):
    return sum(len(f) - 2 for f in faces)


def project(v, view):
    """(across, down) in metres: from above the nose is up, from the right side
    the nose is left, from the front the right wing is on the left."""
    if view == 'top':
        return np.stack([v[:, 0], v[:, 2]], 1)
    if view == 'side':
        return np.stack([v[:, 2], -v[:, 1]], 1)
    return np.stack([-v[:, 0], -v[:, 1]], 1)


def draw(v, faces, view, size, scale, centre):
    """The view's mask: size (w, h) pixels, scale pixels a metre, centre the
    metres at the picture's middle."""
    p = project(v, view)
    p = (p - centre) * scale + np.array(size) / 2
    img = Image.new('L', size, 0)
    d = ImageDraw.Draw(img)
    for f in faces:
        # Fans: a convex face's triangles; a lofted face is a quad.
        for k in range(1, len(f) - 1):
            d.polygon([tuple(p[f[0]]), tuple(p[f[k]]), tuple(p[f[k + 1]])], fill=255)
    return img


def mask(v, faces, view, n=MASK):
    """The view normalised: the type's longest measure spans 90% of n, its
    box centred; a boolean array."""
    extent = v.max(0) - v.min(0)
    longest = max(extent[0], extent[2])
    p = project(v, view)
    centre = (p.max(0) + p.min(0)) / 2
    return np.asarray(draw(v, faces, view, (n, n), 0.9 * n / longest, centre)) > 127


def distance(a, b):
    """Share of the union of two masks that only one of them covers."""
    union = np.count_nonzero(a | b)
    return np.count_nonzero(a ^ b) / union if union else 0.0


def load(sources, names):
    return {name: read_obj(os.path.join(sources, name + '.obj')) for name in names}


def names_in(sources):
    return sorted(f[:-4] for f in os.listdir(sources)
                  if f.endswith('.obj') and not f.endswith('_condensation.obj') and f != 'Hangar.obj')


def distances(models):
    """{view: {(a, b): distance}} over every pair of types."""
    masks = {name: {view: mask(v, faces, view) for view in VIEWS} for name, (v, faces) in models.items()}
    names = sorted(models)
    return {view: {(a, b): distance(masks[a][view], masks[b][view]) for i, a in enumerate(names)
                   for b in names[i + 1:]} for view in VIEWS}


def sheet(models, out, per_row=2, cell=(240, 180)):
    """Every type's three views at one scale, black on white."""
    longest = max(max(e[0], e[2]) for e in ((v.max(0) - v.min(0)) for v, _ in models.values()))
    scale = 0.92 * min(cell) / longest
    names = list(models)
    label = 16
    rows = (len(names) + per_row - 1) // per_row
    w, h = per_row * 3 * cell[0] + (per_row - 1) * 12, rows * (cell[1] + label)
    img = Image.new('RGB', (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    for k, name in enumerate(names):
        v, faces = models[name]
        x0 = (k % per_row) * (3 * cell[0] + 12)
        y0 = (k // per_row) * (cell[1] + label)
        d.text((x0 + 4, y0 + 2), f'{name}  {triangles(faces)} triangles', fill=(0, 0, 0))
        for j, view in enumerate(VIEWS):
            p = project(v, view)
            centre = (p.max(0) + p.min(0)) / 2
            m = draw(v, faces, view, cell, scale, centre)
            tile = Image.new('RGB', cell, (255, 255, 255) if j % 2 == 0 else (236, 236, 236))
            tile.paste((0, 0, 0), mask=m)
            img.paste(tile, (x0 + j * cell[0], y0 + label))
    img.save(out)


def main(argv):
    command_help(__doc__, argv, 1)
    if len(argv) > 2:
        print(__doc__, file=sys.stderr)
        return 2
    models = load(argv[0], names_in(argv[0]))
    if len(argv) == 2:
        sheet(models, argv[1])
    found = distances(models)
    for view in VIEWS:
        print(f'{view}: nearest types (share of the masks\' union that differs)')
        for name in sorted(models):
            near = min(((d, b if a == name else a) for (a, b), d in found[view].items() if name in (a, b)))
            print(f'  {name:22s} {near[1]:22s} {near[0]:.3f}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
