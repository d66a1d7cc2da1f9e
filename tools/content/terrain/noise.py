"""Noise made point by point (value noise, its fractal sums, ridged noise) and the
blends every colour recipe uses (smooth, mix).
"""
import numpy as np


# Noise: value noise on an integer lattice hashed from the lattice point and a
# seed (no random generator state, so every build makes the same land).
def lattice_hash(ix, iy, seed):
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
    lattice = lattice_hash(gx[:, None], gy[None, :], seed)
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


def lit(col, factor, knee=None):
    """Colours (..., 3) times a light factor (...). With a knee, a channel that would
    pass it eases from the knee towards 254 and never reaches it: a bright land's
    sunlit slopes stay brighter than its flats and keep their texture where the
    product pinned them at 255."""
    out = np.asarray(col, dtype=np.float64) * np.asarray(factor, dtype=np.float64)[..., None]
    if knee is None:
        return out
    room = 254.0 - knee
    return np.where(out > knee, knee + room * (1.0 - np.exp(-(out - knee) / room)), out)


def mix(c0, c1, t):
    """Colours (..., 3) mixed by t (...)."""
    t = np.asarray(t)[..., None]
    return np.asarray(c0, dtype=np.float64) * (1 - t) + np.asarray(c1, dtype=np.float64) * t
