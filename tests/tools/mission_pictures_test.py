#!/usr/bin/env python3
"""The missions' pictures and briefing maps (tools/content/menus/mission_pictures.py):
every mission of the game's table finds its land and has marks to show; the
area round the marks holds them all inside the land; and on a plain land each
mark is drawn where its unit stands (rows along world x, columns along world y,
as on the pause map), read back with Pillow."""
import os
import tempfile
import unittest

import numpy as np
from PIL import Image

from content.menus import mission_pictures as mp  # the package: PYTHONPATH holds tools/

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')

MISSIONS = os.path.join(ROOT, 'tools', 'content', 'missions')
DESIGN = os.path.join(ROOT, 'sources', 'game', 'Game_Design', 'GameDesign.h')


class PlainGround:
    """A land of span samples, one world unit of 1000 a sample, sample 0 at world 0,
    all one grey."""
    span = 100

    class land:
        @staticmethod
        def colour(gx, gy):
            return np.full(gx.shape + (3,), 128, np.uint8)

    def at(self, x, y):
        return x / 1000.0, y / 1000.0


class MissionPicturesTest(unittest.TestCase):
    def test_every_mission_finds_its_land_and_has_marks(self):
        table = mp.missions(DESIGN)
        self.assertEqual(len(table), 14)
        for scene, haze in table:
            with self.subTest(scene=scene):
                desc = mp.read_json(os.path.join(MISSIONS, scene + '.json'))
                self.assertIn('make', mp.land_of(desc, MISSIONS))
                units, route = mp.marks(desc)
                self.assertTrue([u for u in units if u[0] != 'ally'], 'no enemy to mark')
                self.assertTrue(route, 'no checkpoint: no base or route')
                self.assertEqual(len(haze), 3)

    def test_the_area_holds_its_points_inside_the_land(self):
        g = PlainGround()
        cases = [
            ('spread', [(10000, 20000), (40000, 70000)], 1.0),
            ('one point', [(50000, 50000)], 1.0),
            ('at a corner', [(0, 0), (5000, 3000)], 1.0),
            ('at the far corner, wide', [(99000, 99000), (95000, 90000)], 360 / 203),
            ('across the land, wide', [(0, 0), (100000, 100000)], 360 / 203),
        ]
        for name, points, aspect in cases:
            with self.subTest(name):
                x0, y0, w, h = mp.area(g, points, aspect)
                self.assertAlmostEqual(w / h, aspect, places=6)
                self.assertGreaterEqual(x0, 0)
                self.assertGreaterEqual(y0, 0)
                self.assertLessEqual(x0 + h, g.span + 1e-9)
                self.assertLessEqual(y0 + w, g.span + 1e-9)
                if name != 'across the land, wide':  # wider than tall: cut to the land's height
                    for x, y in points:
                        sx, sy = g.at(x, y)
                        self.assertTrue(x0 <= sx <= x0 + h and y0 <= sy <= y0 + w, (sx, sy))

    def test_marks_are_drawn_where_their_units_stand(self):
        # A tank far along world x (low on the map), a ship far along world y
        # (right on the map), an ally in between, and two checkpoints.
        desc = {'nodes': [
            {'node': 'tank', 'at': [80000, 20000, 0], 'unit': {'side': 'Enemy', 'type': 4}},
            {'node': 'ship', 'at': [20000, 80000, 0], 'unit': {'side': 'Enemy', 'type': 8}},
            {'node': 'town', 'at': [50000, 50000, 0], 'unit': {'side': 'Ally', 'type': 16}},
            {'node': 'cp1', 'at': [20000, 20000, 0], 'trigger': {'kind': 'Checkpoint', 'stage': 1}},
            {'node': 'cp0', 'at': [30000, 30000, 0], 'trigger': {'kind': 'Checkpoint', 'stage': 0}},
        ]}
        g = PlainGround()
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'map.png')
            mp.draw_map(g, desc, path)
            img = Image.open(path).convert('RGB')
        self.assertEqual(img.size, (mp.MAP, mp.MAP))
        box = mp.area(g, [(80000, 20000), (20000, 80000), (50000, 50000), (20000, 20000), (30000, 30000)])

        def pixel(x, y):
            px, py = mp.to_pixel(g, box, mp.MAP, mp.MAP, x, y)
            return img.getpixel((int(px), int(py)))

        self.assertEqual(pixel(80000, 20000), mp.RED, 'the tank')
        self.assertEqual(pixel(20000, 80000), mp.RED, 'the ship')
        self.assertEqual(pixel(30000, 30000), mp.WHITE, 'the base: the first stage\'s checkpoint')
        # The tank lies low and left, the ship high and right.
        tx, ty = mp.to_pixel(g, box, mp.MAP, mp.MAP, 80000, 20000)
        sx, sy = mp.to_pixel(g, box, mp.MAP, mp.MAP, 20000, 80000)
        self.assertGreater(ty, sy)
        self.assertLess(tx, sx)
        # The ally's ring: blue round its place, the land's grey inside.
        ax, ay = mp.to_pixel(g, box, mp.MAP, mp.MAP, 50000, 50000)
        ring = [img.getpixel((int(ax) + dx, int(ay) + dy)) for dx, dy in ((5, 0), (-5, 0), (0, 5), (0, -5))]
        self.assertIn(mp.BLUE, ring)
        self.assertEqual(img.getpixel((int(ax), int(ay))), (96, 96, 96), 'the land, darkened, inside the ring')


if __name__ == '__main__':
    unittest.main()
