"""Speaks the radio dialogue and the mission briefings into the sound table's voice
clips, and writes the voice-line table that names each dialogue page's clip.

usage: python3 -m content.make_voices MAKE_SOUND_FILES DIALOGUE.txt LEVELS.txt VO_TABLE.txt CLIP_DIR
                                     [--flite PROGRAM] [--festival PROGRAM] [--sox PROGRAM] [--only CLIP]...

MAKE_SOUND_FILES is the tool whose --list gives the sound table's rows. Each dialogue
page ("{...}" in an entry's English text, with an optional speaker header "^N:") of
mission k takes the next clip of the k-th group of voice rows (the rows grouped by the
mission number of their file names, in that number's order), and once those are spent
an unused clip of another group. The clip is the page spoken in English in the
speaker's own voice (flite's voices, or festival's HTS voice; see SPEAKERS), shifted
in pitch and tempo and coloured by sox and passed through a radio filter; the briefing rows get the
mission's summary of the level-selection table, spoken plainly. Every clip is then
levelled to one loudness (LEVEL_DB RMS over its speech, peaks held under PEAK_DB).
The sound table holds one clip per row for every language, so the voices are English
and the subtitles carry the others.
Clips are written as CLIP_DIR/sound/<name> (the folder is made anew) (IMA-ADPCM WAV,
as the game reads every sound); VO_TABLE.txt is a string_table_writer source of the
voice-line table. --only CLIP (a file name of CLIP_DIR/sound/, repeatable) speaks only
those clips, the same as among all; the table is written whole. Programs are run without a
shell, and the texts reach them in files, so no text can change what is run."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

from . import command_help
from .adpcm import encode_under_peak
from .string_source import unescape

DIALOGUE_COUNT = 311
RATE = 22050
# Speaker number ("^N:", the portrait frame N - 1 of the HUD) -> (synthesiser, voice,
# pitch shift in cents, tempo, colour: sox effects run before the radio or plain
# chain). Each speaker has a voice of its own, told apart also by pitch and pace: 1 the
# controller and commanders (tower, radar, high command), calm and low; 2 the
# instructor and briefing officer; 3 the enemy, slow and deep; 4 the wingmen and the
# pilots under attack (convoy and column leads), higher and hurried. A page without a
# header is the controller's.
# The HTS voice has little over 2 kHz: muffled beside the others, most of all under a
# game's noise. Its presence band is lifted and its low body eased.
BRIGHT = ["bass", "-5", "250", "equalizer", "2000", "1q", "7", "equalizer", "3300", "1q", "6"]
SPEAKERS = {
    0: ("flite", "rms", -100, 0.96, []),
    1: ("flite", "rms", -100, 0.96, []),
    2: ("festival", "cmu_us_slt_arctic_hts", 0, 1.0, BRIGHT),
    3: ("flite", "kal16", -250, 0.9, []),
    4: ("flite", "awb", 150, 1.1, []),
}
# The briefings: the briefing officer's voice, unhurried.
BRIEFING = ("festival", "cmu_us_slt_arctic_hts", 0, 0.95, BRIGHT)
# The radio: a narrow band, overdriven, and the band taken again after the overdrive
# (whose difference tones would bring back the low voice the radio lacks). The
# overdrive's colour lifts silence off zero, and the high-passes after it ring on that
# step where the sound starts (a tick before the words): the step is taken in a lead
# of silence, cut off again.
RADIO_LEAD = "0.1"
RADIO = ["pad", RADIO_LEAD, "0", "gain", "-8", "highpass", "400", "lowpass", "3200", "overdrive", "8",
         "highpass", "300", "highpass", "300", "trim", RADIO_LEAD,
         "compand", "0.01,0.25", "-70,-70,-40,-20,0,-8", "gain", "-n", "-3"]
PLAIN = ["gain", "-4", "highpass", "80", "compand", "0.02,0.3", "-70,-70,-40,-30,0,-10", "gain", "-n", "-3"]
# Every clip's loudness: RMS over its speech (see speech_rms_db), and the highest peak
# allowed (PEAK_LIMIT_DB; the limiter aims a little under it).
LEVEL_DB = -16.0
PEAK_LIMIT_DB = -1.0
PEAK_DB = -2.0
# Speech is the 20 ms frames within SPEECH_RANGE_DB of the clip's loudest frame.
FRAME = RATE // 50
SPEECH_RANGE_DB = 30.0
# The peak limiter's window: gain changes are spread over this many samples (5 ms).
LIMIT_WINDOW = RATE // 200
FESTIVAL_BATCH = 12


def speaker_voice(speaker):
    return SPEAKERS.get(speaker, SPEAKERS[1])


def db(x):
    return 20.0 * np.log10(max(float(x), 1e-12))


def speech_rms_db(samples, rate=RATE):
    """RMS in dBFS (full scale 1.0) over the frames of a clip that hold speech."""
    frame = rate // 50
    n = len(samples) // frame
    if n == 0:
        return db(0)
    power = np.mean(np.square(samples[:n * frame].reshape(n, frame), dtype=np.float64), axis=1)
    loud = power >= power.max() * 10.0 ** (-SPEECH_RANGE_DB / 10.0)
    return db(np.sqrt(power[loud].mean()))


def running(op, x, width, fill):
    """op (np.minimum or np.maximum) over the width samples centred on each sample,
    by doubling: about log2(width) passes."""
    lead = width // 2
    x = np.concatenate([np.full(lead, fill), x, np.full(width - lead - 1, fill)])
    span, out = 1, x
    while span * 2 <= width:
        out = op(out[:-span], out[span:])
        span *= 2
    if span < width:
        out = op(out[:len(out) - (width - span)], out[width - span:])
    return out


def limit(x, ceiling):
    """x with its peaks brought under ceiling by a smooth gain."""
    over = np.flatnonzero(np.abs(x) > ceiling)
    if len(over) == 0:
        return x
    # The gain each sample needs, taken as the least over a window and then averaged
    # over the same window: smooth, and never above what any sample needs. It differs
    # from 1 only within a window of a peak, so only those stretches are worked on.
    w = LIMIT_WINDOW
    x = x.copy()
    split = np.flatnonzero(np.diff(over) > 2 * w)
    for first, last in zip(over[np.r_[0, split + 1]], over[np.r_[split, len(over) - 1]]):
        s, e = max(first - w, 0), min(last + w + 1, len(x))
        need = np.minimum(1.0, ceiling / np.maximum(np.abs(x[s:e]), 1e-12))
        least = running(np.minimum, need, w, 1.0)
        sums = np.concatenate([[0.0], np.cumsum(np.concatenate([np.ones(w // 2), least, np.ones(w - w // 2 - 1)]))])
        x[s:e] *= np.minimum((sums[w:] - sums[:-w]) / w, need)
    return x


def level(samples, peak_db=PEAK_DB):
    """The clip brought to LEVEL_DB over its speech, its peaks limited to peak_db (the
    limiter takes a little loudness, given back in a few rounds)."""
    x = samples.astype(np.float64)
    for _ in range(4):
        off = LEVEL_DB - speech_rms_db(x)
        if abs(off) < 0.02:
            break
        x = limit(x * 10.0 ** (off / 20.0), 10.0 ** (peak_db / 20.0))
    return x.astype(np.float32)


def read_table(path):
    """[(record, identifier, English text)] of a string-table source, in order."""
    entries, record = [], 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            t = line.strip()
            if not t or t.startswith("#") or t.startswith("count "):
                continue
            if t.startswith("at "):
                record = int(t[3:])
            elif t.startswith("["):
                entries.append([record, t[1:-1], ""])
                record += 1
            elif t.startswith("EN") and "=" in t and entries:
                raw = line.split("=", 1)[1].rstrip("\n").removeprefix(" ")
                entries[-1][2] = unescape(raw, "%s:%d" % (path, number))
    return [tuple(e) for e in entries]


def pages(text):
    """(speaker, words) of each page of a dialogue text: "{^N: ...}" blocks."""
    out = []
    for m in re.finditer(r"\{(.*?)(?:\}|$)", text, re.S):
        body = m.group(1)
        speaker = 0
        head = re.match(r"\^(\d+):\s*", body)
        if head:
            speaker = int(head.group(1))
            body = body[head.end():]
        words = re.sub(r"\s+", " ", body.replace("^", " ")).strip()
        out.append((speaker, words))
    return out


def mission_of(identifier):
    m = re.match(r"DLG_M(\d\d)_", identifier)
    return int(m.group(1)) if m else None


def scheme_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def synthesise(batch, programs, tmp):
    """Speaks a batch of jobs of one voice into tmp/<k>.wav, k each job's number."""
    engine, voice = batch[0][1][2][:2]
    if engine == "flite":
        for k, (_, words, _, _) in batch:
            text = os.path.join(tmp, "%d.txt" % k)
            with open(text, "w", encoding="utf-8") as f:
                f.write(words + "\n")
            subprocess.run([programs["flite"], "-voice", voice, "-f", text, "-o", os.path.join(tmp, "%d.wav" % k)],
                           check=True, stdout=subprocess.DEVNULL)
    else:
        # One festival loads the voice once and speaks the whole batch.
        script = os.path.join(tmp, "batch%d.scm" % batch[0][0])
        with open(script, "w", encoding="utf-8") as f:
            f.write("(voice_%s)\n" % voice)
            for k, (_, words, _, _) in batch:
                f.write("(utt.save.wave (utt.synth (Utterance Text %s)) %s 'riff)\n"
                        % (scheme_string(words), scheme_string(os.path.join(tmp, "%d.wav" % k))))
        subprocess.run([programs["festival"], "-b", script], check=True, stdout=subprocess.DEVNULL)


def finish(k, job, programs, tmp, out_dir):
    """The raw speech of job k shifted, filtered, levelled and encoded into its clip."""
    name, _, voice, radio = job
    _, _, cents, tempo, colour = voice
    # -R: any draw of sox's (dither, noise) from a fixed seed, the same on each run.
    raw = [programs["sox"], "-R", os.path.join(tmp, "%d.wav" % k), "-t", "raw", "-r", str(RATE), "-c", "1",
           "-e", "floating-point", "-b", "32", "-"]
    shift = (["pitch", str(cents)] if cents else []) + (["tempo", "-s", str(tempo)] if tempo != 1.0 else [])
    filtered = subprocess.run(raw + shift + colour + (RADIO if radio else PLAIN) + ["pad", "0.05", "0.15"],
                              check=True, capture_output=True).stdout
    speech = np.frombuffer(filtered, dtype=np.float32)
    target = os.path.join(out_dir, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)

    def encode(ceiling, partial):
        # -R -D: no dither, whose noise sox would draw afresh on each run.
        subprocess.run([programs["sox"], "-R", "-D", "-t", "raw", "-r", str(RATE), "-c", "1", "-e", "floating-point",
                        "-b", "32", "-", "-e", "ima-adpcm", "-t", "wav", partial],
                       input=level(speech, ceiling).tobytes(), check=True)

    # A clip over PEAK_LIMIT_DB is levelled again under a ceiling lowered by its overshoot.
    encode_under_peak(programs["sox"], PEAK_DB, encode, lambda ceiling, over: ceiling - (over + 0.2), target,
                      PEAK_LIMIT_DB)


def speak_all(jobs, programs, out_dir):
    """Every job's clip, the synthesisers and sox run in parallel."""
    workers = os.cpu_count() or 2
    batches = []
    for voice in sorted({job[2][:2] for job in jobs}):
        mine = [(k, job) for k, job in enumerate(jobs) if job[2][:2] == voice]
        # flite starts quickly: one process a clip; festival is asked for a few
        # batches of FESTIVAL_BATCH or more, so that the voice (about 2 s) is loaded
        # a few times only.
        size = 1 if voice[0] == "flite" else max(FESTIVAL_BATCH, -(-len(mine) // workers))
        batches += [mine[i:i + size] for i in range(0, len(mine), size)]
    # The longest batches first, so the last to finish is short.
    batches.sort(key=lambda b: -len(b))
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for done in [pool.submit(synthesise, batch, programs, tmp) for batch in batches]:
            done.result()
        for done in [pool.submit(finish, k, job, programs, tmp, out_dir) for k, job in enumerate(jobs)]:
            done.result()


def main(argv):
    command_help(__doc__, argv, 0)
    args, opts, only = [], {"--flite": "flite", "--festival": "festival", "--sox": "sox"}, []
    it = iter(argv)
    for a in it:
        if a in opts:
            opts[a] = next(it)
        elif a == "--only":
            only.append("sound/" + next(it))
        else:
            args.append(a)
    if len(args) != 5:
        sys.exit(__doc__)
    sound_tool, dialogue, levels, vo_table, clip_dir = args

    listed = subprocess.run([sound_tool, "--list"], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in listed.splitlines():
        index, name = line.split()
        rows.append((int(index), name))
    voice_rows = [name for i, name in rows if 25 <= i < 522]
    briefs = [name for i, name in rows if 522 <= i < 536]
    groups = {}
    for name in voice_rows:
        groups.setdefault(int(re.search(r"e_qz_m(\d\d)_", name).group(1)), []).append(name)
    by_mission = [groups[k] for k in sorted(groups)]
    used = set()

    def take(mission):
        own = by_mission[mission - 1] if 1 <= mission <= len(by_mission) else []
        for name in own + voice_rows:
            if name not in used:
                used.add(name)
                return name
        return None

    jobs, lines, unvoiced = [], [], []
    for record, identifier, text in read_table(dialogue):
        mission = mission_of(identifier)
        spoken = pages(text) if mission else []
        clips = []
        for speaker, words in spoken:
            name = take(mission) if words else None
            if name is None:
                unvoiced.append(identifier)
                clips.append("null")
                continue
            clips.append(name[len("sound/"):])
            jobs.append((name, words, speaker_voice(speaker), True))
        if clips:
            lines.append("at %d\n[%s]\n= %s\n" % (record, identifier, "\\n".join(clips)))
    summaries = {ident: text for _, ident, text in read_table(levels)}
    for k, name in enumerate(briefs):
        words = summaries.get("MISSION_%02d_SUMMARY" % (k + 1), "")
        if words:
            jobs.append((name, words, BRIEFING, False))
    if unvoiced:
        sys.exit("make_voices.py: no voice clip is left for %s" % ", ".join(unvoiced))
    if only:
        unknown = sorted(set(only) - {job[0] for job in jobs})
        if unknown:
            sys.exit("make_voices.py: no clip %s is spoken" % ", ".join(n[len("sound/"):] for n in unknown))
        jobs = [job for job in jobs if job[0] in only]

    shutil.rmtree(os.path.join(clip_dir, "sound"), ignore_errors=True)
    speak_all(jobs, {key[2:]: value for key, value in opts.items()}, clip_dir)

    partial = vo_table + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write("# Written by make_voices.py: the voice clips of each dialogue page.\ncount %d\n\n" % DIALOGUE_COUNT)
        f.write("\n".join(lines))
    os.replace(partial, vo_table)


if __name__ == "__main__":
    main(sys.argv[1:])
