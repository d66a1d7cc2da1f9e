"""A movie description (JSON) to SWF tags, and each frame's SVG twin.

    {"width": 400, "height": 300, "rate": 30, "version": 8, "background": "#fff",
     "compress": false,
     "characters": [ {"type": "shape" | "morph" | "bitmap" | "sprite" | "button", "id": N, ...} ],
     "exports": [{"id": 5, "name": "Ship"}],
     "frames": [ FRAME, ... ]}

    FRAME = {"label": "start",
             "remove": [3],
             "place": [{"depth": 1, "char": 5, "name": "ship",
                        "matrix": {"x": 10, "y": 20, "scale": 2, "scale_x": 1, "scale_y": 1, "rotate": 30}
                                  (or [a, b, c, d, tx, ty], translation in pixels),
                        "cxform": {"mult": [1, 1, 1, 0.5], "add": [0, 0, 0, 0]},
                        "blend": "multiply" | "screen" | "overlay" | number,
                        "clip_depth": 4, "ratio": 0.5, "move": true,
                        "filters": [{"blur": {"x": 4, "y": 4, "passes": 1}},
                                    {"glow": {"color": "#f00", "x": 2, "y": 2, "strength": 1}},
                                    {"drop_shadow": {"color": "#000", "x": 2, "y": 2, "angle": 45,
                                                     "distance": 4, "strength": 1}},
                                    {"raw": "03..."}]}],
             "actions": ["push 'a'", "stop"],
             "init_actions": [{"sprite": 5, "actions": [...]}],
             "draw": [["beginFill", "#f00"], ["moveTo", 0, 0], ...]}   (drawing.py)

    sprite: {"type": "sprite", "id": 5, "frames": [FRAME, ...]}
    button: {"type": "button", "id": 6, "menu": false,
             "records": [{"states": ["up", "over", "down", "hit"], "char": 1, "depth": 1,
                          "matrix": {...}, "cxform": {...}}],
             "actions": [{"on": ["release"], "actions": [...]}]}

Fonts, static text and text fields ("font", "text", "edit_text") are described
at the top of text.py.

Character kinds are the classes of CHARACTER_KINDS: a kind has tags(movie) (its
definition tags) and svg(ctx, frame, ratio) (its picture in its own pixels), and
may have bind(movie), called once every character is known."""
import struct

from actions import assemble
import drawing
from bits import (BitWriter, cxform_bytes, file_bytes, identity_matrix, matrix_bytes, multiply, rect_bytes, string,
                  tag)
from colors import color
import images
from shapes import Morph, Shape, user_matrix
import svg as svgmod
from text import EditText, Font, StaticText

BLEND_MODES = {'normal': 1, 'layer': 2, 'multiply': 3, 'screen': 4, 'lighten': 5, 'darken': 6,
               'difference': 7, 'add': 8, 'subtract': 9, 'invert': 10, 'alpha': 11, 'erase': 12,
               'overlay': 13, 'hardlight': 14}

BUTTON_CONDITIONS = {'rollover': 0x0001, 'rollout': 0x0002, 'press': 0x0004, 'release': 0x0008,
                     'dragout': 0x0010, 'dragover': 0x0020, 'releaseoutside': 0x0040,
                     'idletooverdown': 0x0080, 'overdowntoidle': 0x0100}


def fixed(v):
    return struct.pack('<i', int(round(float(v) * 65536)))


def fixed8(v):
    return struct.pack('<h', int(round(float(v) * 256)))


def filter_bytes(f):
    if 'raw' in f:
        return bytes.fromhex(f['raw'])
    if 'blur' in f:
        b = f['blur']
        return bytes([1]) + fixed(b.get('x', 4)) + fixed(b.get('y', 4)) + bytes([(int(b.get('passes', 1)) & 31) << 3])
    key = 'glow' if 'glow' in f else 'drop_shadow'
    g = f[key]
    flags = ((0x80 if g.get('inner') else 0) | (0x40 if g.get('knockout') else 0) |
             (0x20 if g.get('composite', True) else 0) | (int(g.get('passes', 1)) & 31))
    out = bytes([2 if key == 'glow' else 0]) + bytes(color(g.get('color', '#000')))
    out += fixed(g.get('x', 4)) + fixed(g.get('y', 4))
    if key == 'drop_shadow':
        import math
        out += fixed(math.radians(float(g.get('angle', 45)))) + fixed(g.get('distance', 4))
    return out + fixed8(g.get('strength', 1)) + bytes([flags])


def cxform_of(desc):
    if not desc:
        return None
    mult = [float(v) for v in desc.get('mult', [1, 1, 1, 1])]
    add = [int(v) for v in desc.get('add', [0, 0, 0, 0])]
    return (mult + [1.0] * (4 - len(mult)), add + [0] * (4 - len(add)))


def parse_place(p):
    out = {'depth': int(p['depth']), 'move': bool(p.get('move', False))}
    if 'char' in p:
        out['char'] = int(p['char'])
    if 'matrix' in p:
        out['matrix'] = user_matrix(p['matrix'], 1.0)
    if 'cxform' in p:
        out['cxform'] = cxform_of(p['cxform'])
    for key in ('name', 'svg_frame'):
        if key in p:
            out[key] = p[key]
    if 'ratio' in p:
        out['ratio'] = int(round(float(p['ratio']) * 65535))
    if 'clip_depth' in p:
        out['clip_depth'] = int(p['clip_depth'])
    if 'blend' in p:
        b = p['blend']
        out['blend'] = BLEND_MODES[b.lower()] if isinstance(b, str) else int(b)
    if 'filters' in p:
        out['filters'] = p['filters']
    return out


def place_tag(p):
    flags = ((0x01 if p['move'] else 0) | (0x02 if 'char' in p else 0) | (0x04 if 'matrix' in p else 0) |
             (0x08 if p.get('cxform') else 0) | (0x10 if 'ratio' in p else 0) | (0x20 if 'name' in p else 0) |
             (0x40 if 'clip_depth' in p else 0))
    body = bytearray()
    three = 'blend' in p or 'filters' in p
    flags2 = (0x01 if 'filters' in p else 0) | (0x02 if 'blend' in p else 0)
    body += bytes([flags]) + (bytes([flags2]) if three else b'') + struct.pack('<H', p['depth'])
    if 'char' in p:
        body += struct.pack('<H', p['char'])
    if 'matrix' in p:
        body += matrix_bytes(p['matrix'])
    if p.get('cxform'):
        body += cxform_bytes(p['cxform'])
    if 'ratio' in p:
        body += struct.pack('<H', p['ratio'])
    if 'name' in p:
        body += string(p['name'])
    if 'clip_depth' in p:
        body += struct.pack('<H', p['clip_depth'])
    if 'filters' in p:
        body += bytes([len(p['filters'])]) + b''.join(filter_bytes(f) for f in p['filters'])
    if 'blend' in p:
        body += bytes([p['blend']])
    return tag(70 if three else 26, body)


class Timeline:
    """Frames of the movie or of a sprite."""

    def __init__(self, frames, where):
        self.where = where
        self.frames = []
        self.drawing = frames if any('draw' in f for f in frames) else None
        if self.drawing and where != 'movie':
            raise ValueError(f'{where}: "draw" draws on _root and belongs to the movie\'s frames')
        for i, f in enumerate(frames):
            if 'draw' in f:
                f = dict(f, actions=drawing.actions(f['draw'], f'{where} frame {i}') + list(f.get('actions', [])))
            self.frames.append({
                'label': f.get('label'),
                'remove': [int(d) for d in f.get('remove', [])],
                'place': [parse_place(p) for p in f.get('place', [])],
                'actions': [assemble(f['actions'], f'{where} frame {i}')] if 'actions' in f else [],
                'init_actions': [(int(a['sprite']), assemble(a['actions'], f'{where} frame {i} init'))
                                 for a in f.get('init_actions', [])],
            })

    def tags(self):
        out = bytearray()
        for f in self.frames:
            for sprite, code in f['init_actions']:
                out += tag(59, struct.pack('<H', sprite) + code)
            for d in f['remove']:
                out += tag(28, struct.pack('<H', d))
            for p in f['place']:
                out += place_tag(p)
            if f['label'] is not None:
                out += tag(43, string(f['label']))
            for code in f['actions']:
                out += tag(12, code)
            out += tag(1, b'')
        return bytes(out)

    def state(self, k):
        """The display list after frame k, by depth."""
        items = {}
        for i, f in enumerate(self.frames[:k + 1]):
            for d in f['remove']:
                items.pop(d, None)
            for p in f['place']:
                old = items.get(p['depth'])
                if p['move'] and old is not None:
                    new = dict(old)
                    new.update({key: v for key, v in p.items() if key != 'move'})
                    if 'char' in p and p['char'] != old['char']:
                        new['placed'] = i
                    items[p['depth']] = new
                elif 'char' in p:
                    new = {'matrix': identity_matrix(), 'placed': i}
                    new.update(p)
                    items[p['depth']] = new
        return [items[d] for d in sorted(items)]

    def svg(self, ctx, k):
        def frame_of(p):
            if 'svg_frame' in p:
                return int(p['svg_frame'])
            ch = ctx.movie.characters.get(p.get('char'))
            count = len(ch.timeline.frames) if isinstance(ch, Sprite) and ch.timeline.frames else 1
            return (k - p['placed']) % count
        placed = svgmod.display_list(ctx, self.state(k), frame_of)
        return placed + (drawing.picture(self.drawing, k) if self.drawing else '')


class Bitmap:
    def __init__(self, desc):
        self.id = int(desc['id'])
        self.rows = images.pixels_of(desc)
        self.alpha = bool(desc.get('alpha', True))

    def tags(self, movie):
        return tag(36 if self.alpha else 20, images.lossless_tag_body(self.id, self.rows, self.alpha))

    def svg(self, ctx, frame, ratio):
        w, h = len(self.rows[0]), len(self.rows)
        return f'<image width="{w}" height="{h}" image-rendering="optimizeSpeed" href="{svgmod.png_uri(self.rows)}"/>'

    def clip_paths(self, ctx, m, frame):
        w, h = len(self.rows[0]) * 20, len(self.rows) * 20
        return [(svgmod.place_transform(m), svgmod.path_d([((0, 0), [('L', w, 0), ('L', w, h), ('L', 0, h), ('L', 0, 0)])]))]


class ShapeKind(Shape):
    def tags(self, movie):
        return self.tag()

    def svg(self, ctx, frame, ratio):
        return ctx.shape(self.svg_paths())

    def clip_paths(self, ctx, m, frame, ratio=0):
        return [(svgmod.place_transform(m), svgmod.path_d(c)) for f, _, c in self.svg_paths(ratio) if f]


class MorphKind(Morph):
    def tags(self, movie):
        return self.tag()

    def svg(self, ctx, frame, ratio):
        return ctx.shape(self.svg_paths(ratio))

    def clip_paths(self, ctx, m, frame, ratio=0):
        return [(svgmod.place_transform(m), svgmod.path_d(c)) for f, _, c in self.svg_paths(ratio) if f]


class Sprite:
    def __init__(self, desc):
        self.id = int(desc['id'])
        self.timeline = Timeline(desc.get('frames', [{}]), f'sprite {self.id}')

    def tags(self, movie):
        body = struct.pack('<HH', self.id, len(self.timeline.frames)) + self.timeline.tags() + tag(0, b'')
        return tag(39, body)

    def svg(self, ctx, frame, ratio):
        return self.timeline.svg(ctx, frame)

    def clip_paths(self, ctx, m, frame, ratio=0):
        out = []
        for p in self.timeline.state(frame):
            ch = ctx.movie.characters.get(p['char'])
            if ch is not None and not p.get('clip_depth'):
                out += ch.clip_paths(ctx, multiply(m, p['matrix']), 0)
        return out


class Button:
    STATES = {'up': 0x01, 'over': 0x02, 'down': 0x04, 'hit': 0x08}

    def __init__(self, desc):
        self.id = int(desc['id'])
        self.menu = bool(desc.get('menu', False))
        self.records = []
        for r in desc.get('records', []):
            states = 0
            for s in r.get('states', ['up', 'over', 'down', 'hit']):
                states |= self.STATES[s]
            self.records.append({'states': states, 'char': int(r['char']), 'depth': int(r.get('depth', 1)),
                                 'matrix': user_matrix(r.get('matrix'), 1.0),
                                 'cxform': cxform_of(r.get('cxform')) or ([1.0] * 4, [0] * 4)})
        self.actions = []
        for a in desc.get('actions', []):
            cond = 0
            for name in a.get('on', ['release']):
                cond |= BUTTON_CONDITIONS[name.lower()]
            self.actions.append((cond, assemble(a['actions'], f'button {self.id}')))

    def tags(self, movie):
        chars = bytearray()
        for r in self.records:
            chars += bytes([r['states']]) + struct.pack('<HH', r['char'], r['depth'])
            chars += matrix_bytes(r['matrix']) + cxform_bytes(r['cxform'])
        chars += b'\0'
        conds = bytearray()
        for i, (cond, code) in enumerate(self.actions):
            size = 0 if i == len(self.actions) - 1 else 4 + len(code)
            conds += struct.pack('<HH', size, cond) + code
        offset = (2 + len(chars)) if self.actions else 0
        body = struct.pack('<HBH', self.id, 1 if self.menu else 0, offset) + chars + conds
        return tag(34, body)

    def up_records(self):
        return sorted((r for r in self.records if r['states'] & 0x01), key=lambda r: r['depth'])

    def svg(self, ctx, frame, ratio):
        return ''.join(svgmod.placed(ctx, dict(r, placed=0), 0) for r in self.up_records())

    def clip_paths(self, ctx, m, frame, ratio=0):
        out = []
        for r in self.up_records():
            ch = ctx.movie.characters.get(r['char'])
            if ch is not None:
                out += ch.clip_paths(ctx, multiply(m, r['matrix']), 0)
        return out


CHARACTER_KINDS = {'shape': ShapeKind, 'morph': MorphKind, 'bitmap': Bitmap, 'sprite': Sprite,
                   'button': Button, 'font': Font, 'text': StaticText, 'edit_text': EditText}


class Movie:
    def __init__(self, desc):
        self.width = float(desc.get('width', 550))
        self.height = float(desc.get('height', 400))
        self.rate = float(desc.get('rate', 30))
        self.version = int(desc.get('version', 8))
        self.background = color(desc.get('background', '#fff'))
        self.compress = bool(desc.get('compress', False))
        self.order = []
        self.characters = {}
        for c in desc.get('characters', []):
            kind = CHARACTER_KINDS.get(c.get('type'))
            if kind is None:
                raise ValueError(f'unknown character type "{c.get("type")}"')
            ch = kind(c)
            if ch.id in self.characters:
                raise ValueError(f'character {ch.id} is defined twice')
            self.characters[ch.id] = ch
            self.order.append(ch)
        for ch in self.order:
            if hasattr(ch, 'bind'):
                ch.bind(self)
        self.exports = [(int(e['id']), e['name']) for e in desc.get('exports', [])]
        self.timeline = Timeline(desc.get('frames', [{}]), 'movie')

    def swf(self):
        body = bytearray()
        body += rect_bytes(0, int(round(self.width * 20)), 0, int(round(self.height * 20)))
        rate = int(round(self.rate * 256))
        body += struct.pack('<BBH', rate & 0xFF, rate >> 8, len(self.timeline.frames))
        body += tag(9, bytes(self.background[:3]))
        for ch in self.order:
            body += ch.tags(self)
        if self.exports:
            body += tag(56, struct.pack('<H', len(self.exports)) +
                        b''.join(struct.pack('<H', i) + string(n) for i, n in self.exports))
        body += self.timeline.tags() + tag(0, b'')
        return file_bytes(self.version, body, self.compress)

    def clip_paths(self, ctx, p, frame):
        ch = self.characters.get(p['char'])
        if ch is None:
            return []
        if isinstance(ch, (ShapeKind, MorphKind)):
            return ch.clip_paths(ctx, p['matrix'], frame, p.get('ratio', 0))
        return ch.clip_paths(ctx, p['matrix'], frame)

    def svg_frame(self, ctx, k):
        return self.timeline.svg(ctx, k)

    def svg(self, k):
        return svgmod.document(self, k)
