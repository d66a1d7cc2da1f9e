#!/usr/bin/env python3
"""The built content holds neither the time it was made, nor the folder it was made
in, nor a fresh random draw, so two builds of the same sources give the same bytes,
whenever and wherever they are made.

    repeatable_content_test.py CONTENT_DIR EPOCH TOOLS_DIR --sox SOX --flite FLITE
        --festival FESTIVAL --fluidsynth FLUIDSYNTH --soundfont SF2 --fonts BASE EXTRA

- Every file of CONTENT_DIR and every member of its ZIP archives is scanned: no PNG
  holds a time chunk (tIME) or a date text (ImageMagick's "date:create" and
  "date:modify"); no file holds, as text, the day it was written on (YYYY-MM-DD or
  YYYY:MM:DD: any writer's stamp) or the path of the build tree or of the sources;
  every archive entry is dated EPOCH and carries no extra field (where Info-ZIP keeps
  Unix times and owners).
- The steps that draw at random or could read the clock are made again now, into a
  temporary folder, and must give the bytes the build made earlier (by another clock):
  the effect textures (ImageMagick's seeded noise), a sound effect (numpy's seeded
  noise, encoded by sox), a voice clip (flite, sox's effects and encoding), a music
  track (fluidsynth, sox's reverb and encoding), the font (whose writer would stamp
  the time), the pause menu's movie and description and the units' models (Python,
  under another hash seed), a model and a string table (the C++ writers, their memory
  laid out anew), and the strings archive from its files dated otherwise, in another
  time zone.
- The scan catches what it looks for, on files ImageMagick and Info-ZIP make here: a
  PNG ImageMagick dates, an archive zip makes of a file of now, a text of today, a
  text naming the build tree."""
import argparse
import datetime
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(ROOT, 'tools')
CONTENT_TOOLS = os.path.join(TOOLS, 'content')
CONTENT = EPOCH = BUILT_TOOLS = ARGS = None
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def png_marks(data):
    """The time chunks and date texts of a PNG file's bytes."""
    marks, at = [], len(PNG_SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'tIME':
            marks.append('a tIME chunk')
        elif kind in (b'tEXt', b'zTXt', b'iTXt'):
            keyword = body.split(b'\0', 1)[0].decode('latin-1')
            if keyword.lower().startswith('date:') or keyword == 'Creation Time':
                marks.append('a %s text "%s"' % (kind.decode(), keyword))
        at += 12 + length
    return marks


def day_texts(when):
    """The ways a writer spells the day of a moment (seconds), in UTC and local time."""
    texts = set()
    for moment in (datetime.datetime.fromtimestamp(when, datetime.timezone.utc),
                   datetime.datetime.fromtimestamp(when)):
        texts |= {moment.strftime('%Y-%m-%d').encode(), moment.strftime('%Y:%m:%d').encode()}
    return sorted(texts)


def dos_time(epoch):
    """The ZIP (date, time) words of a moment in UTC."""
    t = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
    return ((t.year - 1980) << 9 | t.month << 5 | t.day, t.hour << 11 | t.minute << 5 | t.second // 2)


def zip_marks(data, epoch):
    """Each entry of a ZIP archive's bytes whose date is not epoch's or that carries an
    extra field, in its central directory and its local header."""
    marks, want = [], dos_time(epoch)
    end = data.rfind(b'PK\x05\x06')
    count, _, start = struct.unpack('<H I I', data[end + 10:end + 20])
    at = start
    for _ in range(count):
        (mod_time, mod_date, name_len, extra_len, comment_len,
         local) = struct.unpack('<HH 12x HHH 8x I', data[at + 12:at + 46])
        name = data[at + 46:at + 46 + name_len].decode('utf-8', 'replace')
        local_time, local_date = struct.unpack('<HH', data[local + 10:local + 14])
        for time_word, date_word in sorted({(mod_time, mod_date), (local_time, local_date)}):
            if (date_word, time_word) != want:
                marks.append('%s: dated %04d-%02d-%02d %02d:%02d:%02d' % (
                    name, 1980 + (date_word >> 9), date_word >> 5 & 15, date_word & 31,
                    time_word >> 11, time_word >> 5 & 63, (time_word & 31) * 2))
        local_extra = struct.unpack('<H', data[local + 28:local + 30])[0]
        if extra_len or local_extra:
            marks.append('%s: an extra field' % name)
        at += 46 + name_len + extra_len + comment_len
    return marks


def making_marks(name, data, written, epoch, places):
    """What in a file's bytes (written at the moment `written`) tells when it was made
    or in which of the folders `places` (paths)."""
    marks = []
    if data.startswith(PNG_SIGNATURE):
        marks += png_marks(data)
    if data.startswith(b'PK\x03\x04'):
        marks += zip_marks(data, epoch)
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            for member in archive.namelist():
                marks += ['%s: %s' % (member, m)
                          for m in making_marks(member, archive.read(member), written, epoch, places)]
    else:
        marks += ['the text %s' % day.decode() for day in day_texts(written) if day in data]
        # The longest folder named, once (the build tree may lie in the sources).
        named = [place for place in places if os.fsencode(place) in data]
        marks += ['the path %s' % max(named, key=len)] if named else []
    return marks


def run(args, **kwargs):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kwargs)


def python_env():
    env = dict(os.environ, PYTHONPATH=TOOLS, PYTHONDONTWRITEBYTECODE='1')
    # Another hash seed; and the clock itself, not a date a writer would take instead.
    env.pop('PYTHONHASHSEED', None)
    env.pop('SOURCE_DATE_EPOCH', None)
    return env


def making_places():
    """The build tree's and the sources' folders, which no content file may name."""
    return sorted({os.path.dirname(os.path.abspath(CONTENT)), ROOT})


class TheBuiltContentHoldsNoTimeOrPlace(unittest.TestCase):
    def test_no_file_or_archive_member_holds_a_time_or_a_path(self):
        found, scanned, places = [], 0, making_places()
        for folder, dirs, files in os.walk(CONTENT):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                with open(path, 'rb') as f:
                    data = f.read()
                scanned += 1
                found += ['%s: %s' % (os.path.relpath(path, CONTENT), m)
                          for m in making_marks(name, data, os.stat(path).st_mtime, EPOCH, places)]
        self.assertGreater(scanned, 100, 'the content was found')
        self.assertEqual(found, [])


class TheStepsGiveTheBuiltBytesAgain(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix='repeatable-')

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def assertSameFiles(self, made, built, names=None):
        """Each file of the folder made (or those named) holds the bytes of the built one."""
        names = names or sorted(os.listdir(made))
        self.assertTrue(names, 'nothing was made in %s' % made)
        differ = []
        for name in names:
            with open(os.path.join(made, name), 'rb') as a, open(os.path.join(built, name), 'rb') as b:
                if a.read() != b.read():
                    differ.append(name)
        self.assertEqual(differ, [], 'made again, these differ from the build\'s')

    def test_the_effect_textures(self):
        out = os.path.join(self.tmp, 'effects')
        run(['bash', os.path.join(CONTENT_TOOLS, 'make_effect_textures.sh'), out])
        self.assertSameFiles(out, os.path.join(CONTENT, 'effects'))

    def test_a_sound_effect(self):
        out = os.path.join(self.tmp, 'sound')
        run([sys.executable, '-m', 'content.make_effects', os.path.join(CONTENT_TOOLS, 'sound', 'effects.json'), out,
             '--only', 'sfx_menu_back', '--sox', ARGS.sox], env=python_env())
        self.assertSameFiles(out, os.path.join(CONTENT, 'sound', 'effects'))

    def test_a_voice_clip(self):
        # The first page of the first mission: flite, then sox's pitch, tempo and radio
        # chain, levelled and encoded; the voice-line table comes whole with it.
        clip = 'e_qz_m01_kd1_0015_01.msadpcm'
        table = os.path.join(self.tmp, 'vyredialog_text_vo.txt')
        run([sys.executable, '-m', 'content.make_voices', os.path.join(BUILT_TOOLS, 'make_sound_files'),
             os.path.join(CONTENT_TOOLS, 'VYREDIALOG_TEXT.txt'),
             os.path.join(CONTENT_TOOLS, 'VYRELEVELSELECTIONDYNAMIC_TEXT.txt'), table, self.tmp, '--only', clip,
             '--flite', ARGS.flite, '--festival', ARGS.festival, '--sox', ARGS.sox], env=python_env())
        self.assertSameFiles(os.path.join(self.tmp, 'sound'), os.path.join(CONTENT, 'voices', 'sound'), [clip])
        self.assertSameFiles(self.tmp, os.path.join(CONTENT, 'voices'), ['vyredialog_text_vo.txt'])

    def test_a_music_track(self):
        # The shortest piece: fluidsynth, sox's reverb, the fade, levelled and encoded.
        name = 'm_multiplayer_win.msadpcm'
        score = os.path.join(CONTENT_TOOLS, 'music', 'multiplayer_win.score')
        run([sys.executable, '-m', 'content.music.make_music', score, os.path.join(self.tmp, name),
             '--soundfont', ARGS.soundfont, '--fluidsynth', ARGS.fluidsynth, '--sox', ARGS.sox], env=python_env())
        self.assertSameFiles(self.tmp, os.path.join(CONTENT, 'music'), [name])

    def test_the_font(self):
        font = os.path.join(self.tmp, 'Arial.ttf')
        run([sys.executable, '-m', 'content.make_font', *ARGS.fonts, font] +
            [os.path.join(CONTENT_TOOLS, table)
             for table in ('VYREMENU_TEXT.txt', 'VYRELEVELSELECTIONDYNAMIC_TEXT.txt', 'VYREDIALOG_TEXT.txt')],
            env=python_env())
        self.assertSameFiles(self.tmp, CONTENT, ['Arial.ttf'])

    def test_the_pause_movie_and_the_units(self):
        # Beside a copy of the backdrop the build drew, as menus/ is beside pictures/:
        # the description names its picture from its own folder, so it compares too.
        pictures, menus = os.path.join(self.tmp, 'pictures'), os.path.join(self.tmp, 'menus')
        os.makedirs(pictures)
        shutil.copy(os.path.join(CONTENT, 'pictures', 'menu_backdrop.png'), pictures)
        env = dict(python_env(), VYRE_MENU_BACKDROPS=pictures)
        run([sys.executable, '-m', 'content.movies.make_movies', menus, 'VYREigm'], env=env)
        self.assertSameFiles(menus, os.path.join(CONTENT, 'menus'), ['VYREigm.json', 'VYREigm.swf'])
        units = os.path.join(self.tmp, 'units')
        run([sys.executable, '-m', 'content.models.make_units', units], env=python_env())
        self.assertSameFiles(units, os.path.join(CONTENT, 'unit_sources'))

    def test_a_model_and_a_string_table(self):
        sources = os.path.join(CONTENT, 'aircraft_sources')
        run([os.path.join(BUILT_TOOLS, 'bdae_writer'), os.path.join(sources, 'F16A.obj'),
             os.path.join(self.tmp, 'F16A_mid.bdae'), os.path.join(sources, 'F16A_mid.txt')])
        self.assertSameFiles(self.tmp, os.path.join(CONTENT, 'models'), ['F16A_mid.bdae'])
        strings = os.path.join(self.tmp, 'strings')
        os.makedirs(strings)
        run([os.path.join(BUILT_TOOLS, 'string_table_writer'), os.path.join(CONTENT_TOOLS, 'VYREMENU_TEXT.txt'), strings])
        self.assertSameFiles(strings, os.path.join(CONTENT, 'strings'))

    def test_the_strings_archive_from_files_dated_otherwise_in_another_time_zone(self):
        built = os.path.join(CONTENT, 'vyre_strings.bar')
        with zipfile.ZipFile(built) as archive:
            names = archive.namelist()
        files = []
        for name in names:
            copy = os.path.join(self.tmp, name)
            shutil.copy(os.path.join(CONTENT, 'strings', name), copy)
            os.utime(copy, (1234567890, 1234567890))
            files.append(copy)
        remade = os.path.join(self.tmp, 'again.bar')
        run(['bash', os.path.join(CONTENT_TOOLS, 'make_archive.sh'), remade, str(EPOCH)] + files,
            env=dict(os.environ, TZ='XYZ-13'))
        with open(remade, 'rb') as a, open(built, 'rb') as b:
            self.assertEqual(a.read(), b.read())


class TheScanCatchesWhatItLooksFor(unittest.TestCase):
    """Files made here, now, by ImageMagick and Info-ZIP, as a writer that forgets
    would make them."""

    def test_cases(self):
        now = datetime.datetime.now().timestamp()
        with tempfile.TemporaryDirectory() as tmp:
            dated, undated = os.path.join(tmp, 'dated.png'), os.path.join(tmp, 'undated.png')
            run(['convert', '-size', '4x4', 'xc:red', dated])
            run(['convert', '-size', '4x4', 'xc:red', '-define', 'png:exclude-chunks=date,time', undated])
            text = os.path.join(tmp, 'stamp.txt')
            with open(text, 'w') as f:
                f.write('written %s\n' % datetime.datetime.now().strftime('%Y-%m-%d %H:%M'))
            placed = os.path.join(tmp, 'placed.json')
            with open(placed, 'w') as f:
                f.write('{"png": "%s"}\n' % os.path.join(os.path.abspath(CONTENT), 'pictures', 'map_00.png'))
            zipped, packed = os.path.join(tmp, 'zipped.bar'), os.path.join(tmp, 'packed.bar')
            run(['zip', '-q', '-X', '-j', zipped, undated])
            run(['bash', os.path.join(CONTENT_TOOLS, 'make_archive.sh'), packed, str(EPOCH), undated])
            extra = os.path.join(tmp, 'extra.bar')
            run(['zip', '-q', '-j', extra, undated])
            cases = [
                # (file, a mark must say, or None for none)
                (dated, 'tIME'),
                (dated, 'date:create'),
                (undated, None),
                (text, 'the text'),
                (placed, 'the path'),
                (zipped, 'undated.png: dated'),
                (extra, 'an extra field'),
                (packed, None),
            ]
            for path, says in cases:
                with self.subTest(file=os.path.basename(path), says=says):
                    with open(path, 'rb') as f:
                        marks = making_marks(os.path.basename(path), f.read(), now, EPOCH, making_places())
                    if says is None:
                        self.assertEqual(marks, [])
                    else:
                        self.assertTrue(any(says in m for m in marks), marks)


if __name__ == '__main__':
    parser = argparse.ArgumentParser(usage=__doc__.split('\n\n')[1])
    parser.add_argument('content')
    parser.add_argument('epoch', type=int)
    parser.add_argument('tools')
    for program in ('--sox', '--flite', '--festival', '--fluidsynth', '--soundfont'):
        parser.add_argument(program, required=True)
    parser.add_argument('--fonts', nargs=2, required=True, metavar=('BASE', 'EXTRA'))
    ARGS, rest = parser.parse_known_args()
    CONTENT, EPOCH, BUILT_TOOLS = ARGS.content, ARGS.epoch, ARGS.tools
    unittest.main(argv=sys.argv[:1] + rest)
