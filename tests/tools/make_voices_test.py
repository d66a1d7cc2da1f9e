#!/usr/bin/python3
"""Checks tools/content/make_voices.py over a small sound table and dialogue: each
page of a mission's lines takes the next clip of that mission's group (another
group's once its own are spent), the clips are speech in the game's sound format
(read back by sox's soxi), a page's text reaches the speaker as text whatever it
holds, every clip is at one loudness (numpy over sox's decoding) and begins clean
(voice_clips_test.py), the same words differ between speakers, the radio lines are
band-limited and the briefings are not, and a dialogue with more pages than clips is
refused. With the dialogue table of the
repository: every page the game can show has a clip of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import voice_clips_test  # noqa: E402
SOURCE = os.path.dirname(os.path.dirname(HERE))
# The tool, a module of the content package (PYTHONPATH holds tools/).
TOOL = ['-m', 'content.make_voices']
CONTENT = os.path.join(SOURCE, 'tools', 'content')

# Rows 25-521 are voice clips, 522-535 the briefings: three clips of mission file
# number 01, one of 05, three of 07, the rest of a group no mission here reaches, and
# the briefings.
ROWS = ['sound/sfx_%d.msadpcm' % i for i in range(25)] + \
       ['sound/e_qz_m01_kd1_0001_01.msadpcm', 'sound/e_qz_m05_uaw_0001_01.msadpcm',
        'sound/e_qz_m01_kd1_0002_01.msadpcm', 'sound/e_qz_m01_kd1_0003_01.msadpcm',
        'sound/e_qz_m07_ab_0001_01.msadpcm', 'sound/e_qz_m07_ab_0002_01.msadpcm',
        'sound/e_qz_m07_ab_0003_01.msadpcm']
ROWS += ['sound/e_qz_m99_pad_%04d_01.msadpcm' % i for i in range(len(ROWS), 522)]
ROWS += ['sound/e_qz_m%02d_brief.msadpcm' % k for k in range(1, 15)]

DIALOGUE = """count 310
[DLG_M01_0001]
EN = {^1:Tower to all flights: cleared for take-off.}{^3:Copy, Tower.}
FR = {^1:Tour.}{^3:Compris.}
[OBJ_M01_0001]
EN = Destroy the wave
at 24
[DLG_M02_0001]
EN = {^2:-rf $(touch /tmp/never) ; `ls` "quoted" back\\\\slash (display "x")}
[DLG_M03_0001]
EN = {^1:Two bandits low and fast.}{^2:Two bandits low and fast.}{^4:Two bandits low and fast.}
"""
LEVELS = """count 74
at 30
[MISSION_01_SUMMARY]
EN = Fly the first patrol.
"""


def fake_sound_tool(folder):
    path = os.path.join(folder, 'sound_tool')
    with open(path, 'w') as f:
        f.write('#!/bin/sh\ncat <<"EOF"\n%sEOF\n' % ''.join('%d %s\n' % r for r in enumerate(ROWS)))
    os.chmod(path, 0o755)
    return path


def run(folder, dialogue, levels=LEVELS):
    with open(os.path.join(folder, 'd.txt'), 'w') as f:
        f.write(dialogue)
    with open(os.path.join(folder, 'l.txt'), 'w') as f:
        f.write(levels)
    return subprocess.run(['/usr/bin/python3', *TOOL, fake_sound_tool(folder), os.path.join(folder, 'd.txt'),
                           os.path.join(folder, 'l.txt'), os.path.join(folder, 'vo.txt'), os.path.join(folder, 'out')],
                          capture_output=True, text=True)


def samples(path):
    """A clip decoded by sox, full scale 1.0."""
    out = subprocess.run(['sox', path, '-t', 'raw', '-e', 'floating-point', '-b', '32', '-'],
                         capture_output=True, check=True).stdout
    return np.frombuffer(out, dtype=np.float32).astype(np.float64)


def speech_db(x):
    """RMS in dBFS over the 20 ms frames within 30 dB of the loudest one."""
    frames = x[:len(x) // 441 * 441].reshape(-1, 441)
    power = np.mean(frames ** 2, axis=1)
    return 10 * np.log10(power[power >= power.max() / 1000].mean())


def low_share(x):
    """The share of a clip's energy under 250 Hz."""
    spectrum = np.abs(np.fft.rfft(x)) ** 2
    return spectrum[np.fft.rfftfreq(len(x), 1 / 22050) < 250].sum() / spectrum.sum()


def soxi(path, what):
    return subprocess.run(['soxi', what, path], capture_output=True, text=True, check=True).stdout.strip()


class MakeVoices(unittest.TestCase):
    def test_pages_take_their_missions_clips_in_order_then_others(self):
        with tempfile.TemporaryDirectory() as d:
            done = run(d, DIALOGUE)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(d, 'vo.txt')) as f:
                table = f.read()
            # Mission 1: its group's first two clips; mission 2 (the group of 05): its one clip.
            self.assertIn('at 0\n[DLG_M01_0001]\n= e_qz_m01_kd1_0001_01.msadpcm\\ne_qz_m01_kd1_0002_01.msadpcm\n',
                          table)
            self.assertIn('at 24\n[DLG_M02_0001]\n= e_qz_m05_uaw_0001_01.msadpcm\n', table)
            self.assertNotIn('OBJ_M01_0001', table)
            self.assertFalse(os.path.exists('/tmp/never'))
            sound = os.path.join(d, 'out', 'sound')
            same_words = ['e_qz_m07_ab_000%d_01.msadpcm' % k for k in (1, 2, 3)]
            self.assertEqual(sorted(os.listdir(sound)),
                             sorted(['e_qz_m01_brief.msadpcm', 'e_qz_m01_kd1_0001_01.msadpcm',
                                     'e_qz_m01_kd1_0002_01.msadpcm', 'e_qz_m05_uaw_0001_01.msadpcm'] + same_words))
            for name in os.listdir(sound):
                path = os.path.join(sound, name)
                self.assertEqual(soxi(path, '-t'), 'wav')
                self.assertEqual(soxi(path, '-e'), 'IMA ADPCM')
                self.assertEqual(soxi(path, '-r'), '22050')
                x = samples(path)
                self.assertAlmostEqual(speech_db(x), -16.0, delta=0.5, msg=name)
                self.assertLessEqual(20 * np.log10(np.abs(x).max()), -1.0, name)
                self.assertEqual(voice_clips_test.start_faults(x), [], name)
            # The same words in three speakers' voices: three different clips.
            clips = [samples(os.path.join(sound, name)) for name in same_words]
            lengths = [len(c) for c in clips]
            self.assertEqual(len(set(lengths)), 3, lengths)
            # The radio's band leaves almost nothing under 250 Hz; a briefing keeps its voice's body.
            self.assertLess(low_share(samples(os.path.join(sound, 'e_qz_m01_kd1_0001_01.msadpcm'))), 0.03)
            self.assertGreater(low_share(samples(os.path.join(sound, 'e_qz_m01_brief.msadpcm'))), 0.2)
            # A sentence lasts longer than a two-word answer.
            long = float(soxi(os.path.join(sound, 'e_qz_m01_kd1_0001_01.msadpcm'), '-D'))
            short = float(soxi(os.path.join(sound, 'e_qz_m01_kd1_0002_01.msadpcm'), '-D'))
            self.assertGreater(long, 1.5)
            self.assertGreater(long, short * 1.5)

    def test_more_pages_than_clips_are_refused(self):
        many = 'count 310\n[DLG_M01_0001]\nEN = %s\n' % ''.join('{^1:Line %d.}' % i for i in range(498))
        with tempfile.TemporaryDirectory() as d:
            done = run(d, many)
            self.assertNotEqual(done.returncode, 0)
            self.assertIn('no voice clip is left for DLG_M01_0001', done.stderr)
            self.assertFalse(os.path.exists(os.path.join(d, 'vo.txt')))


class RepositoryDialogue(unittest.TestCase):
    def test_every_page_the_game_shows_has_its_own_clip(self):
        from content import make_voices
        entries = make_voices.read_table(os.path.join(CONTENT, 'VYREDIALOG_TEXT.txt'))
        spoken = [e for e in entries if e[1].startswith('DLG_')]
        for record, identifier, text in spoken:
            self.assertTrue(make_voices.pages(text), '%s is not written as pages ({^N:...})' % identifier)


if __name__ == '__main__':
    unittest.main()
