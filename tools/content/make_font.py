"""Writes the game's one font file: a Latin base font with the glyphs of every
character the string tables use that it lacks (the Japanese texts), copied from a
second font: outlines and advance widths, scaled to the base font's units per em.
Only the characters used are added, so the file stays small.

    python3 -m content.make_font BASE EXTRA OUT TABLE...

A character neither font has stops the build with its code and the table it is in.
"""
import os
import sys

from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from . import command_help
from .string_source import unescape

# The copy carries a name of its own, as both fonts' licences ask of changed copies.
FAMILY = 'Vyre Sans'
POSTSCRIPT = 'VyreSans-Regular'

# Per-glyph caches and tables indexed by glyph that the added glyphs would leave
# stale; a reader does without them.
DROPPED_TABLES = ('hdmx', 'LTSH', 'VDMX', 'DSIG', 'FFTM')


def table_texts(path):
    """Every text of a string-table source, each with where it is."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for number, line in enumerate(lines, 1):
        trimmed = line.strip(' \t\r')
        if not trimmed or trimmed[0] in '#[' or trimmed.startswith(('at ', 'count ')):
            continue
        equals = line.find('=')
        if equals < 0:
            continue
        raw = line[equals + 1:]
        if raw.startswith(' '):
            raw = raw[1:]
        raw = raw.rstrip('\r')
        where = f'{path}:{number}'
        yield unescape(raw, where), where


def characters(tables):
    """{character: where it is first used} of every printable character in the tables."""
    used = {}
    for path in tables:
        for text, where in table_texts(path):
            for ch in text:
                if ord(ch) >= 0x20 and ch not in used:
                    used[ch] = where
    return used


def copy_glyph(extra, name, scale):
    """The extra font's glyph `name` as a new simple glyph, composites flattened, scaled."""
    glyph_set = extra.getGlyphSet()
    pen = TTGlyphPen(None)
    glyph_set[name].draw(TransformPen(pen, (scale, 0, 0, scale, 0, 0)) if scale != 1 else pen)
    glyph = pen.glyph()
    advance = round(extra['hmtx'][name][0] * scale)
    return glyph, advance


def rename(font):
    names = font['name']
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(FAMILY, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (3, 4):
            names.setName(FAMILY + (' Regular' if record.nameID == 4 else ''), record.nameID,
                          record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(POSTSCRIPT, record.nameID, record.platformID, record.platEncID, record.langID)


def build(base_path, extra_path, out_path, tables):
    # No fresh time stamp in "head": the same sources give the same bytes.
    base = TTFont(base_path, recalcTimestamp=False)
    extra = TTFont(extra_path)
    base_map = base.getBestCmap()
    extra_map = extra.getBestCmap()
    scale = base['head'].unitsPerEm / extra['head'].unitsPerEm

    missing = sorted(ch for ch in characters(tables) if ord(ch) not in base_map)
    lost = [(ch, where) for ch, where in characters(tables).items()
            if ord(ch) not in base_map and ord(ch) not in extra_map]
    if lost:
        for ch, where in sorted(lost):
            print(f'make_font.py: {where}: U+{ord(ch):04X} is in neither font', file=sys.stderr)
        raise SystemExit(1)

    order = list(base.getGlyphOrder())
    known = set(order)
    added = {}
    for ch in missing:
        code = ord(ch)
        name = f'uni{code:04X}' if code <= 0xFFFF else f'u{code:05X}'
        while name in known:
            name += '.alt'
        order.append(name)
        known.add(name)
        added[code] = name
    glyf = base['glyf']
    hmtx = base['hmtx']
    base.setGlyphOrder(order)
    glyf.glyphOrder = order
    for code, name in added.items():
        glyph, advance = copy_glyph(extra, extra_map[code], scale)
        glyf[name] = glyph
        glyph.recalcBounds(glyf)
        hmtx[name] = (advance, getattr(glyph, 'xMin', 0))

    for sub in base['cmap'].tables:
        if sub.isUnicode():
            for code, name in added.items():
                if code <= 0xFFFF or sub.format in (12, 13):
                    sub.cmap[code] = name
    if any(code > 0xFFFF for code in added) and not any(
            sub.format == 12 for sub in base['cmap'].tables):
        raise SystemExit('make_font.py: a character beyond the basic plane needs a format 12 cmap')

    for tag in DROPPED_TABLES:
        if tag in base:
            del base[tag]
    rename(base)

    temporary = out_path + '.tmp'
    base.save(temporary)
    os.replace(temporary, out_path)
    return added


def main(argv):
    command_help(__doc__, argv[1:], 4)
    if len(argv) < 5:
        print('usage: python3 -m content.make_font BASE EXTRA OUT TABLE...', file=sys.stderr)
        return 2
    build(argv[1], argv[2], argv[3], argv[4:])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
