#!/usr/bin/python3
"""The parts of a screen that appear a frame late, in a played script.

    late_parts.py VYRE HOME SCRIPT [--window FRAMES] [--keep DIR]
    late_parts.py --log LOG --content FILE [--window FRAMES]

The first form plays SCRIPT headless over a copy of HOME (its "# profile-at: N" line
honoured as play_script.sh does) with --verbose and --frame-content; the second reads
such a run's log and frame content. A screen is a menu that a movie shows on top
("menu ... shown at frame N" in the log); its first frame is the next one presented.

For each screen it compares the first frame's content with the second's (the menus'
texts and pictures, as the executable's --frame-content words them) and lists what
the second shows that the first does not: a text that appears or changes, a picture
that appears or is decoded, and pictures the first frame drew as nothing for want of
decode budget. Parts that move by design (the briefing typing itself out, the loading
screen counting) are named as such and not counted. With --window FRAMES (default 2:
the first two frames), the frames after the second up to FRAMES are looked at too,
each against the one before it, and what appears there is listed under "later"
(counted neither): a quarter second is 25 frames of 10 ms.

It prints one line per screen, then the screens and frames with late parts, and exits
1 when a screen's first frame lacks a part its second shows, else 0. The HUD's
screens are listed but not judged: its instruments change from frame to frame.
"""
import argparse
import bisect
import os
import re
import subprocess
import sys
import tempfile

from played_home import copy_home

# Parts that change from frame to frame by design, by movie and path (a path and
# what is below it): why.
BY_DESIGN = {
    ("VYREmenu.swf", "levelBriefing.mcMissionBriefing.textBriefing.text"): "the briefing types itself out",
    ("VYREload.swf", "mcLoading.text"): "the loading screen counts its progress",
    ("VYREDebriefingMenu.swf", "levelUpMenu.missionCompFrame"): "the unlocks' lists show one after another",
    ("VYREDebriefingMenu.swf", "levelUpMenu.lvlUpFrame"): "the unlocks' lists show one after another",
}


def by_design(movie, path):
    for (of, under), why in BY_DESIGN.items():
        if of == movie and (path == under or path.startswith(under + ".")):
            return why
    return None

# Movies whose screens are listed but not judged: why.
UNJUDGED = {
    "VYREhud.swf": "the flight's instruments change from frame to frame",
}

LINE = re.compile(r"^(\S+) (text|picture|refused) ?(.*)$")


def parse_content(text):
    """{frame: [lines]} of the frames listed (a frame not listed shows what the one before did)."""
    frames = {}
    current = None
    for line in text.split("\n"):
        if line.startswith("frame "):
            current = int(line[6:])
            frames[current] = []
        elif line and current is not None:
            frames[current].append(line)
    return frames


def shown_screens(log):
    """[(menu, movie, frame)] of the menus shown on top, in order (movie "-" when the
    log does not say)."""
    return [(m.group(1), m.group(2) or "-", int(m.group(3)))
            for m in re.finditer(r'^vyre: menu "([^"]+)"(?: of (\S+))? shown at frame (\d+)$', log, re.M)]


def part(line):
    """(movie, kind, path, value) of a content line."""
    m = LINE.match(line)
    if not m:
        return None
    movie, kind, rest = m.groups()
    if kind == "text":
        path, _, value = rest.partition(" = ")
        return movie, kind, path, value
    if kind == "picture":
        path, _, value = rest.partition(" ")
        return movie, kind, path, value
    return movie, kind, "", rest


def appeared(before, after):
    """What after shows that before does not: [(movie, path, description)]."""
    had = {}
    for line in before:
        p = part(line)
        if p and p[1] != "refused":
            had[(p[0], p[1], p[2])] = p[3]
    seen = set(before)
    out = []
    for line in after:
        if line in seen:
            continue
        p = part(line)
        if not p or p[1] == "refused":
            continue
        movie, kind, path, value = p
        old = had.get((movie, kind, path))
        if kind == "text":
            what = "text %s = \"%s\"" % (path, value) + ("" if old is None else " (was \"%s\")" % old)
        else:
            what = "picture %s %s" % (path, value) + ("" if old is None else " (was %s)" % old)
        out.append((movie, path, what))
    return out


def refused(lines):
    return sum(int(p[3]) for p in map(part, lines) if p and p[1] == "refused")


def late_parts(log, content, window):
    """([report lines], number of screens whose first frame lacks a part)."""
    frames = parse_content(content)
    keys = sorted(frames)

    def at(n):
        i = bisect.bisect_right(keys, n) - 1
        return frames[keys[i]] if i >= 0 else []

    screens = shown_screens(log)
    report, failing = [], 0
    for index, (menu, movie, shown) in enumerate(screens):
        # A screen replaced before its second frame is not judged (one shown over it in
        # the same frame stands for both).
        following = [f for _, _, f in screens[index + 1:]]
        if following and following[0] <= shown + 1:
            continue
        first, second = shown + 1, shown + 2
        lacks = []
        if refused(at(first)):
            lacks.append("%d pictures drawn as nothing" % refused(at(first)))
        designed, later = [], []
        for of, path, what in appeared(at(first), at(second)):
            reason = by_design(of, path)
            (designed if reason else lacks).append(what + (" (by design: %s)" % reason if reason else ""))
        last = min(shown + window, following[0] if following else shown + window)
        for frame in range(second + 1, last + 1):
            for of, path, what in appeared(at(frame - 1), at(frame)):
                reason = by_design(of, path)
                later.append("frame %d: %s%s" % (frame, what, " (by design: %s)" % reason if reason else ""))
            if refused(at(frame)):
                later.append("frame %d: %d pictures drawn as nothing" % (frame, refused(at(frame))))
        judged = movie not in UNJUDGED
        status = ("lacks %d" % len(lacks) if lacks else "whole") if judged else "not judged: " + UNJUDGED[movie]
        report.append("%s of %s shown at frame %d: first frame %s" % (menu, movie, shown, status))
        report += ["  first frame lacks " + what for what in lacks]
        report += ["  by design " + what for what in designed]
        report += ["  later " + what for what in later]
        failing += bool(lacks) and judged
    return report, failing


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
    parser.add_argument("--log")
    parser.add_argument("--content")
    parser.add_argument("--window", type=int, default=2)
    parser.add_argument("--keep")
    o = parser.parse_args(argv)
    if o.log and o.content and not o.args:
        log, content = o.log, o.content
    elif len(o.args) == 3:
        keep = o.keep or tempfile.mkdtemp(prefix="late-parts-")
        os.makedirs(keep, exist_ok=True)
        log, content = play(o.args[0], o.args[1], o.args[2], keep)
        print("the run in %s" % keep)
    else:
        parser.error("give VYRE HOME SCRIPT, or --log LOG --content FILE")
    with open(log, encoding="utf-8", errors="replace") as f:
        log_text = f.read()
    with open(content, encoding="utf-8", errors="replace") as f:
        content_text = f.read()
    report, failing = late_parts(log_text, content_text, max(2, o.window))
    print("\n".join(report))
    print("%d screens shown, %d with a first frame that lacks a part its second shows"
          % (sum(1 for line in report if not line.startswith(" ")), failing))
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
