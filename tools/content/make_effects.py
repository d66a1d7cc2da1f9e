"""Renders the game's sound effects from their description (sound/effects.json) into
IMA-ADPCM WAV files at 22050 Hz mono, the format the game streams (sox encodes).

    python3 -m content.make_effects EFFECTS_JSON OUT_FOLDER [--jobs N] [--sox SOX] [--only NAME...]

Each effect is a sum of layers. A layer is a source (coloured noise or a tone whose
frequency follows breakpoints), shaped by an envelope in dB, optional amplitude and
pitch wobble, then a chain of Butterworth filters; a layer may repeat as events
(shots, pops, beeps) with jittered times and levels, which the layers of one repeat
group share. The mix is set to the effect's
level (RMS of its loud part) under a soft ceiling that keeps every peak below -1 dBFS.

A looping effect is rendered on a circle: events wrap around the end, filters run
over the signal tiled three times (the middle copy kept), tones and wobbles take a
whole number of cycles per loop, and the length is a whole number of ADPCM blocks,
so the last sample leads into the first as any sample into the next.
Runs are deterministic: every random draw is seeded from the effect's name."""
import argparse
import json
import os
import sys
import tempfile
import zlib
from concurrent.futures import ProcessPoolExecutor

import numpy as np
from scipy import signal
# tools/ is on the path (the content package's tools run from there).
from sound_figures import loud_rms

from .adpcm import encode_pcm16

RATE = 22050
# sox writes mono IMA-ADPCM in 256-byte blocks of 505 samples; a loop of whole blocks
# needs no trimming by the fact chunk.
BLOCK = 505
CEILING = 10 ** (-2 / 20)   # the soft limit's asymptote
KNEE = 0.5
LIMIT_DB = -1.2              # the highest peak the encoded file may reach


def db(x):
    return 10 ** (np.asarray(x, dtype=float) / 20)


def breakpoints(points, t, log=False):
    """Value at times t of [[time, value], ...], linear between points (in log for
    frequencies), held before the first and after the last."""
    times = np.array([p[0] for p in points], dtype=float)
    values = np.array([p[1] for p in points], dtype=float)
    if log:
        return np.exp(np.interp(t, times, np.log(values)))
    return np.interp(t, times, values)


def coloured_noise(rng, n, colour):
    white = rng.standard_normal(n)
    if colour == 'white':
        return white
    # Shaped on the circle (FFT), so the noise of a loop is periodic too.
    spectrum = np.fft.rfft(white)
    f = np.fft.rfftfreq(n, 1 / RATE)
    slope = {'pink': 0.5, 'brown': 1.0}[colour]
    spectrum *= 1 / np.maximum(f, 20.0) ** slope
    spectrum[0] = 0
    x = np.fft.irfft(spectrum, n)
    return x / (np.sqrt(np.mean(x * x)) + 1e-12)


def tone(shape, phase):
    """A waveform of a phase counted in cycles."""
    p = phase - np.floor(phase)
    if shape == 'sine':
        return np.sin(2 * np.pi * p)
    if shape == 'square':
        return np.where(p < 0.5, 1.0, -1.0)
    if shape == 'saw':
        return 2 * p - 1
    if shape == 'triangle':
        return 1 - 4 * np.abs(p - 0.5)
    raise ValueError('unknown tone shape %r' % shape)


def whole_cycles(rate, period):
    """A wobble's rate rounded to a whole number of cycles over a loop."""
    return max(1, round(rate * period)) / period


def filt(x, chain, circular):
    for f in chain:
        kind, order = f[0], 2
        if kind in ('lowpass', 'highpass'):
            freqs, order = f[1], (f[2] if len(f) > 2 else 2)
        elif kind == 'bandpass':
            freqs, order = [f[1], f[2]], (f[3] if len(f) > 3 else 2)
        else:
            raise ValueError('unknown filter %r' % kind)
        sos = signal.butter(order, freqs, btype=kind, fs=RATE, output='sos')
        if circular:
            n = len(x)
            x = signal.sosfilt(sos, np.tile(x, 3))[n:2 * n]
        else:
            x = signal.sosfilt(sos, x)
    return x


def render_event(layer, n, rng, period):
    """One occurrence of a layer: n samples, from its start."""
    t = np.arange(n) / RATE
    if 'noise' in layer:
        x = coloured_noise(rng, n, layer['noise'])
    else:
        freq = breakpoints(layer['freq'], t, log=True) if isinstance(layer['freq'], list) \
            else np.full(n, float(layer['freq']))
        if 'vibrato' in layer:
            rate, depth = layer['vibrato']
            if period:
                rate = whole_cycles(rate, period)
            freq = freq * (1 + depth * np.sin(2 * np.pi * rate * t))
        phase = np.cumsum(freq) / RATE
        if period and 'repeat' not in layer:
            # A whole number of cycles over the loop: scale the pitch a hair.
            phase *= max(1, round(phase[-1])) / phase[-1]
        x = tone(layer['tone'], phase)
        for k, g in layer.get('harmonics', []):
            x = x + db(g) * tone(layer['tone'], phase * k)
    if 'am' in layer:
        rate, depth = layer['am']
        if period:
            rate = whole_cycles(rate, period)
        x = x * (1 - depth * 0.5 * (1 + np.sin(2 * np.pi * rate * t)))
    if 'env' in layer:
        x = x * db(breakpoints(layer['env'], t))
    return x


def render_layer(layer, n, seed, loop, name=''):
    rng = np.random.default_rng(seed)
    period = n / RATE if loop else None
    circular = loop
    # A loop's continuous layer covers the whole circle; its events may start anywhere.
    start = int(layer.get('start', 0) * RATE)
    out = np.zeros(n)
    if 'repeat' in layer:
        rep = layer['repeat']
        count = rep['count']
        every = rep['every']
        if loop and rep.get('fill', False):
            # Events spread evenly over the loop.
            every = period / count
        length = int(layer['env'][-1][0] * RATE) + 1
        fade = db(np.linspace(0, -rep.get('fade_db', 0), count)) if count > 1 else np.ones(1)
        # Layers of one group draw the same times and levels: the parts of one event
        # (a boom's rumble and its roar) sound together.
        draws = np.random.default_rng(zlib.crc32((name + ':' + rep['group']).encode())) if 'group' in rep else rng
        for i in range(count):
            at = start + int(round((i * every + rep.get('jitter', 0) * every * (draws.random() - 0.5)) * RATE))
            gain = fade[i] * db(rep.get('level_jitter', 0) * (draws.random() - 0.5))
            ev = render_event(layer, length, rng, None) * gain
            if loop:
                idx = (at + np.arange(length)) % n
                np.add.at(out, idx, ev)
            else:
                at = max(0, at)
                end = min(n, at + length)
                if end > at:
                    out[at:end] += ev[:end - at]
    else:
        if loop:
            start = 0
        out[start:] += render_event(layer, n - start, rng, period)
    out = filt(out, layer.get('filters', []), circular)
    return out * db(layer.get('gain', 0))


def soft_ceiling(x):
    a = np.abs(x)
    over = a > KNEE
    y = x.copy()
    y[over] = np.sign(x[over]) * (KNEE + (CEILING - KNEE) * np.tanh((a[over] - KNEE) / (CEILING - KNEE)))
    return y


def render(effect):
    name = effect['name']
    loop = effect.get('loop', False)
    n = int(round(effect['length'] * RATE))
    if loop:
        n = max(1, round(n / BLOCK)) * BLOCK
    seed = zlib.crc32(name.encode())
    mix = np.zeros(n)
    for i, layer in enumerate(effect['layers']):
        mix += render_layer(layer, n, seed + 7919 * i, loop, name)
    if not loop:
        # One-shots end cleanly: the last 20 ms fade to nothing.
        k = min(n, int(0.02 * RATE))
        mix[n - k:] *= np.linspace(1, 0, k)
    target = db(effect['level'])
    y = mix
    gain = target / (loud_rms(mix) + 1e-12)
    for _ in range(4):
        y = soft_ceiling(mix * gain)
        gain *= target / (loud_rms(y) + 1e-12)
    return y


def write(effect, out_dir, sox):
    final = os.path.join(out_dir, effect['name'] + '.msadpcm')
    with tempfile.TemporaryDirectory(dir=out_dir) as tmp:
        encode_pcm16(sox, render(effect), final, LIMIT_DB, 0.2, tmp, RATE)
    return final


def main():
    ap = argparse.ArgumentParser(prog='python3 -m content.make_effects', description=__doc__.splitlines()[0])
    ap.add_argument('effects')
    ap.add_argument('out')
    ap.add_argument('--jobs', type=int, default=min(4, os.cpu_count() or 1))
    ap.add_argument('--sox', default='sox')
    ap.add_argument('--only', nargs='*')
    args = ap.parse_args()
    with open(args.effects) as f:
        effects = json.load(f)['effects']
    if args.only:
        effects = [e for e in effects if e['name'] in args.only]
    os.makedirs(args.out, exist_ok=True)
    with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path in pool.map(write, effects, [args.out] * len(effects), [args.sox] * len(effects)):
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
