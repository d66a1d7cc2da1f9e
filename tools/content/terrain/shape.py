"""A mission's shape: the shore, bays, rivers, capes, islands, city, hills and
ridges it lays out in world units over a style's land.
"""
import numpy as np

from .natural import carve, grid_fbm, grid_ridged, thermal, warped
from .noise import smooth
from .outlines import box_of, ellipse, polyline_distance, radii, rough_outline
from .scale import SEA, STEP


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
#   rough    0 to 1: the outlines of bays, lakes, sounds, capes and islands made
#            natural at each one's own size (coves and points of every size, no
#            straight side or round end: outlines.rough_outline), a share of it;
#            a bay's or a cape's own "rough" sets its own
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
#            "floor_height", "course", "rough", "branches"}: a mountain range
#            cut by a long valley and its side valleys (Shape.ridges)
#   snow     false: a mountains land without snow, forested to its crests
#   dry      0 to 1: how far a coast's green turns to dry golden grass
#   marsh    true: a coast's low banks salt marsh among pine woods, not sand
#   cover    what grows round a city's towns (COVERS): "farmland" (mottled
#            green fields), "prairie" (a grid of square fields of crops, woods
#            along the creeks), "woodland" (broadleaf woods in stands, meadows
#            between); on a coast, "fields": fields, woods and scrub with
#            natural outlines (cover.countryside), turning golden as it is dry
# A land without sea (the desert) takes other keys (DRY_SHAPE_KEYS), laid out on
# the square alone: "wadi" {"points", "width"} the dry riverbed, "basins"
# [ellipses] the fight's low ground, "mesas" [{"at", "radius", "height"}],
# "ranges" [{"points", "width", "height"}] long rugged ranges, "playa"
# [ellipses] dry lakes' flat floors, "roads" [{"points", "width"}] flat tracks
# (their floor a quarter of the width either side), "dunes" the dunes' crests'
# angle (degrees), "dune_height" and "rock_height" (bytes) the dunes' and the
# outcrops' height, "palette" its colours (PALETTES), "rough" (0 to 1) how far its
# ranges wander, swell and branch into spurs and its dry lakes' shores break
# into lobes (0: ranges along their lines, lakes their ellipses; a range's or a
# lake's own "rough" sets its own).
# The terrain mirrors the land at its edges (the ring of tiles round the 3 x 3
# square), so a world point beyond the square shows the land of its mirror
# image: a feature shows wherever its points fold onto the square.
SHAPE_KEYS = {"shore", "relief", "rise", "plateau", "cliff", "water", "land", "rivers", "meander", "hills", "peaks",
              "city", "ridges", "snow", "dry", "wiggle", "cover", "coast", "ragged", "marsh",
              "eroded", "rough"}
COVERS = {"farmland", "prairie", "woodland", "fields"}
DRY_SHAPE_KEYS = {"wadi", "basins", "mesas", "ranges", "playa", "roads", "dunes", "dune_height", "rock_height",
                  "palette", "rough"}


def fold_axis(a, r, n, op):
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
        self.w = w
        self.X, self.Y = np.meshgrid(w, w, indexing="ij")
        sq = np.arange(span + 1, dtype=np.float64) / span
        self.sq = sq
        self.u, self.v = np.meshgrid(sq, sq, indexing="ij")
        self.x = (self.u * span - steps) * STEP
        self.y = (self.v * span - steps) * STEP

    def fold(self, a, op):
        """A field over the world onto the square: each sample takes op of the
        world points that mirror onto it."""
        a = fold_axis(a, self.ring, self.span, op)
        return np.moveaxis(fold_axis(np.moveaxis(a, 1, 0), self.ring, self.span, op), 0, 1)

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
        rough = float(d.get("rough", 0.0))
        calm = 1.0
        if (coast or ragged) and d.get("city"):
            # A city's waterfront is built: quays and embankments, not coves.
            near = np.min([ellipse(X, Y, f) for f in d["city"]], axis=0)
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
        # Only a city's centre keeps its waterfront from a rough outline: its
        # suburbs' shores stay as wild as the rest.
        centres = [f for f in d.get("city", ()) if float(f.get("density", 1.0)) >= 0.9]
        calm_grid = smooth(1.0, 1.6, np.min([ellipse(X, Y, f) for f in centres], axis=0)) if centres else None
        for k, f in enumerate(d.get("water", ())):
            # Bays, lakes, sounds: water within the ellipse.
            r = min(radii(f))
            e = rough_outline(lambda px, py: (ellipse(px, py, f) - 1.0) * r, X + RX * ragged * r,
                              Y + RY * ragged * r, self.w, box_of(f), r, float(f.get("rough", rough)),
                              seed + 600 + 7 * k, calm_grid)
            e = self.fold(e, np.minimum)
            inland = np.minimum(inland, e + edge * 0.6)
        if d.get("rivers"):
            # A river meanders about the line through its points.
            meander = float(d.get("meander", 20000.0))
            WX = X + (grid_fbm(g * 24.0, g * 24.0, seed + 51, 3) - 0.5) * 3.0 * meander
            WY = Y + (grid_fbm(g * 24.0, g * 24.0, seed + 52, 3) - 0.5) * 3.0 * meander
        for f in d.get("rivers", ()):
            # "taper": its width at its last point, a share of its first's (an
            # estuary narrowing upstream).
            dist, t = polyline_distance(WX, WY, f["points"], along=True)
            width = float(f["width"]) * (1.0 + (float(f.get("taper", 1.0)) - 1.0) * t)
            e = self.fold(dist - width, np.minimum)
            inland = np.minimum(inland, e + edge * 0.15)
        for k, f in enumerate(d.get("land", ())):
            # Capes, headlands, islands (in a river too), breakwaters: land within
            # "width" of the line through "points".
            w = float(f["width"])
            e = rough_outline(lambda px, py: w - polyline_distance(px, py, f["points"]), X + RX * ragged * w,
                              Y + RY * ragged * w, self.w, box_of(f), w, float(f.get("rough", rough)),
                              seed + 700 + 7 * k, calm_grid)
            e = self.fold(e, np.maximum)
            inland = np.maximum(inland, e + edge * 0.4)
        return inland

    def city(self):
        """How built-up the ground is: 1 inside each "city" ellipse, fraying at
        its edge."""
        c = np.zeros_like(self.u)
        for f in self.d.get("city", ()):
            e = self.fold(ellipse(self.X, self.Y, f), np.minimum)
            # "density" below 1: suburbs, less built than a centre.
            fray = (self.noise(30.0, 21) - 0.5) * 0.5
            c = np.maximum(c, float(f.get("density", 1.0)) * smooth(1.15, 0.75, e + fray))
        return c

    def bumps(self, key, h, profile):
        for f in self.d.get(key, ()):
            e = self.fold(ellipse(self.X, self.Y, f), np.minimum)
            h = profile(h, e, float(f["height"]))
        return h

    def ridges(self, r):
        """A mountain range, ridges and valleys running every way, eroded by its
        streams, cut by one long valley: "valley" the valley's line ([along,
        across] pairs as a shore's line, along "axis"), "floor" its floor's
        half-width, "spacing" how far its walls reach, "near" the walls' crests
        (bytes) beside it, "far" the peaks' furthest from it, "floor_height";
        "rough" (0 to 1): walls in spurs, peaks and saddles, the floor in
        basins; "branches" below."""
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
        rough = float(r.get("rough", 0.0))
        if rough:
            # A rough valley winds, its floor swells into basins and narrows
            # between spurs that reach out from its walls where ridged noise
            # crests; on the flown stretch it barely winds, widens a little
            # and keeps its walls, the spurs standing back from its floor.
            wind = (self.noise(6.0, 38, 3) - 0.5) * 2.0 * floor_w * rough * (0.15 + 0.85 * free)
            a = np.abs(across - centre - wind) + np.minimum(wobble, spacing * 0.08 + 0.3 * free * spacing)
            swell = ((self.noise(7.0, 35, 4) - 0.5) * 1.6 + (self.noise(19.0, 37, 3) - 0.5) * 0.8) * 4.0
            a = a / (1.0 + rough * np.clip(swell, -0.35 * free, 0.25 + free))
            spur = smooth(0.45, 0.85, warped(lambda xs, ys: grid_ridged(xs * 14.0, ys * 14.0, seed + 66, 4), sq, sq,
                                             seed + 67, 0.02, 6.0)) * spacing * 0.4 * rough
            a = a + spur * smooth(floor_w * (1.4 - 0.8 * free), floor_w * (2.2 - free), a)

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
        if rough:
            # The walls' crests rise to peaks and dip to saddles.
            shape = shape * (1.0 - 0.45 * rough * (1.0 - beyond) * (1.0 - m) * (0.3 + 0.7 * free))
        h = floor + (top - floor) * wall * shape + (self.noise(6.0, 34, 4) - 0.5) * 10.0
        for k, b in enumerate(r.get("branches", ())):
            # Side valleys ("branches": [{"points", "depth", "width"}], world x,
            # y): V-shaped, winding, cutting the range's height to "depth" of
            # itself at their bed along their line within "width" of it,
            # shallower towards their head (the last point).
            bw = float(b["width"])
            bend = ((self.noise(4.0, 36 + 2 * k, 3) - 0.5) * 10.0 + (self.noise(11.0, 37 + 2 * k, 3) - 0.5) * 4.0 +
                    (self.noise(30.0, 39 + 2 * k, 2) - 0.5) * 1.5) * bw
            side, t = polyline_distance(x + bend, y - bend, b["points"], along=True)
            cut = (1.0 - float(b.get("depth", 0.2))) * smooth(1.0, 0.0, side / bw) ** 1.5 * smooth(1.0, 0.6, t)
            h = floor + (h - floor) * (1.0 - cut)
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
