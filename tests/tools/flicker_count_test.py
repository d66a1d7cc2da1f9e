#!/usr/bin/python3
"""Checks tools/flicker_count.py on pictures ImageMagick draws: a fine checker that
shifts by a pixel and back flickers everywhere, a bar wider than its steps that moves
steadily across does not flicker, nor does a picture that only brightens; and the played script is cut at
its screenshot, which becomes a run of screenshots every 30 ms for 8 s before a quit."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools'))
import flicker_count  # noqa: E402

SIZE = '64x48'


def convert(*args):
    subprocess.run(['convert'] + list(args), check=True)


class Flicker(unittest.TestCase):
    def count(self, draws):
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for i, draw in enumerate(draws):
                path = os.path.join(tmp, 'f%02d.png' % i)
                convert(*draw, path)
                paths.append(path)
            return flicker_count.flicker(paths, 24.0)

    def test_what_flickers(self):
        checker = ['-size', SIZE, 'pattern:gray50']
        shifted = checker + ['-roll', '+1+0']
        bar = lambda x: ['-size', SIZE, 'xc:black', '-fill', 'white', '-draw', 'rectangle %d,0 %d,47' % (x, x + 19)]
        cases = [
            ('a fine checker shifted and back', [checker, shifted, checker, shifted], 1.0),
            ('a bar moving steadily across', [bar(x) for x in (0, 6, 12, 18, 24)], 0.0),
            ('a picture only brightening', [['-size', SIZE, 'xc:grey%d' % g] for g in (10, 40, 70, 90)], 0.0),
        ]
        for name, draws, share in cases:
            with self.subTest(name):
                pictures, total, mean, ever = self.count(draws)
                self.assertEqual(pictures, len(draws))
                self.assertAlmostEqual(ever, share, places=2)
                self.assertEqual(total > 0, share > 0)

    def test_the_script_is_cut_at_its_screenshot(self):
        script = ('# profile-at: 7\nwait stage 1 3000\n100 pilot on\n1000 screenshot chase.png\n'
                  '17000 screenshot dogfight.png\n17300 screenshot flares.png\n36000 pilot off\n')
        lines = flicker_count.cut_script(script, 'dogfight.png', 8.0, 30).splitlines()
        self.assertEqual(lines[:4], script.splitlines()[:4])
        shots = [line for line in lines[4:] if 'screenshot' in line]
        self.assertEqual(shots[0], '17000 screenshot flicker-00000.png')
        self.assertEqual(shots[-1], '25010 screenshot flicker-00267.png')
        self.assertEqual(len(shots), 268)
        self.assertEqual(lines[-1], '25110 quit')
        self.assertNotIn('flares.png', '\n'.join(lines))


if __name__ == '__main__':
    unittest.main()
