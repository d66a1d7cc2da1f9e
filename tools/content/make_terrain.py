"""Writes a mission terrain as PNG files: height tiles "<base>h<i>.png", colour tiles
"PVR2_<base><i>.png" (i from 1), and, with --extras, "detail.png", a sky dome and a
minimap. A tile's sample (x, y) is its image's pixel at column y and row x, as the
terrain reads it; neighbouring tiles share their edge samples. The colour tiles are
COLOUR texels wide: the terrain maps a tile onto their inner 1020 of 1024 parts, so
a texel is half a height step across.
Each --mission adds the sky dome and minimap of another mission flown over the same
land, its sky tinted towards the given colour (its fog, "r,g,b"). --detail writes
only "detail.png". The missions' own tool (missions/make_mission.py) calls the
writers below with a style: the land's shape and colours (STYLES).

The sea's surface is height byte SEA and land stands at least a byte above it (but
in the desert, which has no sea); the terrain draws ground at height 3 and below
without its detail texture, so water is flat colour; its colour follows the depth
of the ground under it (shallows, then deep water).

A mission's "shape" (SHAPE_KEYS) lays out its own shore, bays, rivers, capes,
islands, city, hills and ridges on the style's colours.

Natural shapes (grid noise, domain warp, stream-cut valleys and scree) make the
mountains, the deserts and a shape's coasts.

Styles: caribbean (islands in the sea), desert (dunes, rock and mesas, a dry wadi
along the diagonal), coast (hills over a bay, steep domed peaks by the water),
jungle (green hills, a wide river), mountains (ridges, forested valleys, snow
tops), city (flat land by the water, blocks and streets), snow (a cold rocky
coast, the sea, snow).

Sections: PNG writing (write_png); noise (value_noise, fbm, ridged); natural
shapes (grid_noise, grid_fbm, grid_ridged, warped, flow, carve, thermal); the
styles (Style, Caribbean, Desert with its PALETTES, Coast, Jungle, Mountains,
City, Snow); a mission's shape (SHAPE_KEYS, Shape); the land cache
(stored_heights); the drawn ground (Ground); a land and its colours (Land,
night_colours); the writers (write_land, write_detail, write_sky,
write_minimap, main); the pause map (minimap_rows) and the sky (sky_rows).

usage: python3 -m content.make_terrain OUT_DIR BASE WIDTH COUNT [--style STYLE] [--night]
                                       [--extras SKY MINIMAP [--mission SKY MINIMAP R,G,B]...]
       python3 -m content.make_terrain --detail OUT_DIR
"""
import copy
import hashlib
import json
import math
import os
import struct
import sys
import zipfile
import zlib

import numpy as np

from . import command_help

SEA = 2
COLOUR = 512
# World units per height step and per height byte step, as the missions set them.
STEP = 2200.0


def write_png(path, width, height, rows, channels=3):
    """rows: list of bytes objects of width * channels (RGB or RGBA), or an array."""
    if isinstance(rows, np.ndarray):
        rows = [r.tobytes() for r in rows.astype(np.uint8)]
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6))
    png += chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


# Noise: value noise on an integer lattice hashed from the lattice point and a
# seed (no random generator state, so every build makes the same land).
def _hash(ix, iy, seed):
    k = np.uint32
    h = ix.astype(k) * k(374761393) + iy.astype(k) * k(668265263) + k((seed * 2654435761) & 0xFFFFFFFF)
    h = (h ^ (h >> k(13))) * k(1274126177)
    h = h ^ (h >> k(16))
    return (h & k(0xFFFF)).astype(np.float32) / np.float32(65535.0)


def value_noise(x, y, seed, period=None):
    """Smooth noise in [0, 1] with features one lattice cell wide; with a period
    the lattice wraps (a picture that tiles)."""
    x0 = np.floor(x)
    y0 = np.floor(y)
    fx = (x - x0).astype(np.float32)
    fy = (y - y0).astype(np.float32)
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    ix = x0.astype(np.int64)
    iy = y0.astype(np.int64)
    # The lattice's values over the points' range, hashed once, then looked up.
    ax, ay = int(ix.min()), int(iy.min())
    gx = np.arange(ax, int(ix.max()) + 2)
    gy = np.arange(ay, int(iy.max()) + 2)
    if period:
        gx, gy = gx % period, gy % period
    lattice = _hash(gx[:, None], gy[None, :], seed)
    ix -= ax
    iy -= ay
    top = lattice[ix, iy] * (1 - fx) + lattice[ix + 1, iy] * fx
    bottom = lattice[ix, iy + 1] * (1 - fx) + lattice[ix + 1, iy + 1] * fx
    return top * (1 - fy) + bottom * fy


def fbm(x, y, seed, octaves=5, gain=0.5, period=None):
    """Fractal noise in about [0, 1]: octaves of value noise, each twice as fine."""
    total = np.zeros_like(x, dtype=np.float64)
    amp, norm, f = 1.0, 0.0, 1.0
    for o in range(octaves):
        p = period * int(f) if period else None
        total += amp * value_noise(x * f, y * f, seed + 101 * o, p)
        norm += amp
        amp *= gain
        f *= 2.0
    return total / norm


def ridged(x, y, seed, octaves=5):
    """Sharp crests where the noise crosses its middle: ridges and valleys."""
    total = np.zeros_like(x, dtype=np.float64)
    amp, norm, f = 1.0, 0.0, 1.0
    for o in range(octaves):
        n = 1.0 - np.abs(value_noise(x * f, y * f, seed + 77 * o) * 2.0 - 1.0)
        total += amp * n * n
        norm += amp
        amp *= 0.5
        f *= 2.0
    return total / norm


def smooth(a, b, t):
    t = np.clip((t - a) / (b - a), 0.0, 1.0)
    return t * t * (3 - 2 * t)


# Natural shapes. A land's fields are made on the grid of its samples: noise on a
# grid is the lattice's rows interpolated once, then their columns (a hundred
# times faster than point by point), and a field is bent by sampling it at
# displaced points once, not octave by octave.
def grid_noise(xs, ys, seed):
    """value_noise at every point of the grid xs (rows) by ys (columns)."""
    x0, y0 = np.floor(xs), np.floor(ys)
    fx, fy = xs - x0, ys - y0
    fx = (fx * fx * (3 - 2 * fx)).astype(np.float32)[:, None]
    fy = (fy * fy * (3 - 2 * fy)).astype(np.float32)
    ix, iy = x0.astype(np.int64), y0.astype(np.int64)
    ax, ay = int(ix.min()), int(iy.min())
    lattice = _hash(np.arange(ax, int(ix.max()) + 2)[:, None], np.arange(ay, int(iy.max()) + 2)[None, :], seed)
    ix -= ax
    iy -= ay
    rows = lattice[ix] * (1 - fx) + lattice[ix + 1] * fx
    return (rows[:, iy] * (1 - fy) + rows[:, iy + 1] * fy).astype(np.float64)


def grid_fbm(xs, ys, seed, octaves=5, gain=0.5):
    """fbm on a grid: about [0, 1]."""
    total = np.zeros((len(xs), len(ys)))
    amp, norm, f = 1.0, 0.0, 1.0
    for o in range(octaves):
        total += amp * grid_noise(xs * f, ys * f, seed + 101 * o)
        norm += amp
        amp *= gain
        f *= 2.0
    return total / norm


def grid_ridged(xs, ys, seed, octaves=6, gain=0.5):
    """ridged() on a grid."""
    total = np.zeros((len(xs), len(ys)))
    amp, norm, f = 1.0, 0.0, 1.0
    for o in range(octaves):
        n = 1.0 - np.abs(grid_noise(xs * f, ys * f, seed + 77 * o) * 2.0 - 1.0)
        total += amp * n * n
        norm += amp
        amp *= gain
        f *= 2.0
    return total / norm


def resample(field, px, py):
    """The field (its samples on a grid) at fractional sample coordinates,
    bilinear, clamped to its edges."""
    n, m = field.shape
    px = np.clip(px, 0.0, n - 1.0)
    py = np.clip(py, 0.0, m - 1.0)
    x0 = np.minimum(px.astype(np.int64), n - 2)
    y0 = np.minimum(py.astype(np.int64), m - 2)
    fx, fy = px - x0, py - y0
    flat = field.ravel()
    k = x0 * m + y0
    top = flat[k] * (1 - fy) + flat[k + 1] * fy
    bottom = flat[k + m] * (1 - fy) + flat[k + m + 1] * fy
    return top * (1 - fx) + bottom * fx


def warped(make, xs, ys, seed, amount, freq=3.0):
    """make(xs, ys) (a field on a grid of square fractions) bent by a domain warp
    that moves its points by up to amount (in the same fractions): noise's
    blobs turn into swirls, spurs and bays. The field is made a margin beyond
    the grid, so its edges draw from ground of their own."""
    step = xs[1] - xs[0]
    pad = int(math.ceil(amount / step)) + 1
    ex = np.concatenate((xs[0] - step * np.arange(pad, 0, -1), xs, xs[-1] + step * np.arange(1, pad + 1)))
    ey = np.concatenate((ys[0] - step * np.arange(pad, 0, -1), ys, ys[-1] + step * np.arange(1, pad + 1)))
    field = make(ex, ey)
    du = grid_fbm(xs * freq, ys * freq, seed + 501, 4) - 0.5
    dv = grid_fbm(xs * freq, ys * freq, seed + 502, 4) - 0.5
    gx = np.arange(len(xs), dtype=np.float64)[:, None] + pad + du * 2.0 * amount / step
    gy = np.arange(len(ys), dtype=np.float64)[None, :] + pad + dv * 2.0 * amount / step
    return resample(field, gx, gy)


def flow(h):
    """How many samples drain through each sample (itself included), each
    sending its water to its steepest lower neighbour of eight."""
    n, m = h.shape
    p = np.pad(h, 1, mode="edge")
    best = np.zeros((n, m))
    to = np.arange(n * m).reshape(n, m)
    base = to.copy()
    for dx, dy in ((-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)):
        drop = (h - p[1 + dx:1 + dx + n, 1 + dy:1 + dy + m]) / math.hypot(dx, dy)
        # At the map's edge the water leaves the map.
        inside = np.zeros((n, m), bool)
        inside[max(0, -dx):n - max(0, dx), max(0, -dy):m - max(0, dy)] = True
        take = (drop > best) & inside
        best = np.where(take, drop, best)
        to = np.where(take, base + dx * m + dy, to)
    order = np.argsort(-h, axis=None, kind="stable").tolist()
    receiver = to.ravel().tolist()
    acc = [1.0] * (n * m)
    for i in order:
        r = receiver[i]
        if r != i:
            acc[r] += acc[i]
    return np.array(acc).reshape(n, m)


def blur(a, passes=1):
    """A 1-2-1 blur each way, passes times (edges kept by padding)."""
    for _ in range(passes):
        p = np.pad(a, 1, mode="edge")
        a = (p[:-2, 1:-1] + 2 * p[1:-1, 1:-1] + p[2:, 1:-1]) * 0.25
        p = np.pad(a, 1, mode="edge")
        a = (p[1:-1, :-2] + 2 * p[1:-1, 1:-1] + p[1:-1, 2:]) * 0.25
    return a


def upsample(a, n):
    """A coarse field onto an n x n grid over the same square, bilinear."""
    s = np.arange(n, dtype=np.float64) * (a.shape[0] - 1.0) / (n - 1.0)
    gx, gy = np.meshgrid(s, s, indexing="ij")
    return resample(a, gx, gy)


def carve(h, depth, rounds=2, coarse=3):
    """Valleys cut by running water: on a grid coarse times coarser, each
    sample's ground lowered by up to depth (bytes, a field or a number) as more
    water drains through it, the streams' beds widened into valleys as they
    grow, so that side valleys branch up into the slopes and meet in the main
    ones."""
    n = h.shape[0]
    small = h[::coarse, ::coarse]
    deep = depth[::coarse, ::coarse] if isinstance(depth, np.ndarray) else depth
    cut = np.zeros_like(small)
    for r in range(rounds):
        share = flow(small - cut) / small.size
        # A gully's cut, then a wider valley for a stream with more water.
        c = (0.4 * blur(np.clip(share / 0.001, 0.0, 1.0) ** 0.5, 1) +
             0.6 * blur(np.clip(share / 0.01, 0.0, 1.0) ** 0.5, 4))
        cut = np.maximum(cut, c * deep * (r + 1) / rounds)
    return h - upsample(cut, n)


def thermal(h, talus, passes=4, rate=0.5):
    """Thermal erosion: where the ground between neighbours drops more than talus
    (bytes a sample), a share of the excess slides down, rounding sharp crests
    and heaping scree at the feet of the slopes."""
    for _ in range(passes):
        p = np.pad(h, 1, mode="edge")
        moved = np.zeros_like(h)
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            d = h - p[1 + dx:1 + dx + h.shape[0], 1 + dy:1 + dy + h.shape[1]]
            excess = np.clip(d - talus, 0.0, None) * rate * 0.25
            # What leaves a sample lands on its neighbour (none crosses the
            # map's edge: there the padded neighbour is the sample itself).
            moved += np.roll(excess, (dx, dy), (0, 1)) - excess
        h = h + moved
    return h


def mix(c0, c1, t):
    """Colours (..., 3) mixed by t (...)."""
    t = np.asarray(t)[..., None]
    return np.asarray(c0, dtype=np.float64) * (1 - t) + np.asarray(c1, dtype=np.float64) * t


# Each style: heights(u, v, span) -> height bytes (float, before clipping) on map
# fractions u (world x) and v (world y), and colours(ctx) -> RGB (float) where ctx
# holds the sample's height h (bytes, the sea at SEA), its depth under the sea
# (bytes, 0 on land), slope (bytes per step), u, v and noise.


class Style:
    seed = 1
    variant = 0  # a mission's own land of the style (0: the style's own)
    beyond = (30, 70, 120)  # the map's colour beyond the land
    sea = True  # ground below SEA is under water (else it is dry ground at SEA)

    def heights(self, u, v):
        raise NotImplementedError

    def colours(self, c):
        raise NotImplementedError

    snow = True  # snow on the heights (of a style that has it)
    dry = 0.0  # how far a coast's green turns to dry grass
    marsh = False  # a coast's low banks salt marsh, not sand
    ground = "farmland"  # what grows round a city's towns (COVERS)

    def built(self, c):
        """How built-up the ground is (0 to 1): where a night's lights burn."""
        return np.zeros_like(c["h"])

    def shaped_city(self, c):
        """The city a mission's shape lays out, on land; None without one."""
        if "city" not in c:
            return None
        return c["city"] * smooth(SEA + 0.3, SEA + 1.0, c["h"])

    def water(self, c, shallow=(64, 160, 170), deep=(18, 58, 104)):
        """The sea: turquoise over shallow ground, deep blue further out, with a faint
        swell across it."""
        depth = c["depth"]
        w = mix(shallow, deep, smooth(0.0, 14.0, depth))
        swell = value_noise(c["u"] * 900.0, c["v"] * 260.0, self.seed + 9) - 0.5
        return w * (1.0 + 0.06 * swell[..., None])


class Caribbean(Style):
    seed = 11

    def heights(self, u, v):
        # Islands: noise over a threshold, one big island under the start of the
        # flights (the map's middle) and smaller ones scattered around it.
        n = fbm(u * 7.0, v * 7.0, self.seed, 6)
        centre = np.exp(-(((u - 0.5) / 0.18) ** 2 + ((v - 0.42) / 0.22) ** 2))
        land = n + 0.36 * centre - 0.56
        hills = fbm(u * 30.0, v * 30.0, self.seed + 3, 5)
        peaks = ridged(u * 12.0, v * 12.0, self.seed + 5, 4)
        h = np.where(land > 0, SEA + 3 + land * 420.0 * (0.35 + 0.65 * hills) + peaks * land * 380.0,
                     SEA + land * 60.0)
        return h

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        sand = mix((214, 200, 150), (196, 180, 128), n)
        green = mix((52, 110, 44), (84, 138, 52), n)
        forest = mix((30, 78, 34), (46, 94, 40), c["noise2"])
        rock = mix((118, 108, 88), (140, 128, 104), n)
        col = mix(sand, green, smooth(SEA + 2, SEA + 6, h))
        col = mix(col, forest, smooth(0.35, 0.65, c["noise2"]) * smooth(SEA + 8, SEA + 30, h))
        col = mix(col, rock, smooth(5.0, 11.0, slope) + smooth(150, 200, h))
        return mix(col, self.water(c, (70, 190, 190), (20, 70, 130)), smooth(0.0, 1.5, c["depth"]))


# The colours of a variant's land (red, green, blue factors): redder soil, greener
# growth, paler rock...
TINTS = [(1.0, 1.0, 1.0), (1.1, 0.94, 0.82), (0.9, 1.04, 1.0), (1.04, 0.96, 0.9), (0.94, 0.98, 1.1)]


def mesas(variant):
    """(u, v, radius) of a desert's mesas: the style's own three, or a variant's
    own, off the wadi and the fight's basin."""
    if not variant:
        return ((0.25, 0.7, 0.07), (0.72, 0.3, 0.06), (0.15, 0.25, 0.05))
    rng = np.random.default_rng(variant)
    out = []
    while len(out) < 3 + variant % 3:
        u, v = rng.uniform(0.08, 0.92, 2)
        if abs(u - v) > 0.15 and math.hypot(u - 0.56, v - 0.56) > 0.2:
            out.append((u, v, rng.uniform(0.04, 0.08)))
    return tuple(out)


def peaks(variant):
    """(u, v, radius, top) of a coast's domed peaks by and in the water."""
    if not variant:
        return ((0.87, 0.62, 0.012, 120.0), (0.76, 0.3, 0.02, 190.0), (0.79, 0.12, 0.015, 150.0))
    rng = np.random.default_rng(100 + variant)
    return tuple((rng.uniform(0.74, 0.9), rng.uniform(0.05, 0.95), rng.uniform(0.01, 0.022), rng.uniform(110, 200))
                 for _ in range(2 + variant % 3))


def rotated(make, n, angle, stretch):
    """make(xs, ys) on a grid of square fractions, turned by angle (radians) and
    made stretch times longer along its first axis than across, on the n x n
    grid of the square: long dunes and crests across a wind."""
    g = np.arange(n, dtype=np.float64) / (n - 1.0)
    u, v = np.meshgrid(g - 0.5, g - 0.5, indexing="ij")
    ca, sa = math.cos(angle), math.sin(angle)
    a = (u * ca + v * sa) / stretch
    b = -u * sa + v * ca
    side = int(n * 1.45)
    xs = (np.arange(side, dtype=np.float64) - side / 2.0) / (n - 1.0)
    field = make(xs, xs)
    return resample(field, a * (n - 1.0) + side / 2.0, b * (n - 1.0) + side / 2.0)


# A desert's colours: its sand, the sand's shaded side, bare rock, the flat
# floors of its wadis and dry lakes, the scrub that dots its plains and the caps
# of its mesas and ranges.
PALETTES = {
    # Pale gold dunes, dark basalt and limestone ridges, white salt flats.
    "sand": {"sand": ((236, 214, 160), (224, 196, 138)), "shade": (204, 168, 112),
             "rock": ((92, 82, 74), (122, 108, 94)),
             "floor": ((214, 204, 180), (198, 188, 164)), "scrub": (150, 140, 100), "scrub_share": 0.0,
             "cap": (110, 96, 84)},
    # Red-brown soil dotted with dark scrub, rust mesas under paler caprock.
    "red": {"sand": ((196, 136, 88), (178, 118, 76)), "shade": (160, 100, 66), "rock": ((150, 84, 56), (120, 70, 50)),
            "floor": ((188, 156, 118), (170, 140, 106)), "scrub": (92, 92, 58), "scrub_share": 0.35,
            "cap": (184, 142, 104)},
    # Grey-tan alluvium under grey-green sage, dark ranges, white dry lakes.
    "basin": {"sand": ((178, 164, 136), (160, 150, 126)), "shade": (140, 128, 108),
              "rock": ((96, 88, 84), (124, 112, 102)),
              "floor": ((232, 228, 216), (216, 212, 200)), "scrub": (120, 128, 100), "scrub_share": 0.5,
              "cap": (108, 98, 92)},
    # The style's own: orange sand, brown rock.
    "dunes": {"sand": ((222, 190, 132), (204, 166, 110)), "shade": (182, 140, 92),
              "rock": ((150, 98, 64), (122, 84, 58)),
              "floor": ((170, 150, 116), (150, 132, 104)), "scrub": (150, 120, 80), "scrub_share": 0.0,
              "cap": (140, 96, 66)},
}


class Desert(Style):
    seed = 23
    beyond = (190, 160, 112)
    sea = False
    whole = True  # its heights made on the whole square at once (on its grid)

    layout = None  # a mission's shape: its wadi, basins, mesas, ranges and playas
    span = 0

    def heights(self, u, v):
        # Dunes in long crests across the wind, rock outcrops, mesas and
        # ranges with ragged edges, cut by the gullies of the rare rains, and
        # the dry wadi along the diagonal where the road runs (its floor at byte
        # 0, where the convoy drives); a mission's shape lays them out its own way.
        lay = self.layout or {}
        span = self.span or (u.shape[0] - 1)
        steps = span // 3
        sq = u[:, 0]
        n = len(sq)
        x, y = (u * span - steps) * STEP, (v * span - steps) * STEP
        seed = self.seed
        a = math.radians(float(lay["dunes"])) if "dunes" in lay else 0.41 + 0.5 * self.variant
        dune = float(lay.get("dune_height", 36.0))

        def crests(xs, ys):
            # Long dunes: ridged noise drawn out along the crests, its lines bent.
            r = grid_ridged(xs * 14.0, ys * 14.0, seed + 3, 3)
            return r + 0.3 * grid_fbm(xs * 40.0, ys * 40.0, seed + 5, 3)

        dunes = rotated(lambda xs, ys: warped(crests, xs, ys, seed + 12, 0.015, 6.0), n, a, 2.5)
        dunes = 6.0 + dunes * dune + grid_fbm(sq * 14.0, sq * 14.0, seed + 1, 5) * 30.0
        dunes = dunes * (0.5 + grid_fbm(sq * 4.0, sq * 4.0, seed + 8, 3))
        # Rock breaks through the sand in some stretches only.
        rocks = warped(lambda xs, ys: grid_ridged(xs * 7.0, ys * 7.0, seed + 2, 5), sq, sq, seed + 9, 0.03, 4.0)
        outcrop = smooth(0.45, 0.65, grid_fbm(sq * 5.0, sq * 5.0, seed + 13, 3))
        h = dunes + smooth(0.5, 0.8, rocks) * outcrop * float(lay.get("rock_height", 70.0))
        # Ragged edges: each outline pushed in and out at several scales.
        edge = ((grid_fbm(sq * 12.0, sq * 12.0, seed + 4, 5) - 0.5) * 0.7 +
                (grid_fbm(sq * 50.0, sq * 50.0, seed + 10, 3) - 0.5) * 0.3)
        fine_x = (grid_fbm(sq * 45.0, sq * 45.0, seed + 14, 4) - 0.5) * 2.0
        fine_y = (grid_fbm(sq * 45.0, sq * 45.0, seed + 15, 4) - 0.5) * 2.0
        lobe_x = (grid_fbm(sq * 16.0, sq * 16.0, seed + 18, 3) - 0.5) * 2.0
        lobe_y = (grid_fbm(sq * 16.0, sq * 16.0, seed + 19, 3) - 0.5) * 2.0
        own = [{"at": ((cu * span - steps) * STEP, (cv * span - steps) * STEP), "radius": r * span * STEP}
               for cu, cv, r in mesas(self.variant)]
        for f in lay["mesas"] if "mesas" in lay else own:
            # Its rim worn into bays and spurs as big as a good part of it.
            r = min(_radii(f))
            d = _ellipse(x + (fine_x * 0.3 + lobe_x * 0.6) * r, y + (fine_y * 0.3 + lobe_y * 0.6) * r, f) + edge * 0.3
            top = float(f.get("height", 140.0))
            # A caprock table over cliffs, a talus apron below them, a step of a
            # lower bench where a softer layer wore back.
            table = top * (0.92 + 0.08 * smooth(0.4, 0.0, d)) * smooth(1.0, 0.9, d)
            apron = top * 0.4 * smooth(1.6, 1.0, d + fine_x * 0.15)
            bench = top * 0.68 * smooth(1.25, 1.12, d + fine_y * 0.2)
            h = np.maximum(h, np.maximum(table, np.maximum(apron, bench)))
        if lay.get("ranges"):
            rugged = 0.45 + 0.8 * warped(lambda xs, ys: grid_ridged(xs * 16.0, ys * 16.0, seed + 6, 5), sq, sq,
                                         seed + 11, 0.01, 8.0)
            # Ranges break into stretches of their own, with saddles and gaps.
            stretch = smooth(0.3, 0.6, grid_fbm(sq * 7.0, sq * 7.0, seed + 16, 3))
        for f in lay.get("ranges", ()):
            # Long rugged ranges: a crest along the line, bent and broken, its
            # height dipping and rising, its flanks spurs and gullies, and fans
            # of gravel spread out from their feet.
            width = float(f["width"]) * (0.7 + 0.6 * grid_fbm(sq * 6.0, sq * 6.0, seed + 17, 3))
            # Each bends in long arcs along its length (moved across it).
            (ax, ay), (bx, by) = f["points"][0], f["points"][-1]
            length = math.hypot(bx - ax, by - ay) or 1.0
            nx, ny = -(by - ay) / length, (bx - ax) / length
            w = float(f["width"])
            across = lobe_x * w * 1.2 + edge * w
            d = _polyline_distance(x + fine_x * w * 0.5 + across * nx, y + fine_y * w * 0.5 + across * ny,
                                   f["points"]) / width
            top = float(f["height"]) * (0.3 + 0.7 * stretch)
            crest = top * smooth(1.1, 0.0, d + edge * 0.4) ** 0.9 * rugged
            fan = top * 0.18 * smooth(2.6, 0.8, d)
            h = np.maximum(h, np.maximum(crest, fan))
        # The rare rains' gullies, in the rock and the ranges.
        h = carve(h, np.clip(h - 40.0, 0.0, None) * 0.25, 2, 2)
        if "wadi" in lay:
            w = lay["wadi"]
            bend = (grid_fbm(sq * 20.0, sq * 20.0, seed + 7, 3) - 0.5) * float(w["width"])
            # Its floor flat across half its width, then its banks.
            width = float(w["width"])
            wadi = smooth(0.25 * width, width, _polyline_distance(x + bend, y - bend, w["points"]))
        else:
            wadi = smooth(0.0, 0.06, np.abs(u - v))
        # The fight's ground (the convoy's road, the tanks, the gunship's circuit) stays low.
        if "basins" in lay:
            basin = np.zeros_like(u)
            for f in lay["basins"]:
                basin = np.maximum(basin, np.exp(-(_ellipse(x, y, f) + edge * 0.3) ** 2))
        else:
            basin = np.exp(-(((u - 0.56) / 0.09) ** 2 + ((v - 0.56) / 0.11) ** 2))
        h = h * wadi * (1.0 - 0.7 * basin)
        for f in lay.get("roads", ()):
            # A convoy's track: flat across half its width, so that the terrain's
            # coarser triangles seen from afar lie on it as its finest do.
            width = float(f["width"])
            h = h * smooth(0.25 * width, width, _polyline_distance(x, y, f["points"]))
        for f in lay.get("playa", ()):
            # A dry lake: flat floor.
            r = min(_radii(f))
            h = h * smooth(0.8, 1.1 + edge * 0.5, _ellipse(x + fine_x * r * 0.25, y + fine_y * r * 0.25, f))
        return h

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        p = PALETTES[(self.layout or {}).get("palette", "dunes")]
        sand = mix(p["sand"][0], p["sand"][1], n)
        shade = mix(sand, p["shade"], smooth(0.3, 0.7, c["noise2"]) * 0.6)
        # The dunes' lee faces darker than their windward slopes.
        shade = shade * (1.0 + np.clip((c["dx"] * 0.6 - c["dy"] * 0.8) * 0.04, -0.12, 0.08))[..., None]
        rock = mix(p["rock"][0], p["rock"][1], n)
        floor = mix(p["floor"][0], p["floor"][1], c["noise2"])
        if p["scrub_share"]:
            # Scrub dotting the plains, thinning on the slopes.
            dots = _hash(np.floor(c["u"] * 2400).astype(np.int64), np.floor(c["v"] * 2400).astype(np.int64),
                         self.seed + 60)
            patch = smooth(0.35, 0.65, c["noise3"])
            shade = mix(shade, p["scrub"], (dots < p["scrub_share"] * patch) * smooth(6.0, 2.0, slope) * 0.6)
        col = mix(shade, rock, np.clip(smooth(3.0, 7.0, slope) + smooth(70, 110, h), 0, 1))
        col = mix(col, p["cap"], smooth(90, 120, h) * smooth(3.0, 1.0, slope))
        return mix(floor, col, smooth(1.0, 6.0, h))


class Coast(Style):
    seed = 31

    def heights(self, u, v):
        # The sea lies beyond a shore that winds along world y at about u 0.8 and
        # out to a headland with the harbour's quays, then the frigates' lane;
        # hills rise inland, a bay reaches into them, and steep domed peaks stand
        # by and in the water.
        shore = (0.8 + 0.015 * np.sin(v * 11.0) + 0.02 * (fbm(u * 8, v * 8, self.seed, 3) - 0.5) +
                 0.025 * np.exp(-((v - 0.53) / 0.05) ** 2))
        bay = np.exp(-(((u - 0.72) / 0.07) ** 2 + ((v - 0.2) / 0.1) ** 2))
        inland = (shore - u) / 0.06 - bay * 2.5
        hills = fbm(u * 12.0, v * 12.0, self.seed + 1, 6)
        ridges = ridged(u * 7.0, v * 7.0, self.seed + 2, 5)
        rise = smooth(0.0, 1.0, inland)
        lift = (1.0, 1.45, 0.75, 1.2, 0.9)[self.variant % 5]
        h = SEA + 1.0 + rise * (hills * 120.0 + ridges * 120.0) * lift * smooth(0.0, 3.0, inland)
        # The harbour: flat ground at the sea's level where the quays are.
        quay = np.exp(-(((u - 0.80) / 0.02) ** 2 + ((v - 0.52) / 0.06) ** 2))
        h = h * (1.0 - quay) + SEA * quay
        h = np.where(inland > 0, h, SEA - 1.0 + inland * 8.0)
        for cu, cv, r, top in peaks(self.variant):
            d = np.hypot(u - cu, v - cv) / r
            h = np.maximum(h, top * np.sqrt(np.clip(1.0 - d * d, 0.0, 1.0)) * (d < 1.0) + SEA * (d < 1.0))
        return h

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        green = mix((58, 112, 48), (78, 128, 54), n)
        forest = mix((32, 80, 38), (44, 96, 44), c["noise2"])
        if self.dry:
            # A dry coast: golden grass on its open slopes, darker scrub and oaks.
            green = mix(green, mix((176, 152, 92), (196, 170, 104), n), self.dry)
            forest = mix(forest, mix((96, 96, 58), (118, 112, 66), c["noise2"]), self.dry)
        rock = mix((112, 106, 96), (138, 130, 118), n)
        town = self.town(c)
        col = mix(green, forest, smooth(0.4, 0.6, c["noise2"]) * smooth(SEA + 10, SEA + 40, h))
        col = mix(col, rock, smooth(6.0, 12.0, slope))
        if self.marsh:
            # A low coast's pine woods in patches over its fields, and its low
            # banks salt marsh: olive grass, darker where it lies wettest.
            woods = smooth(0.5, 0.6, c["noise3"] * 0.7 + c["noise2"] * 0.3)
            col = mix(col, forest, woods * smooth(SEA + 2.5, SEA + 5, h))
            grass = mix((118, 122, 70), (92, 100, 60), smooth(0.4, 0.7, c["noise2"]))
            col = mix(col, grass, smooth(SEA + 3.0, SEA + 1.2, h) * (c["depth"] <= 0))
        else:
            col = mix(col, (200, 188, 150), smooth(SEA + 2.5, SEA + 1.0, h) * (c["depth"] <= 0))
        col = mix(col, town, self.built(c))
        return mix(col, self.water(c, (50, 140, 150), (18, 60, 100)), smooth(0.0, 1.5, c["depth"]))

    def town(self, c):
        return blocks(c["u"], c["v"], 900.0, self.seed)

    def built(self, c):
        shaped = self.shaped_city(c)
        if shaped is not None:
            return shaped
        return smooth(SEA + 12, SEA + 3, c["h"]) * smooth(0.45, 0.6, c["noise3"])


def blocks(u, v, cells, seed):
    """City blocks and streets: a street grid, each block a grey or beige roof
    shade of its own."""
    x = u * cells
    y = v * cells
    fx = x - np.floor(x)
    fy = y - np.floor(y)
    street = (fx < 0.16) | (fy < 0.16)
    shade = _hash(np.floor(x).astype(np.int64), np.floor(y).astype(np.int64), seed + 50)
    roof = mix((118, 118, 122), (176, 170, 160), shade)
    roof = np.where((shade > 0.9)[..., None], np.array([70.0, 110.0, 60.0]), roof)  # a park
    return np.where(street[..., None], np.array([72.0, 72.0, 78.0]), roof)


class Jungle(Style):
    seed = 41

    def heights(self, u, v):
        # Green hills cut by a wide river that winds across the map.
        hills = fbm(u * 10.0, v * 10.0, self.seed, 6)
        ridges = ridged(u * 6.0, v * 6.0, self.seed + 1, 5)
        course = (0.5 + 0.12 * np.sin(u * 9.0 + 0.7) + 0.05 * np.sin(u * 23.0) +
                  0.04 * (fbm(u * 5, v * 5, self.seed + 2, 3) - 0.5))
        d = np.abs(v - course)
        bank = smooth(0.024, 0.07, d)
        h = (SEA + 4.0 + hills * 90.0 + ridges * 70.0) * bank
        return np.where(d < 0.024, SEA - 1.0 - (0.024 - d) * 150.0, np.maximum(h, SEA + 1.0))

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        canopy = mix((30, 86, 34), (52, 112, 40), n)
        canopy = mix(canopy, (22, 66, 30), smooth(0.5, 0.8, c["noise2"]))
        clearing = mix((96, 130, 56), (120, 138, 70), c["noise3"])
        mud = (120, 104, 70)
        col = mix(canopy, clearing, smooth(0.62, 0.75, c["noise3"]))
        col = mix(col, (92, 86, 70), smooth(8.0, 14.0, slope))
        col = mix(mud, col, smooth(SEA + 1.0, SEA + 5.0, h))
        return mix(col, self.water(c, (84, 116, 112), (52, 88, 100)), smooth(0.0, 1.5, c["depth"]))


class Mountains(Style):
    seed = 53

    def heights(self, u, v):
        # Ridges that reach the height bytes' top, forested valleys between them.
        r = ridged(u * 5.0, v * 5.0, self.seed, 6)
        base = fbm(u * 3.0, v * 3.0, self.seed + 1, 4)
        h = 20.0 + r ** 1.6 * 230.0 * (0.45 + 0.55 * base) + fbm(u * 40, v * 40, self.seed + 2, 4) * 14.0
        return h

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        forest = mix((28, 70, 34), (44, 88, 40), n)
        meadow = mix((86, 116, 56), (104, 124, 64), c["noise2"])
        rock = mix((112, 104, 96), (140, 132, 124), n)
        snow = mix((236, 240, 246), (214, 222, 234), c["noise2"])
        col = mix(forest, meadow, smooth(90, 120, h + (c["noise3"] - 0.5) * 30))
        if self.snow:
            col = mix(col, rock, np.clip(smooth(5.0, 9.0, slope) + smooth(115, 150, h), 0, 1))
        else:
            # A range without snow is forested to its crests, broadleaf woods
            # turning to darker conifers high up, rock only on the steepest
            # faces and the highest tops; fields and meadows on the valleys' flat
            # floors.
            broadleaf = mix((58, 96, 44), (82, 112, 54), c["noise2"])
            conifer = mix((24, 52, 34), (36, 66, 42), n)
            # Stands of conifers among the broadleaf woods, more of them higher up.
            stands = smooth(0.52, 0.64, c["noise2"] * 0.6 + c["noise"] * 0.4)
            col = mix(broadleaf, conifer, np.clip(smooth(90, 200, h + (c["noise3"] - 0.5) * 60) + stands * 0.8, 0, 1))
            farm = _hash(np.floor(c["u"] * 300 + c["noise2"] * 3).astype(np.int64),
                         np.floor(c["v"] * 220).astype(np.int64), self.seed + 7)
            fields = mix((104, 128, 66), (132, 136, 84), farm)
            col = mix(col, fields, smooth(40, 24, h) * smooth(2.5, 1.0, slope) * smooth(0.45, 0.6, c["noise3"]) * 0.8)
            col = mix(col, rock, np.clip(smooth(7.0, 12.0, slope) * 0.7 + smooth(195, 240, h) * 0.7, 0, 1))
            # The light picks out the ridges: the sides away from the sun in shadow.
            col = col * (1.0 + np.clip((c["dx"] * 0.6 - c["dy"] * 0.8) * 0.1, -0.35, 0.25) -
                         0.2 * smooth(2.0, 8.0, slope))[..., None]
        if self.snow:
            col = mix(col, snow, smooth(160, 185, h + (c["noise3"] - 0.5) * 25) * (1 - smooth(12.0, 18.0, slope) * 0.6))
        return col


class City(Style):
    seed = 61

    def heights(self, u, v):
        # Flat land by the water: the sea beyond u 0.7, low hills far inland.
        shore = 0.7 + 0.03 * np.sin(v * 13.0) + 0.02 * (fbm(u * 9, v * 9, self.seed, 3) - 0.5)
        inland = (shore - u) / 0.02
        far = smooth(0.45, 0.1, u)
        hills = (110.0, 60.0, 170.0, 90.0)[self.variant % 4]
        h = (SEA + 3.0 + fbm(u * 20, v * 20, self.seed + 1, 4) * 6.0 +
             far * fbm(u * 8, v * 8, self.seed + 2, 5) * hills)
        return np.where(inland > 0, h, SEA - 1.0 + inland * 6.0)

    def colours(self, c):
        h = c["h"]
        u, v = c["u"], c["v"]
        fields = self.cover(c)
        town = blocks(u, v, 1400.0, self.seed)
        avenue = (np.abs(((u * 70.0) % 1.0) - 0.5) > 0.485) | (np.abs(((v * 70.0) % 1.0) - 0.5) > 0.485)
        town = np.where(avenue[..., None], np.array([58.0, 58.0, 64.0]), town)
        col = mix(fields, town, self.built(c))
        col = mix(col, (170, 166, 150), smooth(SEA + 1.8, SEA + 0.8, h) * (c["depth"] <= 0))
        return mix(col, self.water(c, (60, 110, 120), (24, 58, 88)), smooth(0.0, 1.5, c["depth"]))


    def cover(self, c):
        """What grows round the town, by the land's "cover"."""
        u, v, n2 = c["u"], c["v"], c["noise2"]
        if self.ground == "prairie":
            # A survey's square sections, each one field, two or four, each a
            # crop of its own (corn, soy, wheat, ploughed soil, pasture), crops
            # alike over a farm's country more than not; light section roads
            # between, woodlots along the creeks and in the low corners.
            x, y = u * 80.0, v * 80.0
            sx, sy = np.floor(x).astype(np.int64), np.floor(y).astype(np.int64)
            fx, fy = x - sx, y - sy
            split = _hash(sx, sy, self.seed + 71)
            kx = (fx > 0.5) & (split > 0.3)
            ky = (fy > 0.5) & (split > 0.65)
            crop = _hash(sx * 2 + kx, sy * 2 + ky, self.seed + 70)
            kinds = np.array([(96.0, 124.0, 58.0), (120, 138, 66), (184, 168, 108), (126, 106, 76), (110, 132, 70)])
            pick = np.clip(crop * 0.55 + c["noise3"] * 0.9 - 0.2, 0.0, 0.999)
            field = kinds[(pick * len(kinds)).astype(np.int64)]
            field = field * (0.94 + 0.12 * c["noise"])[..., None]
            road = (fx < 0.035) | (fy < 0.035)
            field = np.where(road[..., None], mix(field, (150, 146, 122), 0.6), field)
            woods = smooth(0.6, 0.66, n2 * 0.6 + c["noise3"] * 0.4)
            return mix(field, mix((48, 76, 38), (64, 92, 46), c["noise"]), woods)
        if self.ground == "woodland":
            # Leafy: broadleaf woods in wide stands, lawns and meadows between.
            woods = mix((38, 70, 34), (60, 96, 46), c["noise"])
            meadow = mix((108, 146, 72), (132, 160, 88), c["noise"])
            stand = smooth(0.42, 0.52, n2 * 0.7 + c["noise3"] * 0.3)
            return mix(meadow, woods, stand)
        return mix((96, 124, 62), (132, 134, 80), n2)

    def built(self, c):
        shaped = self.shaped_city(c)
        if shaped is not None:
            return shaped
        core = np.exp(-(((c["u"] - 0.6) / 0.16) ** 2 + ((c["v"] - 0.5) / 0.25) ** 2))
        return smooth(0.2, 0.4, core + (c["noise3"] - 0.5) * 0.4) * smooth(SEA + 14, SEA + 6, c["h"])


class Snow(Style):
    seed = 71
    beyond = (30, 50, 70)

    def heights(self, u, v):
        # A cold rocky coast: the sea to the low v side, fjords cut into rocky hills.
        shore = 0.42 + 0.05 * np.sin(u * 8.0) + 0.12 * (fbm(u * 6, v * 6, self.seed, 5) - 0.5)
        inland = (v - shore) / 0.05
        hills = ridged(u * 8.0, v * 8.0, self.seed + 1, 6)
        h = SEA + 2.0 + smooth(0.0, 1.0, inland) * (hills * 200.0 + fbm(u * 30, v * 30, self.seed + 2, 4) * 20.0)
        return np.where(inland > 0, h, SEA - 1.0 + inland * 10.0)

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        snow = mix((238, 242, 248), (212, 222, 236), n)
        rock = mix((74, 74, 80), (104, 102, 106), c["noise2"])
        col = mix(snow, rock, np.clip(smooth(4.0, 9.0, slope) + smooth(0.7, 0.85, c["noise3"]) * 0.7, 0, 1))
        col = mix(col, (90, 92, 96), smooth(SEA + 2.0, SEA + 0.5, h) * (c["depth"] <= 0))
        return mix(col, self.water(c, (52, 84, 100), (16, 34, 52)), smooth(0.0, 1.5, c["depth"]))


# A mission's own land: its "make" may hold a "shape", the places its script and
# briefing name laid out in world units (the units' own x and y), so that each
# mission's land follows its story and not only a style's recipe. The style keeps
# its colours. Keys (SHAPE_KEYS); heights are bytes, distances world units:
#   shore    {"sea": "+x"|"-x"|"+y"|"-y", "line": [[along, across], ...]}: the
#            shore's across coordinate at points along it (straight between
#            them), the sea on the given side; "sea" alone: water everywhere
#            (islands only); none: land everywhere
#   relief   the height of the land's noise hills; "rise" how far inland they
#            reach it; "wiggle" how far the shore strays from its line;
#            "eroded": true: the hills' slopes cut into spurs and ravines
#   coast    how far bays and headlands of several sizes reach in and out of
#            the shore's line (a city's waterfront stays straight)
#   ragged   0 to 1: how far the outlines of bays, lakes, sounds and capes
#            wander, a share of each one's size
#   plateau  a plateau's height behind cliffs "cliff" wide along every shore
#   water    [{"at", "radius": r or [rx, ry], "angle"}]: bays, lakes, sounds
#   rivers   [{"points", "width", "taper"}]: channels of water along the line
#            through the points, meandering "meander" about it, "taper" their
#            width at the last point, a share of it at the first (an estuary)
#   land     [{"points", "width"}]: capes, headlands, islands (also in a river),
#            piers: land within width of the line through the points
#   hills    [{"at", "radius", "angle", "height"}]: rugged hills inland
#   peaks    [{"at", "radius", "height"}]: domed peaks standing out of the water
#   city     [{"at", "radius", "angle", "density"}]: built-up, flat ground (the
#            towns of the colours and a night's lights); density under 1: suburbs
#   ridges   {"axis", "valley", "floor", "spacing", "near", "far",
#            "floor_height", "course"}: a mountain range cut by a long valley
#            (Shape.ridges)
#   snow     false: a mountains land without snow, forested to its crests
#   dry      0 to 1: how far a coast's green turns to dry golden grass
#   marsh    true: a coast's low banks salt marsh among pine woods, not sand
#   cover    what grows round a city's towns (COVERS): "farmland" (mottled
#            green fields), "prairie" (a grid of square fields of crops),
#            "woodland" (broadleaf woods in stands, meadows between)
# A land without sea (the desert) takes other keys (DRY_SHAPE_KEYS), laid out on
# the square alone: "wadi" {"points", "width"} the dry riverbed, "basins"
# [ellipses] the fight's low ground, "mesas" [{"at", "radius", "height"}],
# "ranges" [{"points", "width", "height"}] long rugged ranges, "playa"
# [ellipses] dry lakes' flat floors, "roads" [{"points", "width"}] flat tracks
# (their floor a quarter of the width either side), "dunes" the dunes' crests'
# angle (degrees), "dune_height" and "rock_height" (bytes) the dunes' and the
# outcrops' height, "palette" its colours (PALETTES).
# The terrain mirrors the land at its edges (the ring of tiles round the 3 x 3
# square), so a world point beyond the square shows the land of its mirror
# image: a feature shows wherever its points fold onto the square.
SHAPE_KEYS = {"shore", "relief", "rise", "plateau", "cliff", "water", "land", "rivers", "meander", "hills", "peaks",
              "city", "ridges", "snow", "dry", "wiggle", "cover", "coast", "ragged", "marsh",
              "eroded"}
COVERS = {"farmland", "prairie", "woodland"}
DRY_SHAPE_KEYS = {"wadi", "basins", "mesas", "ranges", "playa", "roads", "dunes", "dune_height", "rock_height",
                  "palette"}


def _polyline_distance(px, py, points, along=False):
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


def _radii(f):
    r = f.get("radius", 10000.0)
    return (float(r[0]), float(r[1])) if isinstance(r, (list, tuple)) else (float(r), float(r))


def _ellipse(px, py, f):
    """Distance from an ellipse's centre in its radii (1 on its edge); "angle"
    turns it (degrees from world x towards world y)."""
    rx, ry = _radii(f)
    cx, cy = float(f["at"][0]), float(f["at"][1])
    a = math.radians(float(f.get("angle", 0.0)))
    dx, dy = px - cx, py - cy
    ex = dx * math.cos(a) + dy * math.sin(a)
    ey = -dx * math.sin(a) + dy * math.cos(a)
    return np.hypot(ex / rx, ey / ry)


def _fold_axis(a, r, n, op):
    """Folds axis 0 of a (world samples -r..n+r) onto the square's samples 0..n."""
    out = a[r:r + n + 1].copy()
    if r:
        out[:r + 1] = op(out[:r + 1], a[r::-1])
        out[n - r:] = op(out[n - r:], a[r + n:][::-1])
    return out


class Shape:
    """The heights (bytes, before clipping) and the city (0 to 1) a mission's
    shape lays over its land's square of span steps, with its mirrored ring of
    ring steps; sample 0 lies at world -steps x STEP."""

    def __init__(self, desc, style, span, ring, steps):
        unknown = set(desc) - SHAPE_KEYS
        if unknown:
            raise ValueError("unknown shape keys %s" % sorted(unknown))
        self.d = desc
        self.style = style
        self.span, self.ring, self.steps = span, ring, steps
        s = np.arange(-ring, span + ring + 1, dtype=np.float64)
        w = (s - steps) * STEP
        self.X, self.Y = np.meshgrid(w, w, indexing="ij")
        sq = np.arange(span + 1, dtype=np.float64) / span
        self.sq = sq
        self.u, self.v = np.meshgrid(sq, sq, indexing="ij")
        self.x = (self.u * span - steps) * STEP
        self.y = (self.v * span - steps) * STEP

    def fold(self, a, op):
        """A field over the world onto the square: each sample takes op of the
        world points that mirror onto it."""
        a = _fold_axis(a, self.ring, self.span, op)
        return np.moveaxis(_fold_axis(np.moveaxis(a, 1, 0), self.ring, self.span, op), 0, 1)

    def noise(self, f, salt, octaves=4):
        return grid_fbm(self.sq * f, self.sq * f, self.style.seed + salt, octaves)

    def inland(self):
        """World units from the nearest water (negative out on it)."""
        d = self.d
        x, y = self.x, self.y
        seed = self.style.seed
        wiggle = float(d.get("wiggle", 5000.0))
        edge = (self.noise(9.0, 11) - 0.5) * 2.0 * wiggle + (self.noise(40.0, 12, 3) - 0.5) * wiggle * 0.5
        coast = float(d.get("coast", 0.0))
        ragged = float(d.get("ragged", 0.0))
        X, Y = self.X, self.Y
        calm = 1.0
        if (coast or ragged) and d.get("city"):
            # A city's waterfront is built: quays and embankments, not coves.
            near = np.min([_ellipse(X, Y, f) for f in d["city"]], axis=0)
            calm = smooth(1.0, 1.6, near)
        calm_square = self.fold(calm, np.minimum) if isinstance(calm, np.ndarray) else 1.0
        if coast:
            # Bays and headlands along the shore at several sizes: bent noise of
            # five octaves, and sharper capes where ridged noise crests.
            bays = warped(lambda xs, ys: grid_fbm(xs * 7.0, ys * 7.0, seed + 13, 6, 0.55), self.sq, self.sq,
                          seed + 14, 0.03, 4.0)
            capes = grid_ridged(self.sq * 10.0, self.sq * 10.0, seed + 15, 4)
            bays = (bays - bays.mean()) / (bays.std() + 1e-9) * 0.5
            capes = (capes - capes.mean()) / (capes.std() + 1e-9) * 0.15
            shore_edge = edge + (bays + capes) * coast * calm_square
        else:
            shore_edge = edge
        shore = d.get("shore")
        if shore is None:
            inland = np.full(x.shape, 1e9)
        elif shore == "sea":
            inland = np.full(x.shape, -1e5)
        else:
            # "sea": the side of the line the sea lies on ("+x", "-x", "+y", "-y");
            # "line": [along, across] pairs, the shore's across coordinate at points
            # along it (world units), straight between them.
            side = shore["sea"]
            line = sorted((float(a), float(b)) for a, b in shore["line"])
            along, across = (y, x) if side[1] == "x" else (x, y)
            at = np.interp(along, [p[0] for p in line], [p[1] for p in line])
            inland = (at - across) * (1.0 if side[0] == "+" else -1.0)
        inland = inland + shore_edge
        g = (np.arange(-self.ring, self.span + self.ring + 1, dtype=np.float64)) / self.span
        if ragged:
            # Outlines worn into coves and points: each place's distance taken
            # at points moved by up to ragged of its size, at two scales.
            RX = ((grid_fbm(g * 18.0, g * 18.0, seed + 16, 4) - 0.5) * 2.0 +
                  (grid_fbm(g * 60.0, g * 60.0, seed + 18, 3) - 0.5))
            RY = ((grid_fbm(g * 18.0, g * 18.0, seed + 17, 4) - 0.5) * 2.0 +
                  (grid_fbm(g * 60.0, g * 60.0, seed + 19, 3) - 0.5))
            RX, RY = RX * calm, RY * calm
        else:
            RX = RY = 0.0
        for f in d.get("water", ()):
            # Bays, lakes, sounds: water within the ellipse.
            r = min(_radii(f))
            e = self.fold((_ellipse(X + RX * ragged * r, Y + RY * ragged * r, f) - 1.0) * r, np.minimum)
            inland = np.minimum(inland, e + edge * 0.6)
        if d.get("rivers"):
            # A river meanders about the line through its points.
            meander = float(d.get("meander", 20000.0))
            WX = X + (grid_fbm(g * 24.0, g * 24.0, seed + 51, 3) - 0.5) * 3.0 * meander
            WY = Y + (grid_fbm(g * 24.0, g * 24.0, seed + 52, 3) - 0.5) * 3.0 * meander
        for f in d.get("rivers", ()):
            # "taper": its width at its last point, a share of its first's (an
            # estuary narrowing upstream).
            dist, t = _polyline_distance(WX, WY, f["points"], along=True)
            width = float(f["width"]) * (1.0 + (float(f.get("taper", 1.0)) - 1.0) * t)
            e = self.fold(dist - width, np.minimum)
            inland = np.minimum(inland, e + edge * 0.15)
        for f in d.get("land", ()):
            # Capes, headlands, islands (in a river too), breakwaters: land within
            # "width" of the line through "points".
            w = float(f["width"])
            e = self.fold(w - _polyline_distance(X + RX * ragged * w, Y + RY * ragged * w, f["points"]), np.maximum)
            inland = np.maximum(inland, e + edge * 0.4)
        return inland

    def city(self):
        """How built-up the ground is: 1 inside each "city" ellipse, fraying at
        its edge."""
        c = np.zeros_like(self.u)
        for f in self.d.get("city", ()):
            e = self.fold(_ellipse(self.X, self.Y, f), np.minimum)
            # "density" below 1: suburbs, less built than a centre.
            fray = (self.noise(30.0, 21) - 0.5) * 0.5
            c = np.maximum(c, float(f.get("density", 1.0)) * smooth(1.15, 0.75, e + fray))
        return c

    def bumps(self, key, h, profile):
        for f in self.d.get(key, ()):
            e = self.fold(_ellipse(self.X, self.Y, f), np.minimum)
            h = profile(h, e, float(f["height"]))
        return h

    def ridges(self, r):
        """A mountain range, ridges and valleys running every way, eroded by its
        streams, cut by one long valley: "valley" the valley's line ([along,
        across] pairs as a shore's line, along "axis"), "floor" its floor's
        half-width, "spacing" how far its walls reach, "near" the walls' crests
        (bytes) beside it, "far" the peaks' furthest from it, "floor_height"."""
        x, y = self.x, self.y
        along, across = (y, x) if r.get("axis", "y") == "y" else (x, y)
        line = sorted((float(a), float(b)) for a, b in r["valley"])
        spacing = float(r["spacing"])
        floor_w = float(r["floor"])
        # The valley winds about its line, no further than a third of its floor.
        centre = np.interp(along, [p[0] for p in line], [p[1] for p in line])
        # The valley winds about its line, but for the stretch a mission flies
        # straight down it ("course": from and to along it).
        course = r.get("course", (0.0, 0.0))
        free = smooth(0.0, spacing, np.maximum(float(course[0]) - along, along - float(course[1])))
        centre = centre + (self.noise(2.0, 31, 3) - 0.5) * floor_w * (0.4 + 2.6 * free)
        seed = self.style.seed
        sq = self.sq
        # Its walls advance in spurs and fall back in coves.
        wobble = (self.noise(9.0, 32, 5) - 0.5) * spacing * (0.5 + 0.5 * free)
        a = np.abs(across - centre) + np.minimum(wobble, spacing * 0.08 + 0.3 * free * spacing)

        def massifs(xs, ys):
            # Mountain masses, broad ridged crests along the noise's middle, and
            # finer ridges on those crests.
            base = grid_fbm(xs * 3.0, ys * 3.0, seed + 61, 7, 0.55)
            crest = 1.0 - np.abs(grid_fbm(xs * 3.5, ys * 3.5, seed + 62, 7) * 2.0 - 1.0)
            spurs = grid_ridged(xs * 12.0, ys * 12.0, seed + 65, 5)
            return 0.45 * base + 0.4 * crest * crest + 0.15 * spurs * crest

        m = warped(massifs, sq, sq, seed + 63, 0.04, 3.0)
        lo, hi = np.percentile(m, (1.0, 99.5))
        m = np.clip((m - lo) / (hi - lo), 0.0, 1.0) ** 1.2
        near, far = float(r["near"]), float(r["far"])
        floor = float(r.get("floor_height", 12.0))
        # The valley's walls stand all along it (its side valleys cut into them),
        # the range's own ridges and valleys beyond, rising to the far peaks.
        wall = smooth(floor_w * 0.9, floor_w + spacing * 0.45, a)
        beyond = smooth(spacing * 1.0, spacing * 2.0, a)
        shape = (0.75 + 0.25 * m) * (1.0 - beyond) + m * beyond
        top = near + (far - near) * smooth(spacing * 1.2, spacing * 4.0, a)
        h = floor + (top - floor) * wall * shape + (self.noise(6.0, 34, 4) - 0.5) * 10.0
        # Streams cut their valleys, deepest in the high ground; then the
        # steepest faces crumble.
        h = carve(h, np.clip(h - floor, 0.0, None) * (0.1 + 0.25 * beyond), 3, 2)
        h = thermal(h, 3.0, 3)
        return np.maximum(h, SEA + 1.0)

    def eroded(self, relief):
        """Hills of bent ridges and domes up to relief (bytes), their slopes cut
        by streams into spurs and ravines."""
        seed = self.style.seed

        def hills(xs, ys):
            base = grid_fbm(xs * 8.0, ys * 8.0, seed + 71, 6, 0.55)
            crest = 1.0 - np.abs(grid_fbm(xs * 9.0, ys * 9.0, seed + 72, 6) * 2.0 - 1.0)
            return 0.55 * base + 0.45 * crest * crest

        m = warped(hills, self.sq, self.sq, seed + 73, 0.02, 6.0)
        lo, hi = np.percentile(m, (1.0, 99.5))
        h = relief * (0.05 + 0.95 * np.clip((m - lo) / (hi - lo), 0.0, 1.0) ** 1.4)
        h = carve(h, h * 0.3, 2, 2)
        return np.maximum(thermal(h, 4.0, 2), 0.0)

    def heights(self):
        d = self.d
        if "ridges" in d:
            base = self.ridges(d["ridges"])
        elif d.get("eroded"):
            base = self.eroded(float(d.get("relief", 100.0)))
        else:
            relief = float(d.get("relief", 100.0))
            base = relief * (0.55 * self.noise(10.0, 1, 6) + 0.45 * grid_ridged(self.sq * 6.0, self.sq * 6.0,
                                                                               self.style.seed + 2, 5))
        inland = self.inland()
        rise = float(d.get("rise", 30000.0))
        land = SEA + 1.0 + base * smooth(0.0, rise, inland)
        # A plateau stands at "plateau" bytes behind cliffs "cliff" world units wide.
        if "plateau" in d:
            land += float(d["plateau"]) * smooth(0.0, float(d.get("cliff", 3000.0)), inland) * \
                (0.85 + 0.3 * self.noise(14.0, 41))
        rough = 0.55 + 0.9 * self.noise(16.0, 43, 5)
        land = self.bumps("hills", land, lambda h, e, top: h + top * np.exp(-e * e * 2.0) * rough *
                          smooth(0.0, rise, inland))
        city = self.city()
        # The city's ground is flat, a little above the water.
        flat = SEA + 2.5 + self.noise(25.0, 42) * 3.0
        land = land * (1.0 - city * 0.9) + flat * city * 0.9
        h = np.where(inland > 0, land, SEA - 1.0 + inland / 9000.0)
        # Domed peaks, by or in the water: a peak's land is its own.
        h = self.bumps("peaks", h, lambda h, e, top: np.maximum(h, (SEA + top * np.sqrt(np.clip(1.0 - e * e, 0, 1)))
                                                                * (e < 1.0)))
        return h, city


_lands = {}

# VYRE_LAND_CACHE, when set, names a folder where a land's raw heights (the slow part
# of a land, seconds for a mission's) are kept once made, under a name drawn from this
# file's text and the land's description: the content's missions, its cinematics' checks
# and the tools' tests of one build tree each make a land once between them.
_SELF = None


def stored_heights(key, make):
    """make()'s (raw heights, city mask or None), kept in VYRE_LAND_CACHE when set."""
    folder = os.environ.get("VYRE_LAND_CACHE")
    if not folder:
        return make()
    global _SELF
    if _SELF is None:
        with open(os.path.abspath(__file__), "rb") as f:
            _SELF = hashlib.sha256(f.read()).hexdigest()
    name = hashlib.sha256((_SELF + json.dumps(key, sort_keys=True)).encode()).hexdigest()[:40]
    path = os.path.join(folder, name + ".npz")
    try:
        with np.load(path) as kept:
            return kept["raw"], (kept["city"] if "city" in kept.files else None)
    except (OSError, ValueError, KeyError, EOFError, zipfile.BadZipFile):
        pass  # not made yet, or cut short: made again below
    raw, city = make()
    os.makedirs(folder, exist_ok=True)
    tmp = "%s.tmp-%d" % (path, os.getpid())
    with open(tmp, "wb") as f:
        np.savez(f, raw=raw, **({} if city is None else {"city": city}))
    os.replace(tmp, path)
    return raw, city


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


# The terrain's finest triangles (a patch of 128 steps split 7 times): squares of
# FINEST steps, their corners on multiples of FINEST, each cut into four by its
# diagonals through the height sample at its centre.
FINEST = 16
# The lattice those corners and centres lie on.
DRAWN = FINEST // 2


class Ground:
    """Heights (world units) of a mission's land under world points, as the
    terrain lays its tiles: the first tile starts one tile before the origin on
    both axes, a ring of mirrored tiles around a 3 x 3 square."""

    def __init__(self, land_desc):
        make = land_desc["make"]
        width, count = int(make["width"]), int(make["count"])
        self.steps = width - 1
        self.g = int(math.isqrt(count))
        self.span = self.steps * self.g
        self.land = mission_land(make)
        self.scale = float(land_desc.get("terrain_scale", STEP))
        self.zs = self.scale * float(land_desc["vertical_scale"])
        self.coarse = self.land.h[::DRAWN, ::DRAWN]

    def sample(self, s):
        ring = self.steps if self.g == 3 else 0
        s = max(-ring, min(self.span + ring, s))
        if s < 0:
            s = -s
        elif s > self.span:
            s = 2 * self.span - s
        return min(max(s, 0.0), float(self.span))

    def fine(self, gx, gy, b):
        n = b.shape[0] - 1
        gx, gy = min(gx, float(n)), min(gy, float(n))
        ix, iy = min(int(gx), n - 1), min(int(gy), n - 1)
        fx, fy = gx - ix, gy - iy
        return ((b[ix, iy] * (1 - fx) + b[ix + 1, iy] * fx) * (1 - fy) +
                (b[ix, iy + 1] * (1 - fx) + b[ix + 1, iy + 1] * fx) * fy)

    def at(self, x, y):
        return self.sample(x / self.scale + self.steps), self.sample(y / self.scale + self.steps)

    def square(self, gx, gy):
        """The finest square under the sample point (gx, gy): its corners' and
        centre's heights (bytes) and the point's place in it (0 to 1 each way)."""
        c = self.coarse
        n = (c.shape[0] - 1) // 2
        ix, iy = min(int(gx / FINEST), n - 1), min(int(gy / FINEST), n - 1)
        fx, fy = gx / FINEST - ix, gy / FINEST - iy
        i, j = 2 * ix, 2 * iy
        corners = (float(c[i, j]), float(c[i + 2, j]), float(c[i, j + 2]), float(c[i + 2, j + 2]))
        return corners, float(c[i + 1, j + 1]), fx, fy

    def __call__(self, x, y):
        """The ground as the terrain draws it near the camera: on the one of its
        finest square's four triangles the point lies in (two corners and the
        centre), the land's heights there interpolated. (Its cells' bilinear
        height lay some 400 under a triangle reaching to a bank's top 16 steps
        away: a camera under it saw no ground at all.)"""
        gx, gy = self.at(x, y)
        (a, b, d, e), m, fx, fy = self.square(gx, gy)
        # The edge the point faces and how far towards the centre it lies.
        if fy <= fx and fy <= 1.0 - fx:
            p, q, t, k = a, b, fx, fy
        elif fx >= fy:
            p, q, t, k = b, e, fy, 1.0 - fx
        elif fy >= 1.0 - fx:
            p, q, t, k = d, e, fx, 1.0 - fy
        else:
            p, q, t, k = a, d, fy, fx
        # k is the distance from the edge (0) to the centre (a half): the edge's
        # point below it, then on towards the centre.
        w = 2.0 * k
        along = (t - k) / (1.0 - 2.0 * k) if w < 1.0 else 0.5
        return ((p + (q - p) * along) * (1.0 - w) + m * w) * self.zs

    def water(self, x, y):
        """Whether the point lies over water, as the land has it and as the
        terrain draws it (its drawn ground at the sea's surface)."""
        if not self.land.style.sea:
            return False
        gx, gy = self.at(x, y)
        return bool(self.fine(gx, gy, self.land.depth) > 0.0) and self(x, y) <= (SEA + 0.5) * self.zs

    def land_at(self, x, y):
        """Whether the point lies on land (no water under it)."""
        if not self.land.style.sea:
            return True
        gx, gy = self.at(x, y)
        return bool(self.fine(gx, gy, self.land.h) > SEA + 0.5)

    def highest(self, x, y):
        """The highest the drawn ground can be under the point: the fine heights and
        every corner and the centre of the finest square it lies in (a triangle of
        the square may reach to any of them), for what must clear it wherever the
        terrain's triangles fall (a checkpoint's start)."""
        gx, gy = self.at(x, y)
        corners, m, _, _ = self.square(gx, gy)
        return max(max(corners), m, float(self.fine(gx, gy, self.land.h))) * self.zs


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
        # Light from the sun's side: slopes facing it brighter, the others darker.
        shade = 1.0 + np.clip((dx * 0.6 - dy * 0.8) * 0.07, -0.3, 0.3) * (c["depth"] <= 0)
        col = col * shade[..., None]
        if self.style.variant:
            # A land of its own also in its colours (its soil and growth), the sea's kept.
            t = np.array(TINTS[self.style.variant % len(TINTS)])
            col = np.where((c["depth"] <= 0)[..., None], col * t, col)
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
    spark = _hash(tx, ty, seed + 900)
    au = np.abs(((c["u"] * 70.0) % 1.0) - 0.5) > 0.475
    av = np.abs(((c["v"] * 70.0) % 1.0) - 0.5) > 0.475
    avenue = (au | av) & (spark > 0.3) & (built > 0.25)
    window = spark > 1.0 - 0.14 * built
    lit = (avenue | window)[..., None]
    tone = _hash(tx, ty, seed + 901)
    lamp = mix((255, 180, 90), (255, 236, 200), tone) * (0.65 + 0.35 * tone)[..., None]
    return np.where(lit, lamp, dim + glow)


def write_land(out, base, width, count, style="caribbean", night=False, seed=0, shape=None):
    """The height and colour tiles of a square of count tiles width samples wide
    (the colours by night with night)."""
    g = int(math.isqrt(count))
    steps = width - 1
    land = land_of(style, steps * g, seed, shape)
    # The terrain puts tile sample p at (p / steps x 1020 + 2) / 1024 of the colour
    # tile's side, whatever its texels: texel t's centre is at this sample.
    t = ((np.arange(COLOUR, dtype=np.float64) + 0.5) / COLOUR * 1024.0 - 2.0) * steps / 1020.0
    for k in range(count):
        X, Y = k // g, k % g
        h = land.bytes[X * steps:X * steps + width, Y * steps:Y * steps + width]
        # Channels spread around the height so that their mean is what counts.
        hb = np.stack((np.minimum(255, h + 2), np.where(h >= 2, h - 2, h), h), axis=-1)
        write_png("%s/%sh%d.png" % (out, base, k + 1), width, width, hb.reshape(width, width * 3))
        gx, gy = np.meshgrid(X * steps + t, Y * steps + t, indexing="ij")
        col = land.colour(gx, gy, night)
        write_png("%s/PVR2_%s%d.png" % (out, base, k + 1), COLOUR, COLOUR, col.reshape(COLOUR, COLOUR * 3))


def write_detail(out):
    """Grain for the ground up close: noise of several sizes that wraps at its edges
    (the terrain repeats it 160 times a tile), mean grey, no one pattern stands out."""
    n = 256
    g = np.arange(n, dtype=np.float64)
    x, y = np.meshgrid(g, g, indexing="ij")
    coarse = fbm(x / 32.0, y / 32.0, 5, 3, period=8)
    fine = fbm(x / 8.0, y / 8.0, 6, 3, period=32)
    grain = _hash(x.astype(np.int64), y.astype(np.int64), 7)
    d = coarse * 0.5 + fine * 0.4 + grain * 0.1
    d = (d - d.mean()) / (d.std() + 1e-9)
    d = np.clip(128.0 + d * 30.0, 0, 255)
    write_png(out + "/detail.png", n, n, np.repeat(d[..., None], 3, axis=-1).reshape(n, n * 3))


def write_sky(path, tint=None):
    write_png(path, 256, 128, sky_rows(256, 128, tint))


def write_minimap(path, width, count, style="caribbean", seed=0, shape=None):
    g = int(math.isqrt(count))
    steps = width - 1
    write_png(path, MAP, MAP, minimap_rows(steps, g, steps * g, style, seed, shape))


def main():
    command_help(__doc__, sys.argv[1:], 2)
    if sys.argv[1] == "--detail":
        write_detail(sys.argv[2])
        return
    out, base, width, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    args = sys.argv[5:]
    style = "caribbean"
    if args[:1] == ["--style"]:
        style = args[1]
        args = args[2:]
    night = args[:1] == ["--night"]
    if night:
        args = args[1:]
    write_land(out, base, width, count, style, night)
    if args[:1] != ["--extras"]:
        return
    write_detail(out)
    skies = [(args[1], args[2], None)]
    rest = args[3:]
    while rest[:1] == ["--mission"]:
        skies.append((rest[1], rest[2], tuple(int(v) for v in rest[3].split(","))))
        rest = rest[4:]
    for sky, mini, tint in skies:
        write_sky(out + "/" + sky, tint)
        write_minimap(out + "/" + mini, width, count, style)


# The pause menu's map is a 512-pixel picture of the world as the game spans it:
# the land's square of tiles and, when the tiles are 3 x 3 (the terrain then
# draws it), the land's mirrored border of one tile all round: map pixel p (its
# row along world x, its column along world y) is at (p + 0.5) / 512 of that
# square's side. The border is drawn dim and grey, the square's edge as a pale
# line: at full colour the land's mirror images round it read as a kaleidoscope,
# not as the ground beyond the mission's land.
MAP = 512
BORDER_DIM = 0.45
BORDER_GREY = 0.7
EDGE = np.array([226.0, 232.0, 238.0])


def minimap_rows(steps, g, span, style="caribbean", seed=0, shape=None):
    """The map as the player flies it: the tiles and their dimmed mirrored border."""
    land = land_of(style, span, seed, shape)
    ring = steps if g == 3 else 0
    s = (np.arange(MAP, dtype=np.float64) + 0.5) * (span + 2 * ring) / MAP - ring
    at = np.clip(np.where(s < 0, -s, np.where(s > span, 2 * span - s, s)), 0, span)
    gx, gy = np.meshgrid(at, at, indexing="ij")
    col = land.colour(gx, gy).astype(np.float64)
    if ring:
        out = (s < 0) | (s > span)
        beyond = out[:, None] | out[None, :]
        grey = col @ np.array([0.299, 0.587, 0.114])
        dim = mix(col, np.repeat(grey[..., None], 3, axis=-1), BORDER_GREY) * BORDER_DIM
        col = np.where(beyond[..., None], dim, col)
        # The square's edge: the pixels of the square next to the border.
        first = int(np.argmax(s >= 0))
        last = int(MAP - 1 - np.argmax(s[::-1] <= span))
        for k in (first, first + 1, last - 1, last):
            col[k, first:last + 1] = EDGE
            col[first:last + 1, k] = EDGE
    return np.clip(col, 0, 255).astype(np.uint8).reshape(MAP, MAP * 3)


def sky_rows(w, h, tint):
    """The dome from its top (row 0) to the horizon (the last row): a deep blue
    overhead that pales towards the horizon, the last part of it leaning to the
    mission's haze (its fog colour), so that the sky meets the fogged land."""
    t = (np.arange(h, dtype=np.float64) + 0.5) / h
    # In level flight the view shows the dome's last quarter (its lowest rows are
    # pulled down under the horizon), so most of the change happens there.
    zenith = np.array([30.0, 70.0, 160.0])
    mid = np.array([64.0, 118.0, 204.0])
    low = np.array([112.0, 160.0, 222.0])
    horizon = np.array([178.0, 204.0, 232.0])
    col = mix(zenith, mid, smooth(0.0, 0.55, t))
    col = mix(col, low, smooth(0.55, 0.9, t))
    col = mix(col, horizon, smooth(0.88, 1.0, t))
    if tint:
        haze = np.array(tint, dtype=np.float64)
        # A pale haze would wash the sky out: it tints only the band over the
        # horizon, and is the whole colour at the horizon itself, where the
        # fogged land meets the sky (short of it, the land's far edge stood out
        # as a dark curve against a paler sky).
        col = mix(col, haze, smooth(0.8, 0.97, t))
    rows = np.repeat(col[:, None, :], w, axis=1)
    return np.clip(rows, 0, 255).astype(np.uint8).reshape(h, w * 3)


if __name__ == "__main__":
    main()
