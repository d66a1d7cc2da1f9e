#!/usr/bin/python3
"""Checks scripts/played_whole.py, which tells scripts/test.sh the scripts CI plays
whole: on small folders written here, a script without an entry, an entry for no
script, a script named twice, a line of another shape, and a test named that left no
mark or another's each fail with their line; the repository's own list passes and
gives menus_en to CI, though a test names that script's whole path."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, 'scripts', 'played_whole.py')


def run(*args, cwd=ROOT):
    done = subprocess.run([sys.executable, TOOL] + list(args), cwd=cwd, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


class PlayedWhole(unittest.TestCase):
    def folder(self, tmp, scripts, listed, marks=None):
        """A scripts folder with its list, and a marks folder ({script: test})."""
        folder, marked = os.path.join(tmp, 'scripts'), os.path.join(tmp, 'marks')
        os.makedirs(folder)
        os.makedirs(marked)
        for name in scripts:
            open(os.path.join(folder, name), 'w').close()
        with open(os.path.join(folder, 'played_whole.txt'), 'w') as f:
            f.write('# who plays what\n' + listed)
        for name, test in (marks or {}).items():
            with open(os.path.join(marked, name), 'w') as f:
                f.write(test + '\n')
        return folder, marked

    def test_each_script_has_one_player(self):
        scripts = ('a.script', 'b.script')
        good = 'a.script ci\nb.script Suite.Plays\n'
        cases = [
            # (name, list, marks, error or None)
            ('whole', good, {'b.script': 'Suite.Plays'}, None),
            ('a script without an entry', 'a.script ci\n', {}, 'b.script: no entry in '),
            ('an entry for no script', good + 'c.script ci\n', {'b.script': 'Suite.Plays'},
             'an entry for c.script, which the folder does not hold'),
            ('a script named twice', good + 'a.script Suite.Plays\n', {'b.script': 'Suite.Plays'},
             ':4: a.script is named a second time'),
            ('a line of another shape', good + 'a.script\n', {'b.script': 'Suite.Plays'},
             ':4: not "NAME.script ci" nor "NAME.script SUITE.TEST": a.script'),
            ('a test that left no mark', good, {}, 'b.script: Suite.Plays did not play it whole in this run (no mark)'),
            ('a mark by another test', good, {'b.script': 'Suite.Other'},
             'b.script: Suite.Plays did not play it whole in this run (marked by Suite.Other)'),
        ]
        for name, listed, marks, error in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                folder, marked = self.folder(tmp, scripts, listed, marks)
                status, out, err = run('marks', marked, folder)
                self.assertEqual(status, 1 if error else 0, err)
                if error:
                    self.assertIn(error, err)
                    self.assertTrue(all(line.startswith('error: ') for line in err.splitlines()), err)
                    if 'mark' not in name:
                        # The list alone is wrong: CI is told nothing to play.
                        status, out, err = run('ci', folder)
                        self.assertEqual((status, out), (1, ''), err)
                else:
                    status, out, err = run('ci', folder)
                    self.assertEqual((status, out), (0, os.path.join(folder, 'a.script') + '\n'), err)

    def test_the_repository_list_gives_menus_en_to_ci(self):
        status, out, err = run('ci')
        self.assertEqual(status, 0, err)
        self.assertIn('tests/game/scripts/menus_en.script', out.split('\n'))
        # The executable's test that plays only menus_en's taps names the script by its
        # whole path: the list, not the path's spelling, decides who plays it.
        with open(os.path.join(ROOT, 'tests', 'game', 'src', 'VyreExecutableTest.cpp'), encoding='utf-8') as f:
            self.assertIn('"tests/game/scripts/menus_en.script"', f.read())


if __name__ == '__main__':
    unittest.main()
