#!/usr/bin/python3
"""Checks tools/content/models/make_units.py against what reads its models: the
cinematics tool's table of their sizes, and each mission's ground targets and
ships as a player meets them (large enough on screen at a range the HUD's
label gives, ships afloat at their waterline)."""
import json
import math
import os
import re
import sys
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(SOURCE, 'tools', 'content', 'models')
MISSIONS = os.path.join(SOURCE, 'tools', 'content', 'missions')
sys.path.insert(0, os.path.join(SOURCE, 'tools'))
from content.missions import make_mission  # noqa: E402  (the package under tools/)
from content.models import geometry, make_cinematics, make_units  # noqa: E402

# The game's unit types whose kind is a ground target (UnitController's table:
# kinds 1 to 3), and the range (world units, a hundredth of the HUD's metres)
# at which a target must already be 8 pixels across.
GROUND_TYPES = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 18}
SIGHT = 35000.0
SIGHT_PIXELS = 8.0


def extents(name):
    """A model's width, length and height in world units (the game's axes: X
    across, Y along the nose, Z up), at its description's scale."""
    parts, desc = make_units.made(name)
    scale = float(re.search(r'scale ([\d.]+)', desc).group(1))
    points = [p for mesh, _ in parts for p in mesh.v]
    x, y, z = (max(p[i] for p in points) - min(p[i] for p in points) for i in range(3))
    return (x * scale, z * scale, y * scale)


def missions():
    for name in sorted(os.listdir(MISSIONS)):
        if name.endswith('.json'):
            with open(os.path.join(MISSIONS, name), encoding='utf-8') as f:
                yield name, json.load(f)


class Sizes(unittest.TestCase):
    def test_the_cinematics_measure_the_models_as_they_are_made(self):
        # The cinematics check frames its subjects by these sizes: a model grown
        # or shrunk without them is framed wrong (or passes while a speck).
        # (The helicopter's is its cabin's width: its rotor's disc is a thin line.)
        made = [n for n in make_cinematics.MODEL_EXTENTS if n[:-5] in make_units.MODELS and n != 'helicopter.bdae']
        self.assertIn('tu16_Badger.bdae', made)
        for name in made:
            with self.subTest(name):
                for table, model in zip(make_cinematics.MODEL_EXTENTS[name], extents(name[:-5])):
                    self.assertAlmostEqual(table, model, delta=0.03 * model)

    def test_every_ground_target_reads_at_the_range_its_label_gives(self):
        # Seen from any side a target shows at least the mean of its two longest
        # extents (the cinematics' measure); at SIGHT that must be 8 pixels.
        for mission, desc in missions():
            for node in desc['nodes']:
                unit = node.get('unit')
                if not unit or not (unit['type'] in GROUND_TYPES or unit['model'] in make_mission.SHIP_MODELS):
                    continue
                with self.subTest(mission=mission, unit=node['node']):
                    scale = node.get('scale', [1, 1, 1])
                    size = sorted((e * s for e, s in zip(extents(unit['model'][:-5]), scale)), reverse=True)
                    pixels = make_cinematics.PIXELS_PER_UNIT_AT_1 * math.sqrt(size[0] * size[1]) / SIGHT
                    self.assertGreaterEqual(pixels, SIGHT_PIXELS)


def hull_contains(hull, p, slack=1e-6):
    """Whether the (z, y) point lies inside the convex polygon (either winding)."""
    signs = set()
    for a, b in zip(hull, hull[1:] + hull[:1]):
        c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
        if abs(c) > slack:
            signs.add(c > 0)
    return len(signs) <= 1


class RunningGear(unittest.TestCase):
    """The tracked vehicles as a player sees them close: tracks that wrap their
    wheels on the ground and a mudguard joining them to the hull (the fault: slab
    tracks standing apart from the hull)."""

    def test_tracks_wrap_their_wheels_and_meet_the_hull(self):
        for name in ('tank', 'tank_desert', 'sam_launcher'):
            mesh = make_units.made(name)[0][0][0]
            faces = [(mat, [mesh.v[c[0] - 1] for c in corners]) for mat, corners in mesh.faces]
            for sx in (-1, 1):
                with self.subTest(name=name, side=sx):
                    track = [p for mat, f in faces if mat == 'track' for p in f if p[0] * sx > 0]
                    inner = min(abs(p[0]) for p in track)
                    outer = max(abs(p[0]) for p in track)
                    self.assertAlmostEqual(min(p[1] for p in track), 0.0, delta=0.01, msg='off the ground')
                    # Every wheel, roller and sprocket between the track's edges lies
                    # inside its loop, seen from the side.
                    loop = [(p[2], p[1]) for p in track]
                    hull = geometry.convex_hull(loop)
                    top = max(p[1] for p in track)
                    gear = [p for mat, f in faces if mat in ('wheel', 'metal') for p in f
                            if inner + 0.01 < abs(p[0]) < outer - 0.01 and p[0] * sx > 0 and p[1] < top]
                    self.assertGreater(len(gear), 100, 'no wheels inside the track')
                    outside = [p for p in gear if not hull_contains(hull, (p[2], p[1]), 1e-4)]
                    self.assertEqual(outside[:3], [])
                    # A horizontal face of the hull's paint spans from inboard of the
                    # track to past its outer edge, just over the track's top run.
                    guard = [f for mat, f in faces if mat not in ('track', 'wheel', 'metal')
                             and max(abs(p[1] - f[0][1]) for p in f) < 1e-6 and top <= f[0][1] < top + 0.25
                             and min(p[0] * sx for p in f) <= inner and max(p[0] * sx for p in f) >= outer]
                    self.assertTrue(guard, 'no mudguard joins the track to the hull')


class Afloat(unittest.TestCase):
    def test_a_ship_floats_at_its_waterline_in_every_mission(self):
        # The frigate's waterline lies WATERLINE under its origin, at its scale;
        # a mission's ship sunk under the sea's surface (or flying over it) shows
        # only as a marker.
        scale = 40.0
        for mission, desc in missions():
            sea = make_mission.make_terrain.SEA * float(desc['land'].get(
                'terrain_scale', make_mission.make_terrain.STEP)) * float(desc['land']['vertical_scale'])
            for node in desc['nodes']:
                if node.get('unit', {}).get('model') in make_mission.SHIP_MODELS:
                    with self.subTest(mission=mission, ship=node['node']):
                        waterline = float(node['at'][2]) + make_units.WATERLINE * scale
                        self.assertLess(abs(waterline - sea), 0.5 * scale, 'the sea at %g' % sea)


class Downtowns(unittest.TestCase):
    def test_the_fights_in_a_city_stand_among_its_towers(self):
        # Where a city mission fights (Chicago's ground forces "between the
        # towers", Washington's buildings the strike missiles seek) buildings of
        # 100 m and more (4000 units) stand round each target within 750 m, among
        # buildings of several heights: a few towers far apart left a flat street
        # grid under the player.
        cities = {'Chicago.json': ('streets', 6), 'washington.json': ('city', 10)}
        heights = {}
        for mission, desc in missions():
            if mission not in cities:
                continue
            wave, least = cities[mission]
            buildings = []
            for n in desc['nodes']:
                if 'static' in n:
                    model = n['static']['model'][:-5]
                    if model not in heights:
                        heights[model] = extents(model)[2]
                    buildings.append((n['at'][0], n['at'][1], heights[model] * float(n.get('scale', (1,))[0])))
            targets = [n for n in desc['nodes'] if n.get('unit', {}).get('wave') == wave and make_mission.on_ground(n)]
            self.assertTrue(targets, mission)
            for t in targets:
                x, y = t['at'][:2]
                near = [h for bx, by, h in buildings if math.hypot(bx - x, by - y) < 30000]
                with self.subTest(mission=mission, target=t['node']):
                    self.assertGreaterEqual(sum(1 for h in near if h >= 4000), least)
                    self.assertGreaterEqual(len({round(h / 400) for h in near}), 3)


if __name__ == '__main__':
    unittest.main()
