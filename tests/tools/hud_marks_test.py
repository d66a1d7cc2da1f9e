#!/usr/bin/env python3
"""The HUD's marks stand out from the brightest ground and sky: the targeting
marks' icons and arrows (the built textures, read back by Pillow, tinted as the
game tints them) and the aim (its shapes in the HUD movie's description, drawn
by Pillow), each laid over cream sand, a pale haze and white. Along the edge of
each mark's ink (its pixels just outside) the picture is far darker than the
ground, and the ink far lighter than that edge: a mark without a dark rim
melts into a bright ground (the pale green aim over mission 3's desert).

    hud_marks_test.py BUILT_EFFECTS_DIR
"""
import os
import sys
import unittest

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from content.movies import hud_movie  # noqa: E402

FOLDER = None
# The brightest grounds a mark is drawn over: the desert as the haze leaves it,
# the hazy sky at the horizon, and white.
GROUNDS = {'cream sand': (236, 224, 188), 'pale haze': (226, 234, 240), 'white': (255, 255, 255)}
# The game's tints of the marks (GameDesign.h).
TINTS = {'green': (50, 200, 0), 'yellow': (255, 255, 0), 'red': (255, 0, 0)}
# The marks' cells: (file, left, top, width, height).
MARKS = [('units_icons.tga', 32 * k, 0, 32, 32) for k in range(8)] + [('units_icons.tga', 0, 96, 32, 32)] + \
        [('units_icons2.tga', 32 * (k % 4), 32 * (k // 4), 32, 32) for k in range(16)] + \
        [(name, 0, 0, 32, 32) for name in ('lockArrow.tga', 'allyArrow.tga', 'missileArrow.tga')]
# Contrast ratios (relative luminance): each pixel of the edge against the
# ground, the mean colour of the ink's core (what it covers whole) against the
# edge's. 3 to 1 is what a graphic
# needs to be made out.
EDGE_RATIO = 3.0
INK_RATIO = 3.0


def luminance(rgb):
    def linear(c):
        v = c / 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb[:3]
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def edge_of(ink):
    """The pixels just outside the ink (a set of (x, y)): those with an ink neighbour."""
    edge = set()
    for (x, y) in ink:
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n not in ink:
                edge.add(n)
    return edge


class Marks(unittest.TestCase):
    def check(self, what, ink, core, colour_at, ground):
        """ink: the mark's pixels (a set of (x, y)); core: those it covers
        whole; colour_at: the picture's colour at a pixel."""
        self.assertTrue(core, '%s draws nothing' % what)
        edge = edge_of(ink)
        worst_edge = min(ratio(colour_at(p), ground) for p in edge)
        self.assertGreaterEqual(worst_edge, EDGE_RATIO, '%s: an edge pixel stands %.2f to 1 from the ground'
                                % (what, worst_edge))
        mean = lambda pixels: tuple(sum(colour_at(p)[k] for p in pixels) / len(pixels) for k in range(3))  # noqa: E731
        ink_ratio = ratio(mean(core), mean(edge))
        self.assertGreaterEqual(ink_ratio, INK_RATIO, '%s: the ink stands %.2f to 1 from its edge' % (what, ink_ratio))

    def test_the_target_marks_keep_a_dark_edge_over_bright_ground(self):
        images = {}
        for name, left, top, w, h in MARKS:
            if name not in images:
                images[name] = Image.open(os.path.join(FOLDER, name)).convert('RGBA')
            px = images[name].load()
            cell = {(x, y): px[left + x, top + y] for x in range(w) for y in range(h)}
            ink = {p for p, c in cell.items() if c[3] >= 128 and min(c[:3]) >= 128}
            core = {p for p, c in cell.items() if c[3] >= 240 and min(c[:3]) >= 240}
            if not ink:
                continue  # a cell no mark uses
            for tint_name, tint in TINTS.items():
                for ground_name, ground in GROUNDS.items():
                    def colour_at(p, tint=tint, ground=ground):
                        c = cell.get(p, (0, 0, 0, 0))
                        a = c[3] / 255.0
                        return tuple(round(c[k] * tint[k] / 255.0 * a + ground[k] * (1 - a)) for k in range(3))
                    with self.subTest(mark='%s at %d,%d' % (name, left, top), tint=tint_name, ground=ground_name):
                        self.check('%s at %d,%d' % (name, left, top), ink, core, colour_at, ground)

    def test_the_aim_keeps_a_dark_edge_over_bright_ground(self):
        movie = hud_movie.hud()
        chars = {c['id']: c for c in movie['characters']}
        aims = [p['char'] for c in chars.values() if c['type'] == 'sprite'
                for f in c['frames'] for p in f.get('place', []) if p.get('name') == 'aim']
        self.assertTrue(aims, 'the HUD has an aim')
        shapes = [chars[p['char']] for p in sorted(chars[aims[0]]['frames'][0]['place'], key=lambda p: p['depth'])]
        for ground_name, ground in GROUNDS.items():
            with self.subTest(ground=ground_name):
                # Drawn at 4 times the size, then brought down: smooth edges as the player draws them.
                scale, box = 4, (340, 207, 406, 273)
                size = ((box[2] - box[0]) * scale, (box[3] - box[1]) * scale)
                picture = Image.new('RGB', size, ground)
                for k, shape in enumerate(shapes):
                    layer = Image.new('RGBA', size, (0, 0, 0, 0))
                    draw = ImageDraw.Draw(layer)
                    line = shape['lines'][0]
                    colour = line['color'].lstrip('#')
                    rgba = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)) + \
                        ((int(colour[6:8], 16),) if len(colour) == 8 else (255,))
                    width = round(line['width'] * scale)
                    at = lambda x, y: ((x - box[0]) * scale, (y - box[1]) * scale)  # noqa: E731
                    for path in shape['paths']:
                        if 'circle' in path:
                            cx, cy, r = path['circle']
                            x0, y0 = at(cx - r, cy - r)
                            x1, y1 = at(cx + r, cy + r)
                            draw.ellipse((x0 - width / 2, y0 - width / 2, x1 + width / 2, y1 + width / 2),
                                         outline=rgba, width=width)
                        else:
                            words = path['d'].replace('M', ' M ').replace('L', ' L ').split()
                            points, segments = [], []
                            i = 0
                            while i < len(words):
                                if words[i] == 'M' and points:
                                    segments.append(points)
                                    points = []
                                points.append(at(float(words[i + 1]), float(words[i + 2])))
                                i += 3
                            segments.append(points)
                            for s in segments:
                                draw.line(s, fill=rgba, width=width, joint='curve')
                                for (x, y) in (s[0], s[-1]):  # round caps, as the player draws them
                                    draw.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2),
                                                 fill=rgba)
                    picture.paste(layer, (0, 0), layer)
                    if k == len(shapes) - 1:
                        top = layer.resize((size[0] // scale, size[1] // scale), Image.BOX)
                picture = picture.resize((size[0] // scale, size[1] // scale), Image.BOX)
                tp, pp = top.load(), picture.load()
                w, h = picture.size
                ink = {(x, y) for x in range(w) for y in range(h) if tp[x, y][3] >= 128}
                core = {(x, y) for x in range(w) for y in range(h) if tp[x, y][3] >= 240}
                self.check('the aim', ink, core, lambda p: pp[p] if 0 <= p[0] < w and 0 <= p[1] < h else ground, ground)


if __name__ == '__main__':
    FOLDER = sys.argv.pop(1)
    unittest.main()
