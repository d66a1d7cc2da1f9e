#!/usr/bin/python3
"""Holds the built voice clips to what a player hears of them: each begins clean
(nothing before the words but silence: no tick that the output stage's gain makes a
click before every radio line) and carries its words in the band a phone's speaker
plays well (a share of its energy at 1-4 kHz, where a muffled voice has little).
Clips are decoded by sox as far as the game plays them (tools/sound_figures.py).

    voice_clips_test.py FOLDER

Every clip under FOLDER is checked. Also checks, on small files sox makes, that the
checks catch a tick before the words (as far as the first sample) and a muffled voice,
and pass a clean start, a soft consonant before its vowel and a clip that starts on its
words."""
import os
import sys
import tempfile
import unittest

import numpy as np

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools'))
import sound_figures  # noqa: E402
from sox_synth import sox_clip  # noqa: E402

RATE = 22050
# Windows of 5 ms; silent: peaking under SILENCE_DB. The words begin with the first
# sound that lasts (WORDS_WINDOWS windows, none silent): a tick is over within a few ms.
WINDOW = RATE // 200
SILENCE_DB = -60.0
WORDS_WINDOWS = 6
# Before the words nothing may peak over this: a soft consonant cut off from its vowel
# by a stop lies well under it, a tick (a clip is levelled to -16 dBFS over its words)
# over.
TICK_DB = -40.0
# The least share of a clip's energy at 1-4 kHz.
BRIGHT_SHARE = 0.10


def start_faults(x, rate=RATE):
    """What is wrong with how a clip begins, as lines (none when it is clean)."""
    n = len(x) // WINDOW
    if n == 0:
        return []
    peak = np.abs(x[:n * WINDOW].reshape(n, WINDOW)).max(axis=1)
    sounding = np.convolve(peak >= 10 ** (SILENCE_DB / 20), np.ones(WORDS_WINDOWS), 'valid') == WORDS_WINDOWS
    words = int(np.argmax(sounding)) if sounding.any() else n
    if words and peak[:words].max() > 10 ** (TICK_DB / 20):
        at = int(np.argmax(peak[:words]))
        return ['a tick of %.1f dBFS at %d ms, %d ms before the words'
                % (sound_figures.dbfs(peak[at]), at * WINDOW * 1000 // rate, (words - at) * WINDOW * 1000 // rate)]
    return []


def band_share(x, low=1000.0, high=4000.0, rate=RATE):
    spectrum = np.abs(np.fft.rfft(x)) ** 2
    f = np.fft.rfftfreq(len(x), 1 / rate)
    total = spectrum.sum()
    return float(spectrum[(f >= low) & (f < high)].sum() / total) if total > 0 else 0.0


def faults(path):
    x = sound_figures.read(path)
    found = start_faults(x)
    share = band_share(x)
    if share < BRIGHT_SHARE:
        found.append('muffled: %.1f %% of its energy at 1-4 kHz (under %.0f %%)' % (100 * share, 100 * BRIGHT_SHARE))
    return found


# Words: a second of band-passed noise in syllables, peaking at -3 dBFS as a levelled clip.
WORDS = ['1.0', 'pinknoise', 'sinc', '300-3400', 'tremolo', '4', '80', 'gain', '-n', '-3']
MUFFLED = ['1.0', 'pinknoise', 'sinc', '-600', 'tremolo', '4', '80', 'gain', '-n', '-3']
TICK = ['0.001', 'square', '1000', 'vol', '0.05']
CONSONANT = ['0.02', 'whitenoise', 'sinc', '2000-5000', 'vol', '0.002']


class CheckerCatchesFaults(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, pieces, a fault line must say)
            ('a tick 50 ms before the words', [0.05, TICK, 0.2, WORDS], 'tick'),
            ('a tick on the first sample', [TICK, 0.1, WORDS], 'tick'),
            ('silence, then the words', [0.05, WORDS], None),
            ('a soft consonant, its closure, then the vowel', [0.05, CONSONANT, 0.03, WORDS], None),
            ('the words from the first sample', [WORDS], None),
            ('a voice with nothing over 600 Hz', [0.05, MUFFLED], 'muffled'),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for i, (what, pieces, expect) in enumerate(cases):
                with self.subTest(what):
                    found = faults(sox_clip(tmp, 'case%d' % i, pieces))
                    if expect is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertTrue(any(expect in line for line in found), found)


class BuiltClips(unittest.TestCase):
    folder = None

    def test_every_clip_begins_clean_and_carries_its_words(self):
        clips = sorted(name for name in os.listdir(self.folder) if name.endswith('.msadpcm'))
        self.assertTrue(clips, 'no clip in %s' % self.folder)
        for name in clips:
            with self.subTest(name):
                self.assertEqual(faults(os.path.join(self.folder, name)), [])


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: voice_clips_test.py FOLDER')
    BuiltClips.folder = sys.argv[1]
    unittest.main(argv=sys.argv[:1])
