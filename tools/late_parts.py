#!/usr/bin/python3
"""The parts of a screen that appear a frame late, in a played script.

    late_parts.py VYRE HOME SCRIPT [--window FRAMES] [--keep DIR]
    late_parts.py --log LOG --content FILE [--window FRAMES]

The first form plays SCRIPT headless over a copy of HOME (its "# profile-at: N" line
honoured as play_script.sh does) with --verbose and --frame-content; the second reads
such a run's log and frame content. A screen is a menu that a movie shows on top
("menu ... of MOVIE shown at frame N" in the log); its first frame is the next one
presented.

For each screen it holds the first frame to the ones after it, in what the
executable's --frame-content words of the menus (their texts, pictures and the
frames their stopped clips show): what the second frame shows that the first does
not (a text that appears or changes, a picture that appears or is decoded, a clip
on another frame), pictures the first frame drew as nothing for want of decode
budget, and what the first frame still shows that is gone by the third (a screen
left, lingering over the one shown). Parts that move by design are named as such
and not counted: the briefing typing itself out (its text only grows), the loading
screen counting, the "Loading..." labels the hangar and the weapon packs show until
their aircraft is loaded, the unlocks' lists showing one after another. With
--window FRAMES (default 3), the frames after the third up to FRAMES are looked at
too, each against the one before it, and what appears there is listed under
"later" (counted neither): a quarter second is 25 frames of 10 ms.

It prints one line per screen, then the parts late in it, and exits 1 when a screen's
first frame lacks or keeps a part, else 0. The HUD's screens are listed but not
judged (its instruments change from frame to frame), nor the menus the loading
draws under its own screen.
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
# they may move ("grows": a text that only gets longer; "changes": any change;
# "goes": it may leave), and why.
BY_DESIGN = [
    ("VYREmenu.swf", "levelBriefing.mcMissionBriefing.textBriefing.text", "grows", "the briefing types itself out"),
    ("VYREload.swf", "mcLoading.text", "changes", "the loading screen counts its progress"),
    ("VYREmenu.swf", "HangarMenu.mcLoading", "goes", "the hangar says Loading until the aircraft is loaded"),
    ("VYREmenu.swf", "WeaponsPacksMenu.mcLoading", "goes", "the packs say Loading until the aircraft is loaded"),
    ("VYREDebriefingMenu.swf", "levelUpMenu.missionCompFrame", "changes", "the unlocks' lists show one after another"),
    ("VYREDebriefingMenu.swf", "levelUpMenu.lvlUpFrame", "changes", "the unlocks' lists show one after another"),
]

# Movies whose screens are listed but not judged: why.
UNJUDGED = {
    "VYREhud.swf": "the flight's instruments change from frame to frame",
}
# Game states whose menus are listed but not judged: why.
UNJUDGED_STATES = {
    "GSLoadLevel": "drawn under the loading screen, which shows",
}

LINE = re.compile(r"^(\S+) (text|picture|clip|refused) ?(.*)$")


def by_design(movie, path, how, old, new):
    """Why the part may move so, or None."""
    for of, under, allowed, why in BY_DESIGN:
        if of != movie or not (path == under or path.startswith(under + ".")):
            continue
        if allowed == "changes" or (allowed == "grows" and how == "appears" and new.startswith(old or "")) or \
                (allowed == "goes" and how == "goes"):
            return why
    return None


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
    """[(menu, movie, frame, game state)] of the menus shown on top, in order (movie "-"
    when the log does not say)."""
    screens, state = [], ""
    for line in log.split("\n"):
        m = re.match(r"^VYRE \d+: state (\w+)$", line)
        if m:
            state = m.group(1)
        m = re.match(r'^vyre: menu "([^"]+)"(?: of (\S+))? shown at frame (\d+)$', line)
        if m:
            screens.append((m.group(1), m.group(2) or "-", int(m.group(3)), state))
    return screens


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
    """[(movie, path, "appears" or "goes", description, old, new)] from one frame's parts
    to another's. A clip is worded only while it stands still: one coming to rest or
    starting to play is motion, not a part; one standing on another frame is."""
    out = []
    for key, value in after.items():
        old = before.get(key)
        if old != value and not (key[1] == "clip" and old is None):
            out.append((key[0], key[2], "appears", describe(key[1], key[2], value, old), old, value))
    paths_after = {(movie, path) for movie, _, path in after}
    for key, value in before.items():
        if key not in after and (key[0], key[2]) not in paths_after and key[1] != "clip":
            out.append((key[0], key[2], "goes", "%s %s gone" % (key[1], key[2]), value, None))
    return out


def late_parts(log, content, window):
    """([report lines], number of screens whose first frame lacks or keeps a part)."""
    frames = parse_content(content)
    keys = sorted(frames)

    def at(n):
        i = bisect.bisect_right(keys, n) - 1
        return parts(frames[keys[i]] if i >= 0 else [])

    screens = shown_screens(log)
    report, failing = [], 0
    for index, (menu, movie, shown, state) in enumerate(screens):
        # A screen replaced before its third frame is not judged (one shown over it in
        # the same frame stands for both).
        following = [f for _, _, f, _ in screens[index + 1:]]
        if following and following[0] <= shown + 2:
            continue
        first, refused = at(shown + 1)
        second, _ = at(shown + 2)
        third, _ = at(shown + 3)
        lacks, designed, later = [], [], []
        if refused:
            lacks.append("%d pictures drawn as nothing" % refused)
        judged_changes = [c for c in changes(first, second) if c[2] == "appears"] + \
                         [c for c in changes(first, third) if c[2] == "goes"]
        for of, path, how, what, old, new in judged_changes:
            why = by_design(of, path, how, old, new)
            if why:
                designed.append("%s (by design: %s)" % (what, why))
            else:
                lacks.append(what if how == "appears" else what + " by the third frame: the first still shows it")
        last = min(shown + window, following[0] if following else shown + window)
        for frame in range(shown + 4, last + 1):
            before, after = at(frame - 1), at(frame)
            for of, path, how, what, old, new in changes(before[0], after[0]):
                if how != "appears":
                    continue
                why = by_design(of, path, how, old, new)
                later.append("frame %d: %s%s" % (frame, what, " (by design: %s)" % why if why else ""))
            if after[1]:
                later.append("frame %d: %d pictures drawn as nothing" % (frame, after[1]))
        unjudged = UNJUDGED.get(movie) or UNJUDGED_STATES.get(state)
        status = "not judged: " + unjudged if unjudged else ("lacks %d" % len(lacks) if lacks else "whole")
        report.append("%s of %s shown at frame %d: first frame %s" % (menu, movie, shown, status))
        report += ["  first frame lacks " + what for what in lacks]
        report += ["  by design " + what for what in designed]
        report += ["  later " + what for what in later]
        failing += bool(lacks) and not unjudged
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
    parser.add_argument("--window", type=int, default=3)
    parser.add_argument("--keep")
    o = parser.parse_args(argv)
    if o.log and o.content and not o.args:
        log, content = o.log, o.content
    elif len(o.args) == 3:
        keep = o.keep or tempfile.mkdtemp(prefix="late-parts-")
        if os.path.exists(os.path.join(keep, "home")):
            sys.exit("%s holds a run already: name another folder" % keep)
        os.makedirs(keep, exist_ok=True)
        log, content = play(o.args[0], o.args[1], o.args[2], keep)
        print("the run in %s" % keep)
    else:
        parser.error("give VYRE HOME SCRIPT, or --log LOG --content FILE")
    with open(log, encoding="utf-8", errors="replace") as f:
        log_text = f.read()
    with open(content, encoding="utf-8", errors="replace") as f:
        content_text = f.read()
    report, failing = late_parts(log_text, content_text, max(3, o.window))
    print("\n".join(report))
    print("%d screens shown, %d with a first frame that lacks or keeps a part"
          % (sum(1 for line in report if not line.startswith(" ")), failing))
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
