#!/usr/bin/python3
"""Checks tools/late_parts.py on small logs and frame contents written here: a text
late by a frame, a briefing typing itself out, the loading label empty in the first
two frames although its path may change, a lingering part with and without leave to
go, an unlock list's text changed or gone under leave to appear only, an allowance
that excuses nothing in the runs judged together; and the runs it refuses to judge
(an empty, cut or foreign content, a screen with no line of its own), each with its
line and exit status 1."""
import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools', 'late_parts.py')
sys.path.insert(0, os.path.dirname(TOOL))
import late_parts  # noqa: E402

MENU = 'VYREmenu.swf'
LOAD = 'VYREload.swf'
TITLE = MENU + ' text MainMenu.title = PLAY'
PICTURE = MENU + ' picture MainMenu.#1 800x480'
LEVELS = MENU + ' text levelSelection.title = MISSIONS'
DEBRIEF = 'VYREDebriefingMenu.swf'
LEVEL_UP = DEBRIEF + ' text levelUpMenu.title = LEVEL UP'
UNLOCK = DEBRIEF + ' text levelUpMenu.lvlUpFrame.mcLvlUpUnlock0.text = '
# An allowance for the hangar's label to leave, which the game's table no longer holds.
HANGAR_GOES = (MENU, 'HangarMenu.mcLoading', 'goes', 'the hangar says Loading')


def log(*screens, frames=40, loads=0):
    """A verbose run's log: screens are (menu, frame) of VYREmenu.swf, or (menu, frame,
    movie)."""
    lines = ['VYRE 1: state GSMenuSWF']
    for menu, frame, *movie in screens:
        lines.append('vyre: menu "%s" of %s shown at frame %d' % (menu, (movie or [MENU])[0], frame))
    lines += ['VYRE 2: state GSLoadLevel'] * loads
    lines.append('vyre: %d frames in %d ms of virtual time, 0 audio buffers played' % (frames, frames * 10))
    return '\n'.join(lines) + '\n'


def content(frames, presented=40):
    """A --frame-content file: frames is {frame: [lines]}, presented the closing count."""
    text = ''.join('frame %d\n%s' % (n, ''.join(line + '\n' for line in frames[n])) for n in sorted(frames))
    return text + ('frames %d\n' % presented if presented is not None else '')


# The main menu shown at frame 10: its first frame is 11.
MAIN = {1: [], 11: [PICTURE, TITLE]}


class Judged(unittest.TestCase):
    def judge(self, frames, screens=(('MainMenu', 10),), loads=0):
        report, failing, errors, _ = late_parts.late_parts(log(*screens, loads=loads), content(frames), 3)
        self.assertEqual(errors, [])
        return ''.join(line + '\n' for line in report), failing

    def test_parts_late_and_by_design(self):
        briefing = MENU + ' text levelBriefing.mcMissionBriefing.textBriefing.text = '
        loading = LOAD + ' text mcLoading.text = '
        hangar = MENU + ' text HangarMenu.mcLoading.text = Loading'
        hangar_title = MENU + ' text HangarMenu.title = HANGAR'
        brief_title = MENU + ' text levelBriefing.title = BRIEFING'
        cases = [
            # (name, screen, frames, failing, lines the report holds)
            ('a text a frame late', 'MainMenu', {1: [], 11: [PICTURE], 12: [PICTURE, TITLE]}, 1,
             ['MainMenu of VYREmenu.swf shown at frame 10: first frame lacks 1',
              '  first frame lacks text MainMenu.title = "PLAY"']),
            ('a text two frames late', 'MainMenu', {1: [], 11: [PICTURE], 13: [PICTURE, TITLE]}, 1,
             ['  first frame lacks text MainMenu.title = "PLAY"']),
            ('a text three frames late is later', 'MainMenu', {1: [], 11: [PICTURE], 14: [PICTURE, TITLE]}, 0,
             ['MainMenu of VYREmenu.swf shown at frame 10: first frame whole']),
            ('whole', 'MainMenu', MAIN, 0, ['MainMenu of VYREmenu.swf shown at frame 10: first frame whole']),
            ('the briefing typing itself out', 'levelBriefing',
             {1: [], 11: [brief_title, briefing], 12: [brief_title, briefing + 'Th'],
              13: [brief_title, briefing + 'The']}, 0,
             ['levelBriefing of VYREmenu.swf shown at frame 10: first frame whole',
              '  by design text levelBriefing.mcMissionBriefing.textBriefing.text = "Th" (was "") '
              '(by design: the briefing types itself out)']),
            ('the briefing rewritten, not grown', 'levelBriefing',
             {1: [], 11: [brief_title, briefing + 'The'], 12: [brief_title, briefing + 'A']}, 1,
             ['  first frame lacks text levelBriefing.mcMissionBriefing.textBriefing.text = "A" (was "The")']),
            ('the briefing absent from the first frame', 'levelBriefing',
             {1: [], 11: [brief_title], 12: [brief_title, briefing + 'T']}, 1,
             ['  first frame lacks text levelBriefing.mcMissionBriefing.textBriefing.text = "T"']),
            ('a lingering part', 'MainMenu', {1: [LEVELS], 11: [PICTURE, TITLE, LEVELS], 13: [PICTURE, TITLE]}, 1,
             ['  first frame lacks text levelSelection.title gone by the third frame: the first still shows it']),
            ('a part with leave to go', 'HangarMenu', {1: [], 11: [hangar_title, hangar], 12: [hangar_title]}, 0,
             ['HangarMenu of VYREmenu.swf shown at frame 10: first frame whole',
              '  by design text HangarMenu.mcLoading.text gone (by design: the hangar says Loading)']),
            ('a part with leave to go that comes late', 'HangarMenu',
             {1: [], 11: [hangar_title], 12: [hangar_title, hangar]}, 1,
             ['  first frame lacks text HangarMenu.mcLoading.text = "Loading"']),
            ('a picture decoded late', 'MainMenu', {1: [], 11: [PICTURE + ' waiting', TITLE], 12: MAIN[11]}, 1,
             ['  first frame lacks picture MainMenu.#1 800x480 (was 800x480 waiting)']),
            ('pictures drawn as nothing', 'MainMenu', {1: [], 11: MAIN[11] + [MENU + ' refused 2'], 12: MAIN[11]}, 1,
             ['  first frame lacks 2 pictures drawn as nothing']),
        ]
        for name, screen, frames, failing, expected in cases:
            with self.subTest(name), mock.patch.object(late_parts, 'BY_DESIGN', late_parts.BY_DESIGN + [HANGAR_GOES]):
                report, count = self.judge(frames, ((screen, 10),))
                self.assertEqual(count, failing, report)
                for line in expected:
                    self.assertIn(line + '\n', report + '\n')

    def test_the_loading_label_may_change_but_not_come_late(self):
        # The loading screen pushes no menu: it is shown at the frame before its
        # movie's lines, and judged on them alone (the pause menu loads under it,
        # its pictures drawn or not).
        title = LOAD + ' text txtTitle = Loading mission'
        under = 'VYREigm.swf picture #1 800x480'
        label = LOAD + ' text mcLoading.text = '
        late = {1: MAIN[11], 30: [title, label], 31: [under, title, label], 32: [under, title, label + '0%'],
                33: [under, title, label + '10%']}
        report, count = self.judge(late, loads=1)
        self.assertEqual(count, 1, report)
        self.assertIn('the loading screen of VYREload.swf shown at frame 29: first frame lacks 1\n'
                      '  first frame lacks text mcLoading.text = "0%" (was "")\n', report)
        self.assertNotIn('picture #1', report)
        missing = {1: MAIN[11], 30: [title], 31: [under, title, label + '0%'], 32: [under, title, label + '10%']}
        report, count = self.judge(missing, loads=1)
        self.assertEqual(count, 1, report)
        self.assertIn('  first frame lacks text mcLoading.text = "0%"\n', report)
        counting = {1: MAIN[11], 30: ['VYREigm.swf refused 1', title, label + '0%'], 31: [under, title, label + '0%'],
                    32: [under, title, label + '10%']}
        report, count = self.judge(counting, loads=1)
        self.assertEqual(count, 0, report)
        self.assertIn('the loading screen of VYREload.swf shown at frame 29: first frame whole\n'
                      '  by design text mcLoading.text = "10%" (was "0%") '
                      '(by design: the loading screen counts its progress)\n', report)


def run_tool(log_text, content_text):
    """The tool's exit status and output on one run, as a program."""
    with tempfile.TemporaryDirectory() as tmp:
        paths = [os.path.join(tmp, name) for name in ('run.log', 'content.txt')]
        for path, text in zip(paths, (log_text, content_text)):
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        run = subprocess.run([sys.executable, TOOL, '--log', paths[0], '--content', paths[1]],
                             capture_output=True, text=True)
    return run.returncode, run.stdout


def run_main(*runs, table):
    """main's exit status and output on runs of (log, content), judged together with table."""
    with tempfile.TemporaryDirectory() as tmp:
        argv = []
        for number, texts in enumerate(runs):
            for option, text in zip(('--log', '--content'), texts):
                path = os.path.join(tmp, '%d%s' % (number, option))
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
                argv += [option, path]
        out = io.StringIO()
        with mock.patch.object(late_parts, 'BY_DESIGN', table), contextlib.redirect_stdout(out):
            status = late_parts.main(argv)
    return status, out.getvalue()


class Allowances(unittest.TestCase):
    def test_leave_to_appear_lets_nothing_the_first_frame_shows_change_or_go(self):
        # The debriefing's unlock lists may appear after the first frame; a text of
        # theirs that the first frame shows is held to it like any other. Judged
        # against that allowance alone (the others would be stale here).
        screens = (('levelUpMenu', 10, DEBRIEF),)
        table = [entry for entry in late_parts.BY_DESIGN if entry[:2] == (DEBRIEF, 'levelUpMenu.lvlUpFrame')]
        self.assertEqual([entry[2] for entry in table], ['appears'])
        cases = [
            # (name, frames, exit status, lines the output holds)
            ('shown late', {1: [], 11: [LEVEL_UP], 12: [LEVEL_UP, UNLOCK + 'A']}, 0,
             ['levelUpMenu of VYREDebriefingMenu.swf shown at frame 10: first frame whole',
              '  by design text levelUpMenu.lvlUpFrame.mcLvlUpUnlock0.text = "A" (by design: the unlocks\' lists show '
              'one after another, from the screen\'s first update)']),
            ('shown, then changed', {1: [], 11: [LEVEL_UP, UNLOCK + 'A'], 12: [LEVEL_UP, UNLOCK + 'B']}, 1,
             ['levelUpMenu of VYREDebriefingMenu.swf shown at frame 10: first frame lacks 1',
              '  first frame lacks text levelUpMenu.lvlUpFrame.mcLvlUpUnlock0.text = "B" (was "A")']),
            ('shown, then gone by the third frame', {1: [], 11: [LEVEL_UP, UNLOCK + 'A'], 13: [LEVEL_UP]}, 1,
             ['levelUpMenu of VYREDebriefingMenu.swf shown at frame 10: first frame lacks 1',
              '  first frame lacks text levelUpMenu.lvlUpFrame.mcLvlUpUnlock0.text gone by the third frame: the first '
              'still shows it']),
        ]
        for name, frames, status, expected in cases:
            with self.subTest(name):
                got, out = run_main((log(*screens), content(frames)), table=table)
                self.assertEqual(got, status, out)
                self.assertNotIn('by design text levelUpMenu.lvlUpFrame.mcLvlUpUnlock0.text = "B"', out)
                for line in expected:
                    self.assertIn(line + '\n', out)

    def test_an_allowance_that_excuses_nothing_in_the_runs_judged_fails_with_its_line(self):
        hangar_title = MENU + ' text HangarMenu.title = HANGAR'
        label = MENU + ' text HangarMenu.mcLoading.text = Loading'
        unlocks = (DEBRIEF, 'levelUpMenu.lvlUpFrame', 'appears', 'the lists show one after another')
        table = [HANGAR_GOES, unlocks]
        stale = 'stale: allowance VYREmenu.swf HangarMenu.mcLoading (goes) excuses no move of the runs judged\n'
        # The hangar's label leaves in its second frame; the debriefing's list appears in its second.
        goes = (log(('HangarMenu', 10)), content({1: [], 11: [hangar_title, label], 12: [hangar_title]}))
        stays = (log(('HangarMenu', 10)), content({1: [], 11: [hangar_title, label]}))
        appears = (log(('levelUpMenu', 10, DEBRIEF)), content({1: [], 11: [LEVEL_UP], 12: [LEVEL_UP, UNLOCK + 'A']}))
        cases = [
            # (name, runs, stale lines)
            ('each allowance excuses a move of one run or the other', (goes, appears), []),
            ('one run of two judged alone', (appears,), [stale]),
            ('a part under the allowance that never moves', (stays, appears), [stale]),
            ('the other run judged alone', (goes,), [
                'stale: allowance VYREDebriefingMenu.swf levelUpMenu.lvlUpFrame (appears) excuses no move of '
                'the runs judged\n']),
        ]
        for name, runs, lines in cases:
            with self.subTest(name):
                status, out = run_main(*runs, table=table)
                self.assertEqual(status, 1 if lines else 0, out)
                self.assertEqual([line + '\n' for line in out.split('\n') if line.startswith('stale: ')], lines, out)
                self.assertNotIn('lacks 1', out)


class Refused(unittest.TestCase):
    run_tool = staticmethod(run_tool)

    def test_a_run_it_cannot_judge_fails_with_its_line(self):
        screens = (('MainMenu', 10), ('levelSelection', 20))
        whole = {1: [], 11: MAIN[11], 21: [LEVELS]}
        cases = [
            # (name, log, content, the error)
            ('an empty content', log(*screens), '',
             'the content lists no frame: an empty file, or a describer that wrote nothing'),
            ('a content cut after a screen', log(*screens), content({1: [], 11: MAIN[11]}, None),
             'the content stops at frame 11 without the run\'s frame count ("frames N"): it is cut short'),
            ('a content cut inside a line', log(*screens), content(whole, None) + 'VYREmenu.swf te',
             'content line 7 is no frame\'s part: VYREmenu.swf te'),
            ('a content whose frames stop before the last screen', log(*screens), content({1: [], 11: MAIN[11]}),
             'the content\'s frames stop at frame 11, before frame 21, the first of the log\'s last screen'),
            ('a content without its start', log(*screens), content({11: MAIN[11], 21: [LEVELS]}),
             'the content begins at frame 11, not 1: its start is missing'),
            ('another run\'s content', log(*screens, frames=40), content(whole, 50),
             'the content is of a run of 50 frames, the log of one of 40: not the same run'),
            ('a log cut before its end', log(*screens).rsplit('vyre: 40', 1)[0], content(whole),
             'the log does not say how many frames the run presented ("vyre: N frames in"): '
             'it is cut short, or not --verbose'),
            ('a log without screens', log(), content(whole),
             'the log shows no menu screen ("menu ... shown at frame N"): not --verbose, or no menu played'),
            ('a screen with no line of its own', log(*screens), content({1: [], 11: MAIN[11], 21: []}),
             'levelSelection of VYREmenu.swf shown at frame 20: its first frame (21) has no line of its own in '
             'the content: the describer stopped, or the content is another run\'s'),
            ('a screen whose first frame shows the one before', log(*screens), content({1: [], 11: MAIN[11]}, 40),
             'levelSelection of VYREmenu.swf shown at frame 20: its first frame (21) has no line of its own'),
            ('a loading screen the content lacks', log(*screens, loads=1), content(whole),
             'the log enters GSLoadLevel 1 times but the content shows VYREload.swf 0 times'),
        ]
        for name, log_text, content_text, error in cases:
            with self.subTest(name):
                status, out = self.run_tool(log_text, content_text)
                self.assertEqual(status, 1, out)
                self.assertIn('\nerror: ' + error, out)
        # Whole, judged against no allowance (the game's table is for its own roads).
        status, out = run_main((log(*screens), content(whole)), table=[])
        self.assertEqual(status, 0, out)
        self.assertNotIn('error', out)
        self.assertIn('2 screens shown, 0 with a first frame that lacks or keeps a part\n', out)


if __name__ == '__main__':
    unittest.main()
