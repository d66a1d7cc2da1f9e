#!/usr/bin/python3
"""How many pixels flicker in a stretch of a played script.

    flicker_count.py VYRE HOME SCRIPT --at SHOT [--seconds S] [--every-ms MS] [--keep DIR]
    flicker_count.py --frames DIR [--threshold T]

The first form plays SCRIPT headless over a copy of HOME (its "# profile-at: N" line
honoured as play_script.sh does), cut at the line that takes the screenshot SHOT
(e.g. dogfight.png): from that line's time on, it takes a screenshot every MS
milliseconds (default 30: every third frame of the 10 ms frames) for S seconds
(default 8) and quits. The second form reads the PNG pictures of DIR in name order.

A pixel flickers in three consecutive pictures a, b, c when its luma (0-255) jumps by
more than T (default 24) from a to b and back by more than T from b to c, the other
way, ending within T / 2 of where it started: a value that flips and returns, as a
texture's too small details do when the view moves a little, where a moving edge only
goes one way. It prints the pictures read, the flickering pixels summed over every
triple (the count), their mean a triple, and the share of the picture that flickered
at least once.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

from played_home import copy_home


def cut_script(text, shot, seconds, every_ms):
    """The script up to the line taking SHOT, then screenshots every every_ms for seconds, then quit."""
    out = []
    for line in text.splitlines():
        m = re.match(r"^\s*(\d+)\s+screenshot\s+(\S+)", line)
        if m and m.group(2) == shot:
            start = int(m.group(1))
            count = int(round(seconds * 1000.0 / every_ms))
            for k in range(count + 1):
                out.append("%d screenshot flicker-%05d.png" % (start + k * every_ms, k))
            out.append("%d quit" % (start + count * every_ms + 100))
            return "\n".join(out) + "\n"
        out.append(line)
    sys.exit("the script takes no screenshot %s" % shot)


def play(vyre, home, script, shot, seconds, every_ms, keep):
    shutil.rmtree(keep, ignore_errors=True)
    os.makedirs(keep)
    with open(script, encoding="utf-8") as f:
        text = f.read()
    played = os.path.join(keep, "played.script")
    with open(played, "w", encoding="utf-8") as f:
        f.write(cut_script(text, shot, seconds, every_ms))
    run_home = os.path.join(keep, "home")
    copy_home(home, run_home, script)
    shots = os.path.join(keep, "shots")
    log = os.path.join(keep, "run.log")
    with open(log, "w") as out:
        status = subprocess.run([vyre, "--headless", "--verbose", "--home", run_home, "--script", played, "--shots",
                                 shots], stdout=out, stderr=subprocess.STDOUT).returncode
    if status != 0:
        sys.exit("%s exited with %d; see %s" % (vyre, status, log))
    return sorted(glob.glob(os.path.join(shots, "flicker-*.png")))


def luma(path):
    rgb = np.asarray(Image.open(path).convert("RGB"), dtype=np.float32)
    return rgb[..., 0] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 2] * 0.114


def flicker(paths, threshold):
    """(pictures, count, mean a triple, share flickered at least once)."""
    if len(paths) < 3:
        sys.exit("three pictures at least are needed, %d given" % len(paths))
    frames = [luma(p) for p in paths[:3]]
    ever = np.zeros(frames[0].shape, dtype=bool)
    total = 0
    for i in range(2, len(paths)):
        if i >= 3:
            frames = frames[1:] + [luma(paths[i])]
        a, b, c = frames
        up, down = b - a, c - b
        flips = (np.abs(up) > threshold) & (np.abs(down) > threshold) & (up * down < 0) & \
                (np.abs(c - a) <= threshold / 2.0)
        total += int(flips.sum())
        ever |= flips
    triples = len(paths) - 2
    return len(paths), total, total / triples, float(ever.mean())


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("args", nargs="*")
    parser.add_argument("--at")
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--every-ms", type=int, default=30)
    parser.add_argument("--keep")
    parser.add_argument("--frames")
    parser.add_argument("--threshold", type=float, default=24.0)
    o = parser.parse_args(argv)
    if o.frames:
        paths = sorted(glob.glob(os.path.join(o.frames, "*.png")))
    elif len(o.args) == 3 and o.at:
        keep = o.keep or tempfile.mkdtemp(prefix="flicker-")
        paths = play(o.args[0], o.args[1], o.args[2], o.at, o.seconds, o.every_ms, keep)
        print("pictures in %s" % os.path.join(keep, "shots"))
    else:
        parser.error("give VYRE HOME SCRIPT --at SHOT, or --frames DIR")
    n, total, mean, share = flicker(paths, o.threshold)
    print("pictures %d, flickering pixels %d (%.0f a triple), %.2f%% of the picture flickered at least once"
          % (n, total, mean, 100.0 * share))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
