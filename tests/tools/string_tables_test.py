#!/usr/bin/env python3
"""The game's string-table sources (tools/content/*_TEXT.txt), read on their own:
every entry with an English text has a text of its own in each other language
(names and words that are the same in a language aside), Japanese is written in
Japanese script, and each translation keeps the English text's markers: "#"
numbers, line breaks, format placeholders, HTML tags, the credits' "--" heading
and the achievements' last " -"."""
import glob
import os
import re
import sys
import unittest

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'content')
LANGUAGES = ['FR', 'DE', 'IT', 'ES', 'JA']

# Entries whose texts are names in every language.
NAME_IDS = re.compile(r'^AIRCRAFT_\d+(_NAME)?$')

# Words a language writes as English does: names and loanwords.
SAME_WORDS = {
    'OK': 'FR DE IT ES JA', 'XP': 'FR DE IT ES JA', 'Bluetooth': 'FR DE IT ES JA', 'Wi-Fi': 'FR DE IT ES JA',
    'Mission': 'FR DE', 'Missions': 'FR', 'Production': 'FR', 'Version': 'FR DE', 'Missile': 'FR IT', 'No': 'IT ES', 'Options': 'FR', 'OPTIONS': 'FR', 'Page': 'FR',
    'Chicago': 'FR DE IT ES', 'Norfolk': 'DE IT ES', 'Virginia': 'DE IT ES', 'Los': 'FR DE IT',
    'Angeles': 'FR DE IT', 'Washington': 'DE', 'D.C.': 'DE', 'Cape': 'DE', 'Canaveral': 'DE',
    'HANGAR': 'FR DE IT ES', 'Joystick': 'FR DE IT ES', 'Score': 'FR', 'Scores': 'FR', 'SCORES': 'FR',
    'Deathmatch': 'DE IT', 'Team': 'DE', 'Online': 'DE IT', 'ONLINE': 'DE IT', 'Lobby': 'DE IT',
    'LOBBY': 'DE IT', 'Cheats': 'DE', 'CHEATS': 'DE',
}

JAPANESE = re.compile('[\u3040-\u30ff\u4e00-\u9fff]')
WORD = re.compile(r"[A-Za-z][A-Za-z.\-']*")


def parse(text):
    """[(identifier, {language: text})] in source order."""
    entries = []
    for line in text.split('\n'):
        m = re.match(r'^\[(.*)\]$', line)
        if m:
            entries.append((m.group(1), {}))
            continue
        m = re.match(r'^([A-Z]{2}) = ?(.*)$', line)
        if m and entries:
            entries[-1][1][m.group(1)] = m.group(2)
    return entries


def markers(text):
    found = sorted(re.findall(r'%[-+ 0#]*\d*(?:\.\d+)?[a-zA-Z%]|</?[A-Za-z][^>]*>|\\n|#', text))
    if text.startswith('--'):
        found.append('heading')
    if text.endswith(' -'):
        found.append('none')
    return found


def is_name(identifier, english):
    if NAME_IDS.match(identifier):
        return True
    # The credits' lines other than headings and the version are people and the game.
    return identifier.startswith('CREDITS_') and not english.startswith('--') and '#' not in english


def may_repeat(identifier, english, language):
    if is_name(identifier, english):
        return True
    return all(language in SAME_WORDS.get(word, '').split() for word in WORD.findall(english))


def faults(entries):
    """Every fault of a table, one line each."""
    found = []
    for identifier, texts in entries:
        english = texts.get('EN', '')
        if not english:
            continue
        for language in LANGUAGES:
            text = texts.get(language, english)  # the writer gives a missing text the English one
            where = '%s %s' % (identifier, language)
            if text == english and not may_repeat(identifier, english, language):
                found.append('%s repeats the English: %s' % (where, english))
            if markers(text) != markers(english):
                found.append('%s: markers %s, English %s' % (where, markers(text), markers(english)))
            if (language == 'JA' and WORD.search(english) and not is_name(identifier, english)
                    and not JAPANESE.search(text) and not may_repeat(identifier, english, language)):
                found.append('%s is not in Japanese script: %s' % (where, text))
    return found


class CheckerTest(unittest.TestCase):
    """The checker itself finds each kind of fault in a small table."""

    def test_faults_of_a_small_table(self):
        table = '\n'.join([
            '[GOOD]', 'EN = Level #', 'FR = Niveau #', 'DE = Stufe #', 'IT = Livello #', 'ES = Nivel #',
            'JA = レベル#',
            '[SAME_WORD]', 'EN = OK', 'FR = OK',
            '[AIRCRAFT_03_NAME]', 'EN = F-15C Eagle',
            '[REPEATED]', 'EN = Play', 'FR = Jouer', 'DE = Spielen', 'IT = Play', 'ES = Jugar', 'JA = プレイ',
            '[MISSING]', 'EN = Back', 'FR = Retour', 'DE = Zurück', 'IT = Indietro', 'JA = 戻る',
            '[LOST_MARKER]', 'EN = Page #\\nNext', 'FR = Page suivante', 'DE = Seite #\\nWeiter',
            'IT = Pagina #\\nAvanti', 'ES = Página #\\nSiguiente', 'JA = ページ#\\n次へ',
            '[NOT_JAPANESE]', 'EN = Quit', 'FR = Quitter', 'DE = Beenden', 'IT = Esci', 'ES = Salir',
            'JA = Quitter',
            '[CREDITS_003]', 'EN = --Art', 'FR = Graphismes', 'DE = --Grafik', 'IT = --Grafica', 'ES = --Arte',
            'JA = --アート',
        ])
        self.assertEqual(faults(parse(table)), [
            'REPEATED IT repeats the English: Play',
            'MISSING ES repeats the English: Back',
            "LOST_MARKER FR: markers [], English ['#', '\\\\n']",
            'NOT_JAPANESE JA is not in Japanese script: Quitter',
            "CREDITS_003 FR: markers [], English ['heading']",
        ])


class TablesTest(unittest.TestCase):
    def test_every_table_is_written_in_every_language(self):
        sources = sorted(glob.glob(os.path.join(CONTENT, 'VYRE*_TEXT.txt')))
        self.assertTrue(sources, CONTENT)
        for source in sources:
            with open(source, encoding='utf-8') as f:
                entries = parse(f.read())
            with self.subTest(table=os.path.basename(source)):
                self.assertTrue(entries)
                self.assertEqual(faults(entries), [])


if __name__ == '__main__':
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
