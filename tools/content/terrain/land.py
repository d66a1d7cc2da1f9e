"""A land: a style's (or a mission's shape's) heights over the square, and its
colours at any point of it, by day or night; one land per description in a run.
"""
import copy
import json
import math

import numpy as np

from .cache import stored_heights
from .desert import PALETTES, Desert
from .natural import grid_fbm
from .noise import fbm, lattice_hash, lit, mix
from .scale import SEA
from .shape import COVERS, DRY_SHAPE_KEYS, Shape
from .styles import TINTS, Caribbean, City, Coast, Jungle, Mountains, Snow


STYLES = {"caribbean": Caribbean(), "desert": Desert(), "coast": Coast(), "jungle": Jungle(),
          "mountains": Mountains(), "city": City(), "snow": Snow()}


def by_rows(fn, a, b, rows=16):
    """fn over a few rows at a time: small arrays are made and freed far faster
    than whole-map ones."""
    return np.concatenate([fn(a[i:i + rows], b[i:i + rows]) for i in range(0, a.shape[0], rows)])


class Land:
    """A style's heights over a square map span steps wide, and its colours at any
    point of it."""

    def __init__(self, style, span, seed=0, shape=None):
        self.style = STYLES[style]
        if seed or shape:
            # The same kind of land laid out alike (its shore, river or wadi where
            # the missions put them), its hills and colours its own.
            self.style = copy.copy(self.style)
            self.style.seed += 1000 * seed
            self.style.variant = seed
        self.span = span

        def plain():
            g = np.arange(span + 1, dtype=np.float64) / span
            u, v = np.meshgrid(g, g, indexing="ij")
            if getattr(self.style, "whole", False):
                return self.style.heights(u, v), None
            return by_rows(self.style.heights, u, v), None

        make = plain
        if shape and not self.style.sea:
            # A dry land lays its own wadi, basins, mesas, ranges and playas out
            # on the square (not mirrored).
            unknown = set(shape) - DRY_SHAPE_KEYS
            if unknown:
                raise ValueError("unknown shape keys %s" % sorted(unknown))
            self.style.layout = shape
            self.style.span = span
            if shape.get("palette", "dunes") not in PALETTES:
                raise ValueError("unknown palette %r (one of %s)" % (shape["palette"], sorted(PALETTES)))
        elif shape:
            # The land's square is 3 x 3 tiles, mirrored a tile deep all round.
            self.style.snow = shape.get("snow", True)
            self.style.dry = float(shape.get("dry", 0.0))
            self.style.marsh = bool(shape.get("marsh", False))
            self.style.ground = shape.get("cover", "farmland")
            if self.style.ground not in COVERS:
                raise ValueError("unknown cover %r (one of %s)" % (self.style.ground, sorted(COVERS)))
            make = lambda: Shape(shape, self.style, span, span // 3, span // 3).heights()  # noqa: E731
        raw, self.city = stored_heights((style, span, seed, shape), make)
        if self.style.sea:
            # The sea's surface is SEA: land stands at least a byte above it, so
            # the height alone tells water from land.
            self.depth = np.clip(SEA - raw, 0.0, None) * 4.0
            self.h = np.clip(np.where(raw < SEA, SEA, np.maximum(raw, SEA + 1.0)), 0.0, 255.0)
        else:
            self.depth = np.zeros_like(raw)
            self.h = np.clip(np.maximum(raw, SEA), 0.0, 255.0)
        self.bytes = np.rint(self.h).astype(np.int64)
        # The slope at the samples, interpolated between them like the heights (a
        # slope taken per cell changes at every cell's edge: the light showed
        # the grid as blocks).
        self.dx, self.dy = np.gradient(self.h)

    def colour(self, gx, gy, night=False):
        """RGB bytes (..., 3) at sample coordinates (floats, may be fractional); by
        night, dimmed with the towns' lights."""
        return by_rows(lambda a, b: self._colour(a, b, night), gx, gy)

    def _colour(self, gx, gy, night=False):
        s = self.span
        x = np.clip(gx, 0.0, s)
        y = np.clip(gy, 0.0, s)
        x0 = np.minimum(np.floor(x).astype(np.int64), s - 1)
        y0 = np.minimum(np.floor(y).astype(np.int64), s - 1)
        fx = x - x0
        fy = y - y0

        def lerp(a):
            return ((a[x0, y0] * (1 - fx) + a[x0 + 1, y0] * fx) * (1 - fy) +
                    (a[x0, y0 + 1] * (1 - fx) + a[x0 + 1, y0 + 1] * fx) * fy)

        h = lerp(self.h)
        dx = lerp(self.dx)
        dy = lerp(self.dy)
        u = gx / s
        v = gy / s
        seed = self.style.seed
        if u.ndim == 2 and (u == u[:, :1]).all() and (v == v[:1, :]).all():
            # Points on a grid (a tile's texels, the map's pixels): noise on its axes.
            def noise(f, salt):
                return grid_fbm(u[:, 0] * f, v[0] * f, seed + salt, 5)
        else:
            def noise(f, salt):
                return fbm(u * f, v * f, seed + salt, 5)
        c = {"h": h, "depth": lerp(self.depth), "slope": np.hypot(dx, dy), "u": u, "v": v, "dx": dx, "dy": dy,
             "noise": noise(160.0, 200), "noise2": noise(40.0, 300), "noise3": noise(12.0, 400)}
        if self.city is not None:
            c["city"] = lerp(self.city)
        col = self.style.colours(c)
        if self.style.variant:
            # A land of its own also in its colours (its soil and growth), the sea's kept.
            t = np.array(TINTS[self.style.variant % len(TINTS)])
            col = np.where((c["depth"] <= 0)[..., None], col * t, col)
        # Light from the sun's side: slopes facing it brighter, the others darker.
        shade = 1.0 + np.clip((dx * 0.6 - dy * 0.8) * 0.07, -0.3, 0.3) * (c["depth"] <= 0)
        col = lit(col, shade, self.style.knee)
        if night:
            col = night_colours(col, c, gx, gy, self.style.built(c) * (c["depth"] <= 0), seed)
        return np.clip(col, 0, 255).astype(np.uint8)


def night_colours(col, c, gx, gy, built, seed):
    """The land under a night sky: the day's colours dimmed and cooled, a town's
    ground under a faint sodium glow, its avenues drawn as lines of street lamps
    and a scatter of lit windows between them, denser where it is most built. gx,
    gy are sample coordinates; a colour texel is half a sample wide."""
    dim = col * np.array([0.14, 0.16, 0.24]) + np.array([2.0, 3.0, 8.0])
    glow = built[..., None] * np.array([34.0, 22.0, 8.0])
    tx = np.floor(gx * 2.0).astype(np.int64)
    ty = np.floor(gy * 2.0).astype(np.int64)
    spark = lattice_hash(tx, ty, seed + 900)
    au = np.abs(((c["u"] * 70.0) % 1.0) - 0.5) > 0.475
    av = np.abs(((c["v"] * 70.0) % 1.0) - 0.5) > 0.475
    avenue = (au | av) & (spark > 0.3) & (built > 0.25)
    window = spark > 1.0 - 0.14 * built
    lit = (avenue | window)[..., None]
    tone = lattice_hash(tx, ty, seed + 901)
    lamp = mix((255, 180, 90), (255, 236, 200), tone) * (0.65 + 0.35 * tone)[..., None]
    return np.where(lit, lamp, dim + glow)


# The lands made in this run, by their description.
_lands = {}


def land_of(style, span, seed=0, shape=None):
    """One Land per style, size, seed and shape in a run (the tiles and the map
    share it)."""
    key = (style, span, seed, json.dumps(shape, sort_keys=True))
    if key not in _lands:
        _lands[key] = Land(style, span, seed, shape)
    return _lands[key]


def mission_land(make):
    """The land a mission's "make" describes (its style, tile width and count, the
    seed that makes its hills and colours its own, and the shape that lays out
    its places)."""
    g = int(math.isqrt(int(make["count"])))
    return land_of(make["style"], (int(make["width"]) - 1) * g, int(make.get("seed", 0)), make.get("shape"))
