"""The styles with a sea: each a land's heights and colours (Caribbean, Coast,
Jungle, Mountains, City, Snow) on the Style they share. The desert has its own
module.
"""
import numpy as np

from .cover import countryside, prairie
from .noise import fbm, lattice_hash, mix, ridged, smooth, value_noise
from .scale import SEA


# Each style: heights(u, v, span) -> height bytes (float, before clipping) on map
# fractions u (world x) and v (world y), and colours(ctx) -> RGB (float) where ctx
# holds the sample's height h (bytes, the sea at SEA), its depth under the sea
# (bytes, 0 on land), slope (bytes per step), u, v and noise.
class Style:
    seed = 1
    variant = 0  # a mission's own land of the style (0: the style's own)
    knee = None  # where the light starts to ease a bright colour's channels (noise.lit)
    beyond = (30, 70, 120)  # the map's colour beyond the land
    sea = True  # ground below SEA is under water (else it is dry ground at SEA)

    def heights(self, u, v):
        raise NotImplementedError

    def colours(self, c):
        raise NotImplementedError

    snow = True  # snow on the heights (of a style that has it)
    dry = 0.0  # how far a coast's green turns to dry grass
    marsh = False  # a coast's low banks salt marsh, not sand
    ground = "farmland"  # what grows round a city's towns, or on a coast (COVERS)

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


def peaks(variant):
    """(u, v, radius, top) of a coast's domed peaks by and in the water."""
    if not variant:
        return ((0.87, 0.62, 0.012, 120.0), (0.76, 0.3, 0.02, 190.0), (0.79, 0.12, 0.015, 150.0))
    rng = np.random.default_rng(100 + variant)
    return tuple((rng.uniform(0.74, 0.9), rng.uniform(0.05, 0.95), rng.uniform(0.01, 0.022), rng.uniform(110, 200))
                 for _ in range(2 + variant % 3))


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
        if self.ground == "fields":
            col = countryside(c, self.seed, self.dry)
        else:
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
    shade = lattice_hash(np.floor(x).astype(np.int64), np.floor(y).astype(np.int64), seed + 50)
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
            farm = lattice_hash(np.floor(c["u"] * 300 + c["noise2"] * 3).astype(np.int64),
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
        n2 = c["noise2"]
        if self.ground == "prairie":
            return prairie(c, self.seed)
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
