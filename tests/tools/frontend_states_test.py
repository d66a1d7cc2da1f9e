#!/usr/bin/env python3
"""The front end's state list as the movie tool reads it: the game's own list
(sources/game/UI_SWF/FrontEndStates.inc, from which the game makes its names,
their count and its states) gives the names in its order; a line that is neither
a comment nor FRONT_END_STATE(name), a name listed twice or a list without names
stops the tool with the file and line, rather than giving a movie whose clips the
game would not find.

    frontend_states_test.py
"""
import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(ROOT, 'tools'))
from content.menus import frontend_movie  # noqa: E402


class FrontEndStates(unittest.TestCase):
    def test_the_games_list_gives_every_state_in_order(self):
        with open(frontend_movie.STATES_FILE, encoding='utf-8') as f:
            lines = [line.strip() for line in f if line.startswith('FRONT_END_STATE(')]
        self.assertEqual(['FRONT_END_STATE(%s)' % name for name in frontend_movie.STATES], lines)
        self.assertIn('btnSplashMenu', frontend_movie.STATES)
        self.assertTrue(set(frontend_movie.DIALOGS) <= set(frontend_movie.STATES))

    def test_a_bad_list_stops_the_tool_at_its_line(self):
        cases = [
            ('FRONT_END_STATE(MainMenu)\n"Info",\n', ':2:'),
            ('FRONT_END_STATE(MainMenu);\n', ':1:'),
            ('FRONT_END_STATE(Main Menu)\n', ':1:'),
            ('FRONT_END_STATE(MainMenu) FRONT_END_STATE(Info)\n', ':1:'),
            ('// a comment\nFRONT_END_STATE(MainMenu)\nFRONT_END_STATE(MainMenu)\n', ':3:'),
            ('// nothing but a comment\n\n', 'no state names'),
        ]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'states.inc')
            for text, said in cases:
                with self.subTest(text=text):
                    with open(path, 'w') as f:
                        f.write(text)
                    with self.assertRaises(SystemExit) as stop:
                        frontend_movie.read_states(path)
                    self.assertIn(said, str(stop.exception))
                    self.assertIn(path, str(stop.exception))

    def test_comments_and_blank_lines_are_skipped(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'states.inc')
            with open(path, 'w') as f:
                f.write('// the list\n\nFRONT_END_STATE(btnSplashMenu)\n  FRONT_END_STATE(MainMenu)\n')
            self.assertEqual(['btnSplashMenu', 'MainMenu'], frontend_movie.read_states(path))


if __name__ == '__main__':
    unittest.main()
