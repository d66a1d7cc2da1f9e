#!/usr/bin/env python3
"""The intro clip's sound (scripts/make_home.sh): the title theme under the whole
clip and the jets heard as they pass, laid on the clip's timeline and written as
raw PCM (signed 16-bit little-endian, mono, 22050 Hz) for make_intro_clip --sound.

    intro_sound.py OUT.raw --music TITLE.wav --jet JET.wav --fade FRAMES \\
        --title SECONDS TRACK...

Each TRACK is a shot's <k>-track.txt written by cinematic_shots --clip, in the
clip's order: a line per frame, the frame and how far the nearest aircraft in the
air is from the camera (-1: none). The timeline is make_intro_clip's: 25 frames a
second, the shots one after the other, each overlapping the one before by FADE
frames (a cross-fade), the title card after the last (overlapping it as well)
for SECONDS; the clip fades in from black over its first FADE frames and out over
its last FADE.

The jet is the loop heard as near as the nearest aircraft: louder
(1 / (1 + (d / 5000)^2)), brighter (from the loop under a 700 Hz low-pass far
away to it under a 7 kHz one close by) and higher while it closes, lower once it has passed (Doppler at
the speed of sound, 34300 units a second, within a fifth either way), each shot's
share following the cross-fades. The theme plays from its start under it all,
fading in over the first half second and out over the last two, 4 dB lower while
a jet roars, at the level the menus right after the clip play it: the game plays the
menus' music MENU_DB from its file's level and the clip's sound VIDEO_DB from the
clip's, so the theme is laid at its file's level plus MENU_DB - VIDEO_DB. No peak
passes -1 dBFS; the clip's length and its sound's figures are printed.
WAV files must be 16-bit PCM (sox decodes the game's ADPCM to that)."""
import argparse
import os
import sys

import numpy as np
from sound_figures import loud_rms, read_wav

RATE = 22050
FPS = 25
PER_FRAME = RATE // FPS
SOUND_SPEED = 34300.0
NEAR = 5000.0
PEAK_DB = -1.0
# Levels in a --wav capture against the file played: the menus' music (the master music
# volume's default 0.8, twice, as the track's own volume is the master, times the
# mixer's 0.1, then the output stage's 18 dB) and the clip's sound (the video player's
# volume 20 of 100 and the output stage, as measured on the title theme).
MENU_DB = 20 * np.log10(0.8 * 0.8 * 0.1) + 18
VIDEO_DB = 5.9


def db(x):
    return 10 ** (x / 20)


def read_at_rate(path):
    """Mono floats in [-1, 1] at RATE from a 16-bit PCM WAV file."""
    data, rate = read_wav(path)
    if rate != RATE and len(data):
        t = np.arange(int(len(data) * RATE / rate)) * (rate / RATE)
        data = np.interp(t, np.arange(len(data)), data)
    if not len(data):
        raise SystemExit(f'{path}: no samples')
    return data


def read_track(path):
    """The distances of a shot's frames, in order (-1: no aircraft)."""
    rows = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            parts = line.split()
            if not parts or parts[0].startswith('#'):
                continue
            try:
                rows.append((int(parts[0]), float(parts[1])))
            except (IndexError, ValueError):
                raise SystemExit(f'{path}:{n}: not "FRAME DISTANCE"')
    if not rows:
        raise SystemExit(f'{path}: no frames')
    rows.sort()
    return np.array([d for _, d in rows])


def timeline(lengths, fade, title_frames):
    """Each shot's first frame on the clip, the title card's, and the clip's length."""
    starts, at = [], 0
    for n in lengths:
        starts.append(at)
        at += n - fade
    title = at if title_frames else None
    total = at + title_frames if title_frames else at + fade
    return starts, title, total


def weights(n, fade, fade_in, fade_out):
    """A shot's share of each of its frames: ramps over its overlaps."""
    w = np.ones(n)
    k = np.arange(fade)
    if fade and fade_in:
        w[:fade] *= (k + 1) / (fade + 1)
    if fade and fade_out:
        w[n - fade:] *= (fade - k) / (fade + 1)
    return w


def jet_controls(tracks, fade, title_frames):
    """Per clip frame: the jet's gain, its brightness (0 far to 1 near) and its pitch ratio."""
    lengths = [len(t) for t in tracks]
    starts, _, total = timeline(lengths, fade, title_frames)
    gain = np.zeros(total)
    brightness = np.zeros(total)
    ratio = np.ones(total)
    best = np.zeros(total)
    for i, (start, d) in enumerate(zip(starts, tracks)):
        n = len(d)
        last = i == len(tracks) - 1
        w = weights(n, fade, i > 0, not last or title_frames > 0)
        near = np.where(d >= 0, 1 / (1 + (np.maximum(d, 0) / NEAR) ** 2), 0.0)
        # The closing speed from frame to frame (units a second), the first frame's
        # from the second.
        closing = np.zeros(n)
        if n > 1:
            step = -(np.diff(d)) * FPS
            valid = (d[1:] >= 0) & (d[:-1] >= 0)
            closing[1:] = np.where(valid, step, 0)
            closing[0] = closing[1]
        pitch = np.clip(SOUND_SPEED / np.maximum(SOUND_SPEED - closing, 1.0), 0.8, 1.2)
        span = slice(start, start + n)
        share = w * near
        gain[span] += share
        # The nearest shot's aircraft sets the pitch and the brightness.
        louder = share > best[span]
        ratio[span] = np.where(louder, pitch, ratio[span])
        brightness[span] = np.where(louder, near, brightness[span])
        best[span] = np.maximum(best[span], share)
    return np.clip(gain, 0, 1), brightness, ratio, total


def per_sample(values, count):
    """Frame values spread over the samples, each frame's at its middle."""
    t = (np.arange(count) + 0.5) / PER_FRAME - 0.5
    return np.interp(t, np.arange(len(values)), values)


def low_pass(x, cutoff):
    """x through a windowed-sinc low-pass (63 taps) at that cut-off."""
    n = np.arange(63) - 31
    kernel = np.sinc(2 * cutoff / RATE * n) * np.hamming(63)
    return np.convolve(x, kernel / kernel.sum(), mode='same')


def jet_layer(jet, gain, brightness, ratio, count):
    """The loop read at the pitch ratio, from dark (far) to bright (near), at the gain."""
    r = per_sample(ratio, count)
    where = np.cumsum(r) - r[0]
    index = np.mod(where, len(jet))
    low = np.floor(index).astype(int)
    frac = index - low
    x = jet[low] * (1 - frac) + jet[(low + 1) % len(jet)] * frac
    b = per_sample(brightness, count)
    return (low_pass(x, 700.0) * (1 - b) + low_pass(x, 7000.0) * b) * per_sample(gain, count)


def mix(music, jet, tracks, fade, title_seconds):
    title_frames = int(round(title_seconds * FPS))
    gain, brightness, ratio, total = jet_controls(tracks, fade, title_frames)
    count = total * PER_FRAME
    theme = np.resize(music, count) * db(MENU_DB - VIDEO_DB)
    # The jet stands 6 dB over the theme at its nearest.
    roar = jet_layer(jet / (loud_rms(jet) + 1e-12) * loud_rms(theme) * db(6), gain, brightness, ratio, count)
    t = np.arange(count) / RATE
    envelope = np.minimum(1, t / 0.5) * np.minimum(1, (count / RATE - t) / 2.0)
    theme *= envelope * db(-4 * per_sample(gain, count))
    out = theme + roar
    peak = np.max(np.abs(out)) + 1e-12
    out *= min(1.0, db(PEAK_DB) / peak)
    return out, total


def main(argv):
    p = argparse.ArgumentParser(description='The intro clip\'s sound, as raw PCM.')
    p.add_argument('out')
    p.add_argument('--music', required=True)
    p.add_argument('--jet', required=True)
    p.add_argument('--fade', type=int, default=12)
    p.add_argument('--title', type=float, default=3.0)
    p.add_argument('tracks', nargs='+')
    a = p.parse_args(argv)
    tracks = [read_track(t) for t in a.tracks]
    if a.fade < 0 or any(len(t) <= 2 * a.fade for t in tracks):
        raise SystemExit('each shot must be longer than two fades')
    out, total = mix(read_at_rate(a.music), read_at_rate(a.jet), tracks, a.fade, a.title)
    pcm = np.clip(np.round(out * 32767), -32768, 32767).astype('<i2')
    tmp = a.out + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(pcm.tobytes())
    os.replace(tmp, a.out)
    rms = 20 * np.log10(np.sqrt(np.mean(out ** 2)) + 1e-12)
    print('intro sound: %d frames, %.2f s, RMS %.1f dBFS (loud part %.1f), peak %.1f dBFS'
          % (total, total / FPS, rms, 20 * np.log10(loud_rms(out) + 1e-12),
             20 * np.log10(np.max(np.abs(out)) + 1e-12)))


if __name__ == '__main__':
    main(sys.argv[1:])
