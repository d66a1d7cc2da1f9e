"""Outlines a mission's shape lays out in world units: the distance to a line
through points, and to an ellipse's edge.
"""
import math

import numpy as np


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
