#!/usr/bin/python3
"""Checks tools/late_parts.py on small logs and frame contents written here: a text
late by a frame, a briefing typing itself out, the loading label empty in the first
two frames although its path may change, a lingering part with and without leave to
go, an allowance that matches nothing; and the runs it refuses to judge (an empty,
cut or foreign content, a screen with no line of its own), each with its line and
exit status 1."""
import os
import subprocess
import sys
import tempfile
import unittest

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


def log(*screens, frames=40, loads=0):
    """A verbose run's log: screens are (menu, frame) of VYREmenu.swf."""
    lines = ['VYRE 1: state GSMenuSWF']
    for menu, frame in screens:
        lines.append('vyre: menu "%s" of %s shown at frame %d' % (menu, MENU, frame))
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
        report, failing, errors = late_parts.late_parts(log(*screens, loads=loads), content(frames), 3)
        self.assertEqual(errors, [])
        return '\n'.join(report), failing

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
              '  by design text HangarMenu.mcLoading.text gone (by design: the hangar says Loading until the '
              'aircraft is loaded)']),
            ('a part with leave to go that comes late', 'HangarMenu',
             {1: [], 11: [hangar_title], 12: [hangar_title, hangar]}, 1,
             ['  first frame lacks text HangarMenu.mcLoading.text = "Loading"']),
            ('a picture decoded late', 'MainMenu', {1: [], 11: [PICTURE + ' waiting', TITLE], 12: MAIN[11]}, 1,
             ['  first frame lacks picture MainMenu.#1 800x480 (was 800x480 waiting)']),
            ('pictures drawn as nothing', 'MainMenu', {1: [], 11: MAIN[11] + [MENU + ' refused 2'], 12: MAIN[11]}, 1,
             ['  first frame lacks 2 pictures drawn as nothing']),
        ]
        for name, screen, frames, failing, expected in cases:
            with self.subTest(name):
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

    def test_an_allowance_that_matches_nothing_is_reported(self):
        report, _ = self.judge(MAIN)
        for of, prefix, allowed, _ in late_parts.BY_DESIGN:
            self.assertIn('allowance %s %s (%s) matches no part of this run' % (of, prefix, allowed), report)
        hangar = {1: [], 11: [MENU + ' text HangarMenu.mcLoading.text = Loading']}
        report, _ = self.judge(hangar, (('HangarMenu', 10),))
        self.assertNotIn('HangarMenu.mcLoading (goes) matches no part', report)
        self.assertIn('levelBriefing.mcMissionBriefing.textBriefing.text (grows) matches no part of this run', report)


class Refused(unittest.TestCase):
    def run_tool(self, log_text, content_text):
        with tempfile.TemporaryDirectory() as tmp:
            paths = [os.path.join(tmp, name) for name in ('run.log', 'content.txt')]
            for path, text in zip(paths, (log_text, content_text)):
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
            run = subprocess.run([sys.executable, TOOL, '--log', paths[0], '--content', paths[1]],
                                 capture_output=True, text=True)
        return run.returncode, run.stdout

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
        status, out = self.run_tool(log(*screens), content(whole))
        self.assertEqual(status, 0, out)
        self.assertNotIn('error', out)
        self.assertIn('2 screens shown, 0 with a first frame that lacks or keeps a part\n', out)


if __name__ == '__main__':
    unittest.main()
