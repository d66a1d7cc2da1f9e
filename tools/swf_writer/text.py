"""Fonts, static text and text fields of the description, in pixels.

    {"type": "font", "id": 1, "name": "Arial", "version": 3,
     "file": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "bold": false, "italic": false, "chars": "0123456789", "layout": true,
     "copyright": "..."}

A font is DefineFont3 (version 3, the default: glyphs at 20480 units per em, with
DefineFontAlignZones) or DefineFont2 (version 2: 1024 units per em), always with
wide codes; "copyright" adds a DefineFontName (which the player reads as the
font's name, clearing its bold and italic flags). Its glyphs are the outlines of the TrueType
"file" (default: Liberation Sans) for "chars" and for every character of the
static texts that use it and of the text fields that set "outlines"; "layout"
(default true) writes ascent, descent, leading, advances, bounds and the kerning
pairs of the font's "kern" table. A font with no glyphs names a device font.

    {"type": "text", "id": 2, "font": 1, "size": 20, "color": "#000",
     "text": "Hello\\nworld", "x": 0, "y": 16,
     "runs": [{"text": "Hi", "font": 1, "size": 12, "color": "#f00", "x": 0, "y": 30}],
     "csm": {"renderer": 1, "grid_fit": 2, "thickness": 0, "sharpness": 0}}

Static text (DefineText, or DefineText2 when a colour is not opaque): one run from
"text" with "font", "size", "color", "x", "y", or the list "runs", each taking what
it leaves out from the one before (the first from the text). x and y place the
run's baseline (y defaults to the size); a run without "x" goes on where the one
before ended; "\\n" starts a new line below at the run's x. Advances are the
font's, rounded to twips. "csm" adds a CSMTextSettings tag.

    {"type": "edit_text", "id": 3, "font": 1, "size": 12, "color": "#000",
     "bounds": [0, 0, 200, 20] (or "width": 200, "height": 20),
     "text": "initial", "variable": "score", "html": false, "wordwrap": false,
     "multiline": false, "password": false, "readonly": false, "autosize": false,
     "noselect": false, "border": false, "outlines": false, "max_length": 0,
     "align": "left" | "right" | "center" | "justify",
     "left_margin": 0, "right_margin": 0, "indent": 0, "leading": 0,
     "csm": {...}}

A text field (DefineEditText); layout values in pixels. Its SVG twin draws the
border and background only (the player lays the text out at run time); static
text is drawn in the twin with the same outlines the font tag holds."""
import os
import struct
import sys

from bits import BitWriter, rect_bytes, string, tag
from colors import color, svg_color
from shapes import write_records
import svg as svgmod

try:
    from fontTools.ttLib import TTFont
    from fontTools.pens.basePen import BasePen
except ImportError:
    # Debian's python3-fonttools, when the build's python is another one.
    sys.path.append('/usr/lib/python3/dist-packages')
    from fontTools.ttLib import TTFont
    from fontTools.pens.basePen import BasePen

DEFAULT_FONT_FILE = '/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf'
ALIGN = {'left': 0, 'right': 1, 'center': 2, 'justify': 3}


def twips(v):
    return int(round(float(v) * 20))


class ContourPen(BasePen):
    """Outlines as contours [(start, [('L', x, y) | ('Q', cx, cy, x, y)])] in the
    SWF em (y down, integers)."""

    def __init__(self, glyph_set, scale):
        super().__init__(glyph_set)
        self.scale = scale
        self.contours = []
        self.start = None

    def pt(self, p):
        return (int(round(p[0] * self.scale)), int(round(-p[1] * self.scale)))

    def _moveTo(self, p):
        self.start = self.pt(p)
        self.contours.append((self.start, []))

    def _lineTo(self, p):
        x, y = self.pt(p)
        self.contours[-1][1].append(('L', x, y))

    def _qCurveToOne(self, p1, p2):
        c, e = self.pt(p1), self.pt(p2)
        self.contours[-1][1].append(('Q', c[0], c[1], e[0], e[1]))

    def _curveToOne(self, p1, p2, p3):
        # Cubic outlines (CFF fonts) are approximated by their chord's midpoint control.
        a, b = self.pt(p1), self.pt(p2)
        e = self.pt(p3)
        c = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
        self.contours[-1][1].append(('Q', c[0], c[1], e[0], e[1]))

    def _closePath(self):
        if self.contours and self.contours[-1][1]:
            start, edges = self.contours[-1]
            last = edges[-1]
            if (last[-2], last[-1]) != start:
                edges.append(('L', start[0], start[1]))

    _endPath = _closePath


def drop_empty(contours):
    out = []
    for start, edges in contours:
        pos = start
        kept = []
        for e in edges:
            if (e[-2], e[-1]) == pos and e[0] == 'L':
                continue
            kept.append(e)
            pos = (e[-2], e[-1])
        if kept:
            out.append((start, kept))
    return out


class Font:
    def __init__(self, desc):
        self.id = int(desc['id'])
        self.name = str(desc.get('name', 'Arial'))
        self.version = int(desc.get('version', 3))
        if self.version not in (2, 3):
            raise ValueError(f'font {self.id}: version is 2 or 3')
        self.em = 20480 if self.version == 3 else 1024
        self.file = str(desc.get('file', DEFAULT_FONT_FILE))
        self.bold = bool(desc.get('bold', False))
        self.italic = bool(desc.get('italic', False))
        self.layout = bool(desc.get('layout', True))
        self.copyright = str(desc['copyright']) if 'copyright' in desc else None
        self.wanted = set(str(desc.get('chars', '')))
        self.tt = None
        self.codes = None

    # The glyph set is known once every text has asked for its characters.
    def want(self, chars):
        if self.codes is not None:
            raise ValueError(f'font {self.id}: asked for characters after its glyphs were made')
        self.wanted |= set(chars)

    def load(self):
        if self.tt is not None:
            return
        if not os.path.isfile(self.file):
            raise ValueError(f'font {self.id}: no font file "{self.file}"')
        self.tt = TTFont(self.file)
        self.upem = self.tt['head'].unitsPerEm
        self.scale = self.em / self.upem
        self.cmap = self.tt.getBestCmap()
        self.glyph_set = self.tt.getGlyphSet()
        hhea = self.tt['hhea']
        self.ascent = int(round(hhea.ascent * self.scale))
        self.descent = int(round(-hhea.descent * self.scale))
        self.leading = int(round(hhea.lineGap * self.scale))
        codes = sorted(ord(c) for c in self.wanted if c != '\n')
        missing = [c for c in codes if c not in self.cmap]
        if missing:
            raise ValueError(f'font {self.id}: "{os.path.basename(self.file)}" has no glyph for '
                             + ', '.join(f'U+{c:04X}' for c in missing))
        if any(c > 0xFFFF for c in codes):
            raise ValueError(f'font {self.id}: characters beyond U+FFFF have no SWF code')
        self.codes = codes
        self.index = {c: i for i, c in enumerate(codes)}
        self.glyphs = []
        for c in codes:
            name = self.cmap[c]
            pen = ContourPen(self.glyph_set, self.scale)
            self.glyph_set[name].draw(pen)
            contours = drop_empty(pen.contours)
            adv = int(round(self.tt['hmtx'][name][0] * self.scale))
            self.glyphs.append((contours, adv))

    def advance(self, code):
        return self.glyphs[self.index[code]][1]

    def kerning(self):
        if 'kern' not in self.tt:
            return []
        names = {self.cmap[c]: c for c in self.codes}
        pairs = []
        for table in self.tt['kern'].kernTables:
            for (left, right), value in sorted(getattr(table, 'kernTable', {}).items()):
                if left in names and right in names:
                    pairs.append((names[left], names[right], int(round(value * self.scale))))
        return pairs

    def glyph_bounds(self, contours):
        xs = [p for start, edges in contours for p in [start[0]] + [e[-2] for e in edges]]
        ys = [p for start, edges in contours for p in [start[1]] + [e[-1] for e in edges]]
        return (min(xs), max(xs), min(ys), max(ys)) if xs else (0, 0, 0, 0)

    def tags(self, movie):
        self.load()
        shapes = []
        for contours, _ in self.glyphs:
            w = BitWriter()
            w.ub(1, 4)   # fill bits
            w.ub(0, 4)   # line bits
            write_records(w, [(contours, [(1, 0)] * len(contours), 0)], 1, 0)
            shapes.append(w.bytes())
        count = len(shapes)
        table_len = sum(len(s) for s in shapes)
        wide = (count + 1) * 2 + table_len > 0xFFFF
        size = 4 if wide else 2
        offsets = []
        at = (count + 1) * size
        for s in shapes:
            offsets.append(at)
            at += len(s)
        offsets.append(at)
        flags = ((0x80 if self.layout else 0) | (0x08 if wide else 0) | 0x04 |
                 (0x02 if self.italic else 0) | (0x01 if self.bold else 0))
        name = self.name.encode('utf-8')
        body = bytearray(struct.pack('<HBBB', self.id, flags, 1, len(name)) + name + struct.pack('<H', count))
        body += b''.join(struct.pack('<I' if wide else '<H', o) for o in offsets)
        body += b''.join(shapes)
        body += b''.join(struct.pack('<H', c) for c in self.codes)
        if self.layout:
            body += struct.pack('<hhh', min(self.ascent, 32767), min(self.descent, 32767), min(self.leading, 32767))
            body += b''.join(struct.pack('<h', max(-32768, min(32767, adv))) for _, adv in self.glyphs)
            for contours, _ in self.glyphs:
                x0, x1, y0, y1 = self.glyph_bounds(contours)
                body += rect_bytes(x0, x1, y0, y1)
            kern = self.kerning()
            body += struct.pack('<H', len(kern))
            body += b''.join(struct.pack('<HHh', l, r, v) for l, r, v in kern)
        out = tag(75 if self.version == 3 else 48, body)
        if self.version == 3:
            zones = bytearray(struct.pack('<HB', self.id, 0x40))   # thin hint
            for _ in self.glyphs:
                zones += bytes([2]) + b'\0' * 8 + bytes([0x03])
            out += tag(73, zones)
        if self.copyright is not None:
            out += tag(88, struct.pack('<H', self.id) + string(self.name) + string(self.copyright))
        return out

    def svg(self, ctx, frame, ratio):
        return ''

    def clip_paths(self, ctx, m, frame, ratio=0):
        return []


def csm_tag(char_id, csm):
    if not csm:
        return b''
    flags = ((int(csm.get('renderer', 1)) & 3) << 6) | ((int(csm.get('grid_fit', 0)) & 7) << 3)
    return tag(74, struct.pack('<HBffB', char_id, flags, float(csm.get('thickness', 0)),
                               float(csm.get('sharpness', 0)), 0))


def font_of(movie, font_id, where):
    f = movie.characters.get(font_id) if movie else None
    if not isinstance(f, Font):
        raise ValueError(f'{where}: font {font_id} is no font of this movie')
    return f


class StaticText:
    def __init__(self, desc):
        self.id = int(desc['id'])
        self.csm = desc.get('csm')
        first = {k: desc[k] for k in ('text', 'font', 'size', 'color', 'x', 'y') if k in desc}
        runs = desc.get('runs') or [first]
        self.runs = []
        prev = dict(first)
        for r in runs:
            merged = dict(prev)
            merged.pop('x', None)
            if 'y' in prev and 'y' not in r:
                merged['y'] = prev['y']
            merged.update(r)
            if 'font' not in merged:
                raise ValueError(f'text {self.id}: a run has no font')
            self.runs.append({'text': str(merged.get('text', '')), 'font': int(merged['font']),
                              'size': float(merged.get('size', 12)), 'color': color(merged.get('color', '#000')),
                              'x': merged.get('x'), 'y': float(merged.get('y', merged.get('size', 12)))})
            prev = merged
        self.records = None

    def bind(self, movie):
        for r in self.runs:
            font_of(movie, r['font'], f'text {self.id}').want(r['text'])

    def layout(self, movie):
        """Records [(font, height twips, colour, x, y, [(index, code, advance)])], in twips."""
        if self.records is not None:
            return self.records
        self.records = []
        pen_x = 0
        for r in self.runs:
            f = font_of(movie, r['font'], f'text {self.id}')
            f.load()
            height = twips(r['size'])
            x0 = twips(r['x']) if r['x'] is not None else pen_x
            y = twips(r['y'])
            line = (f.ascent + f.descent + f.leading) * height / f.em
            for k, part in enumerate(r['text'].split('\n')):
                x = x0
                glyphs = []
                for ch in part:
                    adv = int(round(f.advance(ord(ch)) * height / f.em))
                    glyphs.append((f.index[ord(ch)], ord(ch), adv))
                    x += adv
                ly = int(round(y + k * line))
                if glyphs:
                    self.records.append((f, height, r['color'], x0, ly, glyphs))
                pen_x = x
        return self.records

    def bounds(self, movie):
        xs, ys = [], []
        for f, height, _, x, y, glyphs in self.layout(movie):
            for index, _, adv in glyphs:
                gx0, gx1, gy0, gy1 = f.glyph_bounds(f.glyphs[index][0])
                if gx1 > gx0:
                    xs += [x + gx0 * height / f.em, x + gx1 * height / f.em]
                    ys += [y + gy0 * height / f.em, y + gy1 * height / f.em]
                x += adv
        if not xs:
            return (0, 0, 0, 0)
        return (int(min(xs)) - 1, int(max(xs)) + 1, int(min(ys)) - 1, int(max(ys)) + 1)

    def tags(self, movie):
        records = self.layout(movie)
        opaque = all(c[3] == 255 for _, _, c, _, _, _ in records)
        index_bits = max([1] + [i.bit_length() for *_, gl in records for i, _, _ in gl])
        adv_bits = max([1] + [(a.bit_length() + 1) if a >= 0 else ((-a - 1).bit_length() + 1)
                              for *_, gl in records for _, _, a in gl])
        w = BitWriter()
        w.u16(self.id)
        w.raw(rect_bytes(*self.bounds(movie)))
        w.raw(b'\0')   # identity matrix: no scale, no rotation, no translation
        w.u8(index_bits)
        w.u8(adv_bits)
        for f, height, c, x, y, glyphs in records:
            for start in range(0, len(glyphs), 255):
                chunk = glyphs[start:start + 255]
                rx = x + sum(a for _, _, a in glyphs[:start])
                w.u8(0x80 | 0x08 | 0x04 | 0x02 | 0x01)
                w.u16(f.id)
                w.raw(bytes(c[:3] if opaque else c[:4]))
                w.raw(struct.pack('<hh', rx, y))
                w.u16(height)
                w.u8(len(chunk))
                for index, _, adv in chunk:
                    w.ub(index, index_bits)
                    w.sb(adv, adv_bits)
                w.align()
        w.u8(0)
        return tag(11 if opaque else 33, w.bytes()) + csm_tag(self.id, self.csm)

    def svg(self, ctx, frame, ratio):
        out = []
        for f, height, c, x, y, glyphs in self.layout(ctx.movie):
            k = height / f.em
            contours = []
            for index, _, adv in glyphs:
                for start, edges in f.glyphs[index][0]:
                    contours.append(((x + start[0] * k, y + start[1] * k),
                                     [(e[0],) + tuple((x + v * k) if i % 2 == 0 else (y + v * k)
                                                      for i, v in enumerate(e[1:])) for e in edges]))
                x += adv
            if contours:
                opacity = f' fill-opacity="{svgmod.num(c[3] / 255)}"' if c[3] != 255 else ''
                out.append(f'<path fill-rule="evenodd" fill="{svg_color(c)}"{opacity} d="{svgmod.path_d(contours)}"/>')
        return ''.join(out)

    def clip_paths(self, ctx, m, frame, ratio=0):
        return []


class EditText:
    FLAGS = [('wordwrap', 0x4000), ('multiline', 0x2000), ('password', 0x1000), ('readonly', 0x0800),
             ('autosize', 0x0040), ('noselect', 0x0010), ('border', 0x0008), ('wasstatic', 0x0004),
             ('html', 0x0002), ('outlines', 0x0001)]

    def __init__(self, desc):
        self.id = int(desc['id'])
        self.desc = desc
        where = f'edit text {self.id}'
        if 'bounds' in desc:
            b = [twips(v) for v in desc['bounds']]
            if len(b) != 4:
                raise ValueError(f'{where}: bounds are [x0, y0, x1, y1]')
            self.bounds = (b[0], b[2], b[1], b[3])
        else:
            self.bounds = (0, twips(desc.get('width', 100)), 0, twips(desc.get('height', 20)))
        self.font = int(desc['font']) if 'font' in desc else None
        self.text = str(desc.get('text', '')) if 'text' in desc else None
        align = desc.get('align', 'left')
        if align not in ALIGN:
            raise ValueError(f'{where}: align is one of {", ".join(ALIGN)}')
        self.align = ALIGN[align]

    def bind(self, movie):
        if self.font is not None:
            f = font_of(movie, self.font, f'edit text {self.id}')
            if self.desc.get('outlines') and self.text:
                f.want(self.text)

    def tags(self, movie):
        d = self.desc
        flags = 0
        for key, bit in self.FLAGS:
            if d.get(key):
                flags |= bit
        has_layout = any(k in d for k in ('align', 'left_margin', 'right_margin', 'indent', 'leading'))
        flags |= ((0x8000 if self.text is not None else 0) | (0x0400 if 'color' in d else 0) |
                  (0x0200 if d.get('max_length') else 0) | (0x0100 if self.font is not None else 0) |
                  (0x0020 if has_layout else 0))
        body = bytearray(struct.pack('<H', self.id) + rect_bytes(*self.bounds) + struct.pack('>H', flags))
        if self.font is not None:
            body += struct.pack('<HH', self.font, twips(d.get('size', 12)))
        if 'color' in d:
            body += bytes(color(d['color']))
        if d.get('max_length'):
            body += struct.pack('<H', int(d['max_length']))
        if has_layout:
            body += struct.pack('<BHHhh', self.align, twips(d.get('left_margin', 0)), twips(d.get('right_margin', 0)),
                                twips(d.get('indent', 0)), twips(d.get('leading', 0)))
        body += string(str(d.get('variable', '')))
        if self.text is not None:
            body += string(self.text)
        return tag(37, body) + csm_tag(self.id, d.get('csm'))

    def svg(self, ctx, frame, ratio):
        if not self.desc.get('border'):
            return ''
        x0, x1, y0, y1 = (v / 20 for v in self.bounds)
        n = svgmod.num
        return (f'<rect x="{n(x0)}" y="{n(y0)}" width="{n(x1 - x0)}" height="{n(y1 - y0)}" fill="#ffffff" '
                f'stroke="#000000" stroke-width="1"/>')

    def clip_paths(self, ctx, m, frame, ratio=0):
        return []
