#!/usr/bin/python3
"""Checks tools/fight_figures.py over a small log in the game's own line format:
each of the player's locked missiles counts once by its end, a missile whose end
the log lacks is in flight, units' missiles count only when fired at the player (with those that hit him and those his flares drew off), shots without a lock count apart,
kills count with those seen on screen, and two logs of one mission add up."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools', 'fight_figures.py')

LOG = """vyre: mission loaded
Fight 120: mission 5: missile 40 (kind 1) of the player launched locked on object 12 (unit type 0, kind 0) 20311 away, hit radius 500
Fight 120: mission 5: missile 41 (kind 1) of the player launched locked on object 13 (unit type 0, kind 0) 9000 away, hit radius 500
Fight 120: mission 5: missile 42 (kind 5) of unit 13 launched locked on object 1, the player (unit type -1, kind 0) 9000 away, hit radius 350
Fight 120: mission 5: missile 44 (kind 5) of unit 13 launched locked on object 1, the player (unit type -1, kind 0) 9000 away, hit radius 350
Fight 250: mission 5: missile 44 (kind 5) of unit 13 locked on object 1, the player: hit after 900 ms
Fight 250: mission 5: missile 40 (kind 1) of the player locked on object 12: hit after 1630 ms
Fight 250: mission 5: missile 42 (kind 5) of unit 13 locked on object 1, the player: missed (flew past) after 900 ms
Fight 120: mission 5: missile 45 (kind 5) of unit 13 launched locked on object 1, the player (unit type -1, kind 0) 9000 away, hit radius 350
Fight 250: mission 5: missile 45 (kind 5) of unit 13 locked on object 1, the player: flared after 4000 ms
Fight 190: mission 5: missile 41 (kind 1) of the player locked on object 13: flared after 700 ms
Fight 133: mission 5: missile 39 (kind 1) of the player launched without a lock
Fight 130: mission 5: kill of object 12 (unit type 0, kind 0) by the player, on screen yes at (400, 240), 9000 from the eye
Fight 120: mission 5: missile 43 (kind 1) of the player launched locked on object 14 (unit type 8, kind 1) 30000 away, hit radius 2000
Fight 250: mission 5: missile 43 (kind 1) of the player locked on object 14: missed (flew past) after 3000 ms
Fight 120: mission 6: missile 7 (kind 1) of the player launched locked on object 3 (unit type 3, kind 1) 30000 away, hit radius 2000
Fight 130: mission 6: kill of object 3 (unit type 3, kind 1) by the player, on screen no at (-10000, -10000), 9000 from the eye
"""
SECOND = """Fight 120: mission 5: missile 9 (kind 1) of the player launched locked on object 2 (unit type 0, kind 0) 1 away, hit radius 500
Fight 250: mission 5: missile 9 (kind 1) of the player locked on object 2: missed (its lifetime ran out) after 11000 ms
"""


def run(*texts):
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for i, text in enumerate(texts):
            paths.append(os.path.join(tmp, 'run%d.log' % i))
            with open(paths[-1], 'w', encoding='utf-8') as f:
                f.write(text)
        out = subprocess.run([sys.executable, TOOL] + paths, capture_output=True, text=True, check=True).stdout
    rows = {}
    for line in out.splitlines()[1:]:
        cells = line.split()
        rows[cells[0]] = [int(c) for c in cells[1:12]]
    return rows, out


class FightFigures(unittest.TestCase):
    def test_each_locked_missile_counts_once_by_its_end(self):
        rows, out = run(LOG)
        # without a lock; fired with one, hits, flared, missed, in flight; kills, on screen;
        # the units' missiles at the player, those that hit, those his flares drew off
        self.assertEqual([1, 3, 1, 1, 1, 0, 1, 1, 3, 1, 1], rows['5'], out)
        self.assertEqual([0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0], rows['6'], out)
        self.assertEqual([1, 4, 1, 1, 1, 1, 2, 1, 3, 1, 1], rows['total'], out)
        self.assertIn('flew past 1', out)

    def test_logs_of_one_mission_add_up(self):
        rows, out = run(LOG, SECOND)
        self.assertEqual([1, 4, 1, 1, 2, 0, 1, 1, 3, 1, 1], rows['5'], out)
        self.assertIn('its lifetime ran out 1', out)

    def test_no_log_is_refused(self):
        self.assertNotEqual(0, subprocess.run([sys.executable, TOOL], capture_output=True).returncode)
        self.assertNotEqual(0, subprocess.run([sys.executable, TOOL, '/nonexistent/run.log'],
                                              capture_output=True).returncode)


if __name__ == '__main__':
    unittest.main()
