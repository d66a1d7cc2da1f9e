#!/usr/bin/env python3
"""The game's built font file (content/Arial.ttf), read back by fontTools and drawn
by ImageMagick: every character of the string tables' Japanese texts has a glyph
with an outline, the Latin glyphs are Liberation Sans' own, a Japanese menu text
draws as IPAGothic draws it, and make_font.py refuses a character neither font has.

    content_font_test.py BUILT_FONT
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import string_tables_test  # noqa: E402  (its reading of the tables)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
CONTENT = os.path.join(ROOT, 'tools', 'content')
TABLES = [os.path.join(CONTENT, name + '.txt')
          for name in ('VYREMENU_TEXT', 'VYRELEVELSELECTIONDYNAMIC_TEXT', 'VYREDIALOG_TEXT')]
LIBERATION = '/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf'
IPAGOTHIC = '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf'
BUILT = None


def japanese_texts():
    """{text: table} of every JA text, its escapes dropped."""
    texts = {}
    for path in TABLES:
        with open(path, encoding='utf-8') as f:
            for _, languages in string_tables_test.parse(f.read()):
                if 'JA' in languages:
                    texts.setdefault(re.sub(r'\\[nt\\]', ' ', languages['JA']), os.path.basename(path))
    return texts


def ink(font, text, size=40):
    """(ink pixels, width of the inked columns) of `text` drawn black on white by ImageMagick."""
    out = subprocess.run(['convert', '-font', font, '-pointsize', str(size), 'label:' + text,
                          '-negate', '-threshold', '50%', '-trim', '+repage', '-format', '%[fx:mean*w*h] %w',
                          'info:'], capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), int(out[1])


class BuiltFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(BUILT)
        cls.cmap = cls.font.getBestCmap()

    def test_every_japanese_character_has_an_outlined_glyph(self):
        glyf = self.font['glyf']
        hmtx = self.font['hmtx']
        faults = []
        seen = set()
        for text, table in japanese_texts().items():
            for ch in text:
                if ch in seen or ord(ch) < 0x20:
                    continue
                seen.add(ch)
                name = self.cmap.get(ord(ch))
                if name is None:
                    faults.append(f'{table}: U+{ord(ch):04X} {ch} has no glyph')
                elif not ch.isspace() and (glyf[name].numberOfContours == 0 or hmtx[name][0] <= 0):
                    faults.append(f'{table}: U+{ord(ch):04X} {ch} has an empty glyph')
        self.assertGreater(len(seen), 100)  # the Japanese texts were read at all
        self.assertEqual([], faults)

    def test_latin_glyphs_are_liberation_sans_own(self):
        base = TTFont(LIBERATION)
        base_cmap = base.getBestCmap()
        self.assertEqual(base['head'].unitsPerEm, self.font['head'].unitsPerEm)
        for ch in 'AWaz09.,é€':
            mine, theirs = self.font['glyf'][self.cmap[ord(ch)]], base['glyf'][base_cmap[ord(ch)]]
            with self.subTest(ch=ch):
                self.assertEqual(base['hmtx'][base_cmap[ord(ch)]], self.font['hmtx'][self.cmap[ord(ch)]])
                self.assertEqual(list(theirs.getCoordinates(base['glyf'])[0]),
                                 list(mine.getCoordinates(self.font['glyf'])[0]))

    def test_only_the_used_characters_are_added(self):
        base_size = len(TTFont(LIBERATION).getGlyphOrder())
        used = set()
        for path in TABLES:
            with open(path, encoding='utf-8') as f:
                for _, languages in string_tables_test.parse(f.read()):
                    for text in languages.values():
                        used.update(re.sub(r'\\[nt\\]', ' ', text))
        self.assertLessEqual(len(self.font.getGlyphOrder()) - base_size, len(used))
        self.assertNotIn(ord('\u9b31'), self.cmap)  # a kanji no table uses

    def test_a_japanese_menu_text_draws_as_ipagothic_draws_it(self):
        # Menu titles in kana and in kanji, and a line of both (digits are Liberation's own).
        for text in ('ストーリー', '戦術', '地球を撮影した最初の商用衛星'):
            with self.subTest(text=text):
                built_ink, built_width = ink(BUILT, text)
                ipa_ink, ipa_width = ink(IPAGOTHIC, text)
                self.assertGreater(built_ink, 0)
                self.assertLess(abs(built_width - ipa_width), 4)
                self.assertLess(abs(built_ink - ipa_ink), 0.1 * ipa_ink)


class Refusals(unittest.TestCase):
    def test_a_character_neither_font_has_stops_the_build(self):
        with tempfile.TemporaryDirectory() as tmp:
            table = os.path.join(tmp, 'T_TEXT.txt')
            with open(table, 'w', encoding='utf-8') as f:
                f.write('count 1\n[A]\nEN = fine\nJA = \U0001F6E9 jet\n')
            out = os.path.join(tmp, 'out.ttf')
            run = subprocess.run([sys.executable, '-m', 'content.make_font', LIBERATION, IPAGOTHIC,
                                  out, table], capture_output=True, text=True)
            self.assertNotEqual(0, run.returncode)
            self.assertIn('T_TEXT.txt:4: U+1F6E9', run.stderr)
            self.assertFalse(os.path.exists(out))


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit('usage: content_font_test.py BUILT_FONT')
    BUILT = sys.argv.pop(1)
    if not os.path.exists(BUILT):
        sys.exit(f'{BUILT} is missing: build the game_content target')
    unittest.main()
