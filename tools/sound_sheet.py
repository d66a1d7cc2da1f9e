#!/usr/bin/python3
"""Draws a home's built sounds on one sheet PNG: per sound its spectrogram (0-11 kHz,
linear), its waveform, its length, RMS, the loud part's RMS, peak, tonal share and
loss through a phone's speaker (tools/sound_figures.py defines them); the effects first, then the music, then a
sample of the voice clips and briefings; at the top, when given, a flight capture's
spectrogram (a WAV from vyre --wav). scripts/sound_sheet.sh makes the capture.

    sound_sheet.py SOUND_FOLDER OUT.png [--flight WAV] [--voices N|all] [--spoken DIR] [--sox SOX]

Beside each sound, its loss through a phone's speaker (a 400 Hz high-pass), as a whole
and in brackets over its worst 50 ms window, in red for an effect over 12 dB in either. With --spoken DIR the voice clips are drawn only from those
whose name DIR holds too (the spoken clips; a home also holds stand-in tones for rows
no line uses). With --voices all the voice clips go on further pages (OUT-2.png, ...)
of 60 rows."""
import argparse
import glob
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_figures  # noqa: E402

RATE = 22050
LABEL_W, SPEC_W, WAVE_W, ROW_H = 330, 560, 300, 84
WIDTH = LABEL_W + SPEC_W + WAVE_W + 20
PAGE_ROWS = 60
# An effect that loses more through a phone's speaker is marked (the sound files test
# holds the effects to it).
PHONE_LOSS_LIMIT_DB = 12.0
FONT_PATHS = ['/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf',
              '/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf']


def font(size):
    for p in FONT_PATHS:
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    return ImageFont.load_default()


def colour_map(v):
    """0..1 to black, blue, red, yellow, white."""
    stops = np.array([[0, 0, 0], [30, 20, 140], [200, 30, 60], [250, 200, 40], [255, 255, 255]], dtype=float)
    pos = np.clip(v, 0, 1) * (len(stops) - 1)
    i = np.minimum(pos.astype(int), len(stops) - 2)
    f = (pos - i)[..., None]
    return (stops[i] * (1 - f) + stops[i + 1] * f).astype(np.uint8)


def spectrogram_image(x, rate, width, height, top_db=-10, span_db=80):
    n = 512 if len(x) >= 512 else max(16, len(x))
    hop = max(1, min(n // 2, len(x) // max(1, width)))
    if len(x) < n:
        x = np.pad(x, (0, n - len(x)))
    _, _, z = signal.stft(x, fs=rate, window='hann', nperseg=n, noverlap=n - hop, boundary=None, padded=True)
    # scipy scales a full-scale sine's bin to 0.5 (-6 dB).
    power = 20 * np.log10(np.abs(z) + 1e-9)
    v = (power - top_db + span_db) / span_db
    img = Image.fromarray(colour_map(v[::-1]), 'RGB')
    return img.resize((width, height), Image.BILINEAR)


def waveform_image(x, width, height):
    img = Image.new('RGB', (width, height), (24, 24, 28))
    d = ImageDraw.Draw(img)
    mid = height // 2
    d.line([(0, mid), (width, mid)], fill=(60, 60, 70))
    for dbline in (-1.0,):
        y = int(mid * 10 ** (dbline / 20))
        d.line([(0, mid - y), (width, mid - y)], fill=(110, 40, 40))
        d.line([(0, mid + y), (width, mid + y)], fill=(110, 40, 40))
    if len(x) == 0:
        return img
    edges = np.linspace(0, len(x), width + 1).astype(int)
    for c in range(width):
        seg = x[edges[c]:max(edges[c + 1], edges[c] + 1)]
        lo, hi = float(seg.min()), float(seg.max())
        d.line([(c, mid - int(hi * mid)), (c, mid - int(lo * mid))], fill=(110, 200, 140))
    return img


def row_image(name, x, rate, note='', effect=False):
    img = Image.new('RGB', (WIDTH, ROW_H), (245, 245, 240))
    d = ImageDraw.Draw(img)
    f = sound_figures.figures(x, rate)
    d.text((8, 6), name, fill=(0, 0, 0), font=font(14))
    d.text((8, 28), '%.2f s   RMS %.1f dBFS   loud %.1f' % (f['length'], f['rms_db'], f['loud_rms_db']),
           fill=(40, 40, 40), font=font(12))
    d.text((8, 46), 'peak %.1f dBFS   tonal %.0f %%' % (f['peak_db'], 100 * f['tonal']),
           fill=(160, 20, 20) if f['peak_db'] > -1 else (40, 40, 40), font=font(12))
    # What a phone's small speaker takes away (sound_figures.phone_loss), over the whole
    # sound and in its worst 50 ms.
    worst = max(f['phone_loss_db'], f['phone_loss_worst_db'])
    d.text((190, 46), 'phone -%.1f dB (-%.1f)' % (f['phone_loss_db'], f['phone_loss_worst_db']),
           fill=(160, 20, 20) if effect and worst > PHONE_LOSS_LIMIT_DB else (40, 40, 40),
           font=font(12))
    if note:
        d.text((8, 64), note, fill=(90, 90, 90), font=font(11))
    img.paste(spectrogram_image(x, rate, SPEC_W, ROW_H - 8), (LABEL_W, 4))
    img.paste(waveform_image(x, WAVE_W, ROW_H - 8), (LABEL_W + SPEC_W + 10, 4))
    return img


def flight_image(path, sox):
    x = sound_figures.read(path, sox=sox)
    f = sound_figures.figures(x, RATE)
    img = Image.new('RGB', (WIDTH, 250), (245, 245, 240))
    d = ImageDraw.Draw(img)
    d.text((8, 6), 'flight capture: %s' % os.path.basename(path), fill=(0, 0, 0), font=font(14))
    loudest = sound_figures.dbfs(sound_figures.window_rms(x, RATE, 0.4).max()) if len(x) else sound_figures.SILENCE_DB
    clipped = int(np.count_nonzero(np.abs(x) >= 32767 / 32768))
    d.text((8, 26), '%.1f s   RMS %.1f dBFS   loudest 0.4 s %.1f dBFS   peak %.1f dBFS   %d samples at full scale'
           '   tonal %.0f %%   (0-11 kHz; waveform below)'
           % (f['length'], f['rms_db'], loudest, f['peak_db'], clipped, 100 * f['tonal']), fill=(40, 40, 40),
           font=font(12))
    img.paste(spectrogram_image(x, RATE, WIDTH - 16, 150), (8, 46))
    img.paste(waveform_image(x, WIDTH - 16, 48), (8, 198))
    return img


def heading(text):
    img = Image.new('RGB', (WIDTH, 30), (210, 215, 225))
    ImageDraw.Draw(img).text((8, 6), text, fill=(0, 0, 0), font=font(16))
    return img


def stack(parts, out):
    h = sum(p.height for p in parts)
    sheet = Image.new('RGB', (WIDTH, h), (255, 255, 255))
    y = 0
    for p in parts:
        sheet.paste(p, (0, y))
        y += p.height
    tmp = out + '.part.png'
    sheet.save(tmp)
    os.replace(tmp, out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('folder')
    ap.add_argument('out')
    ap.add_argument('--flight')
    ap.add_argument('--voices', default='12')
    ap.add_argument('--spoken')
    ap.add_argument('--sox', default='sox')
    args = ap.parse_args()
    files = sorted(glob.glob(os.path.join(args.folder, '*.msadpcm')))
    effects = [p for p in files if os.path.basename(p).startswith('sfx_')]
    music = [p for p in files if os.path.basename(p).startswith('m_')]
    voices = [p for p in files if p not in effects and p not in music]
    if args.spoken:
        # The spoken clips only: a home also holds stand-in tones for rows no line uses.
        voices = [p for p in voices if os.path.exists(os.path.join(args.spoken, os.path.basename(p)))]
    pool = len(voices)
    if args.voices != 'all':
        k = int(args.voices)
        voices = [voices[i] for i in np.linspace(0, len(voices) - 1, k).astype(int)] if voices and k > 0 else []
        voices = sorted(set(voices))

    def rows(paths, effect=False):
        return [row_image(os.path.basename(p)[:-len('.msadpcm')], sound_figures.read(p, sox=args.sox), RATE,
                          effect=effect) for p in paths]

    parts = []
    if args.flight:
        parts.append(flight_image(args.flight, args.sox))
    parts.append(heading('effects (%d)' % len(effects)))
    parts += rows(effects, effect=True)
    parts.append(heading('music (%d)' % len(music)))
    parts += rows(music)
    first_voices = voices if args.voices != 'all' else voices[:max(0, PAGE_ROWS - len(effects) - len(music))]
    # Drawn from the spoken clips (with --spoken) or from every other file of the folder.
    parts.append(heading('voice clips (%d of %d%s)' % (len(voices), pool, ' spoken' if args.spoken else '')))
    parts += rows(first_voices)
    stack(parts, args.out)
    rest = voices[len(first_voices):]
    base, ext = os.path.splitext(args.out)
    for page, start in enumerate(range(0, len(rest), PAGE_ROWS), start=2):
        stack([heading('voice clips, page %d' % page)] + rows(rest[start:start + PAGE_ROWS]),
              '%s-%d%s' % (base, page, ext))
    return 0


if __name__ == '__main__':
    sys.exit(main())
