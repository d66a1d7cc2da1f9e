"""Figures of a sound file, shared by the sound sheet and the tests of the sound files
and the music: samples decoded by sox (an independent decoder), length, RMS, the loud
part's RMS, peak, tonal share, the loss through a phone's speaker (over the whole sound
and over its worst 50 ms), and a loop's seam
with the one criterion a loop is held to; and the game's own captures (--wav) read
with their power in dB, for voice_margin.py and mix_levels.py.

Tonal share: the share of a sound's energy that sits in narrow spectral peaks. The
power spectrum is Welch's average (Hann windows of 2048 samples, 10.8 Hz bins at
22050 Hz); a bin is tonal when it stands 10 dB or more above the median of the 31
bins around it (about 330 Hz), and the bin on each side of it belongs to the peak too
(the window's main lobe). Noise scores near 0, a pure tone near 1."""
import struct
import subprocess
import wave

import numpy as np
from scipy import signal
from scipy.ndimage import median_filter

SILENCE_DB = -60.0
PHONE_CUTOFF_HZ = 400.0


def fact_samples(path):
    """The sample count of a WAV file's fact chunk, or None. sox decodes an IMA-ADPCM
    file's last block whole; the game stops (and loops) at the fact chunk's count."""
    with open(path, 'rb') as f:
        data = f.read(4096)
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        return None
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        if tag == b'fact' and size >= 4 and at + 12 <= len(data):
            return struct.unpack('<I', data[at + 8:at + 12])[0]
        if tag == b'data':
            return None
        at += 8 + size + (size & 1)
    return None


def read(path, sox='sox', rate=22050):
    """The file's samples as floats in [-1, 1), mono, at rate, as many as the game plays."""
    raw = subprocess.run([sox, '-D', '-t', 'wav', path, '-t', 'raw', '-e', 'float', '-b', '32', '-c', '1',
                          '-r', str(rate), '-'], check=True, capture_output=True).stdout
    x = np.frombuffer(raw, dtype='<f4').astype(float)
    count = fact_samples(path)
    return x[:count] if count is not None and count < len(x) else x


def dbfs(v):
    return 20 * np.log10(max(float(v), 1e-9))


def read_wav(path):
    """A 16-bit PCM WAV file (a capture the game wrote, a render, sox's decoding of a
    sound file), read with Python's wave module, as mono samples in [-1, 1) and its
    rate."""
    with wave.open(path, 'rb') as w:
        if w.getsampwidth() != 2:
            raise SystemExit('%s: 16-bit samples expected' % path)
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.float64) / 32768.0
    return data.reshape(-1, channels).mean(axis=1), rate


def power_db(power):
    """A mean square of samples in [-1, 1) in dB (-200 for silence)."""
    return 10.0 * np.log10(max(float(power), 1e-20))


def window_rms(x, rate, seconds):
    w = max(1, int(seconds * rate))
    m = len(x) // w
    if m == 0:
        return np.array([np.sqrt(np.mean(x * x))]) if len(x) else np.zeros(1)
    return np.sqrt(np.mean(x[:m * w].reshape(m, w) ** 2, axis=1))


def loud_rms(x, rate=22050):
    """RMS of the loud part: the 50 ms windows within 12 dB of the loudest (the level
    that the effects, the music and the intro clip are set to)."""
    win = window_rms(x, rate, 0.05)
    loud = win[win >= win.max() * 10 ** (-12 / 20)]
    return float(np.sqrt(np.mean(loud ** 2)))


def tonal_share(x, rate):
    if len(x) < 16 or not np.any(x):
        return 0.0
    n = min(2048, len(x))
    _, p = signal.welch(x, fs=rate, window='hann', nperseg=n, nfft=2048, detrend=False)
    background = median_filter(p, size=31, mode='nearest')
    peak = p >= background * 10.0
    peak = peak | np.roll(peak, 1) | np.roll(peak, -1)
    total = p.sum()
    return float(p[peak].sum() / total) if total > 0 else 0.0


def phone_loss(x, rate, cutoff=PHONE_CUTOFF_HZ):
    """How much quieter a sound is through a phone's small speaker, in dB: its energy
    against that of what a 4th-order Butterworth high-pass at 400 Hz lets through (a
    small speaker plays little under that). 0 for silence."""
    energy = float(np.sum(x * x))
    if energy <= 0:
        return 0.0
    sos = signal.butter(4, cutoff, btype='highpass', fs=rate, output='sos')
    y = signal.sosfilt(sos, x)
    return 10 * np.log10(energy / max(float(np.sum(y * y)), energy * 1e-12))


# The windows a moment's loss is taken over: 50 ms, those within 20 dB of the loudest
# (a tail fading to nothing is not a moment the sound is heard).
LOSS_WINDOW_S = 0.05
LOSS_SPAN_DB = 20.0


def phone_loss_worst(x, rate, cutoff=PHONE_CUTOFF_HZ):
    """The phone's loss (as phone_loss) of the 50 ms window that loses most among those
    within 20 dB of the loudest: a sound a phone plays as a whole may still drop out for
    a moment (a rumble with nothing over it). 0 for silence."""
    w = max(1, int(LOSS_WINDOW_S * rate))
    m = len(x) // w
    if m == 0:
        return phone_loss(x, rate, cutoff)
    sos = signal.butter(4, cutoff, btype='highpass', fs=rate, output='sos')
    y = signal.sosfilt(sos, x)
    ex = np.sum(x[:m * w].reshape(m, w) ** 2, axis=1)
    ey = np.sum(y[:m * w].reshape(m, w) ** 2, axis=1)
    heard = (ex > 0) & (ex >= ex.max() * 10 ** (-LOSS_SPAN_DB / 10))
    if not heard.any():
        return 0.0
    return float(np.max(10 * np.log10(ex[heard] / np.maximum(ey[heard], ex[heard] * 1e-12))))


def figures(x, rate):
    return {
        'length': len(x) / rate,
        'rms_db': dbfs(np.sqrt(np.mean(x * x))) if len(x) else SILENCE_DB,
        'loud_rms_db': dbfs(loud_rms(x, rate)) if len(x) else SILENCE_DB,
        'peak_db': dbfs(np.max(np.abs(x))) if len(x) else SILENCE_DB,
        'tonal': tonal_share(x, rate),
        'phone_loss_db': phone_loss(x, rate),
        'phone_loss_worst_db': phone_loss_worst(x, rate),
    }


def seam(x, rate, near=0.1, window=0.02, hop=0.005):
    """How a loop's end leads into its start. The RMS over 20 ms windows is taken all
    around the circle; 'dip_db' is the quietest window within 100 ms of the seam
    against the quietest elsewhere (a fade at either end shows as a dip), floored at
    -60 dBFS. 'step' is the sample step from the last sample to the first, 'usual_step'
    the 99.9th percentile of the steps inside the file."""
    n = len(x)
    w, h = max(1, int(window * rate)), max(1, int(hop * rate))
    floor = 10 ** (SILENCE_DB / 20)
    centres = np.arange(0, n, h)
    idx = (centres[:, None] - w // 2 + np.arange(w)[None, :]) % n
    rms = np.maximum(np.sqrt(np.mean(x[idx] ** 2, axis=1)), floor)
    distance = np.minimum(centres, n - centres) / rate
    close = distance <= near
    if close.all():
        raise ValueError('a loop of %.3f s is too short to tell its seam from the rest' % (n / rate))
    steps = np.abs(np.diff(x))
    return {
        'dip_db': dbfs(rms[close].min()) - dbfs(rms[~close].min()),
        'step': float(abs(x[0] - x[-1])),
        'usual_step': float(np.percentile(steps, 99.9)),
    }


# A loop is seamless when no window by the seam is more than this quieter than the
# quietest elsewhere, and its seam steps no further than the file's usual steps (or
# this many full scales, for a file too smooth to have usual steps).
SEAM_DIP_LIMIT_DB = -1.5
SEAM_STEP_FLOOR = 1e-3


def seam_faults(x, rate):
    """What is wrong with a loop's seam, as lines (none when it is seamless)."""
    try:
        s = seam(x, rate)
    except ValueError as e:
        return [str(e)]
    found = []
    if s['dip_db'] < SEAM_DIP_LIMIT_DB:
        found.append('dips by %.1f dB at the loop seam' % -s['dip_db'])
    if s['step'] > max(s['usual_step'], SEAM_STEP_FLOOR):
        found.append('steps by %.4f at the seam (usually at most %.4f)' % (s['step'], s['usual_step']))
    return found
