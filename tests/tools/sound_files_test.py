#!/usr/bin/python3
"""Holds the built sound files to their table below: each to its length range, none
clipping (peak at most -1 dBFS), each looping one seamless (its end leads into its
start: no dip of the RMS over 20 ms windows near the seam, no sample step at the seam
larger than the file's usual steps), and each effect heard through a phone's speaker
(at most 12 dB lost through a 400 Hz high-pass, over the whole file and over each of its
50 ms windows within 20 dB of the loudest). Files are decoded by sox as far as the
game plays them (tools/sound_figures.py).

    sound_files_test.py FOLDER...

Every table row is looked for by file name anywhere under the folders: the effects'
rows must be found, the music's rows are checked when present. Also checks, on small
files sox synthesises, that the checks catch a faded loop, a cut loop, a clipped file,
a wrong length, a rumble a phone does not play and one it drops for a moment."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools'))
import sound_figures  # noqa: E402
from sox_synth import sox_clip  # noqa: E402

RATE = 22050
PEAK_LIMIT_DB = -1.0
# What an effect may lose through a 400 Hz high-pass (a phone's small speaker), as a
# whole and in any moment it is heard: it keeps its weight, and its crack, debris and
# roar carry.
PHONE_LOSS_LIMIT_DB = 12.0

# name: (loops in the game?, shortest, longest in seconds). The loops are the rows the
# game plays looping (the engine, cannon, lock and warning tones, the experience
# count) and the ambience bed.
EFFECTS = {
    'sfx_ambience_war': (True, 6.0, 20.0),
    'sfx_enemy_bomb3': (False, 1.2, 4.0),
    'sfx_enemy_launch': (True, 0.3, 2.0),
    'sfx_enemy_lock1': (False, 0.4, 3.0),
    'sfx_enemy_lock2': (True, 0.3, 2.0),
    'sfx_flak_fire': (False, 0.5, 2.5),
    'sfx_menu_back': (False, 0.03, 0.3),
    'sfx_menu_browse': (False, 0.03, 0.3),
    'sfx_menu_choose': (False, 0.03, 0.3),
    'sfx_menu_select': (False, 0.03, 0.3),
    'sfx_plane_afterburner': (True, 2.0, 10.0),
    'sfx_plane_bomb': (False, 0.6, 3.0),
    'sfx_plane_brakes': (True, 2.0, 10.0),
    'sfx_plane_damage': (False, 0.3, 1.5),
    # Over before a second kill a second later.
    'sfx_plane_explosion': (False, 0.5, 0.95),
    'sfx_plane_flares': (False, 0.8, 2.5),
    'sfx_plane_gun': (True, 0.3, 2.0),
    'sfx_plane_gun_end': (False, 0.2, 1.2),
    'sfx_plane_gun_hit': (False, 0.1, 0.8),
    'sfx_plane_incoming_radio_message': (False, 0.15, 0.8),
    'sfx_plane_missile': (False, 1.5, 4.0),
    'sfx_plane_normal_thrust': (True, 2.0, 10.0),
    'sfx_plane_sound_barrier': (False, 1.0, 4.0),
    'sfx_xp_count': (True, 0.3, 1.0),
    'sfx_xp_count_end': (False, 0.5, 2.5),
}
# The music table: the looping tracks and the jingles that end.
MUSIC = {
    'm_title': (True, 45.0, 300.0),
    'm_briefing': (True, 45.0, 300.0),
    'm_lobby': (True, 45.0, 300.0),
    'm_mission_completed': (False, 4.0, 10.0),
    'm_mission_failed': (False, 4.0, 10.0),
    'm_multiplayer_win': (False, 4.0, 10.0),
    'm_multiplayer_lose': (False, 4.0, 10.0),
}


def faults(path, loop, shortest, longest, effect=False):
    """What is wrong with one file, as lines (none when it is right). An effect must
    also carry through a phone's speaker."""
    x = sound_figures.read(path)
    f = sound_figures.figures(x, RATE)
    found = []
    if not shortest <= f['length'] <= longest:
        found.append('lasts %.3f s, not %.2f-%.2f s' % (f['length'], shortest, longest))
    if f['peak_db'] > PEAK_LIMIT_DB:
        found.append('peaks at %.2f dBFS (over %.1f)' % (f['peak_db'], PEAK_LIMIT_DB))
    if effect and f['phone_loss_db'] > PHONE_LOSS_LIMIT_DB:
        found.append('loses %.1f dB through a phone\'s speaker (over %.0f)' % (f['phone_loss_db'], PHONE_LOSS_LIMIT_DB))
    if effect and f['phone_loss_worst_db'] > PHONE_LOSS_LIMIT_DB:
        found.append('loses %.1f dB through a phone\'s speaker in its worst 50 ms window (over %.0f)'
                     % (f['phone_loss_worst_db'], PHONE_LOSS_LIMIT_DB))
    if loop and len(x) > 0:
        found += sound_figures.seam_faults(x, RATE)
    return found


def find(folders, name):
    hits = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            if name + '.msadpcm' in files:
                hits.append(os.path.join(root, name + '.msadpcm'))
    return sorted(hits)


class CheckerCatchesFaults(unittest.TestCase):
    """The checks on files sox makes: each fault seen, a clean loop passed."""

    def test_cases(self):
        cases = [
            # (what, sox synth arguments, loop, shortest, longest, a fault line must say;
            # every case is checked as an effect)
            ('the old placeholder engine loop: a beep with a 0.1 s fade, looped',
             ['0.4', 'sine', '300', 'brownnoise', 'fade', '0', '0.4', '0.1', 'vol', '0.5'], True, 0.3, 10, 'dips'),
            ('a tone cut a quarter cycle short of a whole one',
             ['1.0', 'sine', '441.25', 'vol', '0.5'], True, 0.3, 10, 'steps'),
            ('a clipped tone', ['0.5', 'square', '200', 'vol', '1.0'], False, 0.1, 1, 'peaks'),
            ('a one-shot too short for its row', ['0.2', 'sine', '500', 'vol', '0.5'], False, 0.5, 1, 'lasts'),
            ('a rumble all under 400 Hz, lost on a phone', ['1.0', 'sine', '60', 'vol', '0.5'], False, 0.5, 2, 'phone'),
            ('a tone a phone plays, then a rumble it drops: the whole passes, its last moment not',
             [['1.0', 'sine', '1000', 'vol', '0.5'], ['0.3', 'sine', '60', 'vol', '0.4']], False, 0.5, 2, 'worst 50 ms'),
            ('a tone fading out under a rumble far below it: a tail no one hears is no moment',
             [['1.0', 'sine', '1000', 'vol', '0.5'], ['0.3', 'sine', '60', 'vol', '0.02']], False, 0.5, 2, None),
            ('a whole number of cycles: a clean loop', ['1.0', 'sine', '441', 'vol', '0.5'], True, 0.3, 10, None),
            ('white noise loops as it is', ['2.0', 'whitenoise', 'vol', '0.2'], True, 0.3, 10, None),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for i, (what, synth, loop, shortest, longest, expect) in enumerate(cases):
                with self.subTest(what):
                    pieces = synth if isinstance(synth[0], list) else [synth]
                    path = sox_clip(tmp, 'case%d' % i, pieces)
                    found = faults(path, loop, shortest, longest, effect=True)
                    if expect is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertTrue(any(expect in line for line in found), found)


class BuiltSounds(unittest.TestCase):
    folders = []

    def check(self, table, required, effects=False):
        for name, (loop, shortest, longest) in sorted(table.items()):
            with self.subTest(name):
                paths = find(self.folders, name)
                if not paths:
                    if required:
                        self.fail('%s.msadpcm is under none of %s' % (name, self.folders))
                    continue
                for path in paths:
                    self.assertEqual(faults(path, loop, shortest, longest, effects), [], path)

    def test_effects(self):
        self.check(EFFECTS, required=True, effects=True)

    def test_music_when_built(self):
        self.check(MUSIC, required=False)


if __name__ == '__main__':
    BuiltSounds.folders = sys.argv[1:]
    if not BuiltSounds.folders:
        sys.exit('usage: sound_files_test.py FOLDER...')
    unittest.main(argv=sys.argv[:1])
