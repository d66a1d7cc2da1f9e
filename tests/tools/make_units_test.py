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
from content.missions import make_mission  # noqa: E402  (the package: PYTHONPATH holds tools/)
from content.models import make_cinematics, make_units  # noqa: E402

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


if __name__ == '__main__':
    unittest.main()
