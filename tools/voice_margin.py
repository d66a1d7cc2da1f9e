#!/usr/bin/python3
"""How far the radio lines stand above the rest of the game's sound in a played run.

    voice_margin.py VYRE HOME SCRIPT [--keep DIR] [--min DB]
    voice_margin.py --wavs WITH.wav WITHOUT.wav [--min DB]

The first form plays SCRIPT twice, headless, over two copies of HOME: as it is, and
with every voice clip (sound/e_qz_*.msadpcm) replaced by silence of the same length,
so that both runs pace their dialogue alike and differ only by the voices (the runs
are deterministic); a script's "# profile-at: N" line is honoured as play_script.sh does. It keeps both captures (--wav) in DIR when asked. The second form
takes two such captures.

The voices alone are the difference of the two captures; each radio line is a stretch
where that difference sounds. For each line it prints the voice's RMS over its speech
(the 20 ms frames within 30 dB of the line's loudest), the RMS of the rest of the
sound (the capture without voices) over the same frames, their difference (the
margin), and the RMS of the capture with voices during the line against the second
before and after it. It exits with 1 when a line's margin is under --min (default 6).
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

from played_home import copy_home, silence
from sound_figures import power_db as db, read_wav

FRAME_S = 0.02
# A line: voice frames above this level, gaps under GAP_S closed, at least LINE_S long.
VOICE_FLOOR_DB = -70.0
GAP_S = 0.25
LINE_S = 0.3
AROUND_S = 1.0


def silence_voices(home):
    """Replaces each voice clip of home by silence as long, in the same format."""
    clips = sorted(glob.glob(os.path.join(home, "sound", "e_qz_*.msadpcm")))
    for clip in clips:
        silence(clip)
    return len(clips)


def capture(vyre, home, script, keep):
    """The paths of the two captures, with and without voices."""
    shutil.rmtree(keep, ignore_errors=True)
    for name in ("with", "without"):
        copy_home(home, os.path.join(keep, name + "_home"), script)
    if silence_voices(os.path.join(keep, "without_home")) == 0:
        sys.exit("%s holds no voice clip (sound/e_qz_*.msadpcm)" % home)
    runs = []
    for name in ("with", "without"):
        log = os.path.join(keep, name + ".log")
        with open(log, "w") as out:
            runs.append((subprocess.Popen([vyre, "--headless", "--verbose", "--home", os.path.join(keep, name + "_home"),
                                           "--script", script, "--wav", os.path.join(keep, name + ".wav")],
                                          stdout=out, stderr=subprocess.STDOUT), log))
    for process, log in runs:
        if process.wait() != 0:
            sys.exit("%s exited with %d; see %s" % (vyre, process.returncode, log))
    return os.path.join(keep, "with.wav"), os.path.join(keep, "without.wav")


def frame_power(x, frame):
    n = len(x) // frame
    return np.mean(np.square(x[:n * frame].reshape(n, frame)), axis=1)


def lines(voice_power, frame_s):
    """(first, end) frame ranges where the voice sounds."""
    on = voice_power > 10.0 ** (VOICE_FLOOR_DB / 10.0)
    spans, start, last = [], None, None
    for i in np.flatnonzero(on):
        if start is not None and (i - last) * frame_s > GAP_S:
            spans.append((start, last + 1))
            start = None
        if start is None:
            start = i
        last = i
    if start is not None:
        spans.append((start, last + 1))
    return [(a, b) for a, b in spans if (b - a) * frame_s >= LINE_S]


def measure(with_voices, without_voices, rate):
    """[(start s, length s, voice dB, rest dB, margin dB, during dB, around dB)]."""
    n = min(len(with_voices), len(without_voices))
    frame = int(round(rate * FRAME_S))
    voice = frame_power(with_voices[:n] - without_voices[:n], frame)
    rest = frame_power(without_voices[:n], frame)
    full = frame_power(with_voices[:n], frame)
    around_frames = int(round(AROUND_S / FRAME_S))
    out = []
    for a, b in lines(voice, FRAME_S):
        v = voice[a:b]
        speech = v >= v.max() * 10.0 ** (-30.0 / 10.0)
        voice_db, rest_db = db(v[speech].mean()), db(rest[a:b][speech].mean())
        around = np.concatenate([full[max(0, a - around_frames):a], full[b:b + around_frames]])
        out.append((a * FRAME_S, (b - a) * FRAME_S, voice_db, rest_db, voice_db - rest_db,
                    db(full[a:b][speech].mean()), db(around.mean()) if len(around) else float("nan")))
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("args", nargs="*")
    parser.add_argument("--wavs", nargs=2, metavar=("WITH", "WITHOUT"))
    parser.add_argument("--keep")
    parser.add_argument("--min", type=float, default=6.0)
    o = parser.parse_args(argv)
    if o.wavs:
        paths = o.wavs
    elif len(o.args) == 3:
        vyre, home, script = o.args
        if o.keep:
            paths = capture(os.path.abspath(vyre), home, os.path.abspath(script), o.keep)
        else:
            keep = tempfile.mkdtemp(prefix="voice_margin-")
            try:
                paths = capture(os.path.abspath(vyre), home, os.path.abspath(script), keep)
                return report(paths, o.min)
            finally:
                shutil.rmtree(keep, ignore_errors=True)
    else:
        parser.error("give VYRE HOME SCRIPT, or --wavs WITH WITHOUT")
    return report(paths, o.min)


def report(paths, minimum):
    (a, rate), (b, rate_b) = read_wav(paths[0]), read_wav(paths[1])
    if rate != rate_b:
        sys.exit("the captures differ in rate")
    found = measure(a, b, rate)
    if not found:
        print("no radio line in the capture")
        return 1
    print("start s  length s  voice dB  rest dB  margin dB  during dB  around dB")
    for row in found:
        print("%7.2f  %8.2f  %8.1f  %7.1f  %9.1f  %9.1f  %9.1f" % row)
    margins = [row[4] for row in found]
    print("%d lines; margin mean %.1f dB, min %.1f dB, max %.1f dB" %
          (len(found), np.mean(margins), min(margins), max(margins)))
    return 0 if min(margins) >= minimum else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
