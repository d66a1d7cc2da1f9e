"""Shapes and morph shapes of the description, in pixels (twips = 20 x pixels).

    {"type": "shape", "id": 1,
     "fills": ["#f00",
               {"linear": [[0, "#f00"], [255, "#00f"]], "from": [0, 0], "to": [100, 0]},
               {"radial": [[0, "#fff"], [255, "#000"]], "center": [50, 50], "radius": 50},
               {"bitmap": 3, "matrix": {"x": 0, "y": 0, "scale": 2}, "repeat": true, "smooth": false}],
     "lines": [{"width": 2, "color": "#000"}],
     "paths": [{"fill": 1, "line": 1, "d": "M0 0 L100 0 Q120 50 100 100 L0 100 Z"},
               {"fill": 2, "rect": [10, 10, 30, 30]},
               {"fill": 3, "circle": [50, 50, 20]},
               {"fill": 4, "polygon": [[0, 0], [10, 0], [5, 8]]}]}

A path's contours (each "M") are filled even-odd, as SVG's fill-rule evenodd: the
writer picks fill style 0 or 1 of each contour from its winding and nesting, so the
fill lies inside. "fill0" / "fill1" given on a path are used as they stand instead.
Paths of one shape should not overlap. Fills and lines count from 1 (0 is none).

    {"type": "morph", "id": 2,
     "fills": [{"color": ["#f00", "#00f"]}],
     "lines": [{"width": [1, 4], "color": ["#000", "#fff"]}],
     "paths": [{"fill": 1, "line": 1, "start": "M0 0 L10 0 L10 10 Z", "end": "M0 0 L40 0 L20 30 Z"}]}

Start and end of a morph path have the same contours and edges; a straight edge
facing a curve becomes a curve with its control point at its middle."""
import math
import re
import struct

from bits import (BitWriter, identity_matrix, rotation_scale, sbits, ubits, write_matrix,
                  write_rect, rect_bytes, tag)
from colors import color


def twips(v):
    return int(round(float(v) * 20))


def user_matrix(desc, unit=20.0):
    """A matrix of the description ({"x", "y", "scale", "scale_x", "scale_y",
    "rotate"} or [a, b, c, d, tx, ty]) with its translation in twips; unit scales the
    linear part (20 for bitmap fills, whose pixels are twips)."""
    if desc is None:
        return (unit, 0.0, 0.0, unit, 0.0, 0.0)
    if isinstance(desc, (list, tuple)):
        a, b, c, d, tx, ty = (float(v) for v in desc)
    else:
        s = float(desc.get('scale', 1.0))
        sx = float(desc.get('scale_x', s))
        sy = float(desc.get('scale_y', s))
        a, b, c, d = rotation_scale(float(desc.get('rotate', 0.0)), sx, sy)
        tx, ty = float(desc.get('x', 0.0)), float(desc.get('y', 0.0))
    return (a * unit, b * unit, c * unit, d * unit, tx * 20, ty * 20)


# ---- geometry -----------------------------------------------------------------

NUMBER = r'[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?'


def parse_d(d, where):
    """Contours [(start, [edge...])] of an absolute SVG path subset (M L H V Q Z), in
    twips; an edge is ('L', x, y) or ('Q', cx, cy, x, y)."""
    tokens = re.findall(r'[MLHVQZmlhvqz]|' + NUMBER, d)
    contours = []
    cur = None
    pos = (0, 0)
    cmd = None
    i = 0

    def nums(n):
        nonlocal i
        if i + n > len(tokens) or any(t.isalpha() for t in tokens[i:i + n]):
            raise ValueError(f'{where}: "{cmd}" needs {n} numbers')
        vals = [twips(t) for t in tokens[i:i + n]]
        i += n
        return vals

    while i < len(tokens):
        t = tokens[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd in 'mlhvq':
                raise ValueError(f'{where}: only absolute commands (upper case) are read')
            if cmd == 'Z':
                if cur and cur[1] and pos != cur[0]:
                    cur[1].append(('L',) + cur[0])
                pos = cur[0] if cur else pos
                cur = None
                continue
        elif cmd is None:
            raise ValueError(f'{where}: a path starts with a command')
        if cmd == 'M':
            x, y = nums(2)
            cur = ((x, y), [])
            contours.append(cur)
            pos = (x, y)
            cmd = 'L'
            continue
        if cur is None:
            cur = (pos, [])
            contours.append(cur)
        if cmd == 'L':
            x, y = nums(2)
        elif cmd == 'H':
            x, y = nums(1)[0], pos[1]
        elif cmd == 'V':
            x, y = pos[0], nums(1)[0]
        elif cmd == 'Q':
            cx, cy, x, y = nums(4)
            cur[1].append(('Q', cx, cy, x, y))
            pos = (x, y)
            continue
        elif cmd == 'Z':
            raise ValueError(f'{where}: numbers after "Z"')
        cur[1].append(('L', x, y))
        pos = (x, y)
    return [c for c in contours if c[1]]


def shorthand_d(path):
    if 'd' in path:
        return path['d']
    if 'rect' in path:
        x, y, w, h = (float(v) for v in path['rect'])
        return f'M{x} {y} L{x + w} {y} L{x + w} {y + h} L{x} {y + h} Z'
    if 'polygon' in path:
        pts = path['polygon']
        return 'M' + ' L'.join(f'{p[0]} {p[1]}' for p in pts) + ' Z'
    if 'circle' in path:
        cx, cy, r = (float(v) for v in path['circle'])
        # Eight quadratic arcs; the control points lie on the circumscribed octagon.
        k = r / math.cos(math.pi / 8)
        parts = [f'M{cx + r} {cy}']
        for i in range(8):
            a0 = i * math.pi / 4
            a1 = a0 + math.pi / 4
            am = (a0 + a1) / 2
            parts.append(f'Q{cx + k * math.cos(am):.3f} {cy + k * math.sin(am):.3f} '
                         f'{cx + r * math.cos(a1):.3f} {cy + r * math.sin(a1):.3f}')
        return ' '.join(parts) + ' Z'
    raise ValueError('a path needs "d", "rect", "polygon" or "circle"')


def polygon_of(contour):
    start, edges = contour
    pts = [start]
    for e in edges:
        if e[0] == 'Q':
            pts.append((e[1], e[2]))
        pts.append((e[-2], e[-1]))
    return pts


def signed_area2(pts):
    return sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts)))


def inside(pt, pts):
    x, y = pt
    hit = False
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def fill_sides(contours, fill):
    """(fill0, fill1) per contour so that the fill lies inside, even-odd."""
    polys = [polygon_of(c) for c in contours]
    sides = []
    for i, poly in enumerate(polys):
        depth = sum(1 for j, other in enumerate(polys) if j != i and inside(poly[0], other))
        clockwise = signed_area2(poly) > 0   # y grows downwards
        interior_right = clockwise != (depth % 2 == 1)
        sides.append((0, fill) if interior_right else (fill, 0))
    return sides


# ---- styles -------------------------------------------------------------------

def gradient_matrix(f):
    if 'linear' in f:
        x0, y0 = (twips(v) for v in f.get('from', [0, 0]))
        x1, y1 = (twips(v) for v in f.get('to', [100, 0]))
        length = math.hypot(x1 - x0, y1 - y0) / 32768.0
        angle = math.atan2(y1 - y0, x1 - x0)
        return (length * math.cos(angle), length * math.sin(angle), -length * math.sin(angle),
                length * math.cos(angle), (x0 + x1) / 2, (y0 + y1) / 2)
    cx, cy = (twips(v) for v in f.get('center', [0, 0]))
    s = twips(f.get('radius', 50)) / 16384.0
    return (s, 0.0, 0.0, s, cx, cy)


def parse_fill(f, where):
    """A fill style: {'kind': 'solid'|'linear'|'radial'|'bitmap', ...}."""
    if not isinstance(f, dict):
        return {'kind': 'solid', 'color': color(f)}
    if 'color' in f:
        return {'kind': 'solid', 'color': color(f['color'])}
    for kind in ('linear', 'radial'):
        if kind in f:
            stops = [(int(r), color(c)) for r, c in f[kind]]
            if not 1 <= len(stops) <= 8:
                raise ValueError(f'{where}: a gradient has 1 to 8 stops')
            return {'kind': kind, 'stops': stops, 'matrix': gradient_matrix(f)}
    if 'bitmap' in f:
        return {'kind': 'bitmap', 'bitmap': int(f['bitmap']), 'matrix': user_matrix(f.get('matrix')),
                'repeat': bool(f.get('repeat', True)), 'smooth': bool(f.get('smooth', False))}
    raise ValueError(f'{where}: unknown fill {f}')


def parse_line(l):
    return {'width': twips(l.get('width', 1)), 'color': color(l.get('color', '#000'))}


def write_fill(w, f):
    kind = f['kind']
    if kind == 'solid':
        w.u8(0x00)
        w.raw(bytes(f['color']))
    elif kind in ('linear', 'radial'):
        w.u8(0x10 if kind == 'linear' else 0x12)
        write_matrix(w, f['matrix'])
        w.u8(len(f['stops']))
        for ratio, c in f['stops']:
            w.u8(ratio)
            w.raw(bytes(c))
    else:
        code = 0x40 if f['repeat'] else 0x41
        if not f['smooth']:
            code += 2
        w.u8(code)
        w.u16(f['bitmap'])
        write_matrix(w, f['matrix'])


def write_count(w, n):
    if n < 255:
        w.u8(n)
    else:
        w.u8(255)
        w.u16(n)


# ---- records ------------------------------------------------------------------

def write_edges(w, start_pos, edges):
    x, y = start_pos
    for e in edges:
        if e[0] == 'L':
            dx, dy = e[1] - x, e[2] - y
            n = max(2, sbits(dx, dy))
            w.ub(1, 1)
            w.ub(1, 1)
            w.ub(n - 2, 4)
            if dx != 0 and dy != 0:
                w.ub(1, 1)
                w.sb(dx, n)
                w.sb(dy, n)
            else:
                w.ub(0, 1)
                w.ub(1 if dx == 0 else 0, 1)
                w.sb(dy if dx == 0 else dx, n)
            x, y = e[1], e[2]
        else:
            cdx, cdy = e[1] - x, e[2] - y
            adx, ady = e[3] - e[1], e[4] - e[2]
            n = max(2, sbits(cdx, cdy, adx, ady))
            w.ub(1, 1)
            w.ub(0, 1)
            w.ub(n - 2, 4)
            for v in (cdx, cdy, adx, ady):
                w.sb(v, n)
            x, y = e[3], e[4]
    return x, y


def write_move(w, pos):
    n = sbits(*pos)
    w.ub(n, 5)
    w.sb(pos[0], n)
    w.sb(pos[1], n)


def write_records(w, paths, fill_bits, line_bits):
    """paths: [(contours, sides, line)]: one style change with move per contour."""
    for contours, sides, line in paths:
        for (start, edges), (f0, f1) in zip(contours, sides):
            w.ub(0, 1)   # style change
            w.ub(0, 1)   # new styles
            w.ub(1, 1)   # line style
            w.ub(1, 1)   # fill style 1
            w.ub(1, 1)   # fill style 0
            w.ub(1, 1)   # move to
            write_move(w, start)
            w.ub(f0, fill_bits)
            w.ub(f1, fill_bits)
            w.ub(line, line_bits)
            write_edges(w, start, edges)
    w.ub(0, 6)
    w.align()


def bounds_of(contour_lists, lines):
    xs, ys = [], []
    for contours in contour_lists:
        for c in contours:
            for p in polygon_of(c):
                xs.append(p[0])
                ys.append(p[1])
    if not xs:
        return (0, 0, 0, 0)
    pad = max([l['width'] for l in lines] + [0]) // 2
    return (min(xs) - pad, max(xs) + pad, min(ys) - pad, max(ys) + pad)


class Shape:
    def __init__(self, desc):
        self.id = int(desc['id'])
        where = f'shape {self.id}'
        self.fills = [parse_fill(f, where) for f in desc.get('fills', [])]
        self.lines = [parse_line(l) for l in desc.get('lines', [])]
        self.paths = []   # (contours, sides, line, fill)
        for p in desc.get('paths', []):
            contours = parse_d(shorthand_d(p), where)
            fill = int(p.get('fill', 0))
            line = int(p.get('line', 0))
            if fill > len(self.fills) or line > len(self.lines):
                raise ValueError(f'{where}: a path names a missing style')
            if 'fill0' in p or 'fill1' in p:
                sides = [(int(p.get('fill0', 0)), int(p.get('fill1', 0)))] * len(contours)
            else:
                sides = fill_sides(contours, fill) if fill else [(0, 0)] * len(contours)
            self.paths.append((contours, sides, line, fill))
        self.bounds = bounds_of([p[0] for p in self.paths], self.lines)

    def tag(self):
        w = BitWriter()
        w.u16(self.id)
        w.raw(rect_bytes(*self.bounds))
        write_count(w, len(self.fills))
        for f in self.fills:
            write_fill(w, f)
        write_count(w, len(self.lines))
        for l in self.lines:
            w.u16(l['width'])
            w.raw(bytes(l['color']))
        fill_bits, line_bits = ubits(len(self.fills)), ubits(len(self.lines))
        w.ub(fill_bits, 4)
        w.ub(line_bits, 4)
        write_records(w, [(c, s, l) for c, s, l, _ in self.paths], fill_bits, line_bits)
        return tag(32, w.bytes())   # DefineShape3: colours with alpha

    def svg_paths(self, ratio=None):
        """(fill style or None, line style or None, contours in twips) per path."""
        return [(self.fills[f - 1] if f else None, self.lines[l - 1] if l else None, c)
                for c, _, l, f in self.paths]


# ---- morph shapes -------------------------------------------------------------

def pair(v):
    return v if isinstance(v, (list, tuple)) and len(v) == 2 and not isinstance(v[0], (int, float)) else [v, v]


def as_curve(e, prev):
    if e[0] == 'Q':
        return e
    return ('Q', (prev[0] + e[1]) // 2, (prev[1] + e[2]) // 2, e[1], e[2])


def match_edges(a, b, where):
    if len(a) != len(b) or any(len(x[1]) != len(y[1]) for x, y in zip(a, b)):
        raise ValueError(f'{where}: start and end differ in contours or edges')
    out_a, out_b = [], []
    for (sa, ea), (sb, eb) in zip(a, b):
        na, nb = [], []
        pa, pb = sa, sb
        for x, y in zip(ea, eb):
            if x[0] != y[0]:
                x, y = as_curve(x, pa), as_curve(y, pb)
            na.append(x)
            nb.append(y)
            pa, pb = (x[-2], x[-1]), (y[-2], y[-1])
        out_a.append((sa, na))
        out_b.append((sb, nb))
    return out_a, out_b


def lerp(a, b, t):
    return a + (b - a) * t


def lerp_color(a, b, t):
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(a, b))


class Morph:
    def __init__(self, desc):
        self.id = int(desc['id'])
        where = f'morph {self.id}'
        self.fills = []
        for f in desc.get('fills', []):
            if 'color' in f:
                c0, c1 = pair(f['color'])
                self.fills.append(({'kind': 'solid', 'color': color(c0)}, {'kind': 'solid', 'color': color(c1)}))
            elif 'linear' in f or 'radial' in f:
                s, e = f['start'], f['end']
                self.fills.append((parse_fill(s, where), parse_fill(e, where)))
            else:
                raise ValueError(f'{where}: a morph fill has "color" or a gradient "start" and "end"')
        self.lines = []
        for l in desc.get('lines', []):
            width = l.get('width', 1)
            w0, w1 = width if isinstance(width, list) else (width, width)
            c0, c1 = pair(l.get('color', '#000'))
            self.lines.append(({'width': twips(w0), 'color': color(c0)}, {'width': twips(w1), 'color': color(c1)}))
        self.paths = []   # (start contours, end contours, sides, line, fill)
        for p in desc.get('paths', []):
            a = parse_d(p['start'], where)
            b = parse_d(p['end'], where)
            a, b = match_edges(a, b, where)
            fill = int(p.get('fill', 0))
            line = int(p.get('line', 0))
            sides = fill_sides(a, fill) if fill else [(0, 0)] * len(a)
            self.paths.append((a, b, sides, line, fill))
        self.start_bounds = bounds_of([p[0] for p in self.paths], [l[0] for l in self.lines])
        self.end_bounds = bounds_of([p[1] for p in self.paths], [l[1] for l in self.lines])

    def tag(self):
        body = BitWriter()
        fills = BitWriter()
        write_count(fills, len(self.fills))
        for s, e in self.fills:
            if s['kind'] == 'solid':
                fills.u8(0)
                fills.raw(bytes(s['color']) + bytes(e['color']))
            else:
                if len(s['stops']) != len(e['stops']):
                    raise ValueError(f'morph {self.id}: gradients differ in stops')
                fills.u8(0x10 if s['kind'] == 'linear' else 0x12)
                write_matrix(fills, s['matrix'])
                write_matrix(fills, e['matrix'])
                fills.u8(len(s['stops']))
                for (r0, c0), (r1, c1) in zip(s['stops'], e['stops']):
                    fills.raw(bytes([r0]) + bytes(c0) + bytes([r1]) + bytes(c1))
        write_count(fills, len(self.lines))
        for s, e in self.lines:
            fills.raw(struct.pack('<HH', s['width'], e['width']) + bytes(s['color']) + bytes(e['color']))
        fill_bits, line_bits = ubits(len(self.fills)), ubits(len(self.lines))
        fills.ub(fill_bits, 4)
        fills.ub(line_bits, 4)
        write_records(fills, [(a, s, l) for a, _, s, l, _ in self.paths], fill_bits, line_bits)
        styles_and_start = fills.bytes()
        end = BitWriter()
        end.ub(0, 4)
        end.ub(0, 4)
        for _, b, _, _, _ in self.paths:
            for start, edges in b:
                end.ub(0, 1)
                end.ub(0b00001, 5)   # move to only
                write_move(end, start)
                write_edges(end, start, edges)
        end.ub(0, 6)
        end_bytes = end.bytes()
        # The offset counts from after itself to the end edges.
        body.u16(self.id)
        body.raw(rect_bytes(*self.start_bounds))
        body.raw(rect_bytes(*self.end_bounds))
        body.raw(struct.pack('<I', len(styles_and_start)))
        body.raw(styles_and_start)
        body.raw(end_bytes)
        return tag(46, body.bytes())

    def svg_paths(self, ratio=0.0):
        t = (ratio or 0) / 65535.0
        out = []
        for a, b, _, l, f in self.paths:
            contours = []
            for (sa, ea), (sb, eb) in zip(a, b):
                start = (lerp(sa[0], sb[0], t), lerp(sa[1], sb[1], t))
                edges = [(x[0],) + tuple(lerp(p, q, t) for p, q in zip(x[1:], y[1:])) for x, y in zip(ea, eb)]
                contours.append((start, edges))
            fill = None
            if f:
                s, e = self.fills[f - 1]
                if s['kind'] == 'solid':
                    fill = {'kind': 'solid', 'color': lerp_color(s['color'], e['color'], t)}
                else:
                    fill = dict(s)
                    fill['matrix'] = tuple(lerp(p, q, t) for p, q in zip(s['matrix'], e['matrix']))
                    fill['stops'] = [(int(round(lerp(r0, r1, t))), lerp_color(c0, c1, t))
                                     for (r0, c0), (r1, c1) in zip(s['stops'], e['stops'])]
            line = None
            if l:
                s, e = self.lines[l - 1]
                line = {'width': lerp(s['width'], e['width'], t), 'color': lerp_color(s['color'], e['color'], t)}
            out.append((fill, line, contours))
        return out
