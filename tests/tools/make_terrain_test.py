#!/usr/bin/python3
"""Checks tools/content/make_terrain.py through its files, read back with Pillow:
for every style, the colour a tile shows where the terrain draws a height sample
(the terrain maps tile sample p to (p / steps x 1020 + 2) / 1024 of the colour
tile's side) is water's where the ground lies at the sea's level (land stands
above it) and not water's on the hills; the height tiles share their edges; a night
land is dark but for its towns' lights; the pause map is the world seen from
above; every mission's land is its own, its places, colours, cover and shores
its own (rough shores, no striped desert, High Ridge's winding valley between
ridges), its stages start clear of the land and what stands on the ground stands
on it as the terrain draws it (the drawn ground: the finest square's four
triangles); the detail picture wraps and is mid grey."""
import math
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
# The tool, a module of the content package (PYTHONPATH holds tools/).
TOOL = ['-m', 'content.make_terrain']
STYLES = ['caribbean', 'desert', 'coast', 'jungle', 'mountains', 'city', 'snow']
WIDTH, COUNT = 129, 9
SEA = 2


def height(img, x, y):
    """Sample (x, y) of a height tile: its pixel at column y and row x, the mean of
    its channels."""
    r, g, b = img.getpixel((y, x))[:3]
    return (r + g + b) // 3


class Lands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        for style in STYLES:
            out = os.path.join(cls.dir.name, style)
            os.makedirs(out)
            subprocess.run([sys.executable, *TOOL, out, 't', str(WIDTH), str(COUNT), '--style', style], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def tiles(self, style, k):
        out = os.path.join(self.dir.name, style)
        return (Image.open(os.path.join(out, 'th%d.png' % (k + 1))).convert('RGB'),
                Image.open(os.path.join(out, 'PVR2_t%d.png' % (k + 1))).convert('RGB'))

    def test_water_lies_where_the_ground_is_at_the_sea(self):
        steps = WIDTH - 1
        for style in STYLES:
            wet = dry = 0
            for k in range(COUNT):
                heights, colours = self.tiles(style, k)
                side = colours.size[0]
                for x in range(6, steps - 5, 3):
                    for y in range(6, steps - 5, 3):
                        h = height(heights, x, y)
                        # Only samples away from shores, which blend land and water.
                        near = [height(heights, x + dx, y + dy) for dx in (-6, -3, 0, 3, 6) for dy in (-6, -3, 0, 3, 6)]
                        texel = [int((p / steps * 1020 + 2) / 1024 * side) for p in (x, y)]
                        r, g, b = colours.getpixel((texel[1], texel[0]))
                        # Water, from turquoise shallows to deep blue: more blue than
                        # red, and darker than snow.
                        blue = b > r + 15 and r < 150
                        if max(near) <= SEA and style != 'desert':  # its wadi's floor is dry
                            wet += 1
                            self.assertTrue(blue, '%s tile %d sample (%d, %d): sea ground shows %s'
                                            % (style, k + 1, x, y, (r, g, b)))
                        elif min(near) > 25:
                            dry += 1
                            self.assertFalse(blue, '%s tile %d sample (%d, %d) at height %d shows water %s'
                                             % (style, k + 1, x, y, h, (r, g, b)))
            self.assertGreater(dry, 0, style)
            if style not in ('mountains', 'desert'):
                self.assertGreater(wet, 0, '%s has no water' % style)

    def test_neighbouring_tiles_share_their_edges(self):
        for style in STYLES:
            for k in range(COUNT):
                if k % 3 == 2:
                    continue
                a, _ = self.tiles(style, k)
                b, _ = self.tiles(style, k + 1)
                # Tile k + 1 follows along y: k's last column of samples is its first.
                for x in range(WIDTH):
                    self.assertEqual(height(a, x, WIDTH - 1), height(b, x, 0), '%s tiles %d, %d' % (style, k, k + 1))


class Night(unittest.TestCase):
    def test_a_night_land_is_dark_but_for_its_towns_lights(self):
        """The city style by day and by night: the same heights, the night's
        colours a fraction of the day's away from the town, and bright points
        of light over the town's tiles only."""
        with tempfile.TemporaryDirectory() as out:
            for when in ('day', 'night'):
                os.makedirs(os.path.join(out, when))
                subprocess.run([sys.executable, *TOOL, os.path.join(out, when), 't', str(WIDTH), str(COUNT),
                                '--style', 'city'] + (['--night'] if when == 'night' else []), check=True)

            def picture(when, name):
                return Image.open(os.path.join(out, when, name)).convert('RGB')

            lit_tiles = 0
            for k in range(COUNT):
                self.assertEqual(list(picture('day', 'th%d.png' % (k + 1)).getdata()),
                                 list(picture('night', 'th%d.png' % (k + 1)).getdata()), 'heights of tile %d' % k)
                day = list(picture('day', 'PVR2_t%d.png' % (k + 1)).getdata())
                night = list(picture('night', 'PVR2_t%d.png' % (k + 1)).getdata())
                bright = sum(1 for p in night if min(p[0], p[1]) > 150 and p[0] > p[2])
                dark = [sum(n) / max(1, sum(d)) for d, n in zip(day, night) if max(n) < 150]
                self.assertLess(sum(dark) / len(dark), 0.4, 'tile %d is not dark' % k)
                if bright > len(night) * 0.02:
                    lit_tiles += 1
            # The town stands inland of the shore, in the middle of the map; the
            # open land and the sea have no lights.
            self.assertGreaterEqual(lit_tiles, 1)
            self.assertLess(lit_tiles, COUNT)


class Map(unittest.TestCase):
    def test_the_pause_map_is_the_world_seen_from_above(self):
        """Map pixel (r, c) shows the colour tiles at (r + 0.5) / 512 of the
        side of the land and its mirrored border of one tile along world x and
        (c + 0.5) / 512 along world y, as the terrain draws them: the picture
        is the world to its edges (a strip of a sixth of it showed nothing). The
        border is that land dimmed and greyed (at full colour its mirror images
        read as a kaleidoscope), the square's edge a pale line."""
        steps, g = WIDTH - 1, 3
        span = steps * g

        def world(v):
            return v * (span + 2 * steps) / 512 - steps

        def inside(v):
            v = world(v)
            return -v if v < 0 else (2 * span - v if v > span else v)

        def light(c):
            return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]

        def spread(c):
            return max(c) - min(c)
        for style in ('caribbean', 'mountains'):
            with tempfile.TemporaryDirectory() as out:
                subprocess.run([sys.executable, *TOOL, out, 't', str(WIDTH), str(COUNT), '--style', style,
                                '--extras', 'sky.png', 'mini.png'], check=True)
                mini = Image.open(os.path.join(out, 'mini.png')).convert('RGB')
                self.assertEqual(mini.size, (512, 512))
                tiles = [Image.open(os.path.join(out, 'PVR2_t%d.png' % (k + 1))).convert('RGB') for k in range(COUNT)]
                side = tiles[0].size[0]
                far = checked = bright = beyond = 0
                for r in range(2, 512, 9):
                    for c in range(3, 512, 9):
                        wx, wy = world(r + 0.5), world(c + 0.5)
                        # The edge line's pixels are neither.
                        if min(abs(wx), abs(wx - span), abs(wy), abs(wy - span)) < 3 * (span + 2 * steps) / 512:
                            continue
                        sx, sy = inside(r + 0.5), inside(c + 0.5)
                        X, Y = min(int(sx // steps), g - 1), min(int(sy // steps), g - 1)
                        texel = [min(side - 1, int(((v - t * steps) / steps * 1020 + 2) / 1024 * side))
                                 for v, t in ((sx, X), (sy, Y))]
                        want = tiles[X * g + Y].getpixel((texel[1], texel[0]))
                        got = mini.getpixel((c, r))
                        if 0 <= wx <= span and 0 <= wy <= span:
                            checked += 1
                            far += sum(abs(a - b) for a, b in zip(want, got)) > 45
                        else:
                            beyond += 1
                            bright += light(got) > 0.6 * light(want) + 8 or spread(got) > 0.5 * spread(want) + 8
                # Texels and map pixels are not the same size: shores may differ.
                self.assertLess(far, checked * 0.05, '%s: %d of %d map pixels unlike the land' % (style, far, checked))
                self.assertGreater(beyond, checked * 0.4)
                self.assertLess(bright, beyond * 0.05,
                                '%s: %d of %d border pixels as bright as the land' % (style, bright, beyond))
                # The square's edge: a pale line all round, on the land's side.
                first = int(math.ceil(512 * steps / (span + 2 * steps) - 0.5))
                last = 511 - first
                for k in range(first + 4, last - 3, 7):
                    for p in ((first, k), (last, k), (k, first), (k, last)):
                        self.assertGreater(light(mini.getpixel(p)), 200, '%s: %s' % (style, p))


MISSIONS = os.path.join(SOURCE, 'tools', 'content', 'missions')


class MissionLands(unittest.TestCase):
    """Every mission its own land; what stands on the ground stands on it."""

    def test_every_missions_land_is_its_own(self):
        import glob
        import json
        from content import make_terrain
        seen = {}
        for path in sorted(glob.glob(os.path.join(MISSIONS, '*.json'))):
            with open(path, encoding='utf-8') as f:
                make = json.load(f)['land']['make']
            land = make_terrain.mission_land(make)
            key = land.bytes[::4, ::4].tobytes()
            self.assertNotIn(key, seen, '%s has the land of %s' % (path, seen.get(key)))
            seen[key] = os.path.basename(path)
            # Not only a few bytes apart: a good share of the land differs.
            for other in list(seen)[:-1]:
                a = land.bytes[::4, ::4].ravel()
                b = __import__('numpy').frombuffer(other, dtype=a.dtype)
                self.assertGreater((a != b).mean(), 0.2, '%s and %s' % (path, seen[other]))

    def test_lands_of_one_kind_differ_in_where_their_places_lie(self):
        # Lands of one style each laid out for their own mission: not one recipe
        # under other hills, but the sea, bays and rivers (the desert's mesas and
        # ranges) where each story puts them. The deserts' high ground is a few
        # hundredths of their land: most of it lies where the other's does not.
        import json
        from content import make_terrain
        water = ('water', lambda land: land.depth > 0, 0.05, False)
        heights = ('high ground', lambda land: land.h >= 100, 0.5, True)
        groups = [(['rio', 'Norfolk', 'Cape', 'epilogue'], water), (['washington', 'Chicago', 'Los_Angeles'], water),
                  (['juarez', 'middle_east', 'Nevada'], heights)]
        for group, (what, mask, share, of_either) in groups:
            places = {}
            for stem in group:
                with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
                    places[stem] = mask(make_terrain.mission_land(json.load(f)['land']['make']))
            for i, a in enumerate(group):
                for b in group[i + 1:]:
                    with self.subTest(a=a, b=b, where=what):
                        apart = (places[a] != places[b]).sum()
                        whole = (places[a] | places[b]).sum() if of_either else places[a].size
                        self.assertGreater(apart / whole, share)

    def test_lands_of_one_style_grow_their_own_land_colours(self):
        # Washington's leafy woods and meadows, Chicago's prairie fields; the
        # deserts' red-brown scrubland, pale sand sea and grey sage basins: the
        # mean colour of their dry land (a coarse grid over the whole square) far
        # apart, not one palette a tint apart; an unknown cover or palette is
        # refused.
        import json
        import numpy
        from content import make_terrain

        def dry_mean(stem):
            with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
                land = make_terrain.mission_land(json.load(f)['land']['make'])
            g = numpy.linspace(0, land.span, 48)
            gx, gy = numpy.meshgrid(g, g, indexing='ij')
            dry = land.depth[numpy.rint(gx).astype(int), numpy.rint(gy).astype(int)] == 0
            return land.colour(gx, gy).astype(float)[dry].mean(axis=0)

        for a, b in [('washington', 'Chicago'), ('juarez', 'middle_east'), ('juarez', 'Nevada'),
                     ('middle_east', 'Nevada')]:
            with self.subTest(a=a, b=b):
                self.assertGreater(numpy.linalg.norm(dry_mean(a) - dry_mean(b)), 30.0)
        with self.assertRaises(ValueError):
            make_terrain.Land('city', 24, shape={'cover': 'tundra'})
        with self.assertRaises(ValueError):
            make_terrain.Land('desert', 24, shape={'palette': 'tundra'})

    def test_a_coast_under_fields_changes_at_the_size_of_fields_and_has_woods(self):
        # A coast under "fields": parcels a few hundred metres across, woods in
        # stands and scrub, not a camouflage of two tones in blotches kilometres
        # wide. Over stretches of dry land, 16 x 16 samples (some 14 km) each,
        # the luminance varies within a stretch as much as from one stretch to
        # the next (the blotches: a quarter to a third); dark woods cover some
        # of it, not most.
        import json
        import numpy
        from content import make_terrain
        for stem in ['Cape', 'epilogue']:
            with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
                land = make_terrain.mission_land(json.load(f)['land']['make'])
            n, b = 256, 16
            g = land.span * 0.3 + numpy.arange(n) * 0.5
            gx, gy = numpy.meshgrid(g, g, indexing='ij')
            col = land.colour(gx, gy).astype(float)
            dry = land.depth[numpy.rint(gx).astype(int), numpy.rint(gy).astype(int)] == 0
            lum = (col @ numpy.array([0.3, 0.59, 0.11])).reshape(n // b, b, n // b, b)
            means = lum.mean(axis=(1, 3))
            stretches = dry.reshape(n // b, b, n // b, b).all(axis=(1, 3))
            within = ((lum - means[:, None, :, None]) ** 2).mean(axis=(1, 3))[stretches].mean()
            with self.subTest(stem=stem):
                self.assertGreater(stretches.sum(), 100)
                self.assertGreater(within, 0.7 * means[stretches].var())
                woods = ((col[..., 1] > col[..., 0] + 10) & (lum.reshape(n, n) < 85))[dry].mean()
                self.assertTrue(0.03 < woods < 0.6, woods)

    def test_a_desert_road_is_a_dark_strip_graded_into_the_sand_beside_it(self):
        # Juarez's road seen from above, across it at points along it: a dark
        # strip a few texels wide in the middle, graded out to its shoulder,
        # and its flattened bed (800 m wide) the sand's colour like the land
        # beside it, not the dry floors' pale one (a pale band laid on the
        # desert).
        import json
        import numpy
        from content import make_terrain
        from content.terrain.desert import PALETTES
        with open(os.path.join(MISSIONS, 'juarez.json'), encoding='utf-8') as f:
            make = json.load(f)['land']['make']
        land = make_terrain.mission_land(make)
        steps = land.span // 3
        road = make['shape']['roads'][0]
        (x0, y0), (x1, y1) = road['points']
        width = float(road['width'])
        off = numpy.arange(-1.6 * width, 1.6 * width + 1.0, 250.0)
        along = numpy.linspace(0.1, 0.9, 12)[:, None]
        gx = (x0 + (x1 - x0) * along + off[None, :]) / make_terrain.STEP + steps
        gy = (y0 + (y1 - y0) * along + 0.0 * off[None, :]) / make_terrain.STEP + steps
        col = land.colour(gx, gy).astype(float)
        lum = col.mean(axis=(0, 2))
        a = numpy.abs(off)

        def mean(lo, hi):
            return col[:, (a >= lo) & (a < hi)].reshape(-1, 3).mean(axis=0)

        bed, beside = mean(6000.0, 0.6 * width), mean(1.2 * width, 1.6 * width)
        self.assertLess(mean(0.0, 800.0).mean(), 0.6 * bed.mean())
        # Narrow, and graded: no step darker outwards from the middle to past
        # the tarmac's edge, and no dark beyond it.
        edge = lum[(off >= 0.0) & (off <= 1750.0)]
        self.assertTrue((numpy.diff(edge) > -1.0).all(), edge.round(1))
        self.assertGreater(lum[(a >= 2500.0) & (a < 6000.0)].min(), 0.9 * bed.mean())
        p = PALETTES[make['shape']['palette']]
        floor, sand = numpy.mean(p['floor'], axis=0), numpy.mean(p['sand'], axis=0)
        for name, c in [('bed', bed), ('beside', beside)]:
            with self.subTest(name, colour=c.round(1)):
                self.assertLess(numpy.linalg.norm(c - sand), numpy.linalg.norm(c - floor))
        self.assertLess(numpy.abs(bed - beside).max(), 0.15 * beside.max())

    def test_the_deserts_sunlit_slopes_keep_their_texture_and_relief(self):
        # The light brightens slopes facing the sun by up to a third: on the pale
        # sand (Desert Wind's) the product pinned a tenth of the land at 255, flat
        # gold patches. No desert texel reaches 255, and the pale sand's sunlit
        # slopes still stand out from its flats as its lee slopes do.
        import json
        import numpy
        from content import make_terrain
        for stem in ('juarez', 'middle_east', 'Nevada'):
            with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
                land = make_terrain.mission_land(json.load(f)['land']['make'])
            t = numpy.linspace(land.span / 3, 2 * land.span / 3, 256)
            gx, gy = numpy.meshgrid(t, t, indexing='ij')
            col = land.colour(gx, gy).astype(float)
            with self.subTest(stem):
                self.assertEqual(int((col >= 255).any(axis=2).sum()), 0)
            if stem != 'middle_east':
                continue
            ix, iy = numpy.rint(gx).astype(int), numpy.rint(gy).astype(int)
            light = land.dx[ix, iy] * 0.6 - land.dy[ix, iy] * 0.8
            lum = col @ numpy.array([0.299, 0.587, 0.114])
            sun, flat, lee = lum[light > 2.0].mean(), lum[numpy.abs(light) < 0.3].mean(), lum[light < -2.0].mean()
            self.assertGreater(sun - flat, 12.0)
            self.assertGreater(flat - lee, 40.0)

    def test_rough_shores_keep_no_capsule_or_round_bay_and_the_desert_no_stripes(self):
        # A rough land's capes, islands and spits leave the capsule round their
        # line by a good share of their size along the shore (a capsule's shore
        # kept within a fifth of its width: 0.05 to 0.2), and its bays their
        # ellipse (a round bay: 0.6 to 0.7 of the shore near it within a tenth
        # of its edge); the land's high ground does not run in stripes along
        # one axis (Nevada's six parallel ranges: the high ground's share by
        # column varied 16 times more than by row).
        import json
        import numpy
        from content import make_terrain
        from content.terrain.outlines import ellipse, polyline_distance

        def rim(mask):
            out = numpy.zeros_like(mask)
            inner = mask[1:-1, 1:-1]
            out[1:-1, 1:-1] = inner & ~(mask[:-2, 1:-1] & mask[2:, 1:-1] & mask[1:-1, :-2] & mask[1:-1, 2:])
            return out

        for stem in ['Cape', 'Nevada', 'Los_Angeles', 'epilogue']:
            with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
                shape = json.load(f)['land']['make']['shape']
            with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
                land = make_terrain.mission_land(json.load(f)['land']['make'])
            w = (numpy.arange(land.span + 1) - land.span // 3) * make_terrain.STEP
            X, Y = numpy.meshgrid(w, w, indexing='ij')
            shore = rim(land.depth == 0)
            for f in shape.get('land', ()):
                dist, width = polyline_distance(X, Y, f['points']), float(f['width'])
                near = shore & (dist < 2.5 * width)
                with self.subTest(stem=stem, land=f['points'][0]):
                    self.assertGreater(numpy.abs(dist[near] - width).mean() / width, 0.25)
            for f in shape.get('water', ()):
                e = ellipse(X, Y, f)
                with self.subTest(stem=stem, water=f['at']):
                    self.assertLess((numpy.abs(e[shore & (e < 2.0)] - 1.0) < 0.1).mean(), 0.4)
            if 'ranges' in shape:
                high = land.h >= numpy.percentile(land.h, 85)
                ratio = high.mean(axis=1).var() / high.mean(axis=0).var()
                with self.subTest(stem=stem, stripes=ratio):
                    self.assertTrue(0.1 < ratio < 10.0, ratio)

    def test_high_ridge_is_a_range_of_ridges_every_way_and_the_highest_land(self):
        # Away from its valley the land's slopes face every way (parallel ridges
        # face two ways only: the gradients' spread along the two axes of their
        # structure tensor was some 40 to 1), and its height span (world units)
        # is the largest of the missions' lands.
        import glob
        import json
        import numpy
        from content import make_terrain
        spans = {}
        for path in sorted(glob.glob(os.path.join(MISSIONS, '*.json'))):
            with open(path, encoding='utf-8') as f:
                land_desc = json.load(f)['land']
            land = make_terrain.mission_land(land_desc['make'])
            zs = float(land_desc.get('terrain_scale', make_terrain.STEP)) * float(land_desc['vertical_scale'])
            spans[os.path.basename(path)[:-5]] = (float(land.h.max()) - float(land.h.min())) * zs
            if path.endswith('Appalachians.json'):
                # The third of the square furthest from the valley (along world y at x 370000).
                x = (numpy.arange(land.span + 1) - land.span // 3) * make_terrain.STEP
                far = numpy.abs(x - 370000.0) > 450000.0
                dx, dy = numpy.gradient(land.h)
                t = numpy.array([[(dx * dx)[far].sum(), (dx * dy)[far].sum()],
                                 [(dx * dy)[far].sum(), (dy * dy)[far].sum()]])
                low, high = numpy.linalg.eigvalsh(t)
                self.assertLess(high / low, 2.0)
        top = max(spans, key=spans.get)
        self.assertEqual(top, 'Appalachians', spans)

    def test_every_stage_starts_clear_of_the_land_around_it(self):
        # A checkpoint puts the player in level flight at its height: the land
        # within a turn's width of it (a flat half turn takes him some 63000 aside)
        # stays well under it, or he flies into a hill in the stage's first turn.
        import glob
        import json
        from content import make_terrain
        for path in sorted(glob.glob(os.path.join(MISSIONS, '*.json'))):
            with open(path, encoding='utf-8') as f:
                desc = json.load(f)
            ground = make_terrain.Ground(desc['land'])
            for n in desc['nodes']:
                if n.get('trigger', {}).get('kind') != 'Checkpoint':
                    continue
                x, y, z = n['at']
                top = max(ground.highest(x + r * math.cos(a * math.pi / 6), y + r * math.sin(a * math.pi / 6))
                          for r in (0, 25000, 50000, 75000, 100000) for a in range(12))
                with self.subTest(mission=os.path.basename(path), checkpoint=n['node']):
                    self.assertLess(top, z - 3000)

    def test_every_units_ground_suits_it(self):
        # The land under each mission's units as the terrain draws it: what
        # stands on the ground stands on land no steeper than one in two under
        # its footprint; a vehicle's road from it along its route climbs no
        # more than one in five over any 1000; a parked aircraft's field is
        # level (within 600 over 6000 square); a helicopter's circuit clears
        # the ground by 3000 (the fight's basins stay low enough to fly and
        # shoot in), and an aircraft starts 5000 over it.
        import glob
        import json
        from content.missions import make_mission
        from content import make_terrain
        for path in sorted(glob.glob(os.path.join(MISSIONS, '*.json'))):
            with open(path, encoding='utf-8') as f:
                desc = json.load(f)
            ground = make_terrain.Ground(desc['land'])
            nodes = {n['node']: n for n in desc['nodes']}
            mission = os.path.basename(path)
            for n in desc['nodes']:
                x, y, z = n['at']
                u = n.get('unit', {})
                kind = int(u.get('type', -1))

                def route():
                    name, seen = u.get('route'), set()
                    while name and name not in seen:
                        seen.add(name)
                        yield name, nodes[name]['at']
                        name = nodes[name]['waypoint'].get('next')
                with self.subTest(mission=mission, node=n['node']):
                    if make_mission.on_ground(n):
                        r = make_mission.footprint(n)
                        under = [ground(x + dx, y + dy) for dx in (-r, 0, r) for dy in (-r, 0, r)]
                        self.assertTrue(ground.land_at(x, y))
                        self.assertLessEqual(max(under) - min(under), r)
                    if kind == 3 and u.get('route'):
                        points = [(x, y)] + [tuple(at[:2]) for _, at in route()]
                        for (ax, ay), (bx, by) in zip(points, points[1:]):
                            k = max(1, int(math.hypot(bx - ax, by - ay) / 1000))
                            road = [ground(ax + (bx - ax) * i / k, ay + (by - ay) * i / k) for i in range(k + 1)]
                            climb = max(abs(p - q) for p, q in zip(road, road[1:]))
                            self.assertLessEqual(climb, 0.2 * math.hypot(bx - ax, by - ay) / k)
                    if kind == 14:
                        field = [ground(x + dx, y + dy) for dx in range(-3000, 3001, 1000)
                                 for dy in range(-3000, 3001, 1000)]
                        self.assertLess(max(field) - min(field), 600)
                    if kind == 2:
                        for name, (wx, wy, wz) in route():
                            self.assertGreater(wz - ground.highest(wx, wy), 3000, name)
                    if kind in (0, 1):
                        self.assertGreater(z - ground.highest(x, y), 5000)

    def test_high_ridge_flies_a_clear_valley_between_ridges_seen_from_its_height(self):
        import json
        import numpy
        from content import make_terrain
        with open(os.path.join(MISSIONS, 'Appalachians.json'), encoding='utf-8') as f:
            desc = json.load(f)
        ground = make_terrain.Ground(desc['land'])
        nodes = {n['node']: n['at'] for n in desc['nodes']}
        valley = sorted(desc['land']['make']['shape']['ridges']['valley'])
        sz = nodes['start'][2]
        sy, ey = nodes['start'][1], nodes['radar_station'][1]
        # Down the valley (its floor wanders about its line, world x across it)
        # from the start to the radar sites.
        for t in [i / 20.0 for i in range(21)]:
            y = sy + t * (ey - sy)
            line = float(numpy.interp(y, [p[0] for p in valley], [p[1] for p in valley]))
            with self.subTest(t=t):
                # The valley the route flies stays open well under the start's
                # height (a corridor 60000 wide within 20000 of its line)...
                corridor, x = min((max(ground.highest(c + dx, y) for dx in range(-30000, 30001, 5000)), c)
                                  for c in numpy.arange(line - 20000.0, line + 20001.0, 5000.0))
                self.assertLess(corridor, sz - 12000)
                # ...and ridges stand either side of it, high enough to see from
                # there, still under the start's height near it.
                for side in (-1, 1):
                    crest = max(ground(x + side * dx, y) for dx in range(40000, 120001, 4000))
                    self.assertGreater(crest - corridor, 9000)
                    self.assertLess(crest, sz - 2000)

    def test_high_ridge_valley_winds_across_its_map(self):
        # The valley's floor (the middle of the ground within 3000 of the lowest
        # across it, world x) down the stretch the mission's map shows wanders off any straight line by more
        # than half its floor's width, and side valleys open off it: a floor in
        # one straight groove across the map read as a ruler's line.
        import json
        import numpy
        from content import make_terrain
        with open(os.path.join(MISSIONS, 'Appalachians.json'), encoding='utf-8') as f:
            desc = json.load(f)
        ground = make_terrain.Ground(desc['land'])
        ridges = desc['land']['make']['shape']['ridges']
        ys = numpy.arange(-480000.0, 480001.0, 20000.0)
        xs = numpy.arange(250000.0, 490001.0, 2000.0)
        rows = numpy.array([[ground(x, y) for x in xs] for y in ys])
        floor = numpy.array([xs[row < row.min() + 3000.0].mean() for row in rows])
        line = numpy.polyval(numpy.polyfit(ys, floor, 1), ys)
        self.assertGreater(numpy.abs(floor - line).max(), float(ridges['floor']) * 0.5)
        # Each side valley cuts into the range: its bed lies well under the
        # walls either side of it, half-way along it.
        for b in ridges.get('branches', ()):
            (ax, ay), (bx, by) = b['points'][1], b['points'][2]
            mx, my, w = (ax + bx) / 2.0, (ay + by) / 2.0, float(b['width'])
            dx, dy = (by - ay), -(bx - ax)
            n = numpy.hypot(dx, dy)
            across = [ground(mx + dx / n * k, my + dy / n * k) for k in numpy.arange(-3 * w, 3 * w + 1, w / 4)]
            with self.subTest(branch=b['points'][0]):
                self.assertLess(min(across), 0.6 * max(across))

    def test_grounded_nodes_stand_on_the_drawn_ground_and_checkpoints_clear_it(self):
        import xml.etree.ElementTree as ET
        import json
        from content import make_terrain
        from content.missions import make_mission
        stem = 'Cape'
        with open(os.path.join(MISSIONS, stem + '.json'), encoding='utf-8') as f:
            desc = json.load(f)
        ground = make_terrain.Ground(desc['land'])
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, '-m', 'content.missions.make_mission',
                            os.path.join(MISSIONS, stem + '.json'), out, '--scene-only'], check=True)
            scene = ET.parse(os.path.join(out, 'missions', stem + '.scn')).getroot()
        checked = {'ground': 0, 'checkpoint': 0}
        for node in scene.iter('node'):
            attrs = {a.get('name'): a.get('value') for a in node.iter() if a.get('name')}
            x, y, z = (float(v) for v in attrs['Position'].split(','))
            model = attrs.get('!ColladaFile', '')
            if model in make_mission.AFLOAT_MODELS:
                continue
            if attrs.get('!GameType') == 'StaticObject' or model in ('office_block.bdae', 'control_tower.bdae',
                                                                       'hangar_building.bdae', 'truck.bdae'):
                # The lowest ground under the model's footprint, its half-width by its
                # model and scale.
                sx, sy = (float(v) for v in attrs.get('Scale', '1,1,1').split(',')[:2])
                r = make_mission.GROUNDED_MODELS.get(model, make_mission.FOOTPRINT) * max(sx, sy)
                steps = (-r, -r / 2, 0, r / 2, r)
                lowest = min(ground(x + dx, y + dy) for dx in steps for dy in steps)
                # On the ground under it: neither floating nor sunk below its lowest point.
                self.assertAlmostEqual(z, lowest, delta=1.0, msg=attrs.get('Name'))
                self.assertLess(z, ground(x, y) + 1.0)
                checked['ground'] += 1
            if attrs.get('!TriggerType') == 'Checkpoint':
                self.assertGreaterEqual(z, ground.highest(x, y) + 1000, attrs.get('Name'))
                checked['checkpoint'] += 1
        self.assertGreater(checked['ground'], 0)
        self.assertGreater(checked['checkpoint'], 0)


class DrawnGround(unittest.TestCase):
    def test_heights_lie_on_the_four_triangles_of_the_finest_square(self):
        # One 16-step square (the 8-step lattice's 3 x 3 samples): corners 0 but
        # for 32 at (16, 0), its centre 8, its edge midpoints off the drawn mesh
        # (100: a height the terrain never draws there).
        import numpy as np
        from content import make_terrain
        g = make_terrain.Ground.__new__(make_terrain.Ground)
        g.coarse = np.array([[0, 100, 0], [100, 8, 100], [32, 100, 0]], dtype=float)
        g.zs = 1.0
        g.at = lambda x, y: (float(x), float(y))
        g.land = type('Land', (), {'h': np.zeros((17, 17))})()
        for (x, y), want in [((8, 8), 8.0),                # the centre
                             ((8, 0), 16.0),               # on the edge towards the high corner
                             ((16, 8), 16.0),              # the right edge's middle
                             ((12, 4), 0.5 * 32 + 0.5 * 8),  # bottom triangle, off the corner
                             ((14, 8), 0.25 * 8 + 0.75 * 16.0),   # right triangle
                             ((4, 8), 0.5 * 8),            # left triangle: corners 0
                             ((0, 16), 0.0)]:
            with self.subTest(point=(x, y)):
                self.assertAlmostEqual(g(x, y), want)
        # The highest it can be anywhere in the square: its highest corner.
        self.assertEqual(g.highest(2, 14), 32.0)


class Detail(unittest.TestCase):
    def test_the_detail_picture_wraps_and_is_mid_grey(self):
        import numpy
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, *TOOL, '--detail', out], check=True)
            img = Image.open(os.path.join(out, 'detail.png')).convert('L')
            w, h = img.size
            self.assertGreaterEqual(w, 128)
            px = img.load()
            mean = sum(px[x, y] for x in range(w) for y in range(h)) / (w * h)
            self.assertLess(abs(mean - 128), 8)
            # Seen from a height a repeat shrinks to a few pixels: blocks of an
            # eighth of it barely differ, or they read as the ground's tiles
            # (0.53 of the pixels' spread when coarse noise led).
            a = numpy.asarray(img, dtype=float)
            blocks = a[:h // 8 * 8, :w // 8 * 8].reshape(8, h // 8, 8, w // 8).mean(axis=(1, 3))
            self.assertLess(blocks.std(), 0.3 * a.std())
            # Across the wrap the steps are no larger than inside the picture.
            inside = sum(abs(px[x, y] - px[x + 1, y]) for x in range(w - 1) for y in range(h)) / ((w - 1) * h)
            across = sum(abs(px[w - 1, y] - px[0, y]) for y in range(h)) / h
            self.assertLess(across, inside * 1.6)


if __name__ == '__main__':
    unittest.main()


class Sky(unittest.TestCase):
    def test_the_dome_runs_from_its_low_sky_into_the_haze_with_no_brighter_band(self):
        # Every day mission's haze (pale desert, sea blue, dark jungle): from the low
        # sky down to the horizon each channel runs one way, from the low sky's
        # value to the haze's, and no row is brighter than both (a pale horizon
        # over a darker haze drew a glaring band between the sea and the sky).
        import glob
        import json
        import numpy
        from content.terrain.pictures import sky_rows
        hazes = set()
        for path in sorted(glob.glob(os.path.join(MISSIONS, '*.json'))):
            with open(path, encoding='utf-8') as f:
                sky = json.load(f)['sky']
            if 'haze' in sky and 'overhead' not in sky:  # a night sky is drawn its own way
                hazes.add(tuple(sky['haze']))
        self.assertGreater(len(hazes), 3)
        h = 128
        for haze in sorted(hazes):
            rows = sky_rows(4, h, haze).reshape(h, 4, 3)[:, 0].astype(float)
            low = rows[int(0.9 * h):]
            with self.subTest(haze=haze):
                numpy.testing.assert_allclose(low[-1], haze, atol=3.0)
                for c in range(3):
                    steps = numpy.diff(low[:, c])
                    self.assertTrue((steps >= -1.0).all() or (steps <= 1.0).all(), low[:, c])
                lum = low.mean(axis=1)
                self.assertLessEqual(lum.max(), max(lum[0], lum[-1]) + 1.0)
