#!/usr/bin/python3
"""Writes a mission terrain as PNG files: height tiles "<base>h<i>.png", colour tiles
"PVR2_<base><i>.png" (i from 1), and, with --extras, "detail.png", a sky dome and a
minimap. Heights are smooth hills around a valley that runs across the map, with a
flat sea floor at the low end. A tile's sample (x, y) is its image's pixel at column
y and row x, as the terrain reads it; neighbouring tiles share their edge samples.
Each --mission adds the sky dome and minimap of another mission flown over the same
land, its sky tinted towards the given colour (its fog, "r,g,b"). --detail writes
only "detail.png". The missions' own tool (missions/make_mission.py) calls the
writers below with a style: the land's shape and colours (STYLES).

usage: make_terrain.py OUT_DIR BASE WIDTH COUNT [--extras SKY MINIMAP [--mission SKY MINIMAP R,G,B]...]
       make_terrain.py --detail OUT_DIR
"""
import math
import struct
import sys
import zlib


def write_png(path, width, height, rows):
    """rows: list of bytes objects of width * 3 (RGB)."""
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    import os
    os.replace(tmp, path)


def height(gx, gy, span):
    """A height byte at global sample (gx, gy) of a map span samples wide: hills
    around a valley along the diagonal, the sea at its low end."""
    u = gx / span
    v = gy / span
    hills = (math.sin(u * 9.1 + 0.3) * math.cos(v * 7.3 + 1.1) * 0.5 + 0.5) * 0.55
    hills += (math.sin(u * 23.0 + v * 5.0) * 0.5 + 0.5) * 0.2
    hills += (math.cos(v * 19.0 - u * 3.0) * 0.5 + 0.5) * 0.15
    # The valley runs along the map's diagonal; the sea covers its low end.
    d = abs(u - v)
    valley = min(1.0, d / 0.18)
    h = hills * (0.25 + 0.75 * valley) * 250.0
    sea = 2.0
    return int(max(sea, min(255.0, h)))


def colour(h):
    if h <= 3:
        return (40, 90, 150)
    if h < 20:
        return (200, 190, 140)
    if h < 120:
        return (60 + h // 4, 120 + h // 5, 50)
    if h < 200:
        return (120 + h // 8, 110 + h // 8, 90)
    return (235, 235, 240)


def desert_height(gx, gy, span):
    """Dunes in long ridges across the wind, two flat-topped mesas, and a dry
    wadi along the diagonal where the road runs."""
    u = gx / span
    v = gy / span
    ridges = (math.sin((u * 0.8 + v * 0.35) * 60.0 + math.sin(v * 9.0) * 2.0) * 0.5 + 0.5) ** 2
    dunes = 20.0 + ridges * 28.0 + (math.sin(u * 13.0 + 1.0) * math.cos(v * 11.0) * 0.5 + 0.5) * 25.0
    for cu, cv, r in ((0.25, 0.7, 0.09), (0.72, 0.3, 0.07)):
        d = math.hypot(u - cu, v - cv) / r
        if d < 1.0:
            dunes = max(dunes, 150.0 if d < 0.75 else 150.0 - (d - 0.75) * 4.0 * 110.0)
    wadi = min(1.0, abs(u - v) / 0.12) ** 0.5
    return int(max(8.0, min(255.0, dunes * (0.2 + 0.8 * wadi))))


def desert_colour(h):
    if h < 16:
        return (150, 122, 86)
    if h < 90:
        return (214 - h // 3, 184 - h // 3, 128 - h // 4)
    return (168 - h // 8, 112 - h // 10, 72 - h // 12)


def coast_height(gx, gy, span):
    """A bay: hills inland, a shore that winds along world y, steep domed peaks by
    the water (one standing in the sea), and the sea floor beyond."""
    u = gx / span
    v = gy / span
    shore = 0.42 + 0.06 * math.sin(v * 10.0) + 0.03 * math.cos(v * 27.0 + 1.0)
    inland = (shore - u) / 0.1
    hills = (math.sin(u * 9.1 + 0.3) * math.cos(v * 7.3 + 1.1) * 0.5 + 0.5) * 0.6
    hills += (math.sin(u * 23.0 + v * 5.0) * 0.5 + 0.5) * 0.25
    land = hills * max(0.0, min(1.0, inland)) * 200.0 + (6.0 if inland > 0 else 0.0)
    for cu, cv, r, top in ((0.47, 0.40, 0.03, 230.0), (0.40, 0.55, 0.045, 190.0), (0.58, 0.62, 0.025, 150.0)):
        d = math.hypot(u - cu, v - cv) / r
        if d < 1.0:
            land = max(land, top * math.sqrt(1.0 - d * d) + 6.0)
    return int(max(2.0, min(255.0, land)))


# A style: the height byte at a global sample and the colour of a height.
# and the map's colour beyond the land.
STYLES = {"caribbean": (height, colour, (30, 70, 120)),
          "desert": (desert_height, desert_colour, (190, 160, 112)),
          "coast": (coast_height, colour, (30, 70, 120))}


def write_land(out, base, width, count, style="caribbean"):
    """The height and colour tiles of a square of count tiles width samples wide."""
    height_of, colour_of, _ = STYLES[style]
    g = int(math.isqrt(count))
    steps = width - 1
    span = steps * g
    for k in range(count):
        X, Y = k // g, k % g
        hrows, crows = [], []
        for r in range(width):
            hb = bytearray()
            cb = bytearray()
            for c in range(width):
                h = height_of(X * steps + r, Y * steps + c, span)
                # Channels spread around the height so that their mean is what counts.
                hb += bytes((min(255, h + 2), max(0, h - 2) if h >= 2 else h, h))
                cb += bytes(colour_of(h))
            hrows.append(bytes(hb))
            crows.append(bytes(cb))
        write_png("%s/%sh%d.png" % (out, base, k + 1), width, width, hrows)
        write_png("%s/PVR2_%s%d.png" % (out, base, k + 1), width, width, crows)


def write_detail(out):
    n = 64
    drows = []
    for r in range(n):
        row = bytearray()
        for c in range(n):
            d = 128 + int(40 * math.sin(r * 0.7) * math.cos(c * 0.9)) + (r * 7 + c * 13) % 23 - 11
            row += bytes((d, d, d))
        drows.append(bytes(row))
    write_png(out + "/detail.png", n, n, drows)


def write_sky(path, tint=None):
    write_png(path, 256, 128, sky_rows(256, 128, tint))


def write_minimap(path, width, count, style="caribbean"):
    g = int(math.isqrt(count))
    steps = width - 1
    write_png(path, MAP, MAP, minimap_rows(steps, g, steps * g, style))


def main():
    if sys.argv[1] == "--detail":
        write_detail(sys.argv[2])
        return
    out, base, width, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    write_land(out, base, width, count)
    args = sys.argv[5:]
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
        write_minimap(out + "/" + mini, width, count)


# The pause menu's map is a 512-pixel picture of a square three tiles of 512
# steps wide, starting one such tile before the terrain's first tile: map pixel p
# (its row along world x, its column along world y) is at 3p - 512 steps from that
# tile's corner, whatever the tiles' width, so narrower tiles fill only part of it.
MAP = 512


def minimap_rows(steps, g, span, style="caribbean"):
    """The map as the player flies it: the tiles, the mirrored ring of one tile
    around them (when the tiles are 3 x 3), and open sea beyond."""
    height_of, colour_of, beyond = STYLES[style]
    ring = steps if g == 3 else 0

    def sample(p):
        s = 3 * p + 1 - 512 + steps
        if s < -ring or s > span + ring:
            return None
        return -s if s < 0 else 2 * span - s if s > span else s

    at = [sample(p) for p in range(MAP)]
    rows = []
    for r in range(MAP):
        row = bytearray()
        for c in range(MAP):
            row += bytes(beyond if at[r] is None or at[c] is None else colour_of(height_of(at[r], at[c], span)))
        rows.append(bytes(row))
    return rows


def sky_rows(w, h, tint):
    """Deep blue at the top to pale at the horizon; a tint mixes the lower half
    towards the mission's haze."""
    rows = []
    for r in range(h):
        t = r / h
        base = (int(60 + 120 * t), int(110 + 90 * t), int(200 + 40 * t))
        if tint:
            k = max(0.0, t - 0.3) * 0.9
            base = tuple(int(b + (m - b) * k) for b, m in zip(base, tint))
        rows.append(bytes(v for c in range(w) for v in base))
    return rows

if __name__ == "__main__":
    main()
