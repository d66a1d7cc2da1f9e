#!/usr/bin/env python3
"""The game's built music, decoded by sox: each track of the music table at its length
(the three loops 45 s or more, the four jingles 4-10 s), at an RMS near -20 dBFS with
its peak at -1 dBFS or under; each loop seamless where its end runs into its start (no
dip of loudness in 20 ms windows by the seam deeper than the music makes, no sample
step beyond the track's own); each
jingle ends faded to silence. With --figures prints those figures instead.
The score reader refuses what would play wrong (a bar of the wrong length, a tempo
whose beat falls between samples).

    music_test.py MUSIC_FOLDER [--figures]
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np

RATE = 22050
LOOPS = ('m_title', 'm_briefing', 'm_lobby')
JINGLES = ('m_mission_completed', 'm_mission_failed', 'm_multiplayer_win', 'm_multiplayer_lose')
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
# The tool, a module of the content package (PYTHONPATH holds tools/).
TOOL = ['-m', 'content.music.make_music']
FOLDER = None


def fact_samples(path):
    """The sample count the file's fact chunk states (what the game plays)."""
    with open(path, 'rb') as f:
        data = f.read()
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        if chunk == b'fact':
            return struct.unpack('<I', data[at + 8:at + 12])[0]
        at += 8 + size + (size & 1)
    return None


def decode(path):
    """The track's samples as floats in [-1, 1), decoded by sox, cut to the fact count
    (sox also returns the last block's padding)."""
    raw = subprocess.run(['sox', '-t', 'wav', path, '-t', 'raw', '-e', 'signed', '-b', '16', '-c', '1',
                          '-r', str(RATE), '-'], check=True, capture_output=True).stdout
    samples = np.frombuffer(raw, dtype='<i2').astype(np.float64) / 32768.0
    count = fact_samples(path)
    return samples[:count] if count is not None else samples


def db(x):
    return 20 * np.log10(max(x, 1e-12))


def window_rms(x, size):
    n = len(x) // size
    return np.sqrt(np.mean(x[:n * size].reshape(n, size) ** 2, axis=1))


def dip(rms, at, near=10, around=200):
    """The quietest of the windows within `near` of window `at` over the median of those
    within `around` (indices wrap, as the loop does)."""
    n = len(rms)
    close = rms[np.arange(at - near, at + near + 1) % n]
    wide = rms[np.arange(at - around, at + around + 1) % n]
    return float(close.min() / max(np.median(wide), 1e-12))


def seam_figures(x):
    """The seam where the loop's end runs into its start: the sample step there against
    the track's 99.9th percentile of steps; the dip of loudness there (the quietest 20 ms
    window, every 5 ms, within 50 ms of the seam over the median window of the second
    around it) against the same dip measured every quarter second through the track."""
    steps = np.abs(np.diff(x))
    w, hop = int(0.02 * RATE), int(0.005 * RATE)
    # Window k covers the samples from k * hop - w / 2 on, around the loop: window 0
    # is centred on the seam.
    wrapped = np.concatenate([x[-(w // 2):], x, x[:w]])
    count = len(x) // hop
    rms = np.array([np.sqrt(np.mean(wrapped[k * hop:k * hop + w] ** 2)) for k in range(count)])
    elsewhere = [dip(rms, k) for k in range(50, count - 50, 50)]
    return {'seam_step': abs(x[0] - x[-1]), 'step_p999': float(np.percentile(steps, 99.9)),
            'step_max': float(steps.max()), 'seam_dip': dip(rms, 0),
            'dip_p5': float(np.percentile(elsewhere, 5)) if elsewhere else 0.0}


def seamless(f):
    """No click (a step at the seam such as the music itself hardly ever makes) and no
    gap or fade (a dip deeper than half the music around it, unless the music dips as
    deep in its own course)."""
    return f['seam_step'] <= f['step_p999'] and f['seam_dip'] >= min(0.5, f['dip_p5'])


def figures(name, x):
    out = {'seconds': len(x) / RATE, 'rms_db': db(np.sqrt(np.mean(x ** 2))), 'peak_db': db(np.max(np.abs(x)))}
    if name in LOOPS:
        out.update(seam_figures(x))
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
                cls.tracks[name] = decode(path)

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
                self.assertTrue(-23.0 <= f['rms_db'] <= -17.0, f['rms_db'])
                self.assertLessEqual(f['peak_db'], -1.0)

    def test_loops_are_seamless(self):
        for name in LOOPS:
            if name not in self.tracks:
                continue
            with self.subTest(track=name):
                f = seam_figures(self.tracks[name])
                self.assertTrue(seamless(f), f)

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
                loudest = window_rms(x, int(0.25 * RATE)).max()
                # (windows down at the encoding's noise floor aside)
                last = window_rms(x[-RATE:], int(0.25 * RATE))
                audible = last[last > 10 ** (-60 / 20)]
                self.assertTrue(np.all(np.diff(audible) <= 0), last)
                self.assertLess(last[0], 0.5 * loudest)


class SeamCheck(unittest.TestCase):
    """The seam figures tell a seamless loop from a clicking or gapped one: a chord of
    whole cycles looped, then the same with its last 30 ms silent or a cycle cut short."""

    def test_cases(self):
        t = np.arange(2 * RATE) / RATE
        # 2 s hold whole cycles of 110, 220 and 330 Hz.
        chord = 0.2 * (np.sin(2 * np.pi * 110 * t) + 0.5 * np.sin(2 * np.pi * 220 * t) + 0.3 * np.sin(2 * np.pi * 330 * t))
        gap = chord.copy()
        gap[-int(0.03 * RATE):] = 0
        for what, x, expected in [('whole cycles', chord, True), ('a gap at the end', gap, False),
                                  ('a cycle cut short', chord[:-37], False)]:
            with self.subTest(case=what):
                self.assertEqual(seamless(seam_figures(x)), expected, seam_figures(x))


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
            f = figures(name, decode(path))
            print(name, ' '.join(f'{k}={v:.4g}' for k, v in f.items()))
        return 0
    program = unittest.main(argv=[sys.argv[0]], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
