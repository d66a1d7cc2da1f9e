#!/usr/bin/python3
"""The parts of a screen that appear a frame late, in a played script.

    late_parts.py VYRE HOME SCRIPT... [--window FRAMES] [--keep DIR]
    late_parts.py --log LOG --content FILE [--log LOG --content FILE]... [--window FRAMES]

The first form plays each SCRIPT headless over a copy of HOME (its "# profile-at: N"
line honoured as play_script.sh does) with --verbose and --frame-content; the second
reads such runs' logs and frame contents, a pair for each. The runs are judged
together: each on its own, and the allowances below over all of them. A screen is a
menu that a movie shows on top ("menu ... of MOVIE shown at frame N" in the log), or
the loading screen, which pushes no menu: it is shown at the frame before the first
that holds its movie's lines, once for each entry into the state that loads a level.
A screen's first frame is the next one presented.

For each screen it holds the first frame to the ones after it, in what the
executable's --frame-content words of the menus (their texts, pictures and the frames
their stopped clips show): what the second and the third frame show that the frame
before did not (a text that appears or changes, a picture that appears or is decoded,
a clip on another frame), pictures the first frame drew as nothing for want of decode
budget, and what the first frame still shows that is gone by the third (a screen
left, lingering over the one shown). Parts that move by design are named as such and
not counted: the briefing typing itself out (its text only grows), the loading screen
counting, the unlocks' lists showing one after another. Each allowance excuses its
own kind of move only: only one to appear lets a part come after the first frame, and
it lets nothing the first frame shows change or go; one that may change or go must be
there in the first (a text not empty). With --window FRAMES (default 3), the frames after the third up to FRAMES are
looked at too, each against the one before it, and what appears there is listed under
"later" (counted neither): a quarter second is 25 frames of 10 ms.

It prints one line per screen, then the parts late in it, and exits 1 when a screen's
first frame lacks or keeps a part. An allowance that excuses no move of a judged
screen's first three frames in any of the runs judged together is stale: it gets a
line of its own and the exit status 1 too, so the runs given must be all those the
table is for (the executable's test judges its two roads in one call; judging one
script alone, the allowances of the other fail). The HUD's screens are listed but not
judged (its instruments change from frame to frame), nor the menus the loading draws
under its own screen, nor the pause menu's while the game is not paused (its movie is
hidden); the loading screen is judged on its own movie's lines. A run it cannot judge
is an error, one line each, and exits 1: a content that lists no frame, lacks its
first or the run's frame count that closes it (cut short), counts other frames than
the log (another run's), stops before the log's last screen, or misses a loading
screen the log enters; a log without screens or its closing "vyre: N frames"; a
judged screen whose first frame has no line of its own (of its movie, under its
menu).
"""
import argparse
import bisect
import os
import re
import subprocess
import sys
import tempfile

from played_home import copy_home

# Parts that move by design, by movie and path (a path and what is below it): how
# they may move, and why. "grows": a text the first frame holds (empty or not) that
# only gets longer; "changes": a part the first frame shows (a text not empty) that
# changes; "goes": a part the first frame shows that leaves; "appears": a part the
# first frame lacks that comes later. Each excuses that move alone. Only "appears" lets
# a part come after the first frame: a text empty there and set later, or a part
# missing there, is late whatever else may move it. Every entry must excuse some move
# of the runs judged together, or the check fails (a stale entry).
BY_DESIGN = [
    ("VYREmenu.swf", "levelBriefing.mcMissionBriefing.textBriefing.text", "grows", "the briefing types itself out"),
    ("VYREload.swf", "mcLoading.text", "changes", "the loading screen counts its progress"),
    ("VYREDebriefingMenu.swf", "levelUpMenu.lvlUpFrame", "appears",
     "the unlocks' lists show one after another, from the screen's first update"),
]

# Movies whose screens are listed but not judged: why.
UNJUDGED = {
    "VYREhud.swf": "the flight's instruments change from frame to frame",
}
# Game states whose menus are listed but not judged: why.
UNJUDGED_STATES = {
    "GSLoadLevel": "drawn under the loading screen, which shows",
}
# Movies whose menus are listed but not judged while the game is not paused: why.
UNJUDGED_UNPAUSED = {
    "VYREigm.swf": "the pause menu is hidden until the game pauses",
}
# Screens that push no menu, so the log names none: their movie, the game state that
# shows them, and the name they are listed by. Each is shown at the frame before the
# first that holds its movie's lines, and the log's entries into the state must
# match them one for one. Only their own movie's parts are judged: they cover what
# the state draws under them.
SCREENS_WITHOUT_MENU = [
    ("VYREload.swf", "GSLoadLevel", "the loading screen"),
]

LINE = re.compile(r"^(\S+) (text|picture|clip|refused) ?(.*)$")
FRAME = re.compile(r"^frame (\d+)$")
PRESENTED = re.compile(r"^frames (\d+)$")
LOG_PRESENTED = re.compile(r"^vyre: (\d+) frames in ", re.M)


def under(path, prefix):
    return path == prefix or path.startswith(prefix + ".")


def shows(part, kind):
    """Whether a frame's part is there to see: a text only when it is not empty."""
    return part is not None and (kind != "text" or part != "")


def by_design(movie, path, kind, how, old, new, first):
    """(the index in BY_DESIGN of the allowance that lets the part move so, why), or
    None. first is what the screen's first frame has of it (None when nothing). Each
    kind excuses its own move only: "appears" a part the first frame lacks, "grows" a
    text the first frame holds that gets longer, "changes" a part the first frame
    shows that changes, "goes" a part that leaves."""
    for index, (of, prefix, allowed, why) in enumerate(BY_DESIGN):
        if of != movie or not under(path, prefix):
            continue
        if (allowed == "appears" and how == "appears" and not shows(first, kind)) or \
                (allowed == "grows" and how == "appears" and kind == "text" and first is not None and
                 new.startswith(old or "")) or \
                (allowed == "changes" and how == "appears" and shows(first, kind)) or \
                (allowed == "goes" and how == "goes"):
            return index, why
    return None


def first_few(errors, more):
    """The first three errors, then how many more of that kind (an empty file reads as one fault)."""
    return errors[:3] + (["and %d more %s" % (len(errors) - 3, more)] if len(errors) > 3 else [])


def parse_content(text):
    """({frame: [lines]} of the frames listed (a frame not listed shows what the one
    before did), the run's frame count that closes the file or None, [errors])."""
    frames, presented, errors, bad = {}, None, [], []
    current = None
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        frame, count = FRAME.match(line), PRESENTED.match(line)
        if presented is not None:
            bad.append("content line %d follows the run's frame count: %s" % (number, line[:80]))
        elif frame:
            n = int(frame.group(1))
            if current is None and n != 1:
                errors.append("the content begins at frame %d, not 1: its start is missing" % n)
            elif current is not None and n <= current:
                errors.append("content line %d: frame %d after frame %d" % (number, n, current))
            current = n
            frames[n] = []
        elif count:
            presented = int(count.group(1))
            if current is not None and presented < current:
                errors.append("the content lists frame %d of a run of %d frames" % (current, presented))
        elif current is not None and LINE.match(line):
            frames[current].append(line)
        else:
            bad.append("content line %d is no frame's part: %s" % (number, line[:80]))
    errors += first_few(bad, "such lines")
    if not frames:
        errors.append("the content lists no frame: an empty file, or a describer that wrote nothing")
    elif presented is None:
        errors.append("the content stops at frame %d without the run's frame count (\"frames N\"): it is cut short"
                      % max(frames))
    return frames, presented, errors


def shown_screens(log):
    """[(menu, movie, frame, game state, paused)] of the menus shown on top, in order
    (movie "-" when the log does not say)."""
    screens, state, paused = [], "", False
    for line in log.split("\n"):
        m = re.match(r"^VYRE \d+: state (\w+)$", line)
        if m:
            state = m.group(1)
        m = re.match(r"^VYRE \d+: game (paused|resumed)$", line)
        if m:
            paused = m.group(1) == "paused"
        m = re.match(r'^vyre: menu "([^"]+)"(?: of (\S+))? shown at frame (\d+)$', line)
        if m:
            screens.append((m.group(1), m.group(2) or "-", int(m.group(3)), state, paused))
    return screens


def screens_without_menu(log, frames):
    """([(name, movie, frame, state, True)] of the screens of SCREENS_WITHOUT_MENU the
    content shows, [errors])."""
    screens, errors = [], []
    for movie, state, name in SCREENS_WITHOUT_MENU:
        found, before = [], False
        for frame in sorted(frames):
            now = any(line.startswith(movie + " ") for line in frames[frame])
            if now and not before:
                found.append((name, movie, frame - 1, state, True))
            before = now
        entered = len(re.findall(r"^VYRE \d+: state %s$" % state, log, re.M))
        if entered != len(found):
            errors.append("the log enters %s %d times but the content shows %s %d times"
                          % (state, entered, movie, len(found)))
        screens += found
    return screens, errors


def parts(lines):
    """{(movie, kind, path): value} of a frame's lines, and the pictures it drew as nothing."""
    out, refused = {}, 0
    for line in lines:
        m = LINE.match(line)
        if not m:
            continue
        movie, kind, rest = m.groups()
        if kind == "refused":
            refused += int(rest)
            continue
        path, _, value = rest.partition(" = " if kind == "text" else " ")
        out[(movie, kind, path)] = value
    return out, refused


def describe(kind, path, value, old):
    shown = '"%s"' % value if kind == "text" else value
    was = "" if old is None else (' (was "%s")' % old if kind == "text" else " (was %s)" % old)
    return "%s %s %s%s" % (kind, path, ("= " if kind == "text" else "") + shown, was)


def changes(before, after):
    """[(movie, kind, path, "appears" or "goes", description, old, new)] from one frame's
    parts to another's. A clip is worded only while it stands still: one coming to rest
    or starting to play is motion, not a part; one standing on another frame is."""
    out = []
    for key, value in after.items():
        old = before.get(key)
        if old != value and not (key[1] == "clip" and old is None):
            out.append((key[0], key[1], key[2], "appears", describe(key[1], key[2], value, old), old, value))
    paths_after = {(movie, path) for movie, _, path in after}
    for key, value in before.items():
        if key not in after and (key[0], key[2]) not in paths_after and key[1] != "clip":
            out.append((key[0], key[1], key[2], "goes", "%s %s gone" % (key[1], key[2]), value, None))
    return out


def stale_allowances(used):
    """The entries of BY_DESIGN that excused no move of the screens' first frames in
    any of the runs judged together (used: the indices that did)."""
    return [entry[:3] for index, entry in enumerate(BY_DESIGN) if index not in used]


def late_parts(log, content, window):
    """([report lines], number of screens whose first frame lacks or keeps a part,
    [errors]: what makes the run's log and content unfit to judge, {indices of the
    allowances of BY_DESIGN that excused a move of a judged screen's first frames})."""
    frames, presented, errors = parse_content(content)
    logged = LOG_PRESENTED.findall(log)
    if not logged:
        errors.append("the log does not say how many frames the run presented (\"vyre: N frames in\"): "
                      "it is cut short, or not --verbose")
    elif presented is not None and presented != int(logged[-1]):
        errors.append("the content is of a run of %d frames, the log of one of %s: not the same run"
                      % (presented, logged[-1]))
    keys = sorted(frames)

    def lines_at(n):
        i = bisect.bisect_right(keys, n) - 1
        return frames[keys[i]] if i >= 0 else []

    by_menu = shown_screens(log)
    if not by_menu:
        errors.append("the log shows no menu screen (\"menu ... shown at frame N\"): not --verbose, or no menu played")
    own_screens, own_errors = screens_without_menu(log, frames)
    errors += own_errors
    # (menu, movie, frame, state, paused, the screen's own movie alone judged, why not judged)
    screens = sorted([s + (False, UNJUDGED.get(s[1]) or UNJUDGED_STATES.get(s[3]) or
                           (None if s[4] else UNJUDGED_UNPAUSED.get(s[1]))) for s in by_menu] +
                     [s + (True, None) for s in own_screens], key=lambda s: s[2])
    judged_frames = [s[2] + 1 for s in screens if not s[6] and (presented is None or s[2] < presented)]
    if keys and judged_frames and max(keys) < max(judged_frames):
        errors.append("the content's frames stop at frame %d, before frame %d, the first of the log's last screen"
                      % (max(keys), max(judged_frames)))
    report, failing, ownless, used = [], 0, [], set()
    for index, (menu, movie, shown, state, _, alone, unjudged) in enumerate(screens):
        # A screen replaced before its third frame is not judged (one shown over it in
        # the same frame stands for both); the menus drawn under the loading screen,
        # or hidden with the pause menu, replace nothing.
        following = [f for _, of, f, s, paused, _, _ in screens[index + 1:]
                     if s not in UNJUDGED_STATES and (paused or of not in UNJUDGED_UNPAUSED)]
        if following and following[0] <= shown + 2:
            continue
        name = "%s of %s shown at frame %d" % (menu, movie, shown)
        if presented is not None and shown + 1 > presented:
            report.append("%s: not judged: the run ended before its first frame" % name)
            continue

        def at_screen(n):
            lines = lines_at(n)
            return parts([line for line in lines if line.startswith(movie + " ")] if alone else lines)

        first, refused = at_screen(shown + 1)
        if not unjudged and not any((movie == "-" or of == movie) and (alone or under(path, menu))
                                    for of, _, path in first):
            ownless.append("%s: its first frame (%d) has no line of its own in the content: the describer "
                           "stopped, or the content is another run's" % (name, shown + 1))
            report.append("%s: first frame without a line of its own" % name)
            continue
        lacks, designed, later = [], [], []
        if refused:
            lacks.append("%d pictures drawn as nothing" % refused)
        # What the second and the third frame add, each to the one before, and what
        # the first still shows that is gone by the third.
        judged = [c for frame in (shown + 2, shown + 3)
                  for c in changes(at_screen(frame - 1)[0], at_screen(frame)[0]) if c[3] == "appears"] + \
                 [c for c in changes(first, at_screen(shown + 3)[0]) if c[3] == "goes"]
        for of, kind, path, how, what, old, new in judged:
            allowed = by_design(of, path, kind, how, old, new, first.get((of, kind, path)))
            if allowed:
                used.add(allowed[0])
                designed.append("%s (by design: %s)" % (what, allowed[1]))
            else:
                lacks.append(what if how == "appears" else what + " by the third frame: the first still shows it")
        last = min(shown + window, following[0] if following else shown + window)
        for frame in range(shown + 4, last + 1):
            before, after = at_screen(frame - 1), at_screen(frame)
            for of, kind, path, how, what, old, new in changes(before[0], after[0]):
                if how != "appears":
                    continue
                allowed = by_design(of, path, kind, how, old, new, first.get((of, kind, path)))
                later.append("frame %d: %s%s" % (frame, what, " (by design: %s)" % allowed[1] if allowed else ""))
            if after[1]:
                later.append("frame %d: %d pictures drawn as nothing" % (frame, after[1]))
        status = "not judged: " + unjudged if unjudged else ("lacks %d" % len(lacks) if lacks else "whole")
        report.append("%s: first frame %s" % (name, status))
        report += ["  first frame lacks " + what for what in lacks]
        report += ["  by design " + what for what in designed]
        report += ["  later " + what for what in later]
        failing += bool(lacks) and not unjudged
    errors += first_few(ownless, "screens without a line of their own")
    return report, failing, errors, used


def play(vyre, home, script, keep):
    run_home = os.path.join(keep, "home")
    copy_home(home, run_home, script)
    log, content = os.path.join(keep, "run.log"), os.path.join(keep, "content.txt")
    with open(log, "w") as out:
        status = subprocess.run([vyre, "--headless", "--verbose", "--home", run_home, "--script", script,
                                 "--shots", os.path.join(keep, "shots"), "--frame-content", content],
                                stdout=out, stderr=subprocess.STDOUT).returncode
    if status != 0:
        sys.exit("%s exited with %d; see %s" % (vyre, status, log))
    return log, content


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("args", nargs="*")
    parser.add_argument("--log", action="append", default=[])
    parser.add_argument("--content", action="append", default=[])
    parser.add_argument("--window", type=int, default=3)
    parser.add_argument("--keep")
    o = parser.parse_args(argv)
    if o.log and len(o.log) == len(o.content) and not o.args:
        runs = list(zip(o.log, o.content))
    elif len(o.args) >= 3 and not o.log and not o.content:
        keep = o.keep or tempfile.mkdtemp(prefix="late-parts-")
        runs = []
        for number, script in enumerate(o.args[2:], 1):
            folder = keep if len(o.args) == 3 else os.path.join(keep, str(number))
            if os.path.exists(os.path.join(folder, "home")):
                sys.exit("%s holds a run already: name another folder" % folder)
            os.makedirs(folder, exist_ok=True)
            runs.append(play(o.args[0], o.args[1], script, folder))
            print("the run of %s in %s" % (script, folder))
    else:
        parser.error("give VYRE HOME SCRIPT..., or --log LOG --content FILE (a pair for each run)")
    failing, errors, used = 0, [], set()
    for log, content in runs:
        with open(log, encoding="utf-8", errors="replace") as f:
            log_text = f.read()
        with open(content, encoding="utf-8", errors="replace") as f:
            content_text = f.read()
        report, run_failing, run_errors, run_used = late_parts(log_text, content_text, max(3, o.window))
        if len(runs) > 1:
            print("run %s:" % log)
        print("\n".join(report))
        print("%d screens shown, %d with a first frame that lacks or keeps a part"
              % (sum(1 for line in report if " shown at frame " in line and not line.startswith(" ")), run_failing))
        failing += run_failing
        errors += [(log + ": " if len(runs) > 1 else "") + error for error in run_errors]
        used |= run_used
    stale = stale_allowances(used)
    for entry in stale:
        print("stale: allowance %s %s (%s) excuses no move of the runs judged" % entry)
    for error in errors:
        print("error: " + error)
    return 1 if failing or errors or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
