#!/usr/bin/env python3
"""The pause screen's layout round the map the game draws in its window
(445, 47)-(748, 350): the zoom buttons drawn within their touch rectangles
(the game's, 90 x 60 from (400, 350) and (700, 350)) and off the map by a gap
(drawn from the map's bottom edge they read as covering it), and no other
picture of the screen over the map.

    pause_movie_test.py
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from content.menus import kit, pause_movie  # noqa: E402

WINDOW = (445, 47, 748, 350)
TOUCH = {'zoomOut': (400, 350, 490, 410), 'zoomIn': (700, 350, 790, 410)}
GAP = 8


def bounds(chars, cid, x=0, y=0):
    """The box (x0, y0, x1, y1) of character cid's first frame placed at (x, y),
    or None when it draws nothing there."""
    c = chars[cid]
    boxes = []
    if c['type'] == 'shape':
        for p in c.get('paths', []):
            if 'rect' in p:
                rx, ry, w, h = p['rect']
                boxes.append((x + rx, y + ry, x + rx + w, y + ry + h))
            elif 'polygon' in p:
                xs = [q[0] for q in p['polygon']]
                ys = [q[1] for q in p['polygon']]
                boxes.append((x + min(xs), y + min(ys), x + max(xs), y + max(ys)))
    elif c['type'] == 'edit_text':
        bx, by, w, h = c['bounds']
        boxes.append((x + bx, y + by, x + bx + w, y + by + h))
    elif c['type'] == 'sprite' and c['frames']:
        for p in c['frames'][0].get('place', []):
            if 'char' not in p:
                continue
            b = bounds(chars, p['char'], x + p.get('matrix', {}).get('x', 0), y + p.get('matrix', {}).get('y', 0))
            if b:
                boxes.append(b)
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class PauseScreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        movie = pause_movie.movie()
        cls.chars = {c['id']: c for c in movie['characters']}
        igm = next(p for p in movie['frames'][0]['place'] if p.get('name') == 'IGMenu')
        cls.children = {p.get('name') or 'depth %d' % p['depth']: p
                        for p in cls.chars[igm['char']]['frames'][0]['place']}

    def box(self, name):
        p = self.children[name]
        return bounds(self.chars, p['char'], p.get('matrix', {}).get('x', 0), p.get('matrix', {}).get('y', 0))

    def test_zoom_buttons_lie_in_their_touch_areas_clear_of_the_map(self):
        near = (WINDOW[0] - GAP, WINDOW[1] - GAP, WINDOW[2] + GAP, WINDOW[3] + GAP)
        for name, touch in TOUCH.items():
            with self.subTest(name):
                b = self.box(name)
                self.assertTrue(touch[0] <= b[0] and touch[1] <= b[1] and b[2] <= touch[2] and b[3] <= touch[3],
                                '%s drawn at %s, outside its touch area %s' % (name, b, touch))
                self.assertFalse(overlap(b, near),
                                 '%s drawn at %s, within %d px of the map %s' % (name, b, GAP, WINDOW))

    def test_nothing_but_the_maps_own_clip_is_drawn_over_the_map(self):
        for name, p in self.children.items():
            if name in ('panel', 'mcMinimap'):
                continue
            with self.subTest(name):
                b = self.box(name)
                self.assertFalse(b and overlap(b, WINDOW), '%s drawn at %s, over the map %s' % (name, b, WINDOW))


class ButtonsThatSendNothing(unittest.TestCase):
    def test_the_kit_refuses_one_unless_it_is_drawn_disabled(self):
        m = kit.Movie()
        with self.assertRaisesRegex(ValueError, 'Cockpit'):
            m.button('Cockpit', [])
        with self.assertRaises(ValueError):
            m.button('Cockpit', [], disabled_frame=True)
        dimmed = m.button('Cockpit', [], disabled=True)
        button = {c['id']: c for c in m.chars}[dimmed]
        self.assertEqual(len(button['frames']), 1)
        self.assertEqual(button['frames'][0]['actions'], ['stop'], 'no handler: it neither lights nor sends')


if __name__ == '__main__':
    unittest.main()
