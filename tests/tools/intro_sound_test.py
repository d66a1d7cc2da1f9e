#!/usr/bin/python3
"""Checks tools/intro_sound.py over a clip of its own: a theme (a 440 Hz tone, as
Python's wave module writes it) and a jet's loop (noise) laid on two shots, the
first with an aircraft passing the camera at its 50th frame, the second without
one, then the title card. The sound lasts as long as the clip's timeline; the
jet is loudest as the aircraft passes and silent where no aircraft flies; the
theme runs under it all, where no jet roars at the level the menus play it
(its file's level, 11.8 dB down: the menus play it 5.9 dB under its file, the
video 5.9 dB over); no peak passes
-1 dBFS; a broken track is refused."""
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import numpy as np

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools', 'intro_sound.py')
RATE = 22050
PER_FRAME = 882


def write_wav(path, samples, rate=RATE):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes((np.clip(samples, -1, 1) * 32767).astype('<i2').tobytes())


def band(x, low, high):
    """The RMS of x between two frequencies."""
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    return float(np.sqrt(np.mean(spectrum[(f >= low) & (f < high)] ** 2)))


class IntroSound(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        t = np.arange(RATE * 30) / RATE
        write_wav(os.path.join(d, 'theme.wav'), 0.3 * np.sin(2 * np.pi * 440 * t))
        # The loop at another rate: the tool resamples it.
        write_wav(os.path.join(d, 'jet.wav'), np.random.default_rng(7).uniform(-0.5, 0.5, 44100), 44100)
        # Shot 1: 100 frames, an aircraft 40000 away closing to 1000 at frame 50 and
        # leaving; shot 2: 80 frames without one.
        with open(os.path.join(d, 'a-track.txt'), 'w') as f:
            for k in range(100):
                f.write('%d %.0f\n' % (k + 15, 1000 + abs(k - 50) * 780))
        with open(os.path.join(d, 'b-track.txt'), 'w') as f:
            for k in range(80):
                f.write('%d -1\n' % k)

    def tearDown(self):
        self.dir.cleanup()

    def run_tool(self, *tracks):
        d = self.dir.name
        out = os.path.join(d, 'sound.raw')
        r = subprocess.run([sys.executable, TOOL, out, '--music', os.path.join(d, 'theme.wav'),
                            '--jet', os.path.join(d, 'jet.wav'), '--fade', '12', '--title', '2']
                           + [os.path.join(d, t) for t in tracks], capture_output=True, text=True)
        data = np.fromfile(out, dtype='<i2').astype(float) / 32768 if r.returncode == 0 else None
        return r, data

    def test_the_jets_pass_over_the_theme_on_the_clips_timeline(self):
        r, x = self.run_tool('a-track.txt', 'b-track.txt')
        self.assertEqual(r.returncode, 0, r.stderr)
        # 100 + 80 frames less two overlaps of 12, and 50 of the title card.
        frames = 100 - 12 + 80 - 12 + 50
        self.assertEqual(len(x), frames * PER_FRAME)
        self.assertIn('%d frames' % frames, r.stdout)
        noise = [band(x[k * PER_FRAME:(k + 1) * PER_FRAME], 2000, 8000) for k in range(frames)]
        loudest = int(np.argmax(noise))
        self.assertLessEqual(abs(loudest - 50), 4, 'the jet is loudest as it passes')
        # Where the second shot alone shows (no aircraft), the jet is not heard.
        quiet = max(noise[100:150])
        self.assertLess(quiet, noise[loudest] * 0.02)
        # Far away at the shot's start it is far quieter than close by.
        self.assertLess(noise[2], noise[loudest] * 0.2)
        # The theme under every frame but its fades.
        tone = [band(x[k * PER_FRAME:(k + 1) * PER_FRAME], 400, 480) for k in range(frames)]
        self.assertGreater(min(tone[15:frames - 55]), max(tone) * 0.2)
        self.assertLess(tone[-1], max(tone) * 0.1, 'faded out at the end')
        self.assertLessEqual(np.max(np.abs(x)), 10 ** (-1 / 20) + 1e-4)
        # Where the second shot alone shows, the theme is the file's (0.3, a sine) 11.8 dB down.
        quiet = x[110 * PER_FRAME:150 * PER_FRAME]
        self.assertAlmostEqual(20 * np.log10(np.sqrt(np.mean(quiet ** 2))),
                               20 * np.log10(0.3 / np.sqrt(2)) - 11.8, delta=0.3)

    def test_a_jet_close_at_the_first_frame_opens_out_of_silence(self):
        # The clip fades in from black: its sound must too, or a jet roaring at the
        # first frame starts on a step.
        with open(os.path.join(self.dir.name, 'near-track.txt'), 'w') as f:
            f.write(''.join('%d 1000\n' % k for k in range(60)))
        r, x = self.run_tool('near-track.txt', 'b-track.txt')
        self.assertEqual(r.returncode, 0, r.stderr)
        ms = RATE // 1000
        first = [np.max(np.abs(x[k * 10 * ms:(k + 1) * 10 * ms])) for k in range(50)]
        self.assertLess(first[0], 0.01, 'no step at the start')
        self.assertTrue(all(b >= a * 0.5 for a, b in zip(first, first[1:])), first)
        self.assertGreater(first[-1], first[0] * 20, 'the jet is heard once faded in')

    def test_a_loud_theme_is_brought_under_full_scale(self):
        t = np.arange(RATE * 30) / RATE
        write_wav(os.path.join(self.dir.name, 'theme.wav'), 0.99 * np.sign(np.sin(2 * np.pi * 440 * t)))
        r, x = self.run_tool('a-track.txt', 'b-track.txt')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertLessEqual(np.max(np.abs(x)), 10 ** (-1 / 20) + 1e-4)
        self.assertGreater(np.max(np.abs(x)), 10 ** (-1.5 / 20))

    def test_a_broken_track_or_a_shot_too_short_is_refused(self):
        with open(os.path.join(self.dir.name, 'bad-track.txt'), 'w') as f:
            f.write('15 far\n')
        with open(os.path.join(self.dir.name, 'short-track.txt'), 'w') as f:
            f.write(''.join('%d 1000\n' % k for k in range(20)))
        for track, why in (('bad-track.txt', 'FRAME DISTANCE'), ('short-track.txt', 'two fades')):
            r, _ = self.run_tool('a-track.txt', track)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn(why, r.stderr)


if __name__ == '__main__':
    unittest.main()
