"""What grows on open land, drawn with natural outlines: fields in parcels of
their own (a cellular pattern bent by a domain warp, hedges or walls between),
woods in stands whose edges a warp frays, scrub speckled over the rest. Noise
thresholded at one scale, as the styles first drew their growth, read from the
air as a camouflage's blotches.

The functions take a colour context (Land._colour's: h, slope, u, v, noise...)
and return RGB (float); u and v are map fractions, a map some 1,690,000 world
units across, its colour tiles about 1,100 units a texel.
"""
import numpy as np

from .noise import fbm, lattice_hash, mix, smooth
from .scale import SEA


def warp(u, v, seed, amount, freq):
    """The points moved by a smooth field of up to about amount (map fractions)."""
    du = fbm(u * freq, v * freq, seed, 3) - 0.5
    dv = fbm(u * freq, v * freq, seed + 1, 3) - 0.5
    return u + du * 4.0 * amount, v + dv * 4.0 * amount


def parcels(u, v, cells, seed):
    """A cellular pattern of about cells parcels a map side: each point's parcel
    (a number 0 to 1 of its own) and how far inside it lies (0 on its border, in
    parcels). The parcels' centres lie jittered on a lattice, each drawn out
    along one axis or the other (fields are rarely square)."""
    x, y = u * cells, v * cells
    ix, iy = np.floor(x).astype(np.int64), np.floor(y).astype(np.int64)
    best = np.full(x.shape, np.inf)
    second = np.full(x.shape, np.inf)
    ident = np.zeros(x.shape)
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            cx, cy = ix + dx, iy + dy
            px = cx + 0.1 + 0.8 * lattice_hash(cx, cy, seed)
            py = cy + 0.1 + 0.8 * lattice_hash(cx, cy, seed + 1)
            # Longer one way than the other: distance squeezed along an axis.
            lean = lattice_hash(cx, cy, seed + 2)
            sx = np.where(lean < 0.5, 1.0, 0.6)
            sy = np.where(lean < 0.5, 0.6, 1.0)
            d = np.hypot((x - px) * sx, (y - py) * sy)
            nearer = d < best
            second = np.where(nearer, best, np.minimum(second, d))
            ident = np.where(nearer, lattice_hash(cx, cy, seed + 3), ident)
            best = np.where(nearer, d, best)
    return ident, (second - best) * 0.5


# Crops by how dry the land is: (green land's, dry land's) colour of each kind.
CROPS = [((88, 126, 56), (150, 138, 78)),     # pasture, dry grazing
         ((116, 140, 62), (168, 150, 86)),    # young crop
         ((176, 162, 96), (204, 180, 112)),   # ripe grain, stubble
         ((124, 100, 72), (150, 116, 80)),    # ploughed soil
         ((100, 118, 58), (128, 124, 72)),    # orchard, olive rows
         ((148, 146, 90), (188, 164, 104))]   # hay, fallow


def countryside(c, seed, dry):
    """Open country under fields, woods and scrub: dry (0 to 1) turns its green
    to the golden grass, olive groves and dark maquis of a dry coast. Fields lie
    in broad stretches of gentle low ground; woods stand on slopes and in
    stands of their own; scrub covers what is neither."""
    u, v, h, slope = c["u"], c["v"], c["h"], c["slope"]
    n, n2 = c["noise"], c["noise2"]
    # Where farms are: large stretches with frayed edges, on gentle low ground.
    fu, fv = warp(u, v, seed + 10, 0.012, 9.0)
    farm = smooth(0.38, 0.46, fbm(fu * 7.0, fv * 7.0, seed + 12, 4))
    farm = farm * smooth(6.0, 3.0, slope) * smooth(SEA + 220, SEA + 150, h)
    # The fields, a few hundred metres to a kilometre or two across, bent.
    pu, pv = warp(u, v, seed + 20, 0.0018, 60.0)
    ident, inside = parcels(pu, pv, 300.0, seed + 22)
    kinds = np.array([mix(green, golden, dry) for green, golden in CROPS])
    field = kinds[np.minimum((ident * len(CROPS)).astype(np.int64), len(CROPS) - 1)]
    shade = lattice_hash(np.floor(ident * 9973).astype(np.int64), np.zeros(ident.shape, np.int64), seed + 24)
    field = field * (0.9 + 0.2 * shade)[..., None]
    field = field * (0.95 + 0.1 * n)[..., None]
    hedge = mix((58, 82, 44), (112, 106, 80), dry)
    field = mix(field, hedge, smooth(0.07, 0.02, inside) * 0.8)
    # Scrub and grass: pale grass, bushes speckled over it as thick as the
    # ground's own slow change says.
    grass = mix(mix((104, 132, 64), (124, 142, 74), n), mix((178, 156, 98), (198, 176, 114), n), dry)
    bush = mix((52, 76, 40), (84, 88, 56), dry)
    tx, ty = np.floor(u * 1500.0).astype(np.int64), np.floor(v * 1500.0).astype(np.int64)
    thick = 0.05 + 0.55 * smooth(0.35, 0.75, n2)
    scrub = mix(grass, bush, (lattice_hash(tx, ty, seed + 30) < thick) * 0.75)
    # Woods: stands whose edges fray, thicker up the slopes, few among fields.
    wu, wv = warp(u, v, seed + 40, 0.006, 20.0)
    stands = fbm(wu * 26.0, wv * 26.0, seed + 42, 5) + 0.08 * smooth(2.0, 7.0, slope) - 0.08 * farm
    # Their edges frayed at the scale of a few trees.
    woods = smooth(0.57, 0.61, stands + 0.06 * (n - 0.5) + 0.04 * (lattice_hash(tx, ty, seed + 46) - 0.5))
    tree = mix(mix((34, 70, 36), (48, 88, 42), n), mix((56, 72, 42), (74, 86, 50), n), dry)
    # Crowns: a texel's own shade within the stand.
    tree = tree * (0.85 + 0.3 * lattice_hash(tx, ty, seed + 44))[..., None]
    col = mix(scrub, field, farm)
    return mix(col, tree, woods)


def prairie(c, seed):
    """Flat farm country laid out in a survey's square sections: each one field,
    two or four, each a crop of its own, light section roads between; woods
    wind along the creeks, and woodlots and the trees round farmsteads stand at
    some sections' corners."""
    u, v = c["u"], c["v"]
    x, y = u * 80.0, v * 80.0
    sx, sy = np.floor(x).astype(np.int64), np.floor(y).astype(np.int64)
    fx, fy = x - sx, y - sy
    split = lattice_hash(sx, sy, seed + 71)
    kx = (fx > 0.5) & (split > 0.3)
    ky = (fy > 0.5) & (split > 0.65)
    crop = lattice_hash(sx * 2 + kx, sy * 2 + ky, seed + 70)
    kinds = np.array([(96.0, 124.0, 58.0), (120, 138, 66), (184, 168, 108), (126, 106, 76), (110, 132, 70),
                      (150, 146, 96)])
    field = kinds[np.minimum((crop * len(kinds)).astype(np.int64), len(kinds) - 1)]
    field = field * (0.93 + 0.14 * lattice_hash(sx * 2 + kx, sy * 2 + ky, seed + 72))[..., None]
    field = field * (0.96 + 0.08 * c["noise"])[..., None]
    road = (fx < 0.035) | (fy < 0.035)
    field = np.where(road[..., None], mix(field, (150, 146, 122), 0.6), field)
    tree = mix((44, 72, 36), (62, 90, 44), c["noise"])
    # Creeks: where warped noise crosses its middle, a winding line; their
    # woods a few hundred metres either side.
    wu, wv = warp(u, v, seed + 80, 0.01, 12.0)
    creek = 1.0 - np.abs(fbm(wu * 9.0, wv * 9.0, seed + 82, 4) * 2.0 - 1.0)
    woods = smooth(0.955, 0.975, creek + 0.02 * (c["noise2"] - 0.5))
    # A woodlot filling a corner quarter of some sections, farmsteads' trees at others.
    corner = (fx < 0.5) & (fy < 0.5)
    lot = lattice_hash(sx, sy, seed + 84)
    woods = np.maximum(woods, (corner & (lot < 0.05)) * 1.0)
    stead = (np.abs(fx - 0.12) < 0.05) & (np.abs(fy - 0.12) < 0.05) & (lot > 0.7)
    woods = np.maximum(woods, stead * 0.9)
    return mix(field, tree, woods)
