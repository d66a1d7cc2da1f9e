"""Outlines a mission's shape lays out in world units: the distance to a line
through points, and to an ellipse's edge, and an outline made natural at its
own size (rough_outline).
"""
import math

import numpy as np

from .natural import grid_fbm
from .noise import smooth


def polyline_distance(px, py, points, along=False):
    """Distance to the line through the points; with along, also how far along
    it (0 at its first point, 1 at its last) its nearest point lies."""
    pts = [(float(p[0]), float(p[1])) for p in points]
    if len(pts) == 1:
        d = np.hypot(px - pts[0][0], py - pts[0][1])
        return (d, np.zeros_like(d)) if along else d
    lengths = [math.hypot(bx - ax, by - ay) for (ax, ay), (bx, by) in zip(pts, pts[1:])]
    total = sum(lengths) or 1.0
    d = np.full(px.shape, np.inf)
    t = np.zeros(px.shape)
    start = 0.0
    for ((ax, ay), (bx, by)), length in zip(zip(pts, pts[1:]), lengths):
        dx, dy = bx - ax, by - ay
        n = dx * dx + dy * dy
        k = np.clip(((px - ax) * dx + (py - ay) * dy) / n, 0.0, 1.0) if n > 0 else np.zeros(px.shape)
        e = np.hypot(px - ax - k * dx, py - ay - k * dy)
        closer = e < d
        d = np.where(closer, e, d)
        if along:
            t = np.where(closer, (start + k * length) / total, t)
        start += length
    return (d, t) if along else d


def radii(f):
    r = f.get("radius", 10000.0)
    return (float(r[0]), float(r[1])) if isinstance(r, (list, tuple)) else (float(r), float(r))


def ellipse(px, py, f):
    """Distance from an ellipse's centre in its radii (1 on its edge); "angle"
    turns it (degrees from world x towards world y)."""
    rx, ry = radii(f)
    cx, cy = float(f["at"][0]), float(f["at"][1])
    a = math.radians(float(f.get("angle", 0.0)))
    dx, dy = px - cx, py - cy
    ex = dx * math.cos(a) + dy * math.sin(a)
    ey = -dx * math.sin(a) + dy * math.cos(a)
    return np.hypot(ex / rx, ey / ry)


def box_of(f):
    """The world box ((x0, y0), (x1, y1)) an ellipse's or a line's feature covers."""
    if "points" in f:
        w = float(f["width"])
        xs = [float(p[0]) for p in f["points"]]
        ys = [float(p[1]) for p in f["points"]]
        return (min(xs) - w, min(ys) - w), (max(xs) + w, max(ys) + w)
    r = max(radii(f))
    cx, cy = float(f["at"][0]), float(f["at"][1])
    return (cx - r, cy - r), (cx + r, cy + r)


def rough_outline(dist, X, Y, axis, box, size, rough, seed, calm=None):
    """dist(X, Y) (a field of world units from an outline, on the world grid X, Y,
    which may be bent) with the outline made natural at its own size: near it,
    the points are moved by a domain warp and the distance pushed in and out by
    fractal noise, of wavelengths from the size and a third down to two of
    the grid's steps, so that an island, a spit or a bay grows coves and points of
    every size and keeps no straight side or round end. rough (0 to 1) is how
    far, a share of the size; axis the grid's world coordinates along either
    axis; calm (a field on the grid, 0 to 1) damps it where the outline is
    built (a city's waterfront). Beyond a margin round the feature's box the
    field is dist's own, so that the noise is made on a window of the grid
    (a small island's finest wiggles on the whole map would be a lattice of
    millions of cells)."""
    base = dist(X, Y)
    if not rough:
        return base
    step = float(axis[1] - axis[0])
    pad = size * (1.0 + 2.0 * rough) + 4.0 * step
    (x0, y0), (x1, y1) = box
    i0, i1 = (int(np.searchsorted(axis, v)) for v in (x0 - pad, x1 + pad))
    j0, j1 = (int(np.searchsorted(axis, v)) for v in (y0 - pad, y1 + pad))
    if i1 - i0 < 2 or j1 - j0 < 2:
        return base
    wx, wy = axis[i0:i1], axis[j0:j1]
    f = 0.75 / size
    octaves = int(max(1, min(7, math.floor(math.log2(max(size / (1.5 * step), 1.0))) + 1)))
    amount = rough * size
    if calm is not None:
        amount = amount * calm[i0:i1, j0:j1]
    # Fractal noise's spread is about a tenth of its range: scaled so that a
    # point typically moves by half the amount, the largest by twice it.
    du = (grid_fbm(wx * f, wy * f, seed, octaves, 0.55) - 0.5) * 5.0 * amount
    dv = (grid_fbm(wx * f, wy * f, seed + 1, octaves, 0.55) - 0.5) * 5.0 * amount
    push = (grid_fbm(wx * 2.0 * f, wy * 2.0 * f, seed + 2, octaves, 0.6) - 0.5) * 4.0 * amount
    near = dist(X[i0:i1, j0:j1] + du, Y[i0:i1, j0:j1] + dv) + push
    # Into dist's own field over the window's outer third.
    ex = np.minimum(wx - (x0 - pad), (x1 + pad) - wx)[:, None]
    ey = np.minimum(wy - (y0 - pad), (y1 + pad) - wy)[None, :]
    t = smooth(0.0, pad / 3.0, np.minimum(ex, ey))
    out = base.copy()
    out[i0:i1, j0:j1] = base[i0:i1, j0:j1] * (1.0 - t) + near * t
    return out
