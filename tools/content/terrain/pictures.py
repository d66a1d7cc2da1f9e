"""The writers: a land's height and colour tiles, the detail picture, the sky
dome and the pause map.
"""
import math

import numpy as np

from .land import land_of
from .noise import fbm, lattice_hash, mix, smooth
from .png import write_png
from .scale import COLOUR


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
    (the terrain repeats it 160 times a tile), mean grey, no one pattern stands out.
    Its coarse part stays faint: seen from a height the picture shrinks to a few
    pixels a repeat, where blobs of an eighth of it read as the ground's tiles."""
    n = 256
    g = np.arange(n, dtype=np.float64)
    x, y = np.meshgrid(g, g, indexing="ij")
    coarse = fbm(x / 32.0, y / 32.0, 5, 3, period=8)
    fine = fbm(x / 8.0, y / 8.0, 6, 3, period=32)
    grain = lattice_hash(x.astype(np.int64), y.astype(np.int64), 7)
    d = coarse * 0.12 + fine * 0.5 + grain * 0.38
    d = (d - d.mean()) / (d.std() + 1e-9)
    d = np.clip(128.0 + d * 30.0, 0, 255)
    write_png(out + "/detail.png", n, n, np.repeat(d[..., None], 3, axis=-1).reshape(n, n * 3))


def write_sky(path, tint=None):
    write_png(path, 256, 128, sky_rows(256, 128, tint))


def write_minimap(path, width, count, style="caribbean", seed=0, shape=None):
    g = int(math.isqrt(count))
    steps = width - 1
    write_png(path, MAP, MAP, minimap_rows(steps, g, steps * g, style, seed, shape))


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
    if tint:
        haze = np.array(tint, dtype=np.float64)
        # A pale haze would wash the sky out: it tints only a low band, some 9
        # degrees, over the horizon, and is the whole colour at the horizon
        # itself, where the fogged land meets the sky (short of it, the land's far
        # edge stood out as a dark curve against a paler sky). From 18 degrees up
        # the deserts' pale haze filled the top half of a level view like a wall.
        # The low sky runs straight into the haze: paled first towards a white
        # horizon, a haze darker than that left a glaring pale band between the
        # sea's haze and the sky that tilted with the view.
        col = mix(col, haze, smooth(0.9, 0.99, t))
    else:
        col = mix(col, horizon, smooth(0.88, 1.0, t))
    rows = np.repeat(col[:, None, :], w, axis=1)
    return np.clip(rows, 0, 255).astype(np.uint8).reshape(h, w * 3)
