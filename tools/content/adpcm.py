"""The game's IMA-ADPCM sound files encoded by sox under a peak limit, for the sound
effects, the music and the voice clips. ADPCM overshoots sharp attacks a little, so
each file is decoded again after encoding and, while its peak lies over the limit,
made again a little lower (each caller says how) and encoded anew."""
import os
import subprocess
import wave

import numpy as np

ROUNDS = 4


def write_pcm16(path, samples, rate):
    """Mono samples of full scale 1.0 as a 16-bit PCM WAV file."""
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.clip(np.round(samples * 32767), -32768, 32767).astype('<i2').tobytes())


def decoded_peak_db(sox, path):
    """The peak of a sound file as sox decodes it, in dBFS."""
    raw = subprocess.run([sox, '-D', '-t', 'wav', path, '-t', 'raw', '-e', 'signed', '-b', '16', '-'],
                         check=True, capture_output=True).stdout
    peak = np.max(np.abs(np.frombuffer(raw, dtype='<i2').astype(float))) / 32768
    return 20 * np.log10(max(peak, 1e-9))


def encode_under_peak(sox, first, encode, lower, path, limit_db):
    """Writes path (replaced whole) from `first`: encode(made, partial) writes the
    ADPCM file from what is made, and while its decoded peak stands over_db above
    limit_db, lower(made, over_db) makes it again, up to ROUNDS tries."""
    partial = path + '.partial'
    made = first
    for _ in range(ROUNDS):
        encode(made, partial)
        over = decoded_peak_db(sox, partial) - limit_db
        if over <= 0:
            break
        made = lower(made, over)
    os.replace(partial, path)


def encode_pcm16(sox, samples, path, limit_db, margin_db, work, rate):
    """Samples of full scale 1.0 through a 16-bit WAV file in work into path, the
    whole sound lowered by its overshoot and margin_db more at each try."""
    pcm = os.path.join(work, 'level.wav')

    def encode(y, partial):
        write_pcm16(pcm, y, rate)
        # -R -D: no dither, whose noise sox would draw afresh on each run.
        subprocess.run([sox, '-R', '-D', pcm, '-r', str(rate), '-c', '1', '-e', 'ima-adpcm', '-t', 'wav', partial],
                       check=True)

    encode_under_peak(sox, samples, encode, lambda y, over: y * 10 ** (-(over + margin_db) / 20), path, limit_db)
