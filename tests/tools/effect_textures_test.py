#!/usr/bin/env python3
"""The built effect textures, read back by Pillow: every sprite picture (what the
game draws on a billboard or a square turned to the camera, and the sun's glint
on the sea) shows nothing on its
border, so no sprite shows the edge of its square, and shows something inside.
A picture with alpha is drawn blended by it (its border's alpha must be 0); one
without is drawn additively (its border's colour must be black).

    effect_textures_test.py BUILT_EFFECTS_DIR
"""
import os
import sys
import unittest

from PIL import Image

SPRITES = ['smoke1.tga', 'smoke2.tga', 'Flare_1.tga', 'Flare_3.tga', 'shineFlare.tga', 'afterburner.tga',
           'afterburnerInit.tga', 'cloud.tga', 'cloud2.tga', 'blast.png', 'blastSmoke.png', 'flareBall.png',
           'spray.png', 'splashRing.png', 'reflexSun.tga']
FOLDER = None


def shown(pixel, alpha):
    """How much a pixel shows, 0 to 255: its alpha, or its brightest channel."""
    return pixel[3] if alpha else max(pixel[:3])


class SpriteBorders(unittest.TestCase):
    def test_every_sprite_fades_to_nothing_at_its_border(self):
        for name in SPRITES:
            with self.subTest(name=name):
                image = Image.open(os.path.join(FOLDER, name))
                alpha = 'A' in image.getbands()
                image = image.convert('RGBA')
                w, h = image.size
                px = image.load()
                ring = [(x, y) for x in range(w) for y in range(h) if min(x, y, w - 1 - x, h - 1 - y) < 2]
                border = max(shown(px[p], alpha) for p in ring)
                inside = max(shown(px[x, y], alpha) for x in range(w) for y in range(h))
                self.assertLessEqual(border, 1, '%s shows %d on its border' % (name, border))
                self.assertGreater(inside, 100, '%s shows nothing' % name)


if __name__ == '__main__':
    FOLDER = sys.argv.pop(1)
    unittest.main()
