"""Renders one piece of the game's music from its score (a .score file here) into the
game's sound format: the score becomes a General MIDI file (mido), fluidsynth plays
it dry with a General MIDI soundfont, sox mixes it to mono and adds the room's
reverb, numpy cuts and levels it, and sox encodes it as IMA-ADPCM WAV, mono, 22050 Hz.

    python3 -m content.music.make_music SCORE OUT.msadpcm [--soundfont SF2] [--fluidsynth EXE] [--sox EXE] [--midi OUT.mid]

A loop ("form loop") is played three times over and the middle period cut out, so
the reverb and the held notes of its end sound on into its start; the cut moves by
at most a few milliseconds to a zero crossing where both periods agree. A jingle
("form jingle") is played once, its last chord held for its "tail" seconds while
it fades to silence.
Both are mastered to sit near a radio line in the game's mix: a gentle compressor
(2.5:1 over -24 dBFS) first, then levelled to an RMS of -15 dBFS with the peak at
-1 dBFS or under.

The score, one statement a line ('#' after a space starts a comment):

    tempo 150              quarter notes a minute; a beat must be a whole number of
                           samples at 22050 Hz (60 * 22050 / tempo), and a loop's
                           period a multiple of 28224 samples (1.28 s)
    meter 4                beats a bar
    form loop | jingle
    tail 2.5               seconds a jingle's last chord is held on after its last bar
                           while it fades to silence
    play A B A C           the sections in order (a loop's period)
    reverb 40              the room's reverberance in percent (sox's reverb)
    part NAME PROGRAM [volume V]
                           an instrument: a General MIDI program (1-128 as printed in
                           the GM list) or "drums" (channel 10), at a volume (0-127)
    groove NAME            a drum bar, then indented lines "DRUM STEPS": the steps
                           spread evenly over the bar; x hit, X accent, o ghost, . rest
                           (DRUM: kick snare rim clap hat pedal open crash ride tom1 tom2 tom3)
    section NAME BARS      then indented lines "PART CONTENT":
      chords | Dm | Bb C |   the harmony, one bar between bars, the chords sharing a
                           bar evenly (or "C:3 G:1" in beats); roots A-G with # or b,
                           then m 5 7 m7 maj7 sus2 sus4 dim aug add9, "/E" for a bass note
      PART | D5:1 F5 A5:2 |  notes: pitch and octave (C4 is middle C), ":beats" (it
                           stays for the notes after it), r a rest, _ holds the note
                           before, D4+F4+A4 a chord; !pp !p !mp !mf !f !ff dynamics
      PART pad|stabs|power|bass|arp STEPS [octave N] [!dyn]
                           made from the chords: a bar of STEPS (x hit, X accent, o soft,
                           - held on, . rest; for bass 5 and 8 play the fifth and the
                           octave; arp climbs the chord); pad takes no steps and holds
                           each chord for its length
      drums GROOVE GROOVE*3 ...  one groove a bar, the last one repeated
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

RATE = 22050
TICKS = 480
LOOP_GRID = 28224   # the least multiple of 64 samples that is a whole number of milliseconds
DYNAMICS = {'ppp': 28, 'pp': 40, 'p': 54, 'mp': 68, 'mf': 82, 'f': 98, 'ff': 112, 'fff': 124}
DRUMS = {'kick': 36, 'snare': 38, 'rim': 37, 'clap': 39, 'hat': 42, 'pedal': 44, 'open': 46,
         'crash': 49, 'ride': 51, 'tom1': 50, 'tom2': 47, 'tom3': 43, 'china': 52}
STEP_VELOCITY = {'x': 1.0, 'X': 1.22, 'o': 0.55}
NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
QUALITIES = {'': (0, 4, 7), 'm': (0, 3, 7), '5': (0, 7), '7': (0, 4, 7, 10), 'm7': (0, 3, 7, 10),
             'maj7': (0, 4, 7, 11), 'sus2': (0, 2, 7), 'sus4': (0, 5, 7), 'dim': (0, 3, 6),
             'aug': (0, 4, 8), 'add9': (0, 4, 7, 14), 'madd9': (0, 3, 7, 14)}
# The lowest note of each generated style's voicing, by default (MIDI numbers).
STYLE_FLOOR = {'pad': 55, 'stabs': 55, 'power': 40, 'bass': 28, 'arp': 60}


class ScoreError(Exception):
    pass


def pitch_class(name, where):
    m = re.fullmatch(r'([A-G])([#b]?)', name)
    if not m:
        raise ScoreError(f'{where}: no note "{name}"')
    return (NOTE_NAMES[m.group(1)] + {'#': 1, 'b': -1, '': 0}[m.group(2)]) % 12


def parse_chord(symbol, where):
    m = re.fullmatch(r'([A-G][#b]?)([a-z0-9]*)(?:/([A-G][#b]?))?', symbol)
    if not m or m.group(2) not in QUALITIES:
        raise ScoreError(f'{where}: no chord "{symbol}"')
    root = pitch_class(m.group(1), where)
    bass = pitch_class(m.group(3), where) if m.group(3) else root
    return {'root': root, 'bass': bass, 'intervals': QUALITIES[m.group(2)]}


def parse_pitch(token, where):
    m = re.fullmatch(r'([A-G][#b]?)(-?\d)', token)
    if not m:
        raise ScoreError(f'{where}: no pitch "{token}"')
    name = m.group(1)
    semis = NOTE_NAMES[name[0]] + {'#': 1, 'b': -1, '': 0}[name[1:]]
    return 12 * (int(m.group(2)) + 1) + semis


def parse_beats(text, where):
    try:
        if '/' in text:
            a, b = text.split('/')
            value = float(a) / float(b)
        else:
            value = float(text)
    except ValueError:
        raise ScoreError(f'{where}: no duration "{text}"') from None
    if value <= 0:
        raise ScoreError(f'{where}: a duration must be positive')
    return value


def split_bars(content, where):
    text = content.strip()
    if not text.startswith('|') or not text.endswith('|'):
        raise ScoreError(f'{where}: bars go between "|" marks')
    return [bar.split() for bar in text[1:-1].split('|')]


def expand_repeats(words, where):
    out = []
    for w in words:
        m = re.fullmatch(r'(\S+?)\*(\d+)', w)
        if m:
            out += [m.group(1)] * int(m.group(2))
        else:
            out.append(w)
    if not out:
        raise ScoreError(f'{where}: nothing given')
    return out


class Score:
    def __init__(self):
        self.tempo = None
        self.meter = 4
        self.form = None
        self.tail = 2.0
        self.reverb = 40
        self.play = []
        self.parts = {}        # name -> {'program', 'volume', 'channel'}
        self.grooves = {}      # name -> [(drum, steps)]
        self.sections = {}     # name -> {'bars', 'lines': [(part, content, where)]}


def read_score(text, name='score'):
    score = Score()
    block = None   # ('groove', name) or ('section', name)
    channels = [c for c in range(16) if c != 9]
    for number, raw in enumerate(text.splitlines(), 1):
        where = f'{name}:{number}'
        line = re.split(r'(?:^|\s)#', raw, maxsplit=1)[0].rstrip()
        if not line.strip():
            continue
        indented = line[0] in ' \t'
        words = line.split()
        if indented:
            if block is None:
                raise ScoreError(f'{where}: an indented line outside a groove or a section')
            kind, owner = block
            if kind == 'groove':
                if len(words) != 2 or words[0] not in DRUMS or not re.fullmatch(r'[xXo.]+', words[1]):
                    raise ScoreError(f'{where}: a groove line is a drum and its steps')
                score.grooves[owner].append((words[0], words[1]))
            else:
                score.sections[owner]['lines'].append((words[0], line.strip()[len(words[0]):].strip(), where))
            continue
        block = None
        key, args = words[0], words[1:]
        if key == 'tempo' and len(args) == 1:
            score.tempo = float(args[0])
            beat = 60.0 * RATE / score.tempo
            if abs(beat - round(beat)) > 1e-9 or abs(60e6 / score.tempo - round(60e6 / score.tempo)) > 1e-9:
                raise ScoreError(f'{where}: at tempo {args[0]} a beat is {beat:.3f} samples, not a whole number')
        elif key == 'meter' and len(args) == 1:
            score.meter = int(args[0])
        elif key == 'form' and args in (['loop'], ['jingle']):
            score.form = args[0]
        elif key == 'tail' and len(args) == 1:
            score.tail = float(args[0])
        elif key == 'reverb' and len(args) == 1:
            score.reverb = int(args[0])
        elif key == 'play' and args:
            score.play = args
        elif key == 'part' and len(args) >= 2:
            if not channels:
                raise ScoreError(f'{where}: more parts than MIDI channels')
            part = {'volume': 100}
            if args[1] == 'drums':
                part['program'], part['channel'] = None, 9
            else:
                part['program'], part['channel'] = int(args[1]) - 1, channels.pop(0)
            options = args[2:]
            if len(options) % 2:
                raise ScoreError(f'{where}: part options go in pairs')
            for option, value in zip(options[::2], options[1::2]):
                if option not in part or option == 'program':
                    raise ScoreError(f'{where}: no part option "{option}"')
                part[option] = int(value)
            score.parts[args[0]] = part
        elif key == 'groove' and len(args) == 1:
            score.grooves[args[0]] = []
            block = ('groove', args[0])
        elif key == 'section' and len(args) == 2:
            score.sections[args[0]] = {'bars': int(args[1]), 'lines': [], 'where': where}
            block = ('section', args[0])
        else:
            raise ScoreError(f'{where}: cannot read "{line.strip()}"')
    if score.tempo is None or score.form is None or not score.play:
        raise ScoreError(f'{name}: a score needs tempo, form and play')
    for section in score.play:
        if section not in score.sections:
            raise ScoreError(f'{name}: play names no section "{section}"')
    return score


def section_chords(score, section):
    """[(start beat, length, chord)] of a section's chords line."""
    lines = [(c, w) for p, c, w in section['lines'] if p == 'chords']
    if not lines:
        return []
    content, where = lines[0]
    bars = split_bars(content, where)
    if len(bars) != section['bars']:
        raise ScoreError(f'{where}: {len(bars)} bars of chords in a section of {section["bars"]}')
    chords = []
    for index, bar in enumerate(bars):
        if not bar:
            raise ScoreError(f'{where}: bar {index + 1} has no chord')
        sized = [w.split(':') for w in bar]
        given = sum(parse_beats(s[1], where) for s in sized if len(s) == 2)
        unsized = [s for s in sized if len(s) == 1]
        share = (score.meter - given) / len(unsized) if unsized else 0
        start = index * score.meter
        for s in sized:
            length = parse_beats(s[1], where) if len(s) == 2 else share
            chords.append((start, length, parse_chord(s[0], where)))
            start += length
        if abs(start - (index + 1) * score.meter) > 1e-9:
            raise ScoreError(f'{where}: bar {index + 1} of chords lasts {start - index * score.meter} beats')
    return chords


def chord_at(chords, beat):
    for start, length, chord in chords:
        if start <= beat + 1e-9 < start + length:
            return chord
    return None


def voicing(chord, floor):
    """The chord's notes, each the lowest at or above floor (close voicings that
    follow one another by small steps)."""
    notes = []
    for interval in chord['intervals']:
        pc = (chord['root'] + interval) % 12
        note = floor + (pc - floor) % 12
        if interval >= 12:
            note += 12 if note < floor + 12 else 0
        notes.append(note)
    return sorted(set(notes))


def written_notes(score, content, where, bars_expected):
    """[(beat, length, [pitches], velocity)] of a written part."""
    bars = split_bars(content, where)
    if len(bars) != bars_expected:
        raise ScoreError(f'{where}: {len(bars)} bars in a section of {bars_expected}')
    notes = []
    length = 1.0
    velocity = DYNAMICS['mf']
    beat = 0.0
    for index, bar in enumerate(bars):
        start = beat
        for token in bar:
            if token.startswith('!'):
                if token[1:] not in DYNAMICS:
                    raise ScoreError(f'{where}: no dynamic "{token}"')
                velocity = DYNAMICS[token[1:]]
                continue
            head, _, size = token.partition(':')
            if size:
                length = parse_beats(size, where)
            if head == 'r':
                pass
            elif head == '_':
                if not notes:
                    raise ScoreError(f'{where}: "_" holds no note')
                b, l, p, v = notes[-1]
                notes[-1] = (b, l + length, p, v)
            else:
                notes.append((beat, length, [parse_pitch(p, where) for p in head.split('+')], velocity))
            beat += length
        if abs(beat - start - score.meter) > 1e-9:
            raise ScoreError(f'{where}: bar {index + 1} lasts {beat - start:g} beats, not {score.meter}')
    return notes


def styled_notes(score, words, chords, where, bars):
    """Notes a style line makes from the section's chords."""
    style, steps = words[0], None
    options = words[1:]
    if style != 'pad':
        if not options:
            raise ScoreError(f'{where}: {style} needs its steps')
        steps, options = options[0], options[1:]
        if not re.fullmatch(r'[x58X.\-o]+', steps):
            raise ScoreError(f'{where}: no steps "{steps}"')
    floor = STYLE_FLOOR[style]
    velocity = DYNAMICS['mf']
    i = 0
    while i < len(options):
        if options[i] == 'octave' and i + 1 < len(options):
            floor += 12 * int(options[i + 1])
            i += 2
        elif options[i].startswith('!') and options[i][1:] in DYNAMICS:
            velocity = DYNAMICS[options[i][1:]]
            i += 1
        else:
            raise ScoreError(f'{where}: cannot read "{options[i]}"')
    if not chords:
        raise ScoreError(f'{where}: {style} needs a chords line in its section')
    notes = []
    if style == 'pad':
        for start, length, chord in chords:
            notes.append((start, length, voicing(chord, floor), velocity))
        return notes
    step = score.meter / len(steps)
    for bar in range(bars):
        arp_index = 0
        for k, c in enumerate(steps):
            if c in '.-':
                continue
            beat = bar * score.meter + k * step
            chord = chord_at(chords, beat)
            held = 1
            while k + held < len(steps) and steps[k + held] == '-':
                held += 1
            length = held * step * (0.92 if style in ('stabs', 'power') else 0.98)
            v = velocity * STEP_VELOCITY.get(c, 1.0)
            if style == 'bass':
                root = floor + (chord['bass'] - floor) % 12
                pitch = root + {'5': 7, '8': 12}.get(c, 0)
                notes.append((beat, length, [pitch], v))
            elif style == 'power':
                root = floor + (chord['bass'] - floor) % 12
                notes.append((beat, length, [root, root + 7, root + 12], v))
            elif style == 'stabs':
                notes.append((beat, length, voicing(chord, floor), v))
            elif style == 'arp':
                tones = voicing(chord, floor)
                tones = tones + [t + 12 for t in tones]
                notes.append((beat, length, [tones[arp_index % len(tones)]], v))
                arp_index += 1
    return notes


def drum_notes(score, words, where, bars):
    names = expand_repeats(words, where)
    notes = []
    for groove in names:
        if groove not in score.grooves:
            raise ScoreError(f'{where}: no groove "{groove}"')
    for bar in range(bars):
        groove = names[min(bar, len(names) - 1)]
        for drum, steps in score.grooves[groove]:
            step = score.meter / len(steps)
            for k, c in enumerate(steps):
                if c != '.':
                    notes.append((bar * score.meter + k * step, step * 0.5, [DRUMS[drum]],
                                  min(127, 96 * STEP_VELOCITY[c])))
    return notes


def section_notes(score, name):
    """{part: [(beat, length, pitches, velocity)]} of one section."""
    section = score.sections[name]
    chords = section_chords(score, section)
    parts = {}
    for part, content, where in section['lines']:
        if part == 'chords':
            continue
        if part not in score.parts:
            raise ScoreError(f'{where}: no part "{part}"')
        words = content.split()
        if not words:
            raise ScoreError(f'{where}: "{part}" plays nothing')
        if score.parts[part]['channel'] == 9:
            notes = drum_notes(score, words, where, section['bars'])
        elif content.startswith('|'):
            notes = written_notes(score, content, where, section['bars'])
        elif words[0] in STYLE_FLOOR:
            notes = styled_notes(score, words, chords, where, section['bars'])
        else:
            raise ScoreError(f'{where}: no style "{words[0]}"')
        parts.setdefault(part, []).extend(notes)
    return parts


def timeline(score, repeats, hold=0.0):
    """Every note of the score played `repeats` times: [(beat, length, channel, pitch,
    velocity)], and the beats one play lasts; the notes sounding at the very end are
    held `hold` beats longer (a jingle's last chord under its fade)."""
    events = []
    beat = 0.0
    for _ in range(repeats):
        for name in score.play:
            for part, notes in section_notes(score, name).items():
                channel = score.parts[part]['channel']
                for b, length, pitches, velocity in notes:
                    for p in pitches:
                        if not 0 <= p <= 127:
                            raise ScoreError(f'{name}: a note of {part} is out of range')
                        events.append((beat + b, length, channel, p, int(round(min(127, velocity)))))
            beat += score.sections[name]['bars'] * score.meter
    if hold:
        events = [(b, l + hold if abs(b + l - beat) < 1e-6 else l, c, p, v) for b, l, c, p, v in events]
    return events, beat / repeats


def write_midi(score, events, end_beat, path):
    import mido
    midi = mido.MidiFile(ticks_per_beat=TICKS)
    track = mido.MidiTrack()
    midi.tracks.append(track)
    timed = [(0, 0, mido.MetaMessage('set_tempo', tempo=int(round(60e6 / score.tempo))))]
    for part in score.parts.values():
        c = part['channel']
        if part['program'] is not None:
            timed.append((0, 1, mido.Message('program_change', channel=c, program=part['program'])))
        for control, value in ((7, part['volume']), (91, 0), (93, 0)):
            timed.append((0, 1, mido.Message('control_change', channel=c, control=control, value=value)))
    for beat, length, channel, pitch, velocity in events:
        on = int(round(beat * TICKS))
        off = max(on + 1, int(round((beat + length) * TICKS)))
        # Offs before ons at the same tick, so a repeated note sounds again.
        timed.append((on, 3, mido.Message('note_on', channel=channel, note=pitch, velocity=velocity)))
        timed.append((off, 2, mido.Message('note_off', channel=channel, note=pitch, velocity=0)))
    # A last controller change holds the file open until the end, so that the
    # renderer plays the rests and tails up to it.
    timed.append((int(round(end_beat * TICKS)), 4, mido.Message('control_change', channel=0, control=110, value=0)))
    timed.sort(key=lambda t: (t[0], t[1]))
    now = 0
    for tick, _, message in timed:
        track.append(message.copy(time=tick - now))
        now = tick
    track.append(mido.MetaMessage('end_of_track', time=0))
    midi.save(path)


def render(fluidsynth, sox, soundfont, midi_path, wav_path, reverb):
    """The MIDI file played dry by fluidsynth, then mixed to mono and given sox's
    reverb, as floats. Its own chorus and reverb stay off: their free-running
    modulation would differ between the periods of a loop, where sox's reverb
    repeats exactly with what it is given."""
    dry = wav_path + '.dry.wav'
    subprocess.run([fluidsynth, '-ni', '-C', '0', '-R', '0', '-g', '0.35', '-r', str(RATE),
                    '-F', dry, soundfont, midi_path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # -R -D: no dither, whose noise sox would draw afresh on each run.
    subprocess.run([sox, '-R', '-D', dry, wav_path, 'remix', '-', 'gain', '-6', 'reverb', str(reverb), '50', '70'],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    import numpy as np
    # tools/ is on the path (the content package's tools run from there).
    from sound_figures import read_wav
    data, rate = read_wav(wav_path)
    if rate != RATE:
        raise ScoreError('fluidsynth wrote an unexpected format')
    if np.max(np.abs(data)) > 0.999:
        raise ScoreError('the render clipped; lower its gain')
    return data


def cut_loop(data, period):
    """One period from the middle of three, started where both periods cross zero upward
    together (within 2048 samples of the second period's start)."""
    import numpy as np
    a = data[period:period + 2048 + 1]
    b = data[2 * period:2 * period + 2048 + 1]
    rising = (a[:-1] <= 0) & (a[1:] > 0) & (b[:-1] <= 0) & (b[1:] > 0)
    cost = np.abs(a[1:] - b[1:]) + np.abs(a[:-1] - b[:-1]) + 0.5 * (np.abs(a[1:]) + np.abs(b[1:]))
    candidates = np.nonzero(rising)[0]
    shift = int(candidates[np.argmin(cost[candidates])]) + 1 if len(candidates) else 0
    return data[period + shift:2 * period + shift]


def compress(data, threshold_db=-24.0, ratio=2.5, attack=0.01, release=0.3, window=0.03):
    """A gentle compressor, so that the music can sit louder under the same ceiling:
    over the threshold the level (RMS over 30 ms windows, followed with its attack and
    release) rises by 1/ratio of what the music does. Deterministic; a loop is
    compressed before its middle period is cut, so the gain runs on across the seam."""
    import numpy as np
    hop = max(1, int(window * RATE / 4))
    n = len(data)
    power = np.convolve(data ** 2, np.ones(int(window * RATE)) / int(window * RATE), mode='same')
    level_db = 10 * np.log10(np.maximum(power[::hop], 1e-12))
    up, down = np.exp(-hop / (attack * RATE)), np.exp(-hop / (release * RATE))
    followed = np.empty_like(level_db)
    current = level_db[0]
    for i, v in enumerate(level_db):
        k = up if v > current else down
        current = k * current + (1 - k) * v
        followed[i] = current
    over = np.maximum(followed - threshold_db, 0.0)
    gain_db = -over * (1 - 1 / ratio)
    gain = 10 ** (np.interp(np.arange(n), np.arange(len(gain_db)) * hop, gain_db) / 20)
    return data * gain


def level(data, rms_db=-15.0, peak_db=-1.0):
    """Gain to the RMS wanted; peaks above the ceiling are rounded off by a soft knee
    rather than the whole piece turned down."""
    import numpy as np
    rms = np.sqrt(np.mean(data ** 2))
    out = data * (10 ** (rms_db / 20) / rms)
    ceiling = 10 ** ((peak_db - 0.3) / 20)
    knee = ceiling * 0.7
    over = np.abs(out) > knee
    room = ceiling - knee
    out[over] = np.sign(out[over]) * (knee + room * np.tanh((np.abs(out[over]) - knee) / room))
    return out


def fade_jingle(data, music_end, tail):
    """The jingle up to its last bar and its tail, faded to silence over the tail (its
    last chord held on under the fade) and ended by 60 ms of silence."""
    import numpy as np
    start = int(music_end * RATE)
    end = min(len(data), int((music_end + tail) * RATE))
    out = data[:end].copy()
    fade = end - start
    out[start:] *= np.cos(np.linspace(0, np.pi / 2, fade)) ** 2
    return np.concatenate([out, np.zeros(int(0.06 * RATE))])


# The highest peak the encoded file may reach (the level's ceiling is under it, but
# ADPCM overshoots on sharp attacks).
ENCODED_PEAK_DB = -1.1


def main():
    from ..adpcm import encode_pcm16
    parser = argparse.ArgumentParser(prog='python3 -m content.music.make_music', description=__doc__.split('\n\n')[0])
    parser.add_argument('score')
    parser.add_argument('out')
    parser.add_argument('--soundfont', default='/usr/share/sounds/sf2/FluidR3_GM.sf2')
    parser.add_argument('--fluidsynth', default='fluidsynth')
    parser.add_argument('--sox', default='sox')
    parser.add_argument('--midi', help='also keep the MIDI file here')
    args = parser.parse_args()
    try:
        with open(args.score, encoding='utf-8') as f:
            score = read_score(f.read(), os.path.basename(args.score))
        repeats = 3 if score.form == 'loop' else 1
        hold = score.tail * score.tempo / 60 if score.form == 'jingle' else 0.0
        events, period_beats = timeline(score, repeats, hold)
        beat_samples = int(round(60 * RATE / score.tempo))
        period = int(round(period_beats * beat_samples))
        # fluidsynth starts notes on its 64-sample blocks at whole milliseconds: a period
        # off that grid would shift every note of one period against the next.
        if score.form == 'loop' and period % LOOP_GRID:
            raise ScoreError(f'{os.path.basename(args.score)}: the loop lasts {period} samples, '
                             f'not a multiple of {LOOP_GRID} (64-sample blocks at whole milliseconds)')
        end_beats = period_beats * repeats
        if score.form == 'jingle':
            end_beats += score.tail * score.tempo / 60 + 1
        with tempfile.TemporaryDirectory() as work:
            midi = args.midi or os.path.join(work, 'score.mid')
            write_midi(score, events, end_beats, midi)
            data = render(args.fluidsynth, args.sox, args.soundfont, midi, os.path.join(work, 'render.wav'),
                          score.reverb)
            data = compress(data)
            if score.form == 'loop':
                data = cut_loop(data, period)
                data = level(data)
            else:
                data = level(fade_jingle(data, period_beats * 60 / score.tempo, score.tail))
            encode_pcm16(args.sox, data, args.out, ENCODED_PEAK_DB, 0.1, work, RATE)
    except ScoreError as e:
        print(f'make_music.py: {e}', file=sys.stderr)
        return 1
    except subprocess.CalledProcessError as e:
        print(f'make_music.py: {e.cmd[0]} failed: {(e.stderr or b"").decode(errors="replace")[-400:]}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
