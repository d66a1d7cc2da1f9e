#!/usr/bin/python3
"""Reads the verbose logs of played scripts (the game's "Fight" lines) and prints,
per mission, the player's missiles fired without a lock, those fired with one and how they ended: hits,
flare evasions and misses (with why), the kills with the share seen on screen, and
the units' missiles fired at the player with those that hit him and those his
flares drew off.

    fight_figures.py LOG...            (e.g. build/campaign/*/run.log)

A missile whose end is not in the log (the run stopped while it flew) counts as
"in flight". The figures of all the logs are summed per mission, then in a total.
"""
import re
import sys
from collections import OrderedDict

from content import command_help

LAUNCH = re.compile(r'Fight \d+: mission (\d+): missile (\d+) \(kind \d+\) of the player launched locked on')
END = re.compile(r'Fight \d+: mission (\d+): missile (\d+) \(kind \d+\) of the player locked on object \d+[^:]*: '
                 r'(hit|flared|missed)(?: \(([^)]*)\))?')
UNLOCKED = re.compile(r'Fight \d+: mission (\d+): missile \d+ \(kind \d+\) of the player launched without a lock')
KILL = re.compile(r'Fight \d+: mission (\d+): kill of object \d+ .* by the player, on screen (yes|no)')
AT_PLAYER = re.compile(r'Fight \d+: mission (\d+): missile \d+ \(kind \d+\) of unit \d+ launched locked on object \d+, the player')
HIT_PLAYER = re.compile(r'Fight \d+: mission (\d+): missile \d+ \(kind \d+\) of unit \d+ locked on object \d+, the player: hit')
FLARED_OFF = re.compile(r'Fight \d+: mission (\d+): missile \d+ \(kind \d+\) of unit \d+ locked on object \d+, the player: flared')
COLUMNS = ('no lock', 'fired', 'hits', 'flared', 'missed', 'in flight', 'kills', 'on screen', 'at player', 'hit player',
           'flared off')


def read(lines, figures):
    """Adds one log's lines to figures: mission -> counts, with 'why' the misses' reasons."""
    flying = {}
    for line in lines:
        m = LAUNCH.search(line)
        if m:
            mission, missile = int(m.group(1)), m.group(2)
            row = figures.setdefault(mission, new_row())
            row['fired'] += 1
            flying[missile] = mission
            continue
        m = END.search(line)
        if m:
            mission, missile, how, why = int(m.group(1)), m.group(2), m.group(3), m.group(4)
            if flying.pop(missile, None) is None:
                continue
            row = figures.setdefault(mission, new_row())
            row[{'hit': 'hits', 'flared': 'flared', 'missed': 'missed'}[how]] += 1
            if how == 'missed':
                row['why'][why or '?'] = row['why'].get(why or '?', 0) + 1
            continue
        for pattern, column in ((AT_PLAYER, 'at player'), (HIT_PLAYER, 'hit player'), (FLARED_OFF, 'flared off')):
            m = pattern.search(line)
            if m:
                figures.setdefault(int(m.group(1)), new_row())[column] += 1
        m = UNLOCKED.search(line)
        if m:
            figures.setdefault(int(m.group(1)), new_row())['no lock'] += 1
            continue
        m = KILL.search(line)
        if m:
            row = figures.setdefault(int(m.group(1)), new_row())
            row['kills'] += 1
            row['on screen'] += m.group(2) == 'yes'
    for mission in flying.values():
        figures[mission]['in flight'] += 1


def new_row():
    row = OrderedDict((c, 0) for c in COLUMNS)
    row['why'] = {}
    return row


def table(figures):
    out = ['mission  ' + '  '.join('%9s' % c for c in COLUMNS) + '  misses by why']
    total = new_row()
    for mission in sorted(figures):
        row = figures[mission]
        why = ', '.join('%s %d' % (k, v) for k, v in sorted(row['why'].items()))
        out.append('%7d  ' % mission + '  '.join('%9d' % row[c] for c in COLUMNS) + '  ' + why)
        for c in COLUMNS:
            total[c] += row[c]
        for k, v in row['why'].items():
            total['why'][k] = total['why'].get(k, 0) + v
    why = ', '.join('%s %d' % (k, v) for k, v in sorted(total['why'].items()))
    out.append('  total  ' + '  '.join('%9d' % total[c] for c in COLUMNS) + '  ' + why)
    return '\n'.join(out)


def main(paths):
    command_help(__doc__, paths, 1)
    figures = {}
    for path in paths:
        try:
            with open(path, encoding='utf-8', errors='replace') as f:
                read(f, figures)
        except OSError as e:
            sys.stderr.write('%s: %s\n' % (path, e.strerror))
            return 1
    print(table(figures))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
