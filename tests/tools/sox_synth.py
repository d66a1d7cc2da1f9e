"""Small sound files sox synthesises, for the tests that check the sound checkers: each
piece made alone at the game's rate, then all laid end to end and encoded as the game's
IMA-ADPCM WAV files are."""
import os
import subprocess

RATE = 22050


def sox_clip(folder, name, pieces):
    """FOLDER/NAME.msadpcm of pieces laid end to end: each a list of sox synth arguments,
    or a silence's length in seconds."""
    parts = []
    for i, piece in enumerate(pieces):
        part = os.path.join(folder, '%s_%d.wav' % (name, i))
        made = ['synth'] + [str(p) for p in piece] if isinstance(piece, list) else ['trim', '0', str(piece)]
        # The rate and channels set on the null input: synth makes them, nothing resamples.
        subprocess.run(['sox', '-D', '-r', str(RATE), '-c', '1', '-n', '-b', '16', part] + made, check=True)
        parts.append(part)
    path = os.path.join(folder, name + '.msadpcm')
    subprocess.run(['sox', '-D'] + parts + ['-e', 'ima-adpcm', '-t', 'wav', path], check=True)
    return path
