#!/usr/bin/env python3
"""Every text that the menu string table places by a field's path, and each of the
dialogue table's texts the HUD writes into a field of its own, fits that field
in all six languages: the built movies' descriptions (content/menus/*.json,
content/movies/*.json) give each named field's box, size and wrapping, the table
source gives the texts, and Pillow measures them with the built font file. A
one-line field holds its text within its width; a wrapping field holds its lines
within its height. Every path-shaped identifier must also name a field of one of
the movies (a renamed field would otherwise stay in English without a word).

    menu_text_fit_test.py BUILT_CONTENT_DIR
"""
import glob
import json
import os
import sys
import unittest

from PIL import ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import string_tables_test  # noqa: E402  (its reading of the tables)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
TABLE = os.path.join(ROOT, 'tools', 'content', 'VYREMENU_TEXT.txt')
DIALOGUE = os.path.join(ROOT, 'tools', 'content', 'VYREDIALOG_TEXT.txt')
LANGUAGES = ['EN', 'FR', 'DE', 'IT', 'ES', 'JA']
CONTENT = None
# The player sets lines this far apart, in font sizes.
LINE = 1.15
# Texts the game asks for by number and writes into a field of its own: the
# loading screen's tap prompt.
BY_NUMBER = {'LOADING_DONE': 'mcLoading.text'}
# The dialogue table's texts the HUD writes into a field: the pop-up's, and the
# death panel's (shot down, crashed).
HUD_BY_NUMBER = {'HUD_CHECKPOINT': 'HUD_POPUP.btnPopup.text', 'HUD_NEW_OBJECTIVE': 'HUD_POPUP.btnPopup.text',
                 'HUD_SHOT_DOWN': 'HUD_CALIBRATE.btnCalibrate.text', 'HUD_CRASHED': 'HUD_CALIBRATE.btnCalibrate.text'}


def fields_of(desc):
    """{dotted path: field description} of every named text field on the main
    timeline's first frame and in the clips below it (any frame)."""
    chars = {c['id']: c for c in desc['characters']}
    found = {}

    def visit(cid, path, depth):
        c = chars.get(cid)
        if not c or depth > 12:
            return
        if c['type'] == 'edit_text':
            found.setdefault('.'.join(path), c)
            return
        if c['type'] == 'sprite':
            for frame in c['frames']:
                for p in frame.get('place', []):
                    if 'char' in p and p.get('name'):
                        visit(p['char'], path + [p['name']], depth + 1)
    for frame in desc['frames']:
        for p in frame.get('place', []):
            if 'char' in p and p.get('name'):
                visit(p['char'], [p['name']], 1)
    return found


def box(field):
    """(width, height, size, wraps) of a field as either movie writer describes it."""
    if 'bounds' in field:
        x0, y0, x1, y1 = field['bounds']
        w, h = x1 - x0, y1 - y0
    else:
        w, h = field['width'], field['height']
    return w, h, field['size'], bool(field.get('wordwrap'))


def wrapped_lines(font, text, width):
    """Lines as a word wrap fills them (Japanese, without blanks, by character)."""
    lines = []
    for paragraph in text.split('\\n'):
        units = paragraph.split(' ') if ' ' in paragraph else list(paragraph)
        joiner = ' ' if ' ' in paragraph else ''
        line = ''
        for unit in units:
            trial = line + joiner + unit if line else unit
            if line and font.getlength(trial) > width:
                lines.append(line)
                line = unit
            else:
                line = trial
        lines.append(line)
    return lines


class MenuTextFitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fields = {}
        for path in sorted(glob.glob(os.path.join(CONTENT, 'menus', '*.json')) +
                           glob.glob(os.path.join(CONTENT, 'movies', '*.json'))):
            with open(path, encoding='utf-8') as f:
                cls.fields[os.path.basename(path)] = fields_of(json.load(f))
        with open(TABLE, encoding='utf-8') as f:
            entries = string_tables_test.parse(f.read())
        cls.entries = [(i, t) for i, t in entries if '.' in i and ' ' not in i]
        cls.numbered = [(BY_NUMBER[i], t) for i, t in entries if i in BY_NUMBER]
        with open(DIALOGUE, encoding='utf-8') as f:
            dialogue = string_tables_test.parse(f.read())
        cls.hud = [(HUD_BY_NUMBER[i], t) for i, t in dialogue if i in HUD_BY_NUMBER]
        cls.font = os.path.join(CONTENT, 'Arial.ttf')

    def test_every_path_names_a_field(self):
        missing = [i for i, _ in self.entries if not any(i in f for f in self.fields.values())]
        self.assertEqual(missing, [])

    def faults(self, texts):
        """What does not fit, one line each, of (field path, {language: text})
        pairs; an assertion that at least one was measured."""
        faults = []
        checked = 0
        for identifier, by_language in texts:
            for movie, fields in self.fields.items():
                if identifier not in fields:
                    continue
                w, h, size, wraps = box(fields[identifier])
                font = ImageFont.truetype(self.font, size)
                for language in LANGUAGES:
                    text = by_language.get(language, by_language.get('EN', ''))
                    checked += 1
                    if wraps:
                        lines = wrapped_lines(font, text, w - 4)
                        if len(lines) * size * LINE > h + 2:
                            faults.append(f'{movie} {identifier} {language}: {len(lines)} lines in {h} px: {text}')
                    elif font.getlength(text) > w - 4:
                        faults.append(f'{movie} {identifier} {language}: {font.getlength(text):.0f} px in {w}: {text}')
        self.assertGreater(checked, 0)
        return faults

    def test_every_text_fits_its_field(self):
        self.assertEqual(self.faults(self.entries + self.numbered), [])

    def test_the_huds_texts_fit_its_fields(self):
        """Every one of them found, and in its field, as the menus' texts are."""
        self.assertEqual(len(self.hud), len(HUD_BY_NUMBER))
        for path in HUD_BY_NUMBER.values():
            self.assertTrue(any(path in f for f in self.fields.values()), path)
        self.assertEqual(self.faults(self.hud), [])

    def test_a_long_text_is_found_too_wide(self):
        """The measure itself: a field's own width of capitals does not fit."""
        font = ImageFont.truetype(self.font, 20)
        self.assertGreater(font.getlength('W' * 12), 200)
        self.assertEqual(len(wrapped_lines(font, 'one two three four five six seven', 80)) > 2, True)


if __name__ == '__main__':
    CONTENT = sys.argv.pop(1)
    unittest.main()
