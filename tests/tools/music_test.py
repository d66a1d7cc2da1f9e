#!/usr/bin/env python3
"""The game's built music, decoded by sox: each track of the music table at its length
(the three loops 45 s or more, the four jingles 4-10 s), at an RMS near -15 dBFS with
its peak at -1 dBFS or under; each loop seamless where its end runs into its start (no
dip of loudness by the seam, no sample step beyond the track's own: the sound files'
criterion, tools/sound_figures.py); each
jingle ends faded to silence. With --figures prints those figures instead.
The score reader refuses what would play wrong (a bar of the wrong length, a tempo
whose beat falls between samples).

    music_test.py MUSIC_FOLDER [--figures]
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

RATE = 22050
LOOPS = ('m_title', 'm_briefing', 'm_lobby')
JINGLES = ('m_mission_completed', 'm_mission_failed', 'm_multiplayer_win', 'm_multiplayer_lose')
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
# The figures (decoding by sox as far as the fact chunk, windows, the seam's one
# criterion) are the sound files' (tools/sound_figures.py).
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import sound_figures  # noqa: E402

# The tool, a module of the content package (PYTHONPATH holds tools/).
TOOL = ['-m', 'content.music.make_music']
FOLDER = None


def db(x):
    return sound_figures.dbfs(x)


def figures(name, x):
    f = sound_figures.figures(x, RATE)
    out = {'seconds': f['length'], 'rms_db': f['rms_db'], 'peak_db': f['peak_db']}
    if name in LOOPS:
        s = sound_figures.seam(x, RATE)
        out.update({'seam_dip_db': s['dip_db'], 'seam_step': s['step'], 'usual_step': s['usual_step']})
    else:
        out['last_100ms_db'] = db(np.sqrt(np.mean(x[-int(0.1 * RATE):] ** 2)))
        out['last_1s_db'] = db(np.sqrt(np.mean(x[-RATE:] ** 2)))
    return out


class BuiltMusic(unittest.TestCase):
    tracks = {}

    @classmethod
    def setUpClass(cls):
        for name in LOOPS + JINGLES:
            path = os.path.join(FOLDER, name + '.msadpcm')
            if os.path.exists(path):
                cls.tracks[name] = sound_figures.read(path)

    def test_every_track_is_built(self):
        for name in LOOPS + JINGLES:
            self.assertIn(name, self.tracks, f'{name}.msadpcm missing from {FOLDER}')

    def test_lengths_and_levels(self):
        for name, x in self.tracks.items():
            with self.subTest(track=name):
                f = figures(name, x)
                if name in LOOPS:
                    self.assertGreaterEqual(f['seconds'], 45.0)
                else:
                    self.assertTrue(4.0 <= f['seconds'] <= 10.0, f['seconds'])
                self.assertTrue(-18.0 <= f['rms_db'] <= -12.0, f['rms_db'])
                self.assertLessEqual(f['peak_db'], -1.0)

    def test_loops_are_seamless(self):
        for name in LOOPS:
            if name not in self.tracks:
                continue
            with self.subTest(track=name):
                self.assertEqual(sound_figures.seam_faults(self.tracks[name], RATE), [])

    def test_jingles_fade_to_silence(self):
        for name in JINGLES:
            if name not in self.tracks:
                continue
            with self.subTest(track=name):
                x = self.tracks[name]
                tail = x[-int(0.1 * RATE):]
                self.assertLess(db(np.sqrt(np.mean(tail ** 2))), -60.0)
                self.assertLess(db(np.max(np.abs(tail))), -50.0)
                # Faded, not stopped: the last second is well under the jingle's loudest.
                loudest = sound_figures.window_rms(x, RATE, 0.25).max()
                # (windows down at the encoding's noise floor aside)
                last = sound_figures.window_rms(x[-RATE:], RATE, 0.25)
                audible = last[last > 10 ** (-60 / 20)]
                self.assertTrue(np.all(np.diff(audible) <= 0), last)
                self.assertLess(last[0], 0.5 * loudest)


class SeamCheck(unittest.TestCase):
    """The seam's criterion tells a seamless loop of music from a clicking or gapped
    one: a chord of whole cycles looped, then the same with its last 30 ms silent or a
    cycle cut short."""

    def test_cases(self):
        t = np.arange(2 * RATE) / RATE
        # 2 s hold whole cycles of 110, 220 and 330 Hz.
        chord = 0.2 * (np.sin(2 * np.pi * 110 * t) + 0.5 * np.sin(2 * np.pi * 220 * t) + 0.3 * np.sin(2 * np.pi * 330 * t))
        gap = chord.copy()
        gap[-int(0.03 * RATE):] = 0
        for what, x, fault in [('whole cycles', chord, None), ('a gap at the end', gap, 'dips'),
                               ('a cycle cut short', chord[:-37], 'steps')]:
            with self.subTest(case=what):
                found = sound_figures.seam_faults(x, RATE)
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(fault in line for line in found), found)


class ScoreRefusals(unittest.TestCase):
    """Scores that would play out of time are refused with the line at fault."""
    HEAD = 'tempo 150\nmeter 4\nform loop\nplay a\npart lead 62\npart drums drums\n' \
           'groove g\n  kick x...x...x...x...\n'

    def run_tool(self, text):
        with tempfile.TemporaryDirectory() as work:
            score = os.path.join(work, 't.score')
            with open(score, 'w') as f:
                f.write(text)
            done = subprocess.run([sys.executable, *TOOL, score, os.path.join(work, 'out.msadpcm')],
                                  capture_output=True, text=True)
            return done.returncode, done.stderr, os.path.exists(os.path.join(work, 'out.msadpcm'))

    def test_refusals(self):
        cases = [
            ('a bar one beat short', self.HEAD + 'section a 1\n  lead | C4:1 D4 E4 |\n', 't.score:10'),
            ('a bar too long', self.HEAD + 'section a 1\n  lead | C4:2 D4 E4 |\n', 'lasts 6'),
            ('fewer bars than the section', self.HEAD + 'section a 2\n  lead | C4:4 |\n', '1 bars'),
            ('a chord bar too long', self.HEAD + 'section a 1\n  chords | C:3 G:2 |\n  lead pad\n', 'lasts 5'),
            ('an unknown chord', self.HEAD + 'section a 1\n  chords | Cxyz |\n  lead pad\n', 'no chord'),
            ('an unknown groove', self.HEAD + 'section a 1\n  drums g nope\n', 'no groove'),
            ('a loop off the renderer\'s blocks', self.HEAD + 'section a 1\n  lead | C4:4 |\n', 'not a multiple of 28224'),
            ('a beat between samples', self.HEAD.replace('tempo 150', 'tempo 140') + 'section a 1\n  lead | C4:4 |\n',
             'not a whole number'),
        ]
        for what, text, message in cases:
            with self.subTest(case=what):
                code, err, written = self.run_tool(text)
                self.assertEqual(code, 1, err)
                self.assertIn(message, err)
                self.assertFalse(written)


def main():
    global FOLDER
    args = [a for a in sys.argv[1:] if a != '--figures']
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    FOLDER = args[0]
    if '--figures' in sys.argv:
        for name in LOOPS + JINGLES:
            path = os.path.join(FOLDER, name + '.msadpcm')
            f = figures(name, sound_figures.read(path))
            print(name, ' '.join(f'{k}={v:.4g}' for k, v in f.items()))
        return 0
    program = unittest.main(argv=[sys.argv[0]], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
