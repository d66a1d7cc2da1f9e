#!/usr/bin/python3
"""The levels of a played script's sound, group by group: what a player hears of the
radio, the explosions, the launches, the engine and the music.

    mix_levels.py VYRE HOME SCRIPT [--keep DIR] [--jobs N] [--frames N] [--groups A,B]
    mix_levels.py --captures DIR

The first form plays SCRIPT headless (with --wav) over copies of HOME: once as it is,
and once per group with every sound file of the home but the group's replaced by
silence of the same length and format, so that the runs pace their dialogue and
everything else alike (runs are deterministic) and each capture holds one group
(every run without the intro clip, whose sound no sound file holds). A
script's "# profile-at: N" line is honoured as play_script.sh does; --frames ends each
run after that many frames; --groups plays only those groups' runs (a long script's
music alone, say), the whole capture's run too when 'all' is named. The captures (all.wav, <group>.wav) stay in DIR when asked;
the second form reads them again.

For each group it prints: the RMS over the 400 ms windows where the group sounds
(those within 30 dB of its loudest window), the loudest window, and the first second
it sounds; for the whole capture: its RMS, its loudest window, its peak and how many
samples sit at full scale."""
import argparse
import fnmatch
import glob
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from played_home import copy_home, silence
from sound_figures import dbfs, power_db as db, read_wav

WINDOW_S = 0.4
SPAN_DB = 30.0
# A window sounds when it stands over this level (the output's own floor is silence).
FLOOR_DB = -70.0

# Each group by the file names of the home's sound folder that make it.
GROUPS = [
    ('radio', ['e_qz_m??_[a-z]??_*.msadpcm', 'sfx_plane_incoming_radio_message.msadpcm']),
    ('explosions', ['sfx_plane_explosion.msadpcm', 'sfx_plane_damage.msadpcm', 'sfx_enemy_bomb3.msadpcm',
                    'sfx_flak_fire.msadpcm']),
    ('launches', ['sfx_plane_missile.msadpcm', 'sfx_plane_bomb.msadpcm']),
    ('engine', ['sfx_plane_normal_thrust.msadpcm', 'sfx_plane_afterburner.msadpcm', 'sfx_plane_brakes.msadpcm']),
    ('music', ['m_*.msadpcm']),
]


def in_group(name, patterns):
    return any(fnmatch.fnmatch(name, p) for p in patterns)


def silence_all_but(home, patterns):
    """Replaces every sound file of home's sound folder that the patterns do not name
    by silence as long, in the same format."""
    for path in sorted(glob.glob(os.path.join(home, 'sound', '*.msadpcm'))):
        if in_group(os.path.basename(path), patterns):
            continue
        silence(path)


def play(vyre, home, script, wav, log, frames):
    command = [vyre, '--headless', '--verbose', '--home', home, '--script', script, '--wav', wav]
    if frames:
        command += ['--frames', str(frames)]
    with open(log, 'w') as out:
        done = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise RuntimeError('%s exited with %d; see %s' % (vyre, done.returncode, log))


def capture(vyre, home, script, keep, jobs, frames, groups=None):
    def one(name, patterns):
        run_home = os.path.join(keep, name + '_home')
        shutil.rmtree(run_home, ignore_errors=True)
        copy_home(home, run_home, script)
        # The intro clip's sound would be in every capture; the runs go without it.
        clip = os.path.join(run_home, 'video', 'intro.avi')
        if os.path.exists(clip):
            os.remove(clip)
        if patterns is not None:
            silence_all_but(run_home, patterns)
        play(vyre, run_home, script, os.path.join(keep, name + '.wav'), os.path.join(keep, name + '.log'), frames)
        shutil.rmtree(run_home, ignore_errors=True)

    runs = [('all', None)] + [(name, patterns) for name, patterns in GROUPS]
    if groups:
        runs = [(name, patterns) for name, patterns in runs if name in groups]
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for f in [pool.submit(one, name, patterns) for name, patterns in runs]:
            f.result()


def window_power(x, rate):
    w = int(round(WINDOW_S * rate))
    n = len(x) // w
    return np.mean(np.square(x[:n * w].reshape(n, w)), axis=1)


def group_levels(x, rate):
    """(RMS where it sounds, loudest window, first second it sounds) in dBFS and s."""
    p = window_power(x, rate)
    sounding = p > 10 ** (FLOOR_DB / 10)
    if not sounding.any():
        return None
    top = p.max()
    loud = p >= top * 10 ** (-SPAN_DB / 10)
    return db(p[loud].mean()), db(top), float(np.flatnonzero(sounding)[0] * WINDOW_S)


def whole_levels(x, rate):
    p = window_power(x, rate)
    peak = np.max(np.abs(x)) if len(x) else 0.0
    return {
        'seconds': len(x) / rate,
        'rms_db': db(np.mean(np.square(x))) if len(x) else -200.0,
        'loudest_db': db(p.max()) if len(p) else -200.0,
        'peak_db': dbfs(peak),
        'full_scale': int(np.count_nonzero(np.abs(x) >= 32767 / 32768.0)),
    }


def report(keep):
    if os.path.exists(os.path.join(keep, 'all.wav')):
        x, rate = read_wav(os.path.join(keep, 'all.wav'))
        w = whole_levels(x, rate)
        print('whole capture: %.1f s, RMS %.1f dBFS, loudest %.0f ms %.1f dBFS, peak %.2f dBFS, %d samples at full '
              'scale' % (w['seconds'], w['rms_db'], WINDOW_S * 1000, w['loudest_db'], w['peak_db'], w['full_scale']))
    print('%-11s %14s %12s %12s' % ('group', 'RMS sounding', 'loudest', 'first s'))
    for name, _ in GROUPS:
        path = os.path.join(keep, name + '.wav')
        if not os.path.exists(path):
            continue
        x, rate = read_wav(path)
        g = group_levels(x, rate)
        if g is None:
            print('%-11s %14s' % (name, 'silent'))
        else:
            print('%-11s %9.1f dBFS %7.1f dBFS %12.1f' % (name, g[0], g[1], g[2]))
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('args', nargs='*')
    parser.add_argument('--captures')
    parser.add_argument('--keep')
    parser.add_argument('--jobs', type=int, default=3)
    parser.add_argument('--frames', type=int)
    parser.add_argument('--groups', help='the runs to play, by group name (and all), separated by commas')
    o = parser.parse_args(argv)
    if o.captures:
        return report(o.captures)
    if len(o.args) != 3:
        parser.error('give VYRE HOME SCRIPT, or --captures DIR')
    vyre, home, script = os.path.abspath(o.args[0]), os.path.abspath(o.args[1]), os.path.abspath(o.args[2])
    keep = o.keep or tempfile.mkdtemp(prefix='mix_levels-')
    os.makedirs(keep, exist_ok=True)
    try:
        groups = o.groups.split(',') if o.groups else None
        known = ['all'] + [name for name, _ in GROUPS]
        if groups and any(g not in known for g in groups):
            parser.error('groups are among: ' + ', '.join(known))
        capture(vyre, home, script, keep, o.jobs, o.frames, groups)
        return report(keep)
    finally:
        if not o.keep:
            shutil.rmtree(keep, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
