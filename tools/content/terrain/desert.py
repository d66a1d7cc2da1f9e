"""The desert: dunes, rock and mesas, a dry wadi; its palettes, and the layout a
mission's dry shape gives it (wadi, basins, mesas, ranges, playas, roads).
"""
import math

import numpy as np

from .natural import carve, grid_fbm, grid_ridged, rotated, warped
from .noise import lattice_hash, lit, mix, smooth
from .outlines import box_of, ellipse, polyline_distance, radii, rough_outline
from .scale import STEP
from .styles import Style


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


# A desert road from the air (world units): its tarmac's half width and shades,
# the gravel shoulder it is graded into and how far out that reaches.
ROAD = {"tarmac_half": 1600.0, "tarmac": ((62, 60, 58), (74, 70, 66)), "shoulder_half": 5000.0,
        "shoulder": (150, 128, 100)}


class Desert(Style):
    seed = 23
    beyond = (190, 160, 112)
    sea = False
    # Pale sand in the sun went past 255 under the light (a tenth of a land's texels).
    knee = 200.0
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
            r = min(radii(f))
            d = ellipse(x + (fine_x * 0.3 + lobe_x * 0.6) * r, y + (fine_y * 0.3 + lobe_y * 0.6) * r, f) + edge * 0.3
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
        for k, f in enumerate(lay.get("ranges", ())):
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
            rough = float(f.get("rough", lay.get("rough", 0.0)))
            if rough:
                # A rough range wanders in arcs of its own, several widths
                # aside, and swells and narrows along its length.
                across = across + (grid_fbm(sq * 3.0, sq * 3.0, seed + 40 + 3 * k, 3) - 0.5) * 8.0 * w * rough
                width = width * (1.0 + rough * 2.0 * (grid_fbm(sq * 9.0, sq * 9.0, seed + 41 + 3 * k, 3) - 0.5))
            d, t = polyline_distance(x + fine_x * w * 0.5 + across * nx, y + fine_y * w * 0.5 + across * ny,
                                     f["points"], along=True)
            d = d / width
            top = float(f["height"]) * (0.3 + 0.7 * stretch)
            if rough:
                # Spurs branch off its flanks where ridged noise crests (the
                # crest reaching out along them), and its ends sink into
                # foothills.
                spurs = warped(lambda xs, ys: grid_ridged(xs * 11.0, ys * 11.0, seed + 42 + 3 * k, 3), sq, sq,
                               seed + 43 + 3 * k, 0.02, 5.0)
                d = d - rough * 1.6 * smooth(0.55, 0.9, spurs) * smooth(3.5, 1.0, d)
                top = top * (0.35 + 0.65 * smooth(0.0, 0.15, t) * smooth(1.0, 0.85, t))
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
            rough = float(w.get("rough", lay.get("rough", 0.0)))
            if rough:
                # A rough wadi swings in bends of its own, its bed widening and
                # narrowing.
                bend = bend + (grid_fbm(sq * 6.0, sq * 6.0, seed + 44, 4) - 0.5) * 6.0 * width * rough
                width = width * (1.0 + rough * 2.5 * (grid_fbm(sq * 12.0, sq * 12.0, seed + 45, 3) - 0.5))
            wadi = smooth(0.25 * width, width, polyline_distance(x + bend, y - bend, w["points"]))
        else:
            wadi = smooth(0.0, 0.06, np.abs(u - v))
        # The fight's ground (the convoy's road, the tanks, the gunship's circuit) stays low.
        if "basins" in lay:
            basin = np.zeros_like(u)
            for f in lay["basins"]:
                basin = np.maximum(basin, np.exp(-(ellipse(x, y, f) + edge * 0.3) ** 2))
        else:
            basin = np.exp(-(((u - 0.56) / 0.09) ** 2 + ((v - 0.56) / 0.11) ** 2))
        h = h * wadi * (1.0 - 0.7 * basin)
        for f in lay.get("roads", ()):
            # A convoy's track: flat across half its width, so that the terrain's
            # coarser triangles seen from afar lie on it as its finest do.
            width = float(f["width"])
            h = h * smooth(0.25 * width, width, polyline_distance(x, y, f["points"]))
        for k, f in enumerate(lay.get("playa", ())):
            # A dry lake: flat floor; a rough one's shore in lobes and inlets.
            r = min(radii(f))
            px, py = x + fine_x * r * 0.25, y + fine_y * r * 0.25
            lake = ellipse(px, py, f)
            rough = float(f.get("rough", lay.get("rough", 0.0)))
            if rough:
                lake = 1.0 + rough_outline(lambda qx, qy: (ellipse(qx, qy, f) - 1.0) * r, px, py, x[:, 0], box_of(f),
                                           r, rough, seed + 60 + 3 * k) / r
            h = h * smooth(0.8, 1.1 + edge * 0.5, lake)
        return h

    def colours(self, c):
        h, slope, n = c["h"], c["slope"], c["noise"]
        p = PALETTES[(self.layout or {}).get("palette", "dunes")]
        sand = mix(p["sand"][0], p["sand"][1], n)
        shade = mix(sand, p["shade"], smooth(0.3, 0.7, c["noise2"]) * 0.6)
        # The dunes' lee faces darker than their windward slopes.
        shade = lit(shade, 1.0 + np.clip((c["dx"] * 0.6 - c["dy"] * 0.8) * 0.04, -0.12, 0.08), self.knee)
        rock = mix(p["rock"][0], p["rock"][1], n)
        floor = mix(p["floor"][0], p["floor"][1], c["noise2"])
        if p["scrub_share"]:
            # Scrub dotting the plains, thinning on the slopes.
            dots = lattice_hash(np.floor(c["u"] * 2400).astype(np.int64), np.floor(c["v"] * 2400).astype(np.int64),
                         self.seed + 60)
            patch = smooth(0.35, 0.65, c["noise3"])
            shade = mix(shade, p["scrub"], (dots < p["scrub_share"] * patch) * smooth(6.0, 2.0, slope) * 0.6)
        col = mix(shade, rock, np.clip(smooth(3.0, 7.0, slope) + smooth(70, 110, h), 0, 1))
        col = mix(col, p["cap"], smooth(90, 120, h) * smooth(3.0, 1.0, slope))
        roads = (self.layout or {}).get("roads", ())
        if not roads:
            return mix(floor, col, smooth(1.0, 6.0, h))
        # A road's flattened bed keeps the sand beside it (a pale floor 800 m
        # wide read as a band laid on the land), and the road itself is a dark
        # strip a few texels wide, graded out through a gravel shoulder.
        span = self.span or 1
        steps = span // 3
        x, y = (c["u"] * span - steps) * STEP, (c["v"] * span - steps) * STEP
        d = np.min([polyline_distance(x, y, f["points"]) for f in roads], axis=0)
        bed = np.max([smooth(float(f["width"]), 0.8 * float(f["width"]), polyline_distance(x, y, f["points"]))
                      for f in roads], axis=0)
        col = mix(floor, col, np.maximum(smooth(1.0, 6.0, h), bed))
        shoulder = mix(col, ROAD["shoulder"], 0.6)
        col = mix(col, shoulder, smooth(ROAD["shoulder_half"], ROAD["tarmac_half"], d))
        tarmac = mix(ROAD["tarmac"][0], ROAD["tarmac"][1], n)
        return mix(col, tarmac, smooth(ROAD["tarmac_half"], ROAD["tarmac_half"] * 0.5, d))
