#!/usr/bin/python3
"""Who plays each script of tests/game/scripts/ whole, as played_whole.txt there says.

    played_whole.py ci [FOLDER]           the scripts CI plays itself, a path a line
    played_whole.py marks DIR [FOLDER]    that each test named played its script

FOLDER (default tests/game/scripts) holds the scripts and the list: a line for each
script, "NAME ci" or "NAME SUITE.TEST", '#' starting a comment. Both forms first check
the list against the folder: a script without an entry, an entry for no script, a
script named twice or a line of another shape is an error, one line each, exit 1.
"marks" then checks DIR (the test tree's played_whole/, where tests/game/PlayedWhole.h
marks a script its test played): a script whose test left no mark there, or a mark by
another test, is an error too.
"""
import os
import re
import sys

ENTRY = re.compile(r"^(\S+\.script) (ci|[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*)$")


def read_list(folder):
    """({script: "ci" or the test}, [errors])."""
    path = os.path.join(folder, "played_whole.txt")
    entries, errors = {}, []
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        return {}, ["%s: cannot be read (%s)" % (path, e.strerror)]
    for number, line in enumerate(lines, 1):
        line = line.split("#", 1)[0].rstrip()
        if not line:
            continue
        m = ENTRY.match(line)
        if not m:
            errors.append("%s:%d: not \"NAME.script ci\" nor \"NAME.script SUITE.TEST\": %s" % (path, number, line[:80]))
        elif m.group(1) in entries:
            errors.append("%s:%d: %s is named a second time" % (path, number, m.group(1)))
        else:
            entries[m.group(1)] = m.group(2)
    scripts = sorted(name for name in os.listdir(folder) if name.endswith(".script"))
    errors += ["%s: no entry in %s: say whether CI or a test plays it whole" % (os.path.join(folder, name), path)
               for name in scripts if name not in entries]
    errors += ["%s: an entry for %s, which the folder does not hold" % (path, name)
               for name in sorted(entries) if name not in scripts]
    return entries, errors


def main(argv):
    if argv[:1] in (["--help"], ["-h"]):
        print(__doc__)
        return 0
    if argv[:1] == ["ci"] and len(argv) <= 2:
        marks, folder = None, (argv[1:] or ["tests/game/scripts"])[0]
    elif argv[:1] == ["marks"] and len(argv) in (2, 3):
        marks, folder = argv[1], (argv[2:] or ["tests/game/scripts"])[0]
    else:
        sys.exit(__doc__)
    entries, errors = read_list(folder)
    if marks is not None and not errors:
        for name, who in sorted(entries.items()):
            if who == "ci":
                continue
            try:
                with open(os.path.join(marks, name), encoding="utf-8") as f:
                    marked = f.read().strip()
            except OSError:
                marked = None
            if marked != who:
                errors.append("%s: %s did not play it whole in this run (%s)" %
                              (name, who, "no mark" if marked is None else "marked by " + marked))
    for error in errors:
        print("error: " + error, file=sys.stderr)
    if errors:
        return 1
    if marks is None:
        print("\n".join(os.path.join(folder, name) for name, who in sorted(entries.items()) if who == "ci"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
