"""Natural shapes on a land's grid of samples: noise on the grid, a domain warp,
streams that cut valleys (flow, carve), scree (thermal), and fields turned and
drawn out across a wind (rotated).
"""
import math

import numpy as np

from .noise import lattice_hash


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
    lattice = lattice_hash(np.arange(ax, int(ix.max()) + 2)[:, None], np.arange(ay, int(iy.max()) + 2)[None, :], seed)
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
