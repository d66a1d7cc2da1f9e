#!/usr/bin/python3
"""Speaks the radio dialogue and the mission briefings into the sound table's voice
clips, and writes the voice-line table that names each dialogue page's clip.

usage: make_voices.py MAKE_SOUND_FILES DIALOGUE.txt LEVELS.txt VO_TABLE.txt CLIP_DIR
                      [--espeak PROGRAM] [--sox PROGRAM]

MAKE_SOUND_FILES is the tool whose --list gives the sound table's rows. Each dialogue page ("{...}" in an entry's English text, with an optional
speaker header "^N:") of mission k takes the next clip of the k-th group of voice
rows (the rows grouped by the mission number of their file names, in that number's
order), and once those are spent an unused clip of another group. The clip is the
page spoken by espeak-ng in English, in a voice chosen by the speaker, through a
radio filter (sox); the briefing rows get the mission's summary of the
level-selection table, spoken plainly. The sound table holds one clip per row for
every language, so the voices are English and the subtitles carry the others.
Clips are written as CLIP_DIR/sound/<name> (the folder is made anew) (IMA-ADPCM WAV, as the game reads every
sound); VO_TABLE.txt is a string_table_writer source of the voice-line table.
Programs are run without a shell, so no text can change what is run."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from string_source import unescape  # noqa: E402

DIALOGUE_COUNT = 310
RATE = "22050"
# Speaker number -> (espeak-ng voice, words a minute, pitch 0-99): the portrait
# numbers the texts give, each a voice of its own.
VOICES = [("en-us+m3", 165, 45), ("en-us+m1", 170, 38), ("en-us+f2", 160, 62), ("en-gb+m7", 160, 40),
          ("en-us+m4", 175, 50), ("en-gb+f4", 165, 58), ("en-us+m2", 155, 32), ("en-gb+m5", 170, 46)]
RADIO = ["gain", "-8", "highpass", "400", "lowpass", "3200", "overdrive", "8", "compand", "0.01,0.25", "-70,-70,-40,-20,0,-8",
         "gain", "-n", "-3"]
PLAIN = ["gain", "-4", "highpass", "80", "gain", "-n", "-3"]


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


def speak(job, espeak, sox, out_dir):
    name, words, voice, radio = job
    target = os.path.join(out_dir, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        v, speed, pitch = voice
        subprocess.run([espeak, "-v", v, "-s", str(speed), "-p", str(pitch), "-w", raw, "--", words],
                       check=True, stdout=subprocess.DEVNULL)
        partial = os.path.join(tmp, "clip.wav")
        subprocess.run([sox, raw, "-r", RATE, "-c", "1", "-e", "ima-adpcm", "-t", "wav", partial] +
                       (RADIO if radio else PLAIN) + ["pad", "0.05", "0.15"], check=True)
        os.replace(partial, target)


def main(argv):
    args, opts = [], {"--espeak": "espeak-ng", "--sox": "sox"}
    it = iter(argv)
    for a in it:
        if a in opts:
            opts[a] = next(it)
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
            jobs.append((name, words, VOICES[speaker % len(VOICES)], True))
        if clips:
            lines.append("at %d\n[%s]\n= %s\n" % (record, identifier, "\\n".join(clips)))
    summaries = {ident: text for _, ident, text in read_table(levels)}
    for k, name in enumerate(briefs):
        words = summaries.get("MISSION_%02d_SUMMARY" % (k + 1), "")
        if words:
            jobs.append((name, words, VOICES[0], False))
    if unvoiced:
        sys.exit("make_voices.py: no voice clip is left for %s" % ", ".join(unvoiced))

    shutil.rmtree(os.path.join(clip_dir, "sound"), ignore_errors=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for done in [pool.submit(speak, job, opts["--espeak"], opts["--sox"], clip_dir) for job in jobs]:
            done.result()

    partial = vo_table + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write("# Written by make_voices.py: the voice clips of each dialogue page.\ncount %d\n\n" % DIALOGUE_COUNT)
        f.write("\n".join(lines))
    os.replace(partial, vo_table)


if __name__ == "__main__":
    main(sys.argv[1:])
