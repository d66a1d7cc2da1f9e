"""The SVG twin of a frame: the same shapes, for an independent rasteriser.

What it draws: shapes (fills even-odd, then their lines), morph shapes at their
ratio, bitmaps, sprites at the frame they have reached when they play from where
they were placed (or at a placement's "svg_frame"), buttons in their up state,
masks (clip paths, nested ones intersect), colour transforms (a colour matrix
filter) and the multiply, screen and overlay blend modes (mix-blend-mode).
What it does not: filters, scripts, clamped bitmap fills beyond the bitmap (the
pattern repeats), text (until fonts come)."""
import base64

from colors import svg_color
import images


def num(v):
    s = f'{v:.4f}'.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def path_d(contours):
    parts = []
    for start, edges in contours:
        parts.append(f'M{num(start[0] / 20)} {num(start[1] / 20)}')
        for e in edges:
            if e[0] == 'L':
                parts.append(f'L{num(e[1] / 20)} {num(e[2] / 20)}')
            else:
                parts.append(f'Q{num(e[1] / 20)} {num(e[2] / 20)} {num(e[3] / 20)} {num(e[4] / 20)}')
        if edges and (edges[-1][-2], edges[-1][-1]) == tuple(start):
            parts.append('Z')
    return ' '.join(parts)


def matrix_attr(m, unit=20.0):
    a, b, c, d, tx, ty = m
    return f'matrix({num(a / unit)} {num(b / unit)} {num(c / unit)} {num(d / unit)} {num(tx / 20)} {num(ty / 20)})'


def place_transform(m):
    """A placement's matrix: linear part plain, translation in twips."""
    return matrix_attr(m, 1.0)


class Context:
    def __init__(self, movie):
        self.movie = movie
        self.defs = []
        self.count = 0

    def new_id(self, kind):
        self.count += 1
        return f'{kind}{self.count}'

    def paint(self, fill):
        kind = fill['kind']
        if kind == 'solid':
            c = fill['color']
            return f'fill="{svg_color(c)}"' + (f' fill-opacity="{num(c[3] / 255)}"' if c[3] != 255 else '')
        gid = self.new_id('g')
        if kind in ('linear', 'radial'):
            stops = ''.join(f'<stop offset="{num(r / 255)}" stop-color="{svg_color(c)}" stop-opacity="{num(c[3] / 255)}"/>'
                            for r, c in fill['stops'])
            transform = matrix_attr(fill['matrix'], 1.0)
            if kind == 'linear':
                self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="-819.2" y1="0" '
                                 f'x2="819.2" y2="0" gradientTransform="{transform}">{stops}</linearGradient>')
            else:
                self.defs.append(f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="0" cy="0" '
                                 f'r="819.2" gradientTransform="{transform}">{stops}</radialGradient>')
            return f'fill="url(#{gid})"'
        bitmap = self.movie.characters.get(fill['bitmap'])
        if bitmap is None or not hasattr(bitmap, 'rows'):
            return 'fill="none"'
        w, h = len(bitmap.rows[0]), len(bitmap.rows)
        rendering = '' if fill['smooth'] else ' image-rendering="optimizeSpeed"'
        self.defs.append(f'<pattern id="{gid}" patternUnits="userSpaceOnUse" width="{w}" height="{h}" '
                         f'patternTransform="{matrix_attr(fill["matrix"])}">'
                         f'<image width="{w}" height="{h}"{rendering} href="{png_uri(bitmap.rows)}"/></pattern>')
        return f'fill="url(#{gid})"'

    def shape(self, paths):
        out = []
        for fill, _, contours in paths:
            if fill:
                out.append(f'<path fill-rule="evenodd" {self.paint(fill)} d="{path_d(contours)}"/>')
        for _, line, contours in paths:
            if line:
                c = line['color']
                width = max(line['width'] / 20, 1.0)
                opacity = f' stroke-opacity="{num(c[3] / 255)}"' if c[3] != 255 else ''
                out.append(f'<path fill="none" stroke="{svg_color(c)}"{opacity} stroke-width="{num(width)}" '
                           f'stroke-linecap="round" stroke-linejoin="round" d="{path_d(contours)}"/>')
        return ''.join(out)

    def cxform_filter(self, cx):
        fid = self.new_id('c')
        mult, add = cx
        rows = []
        for i in range(4):
            row = ['0'] * 5
            row[i] = num(mult[i])
            row[4] = num(add[i] / 255)
            rows.append(' '.join(row))
        self.defs.append(f'<filter id="{fid}" filterUnits="userSpaceOnUse" x="-100000" y="-100000" width="200000" '
                         f'height="200000" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                         f'values="{" ".join(rows)}"/></filter>')
        return fid


def png_uri(rows):
    return 'data:image/png;base64,' + base64.b64encode(images.png(rows)).decode('ascii')


BLEND_CSS = {3: 'multiply', 4: 'screen', 13: 'overlay', 5: 'lighten', 6: 'darken', 7: 'difference', 14: 'hard-light'}


def display_list(ctx, items, frame_of):
    """items: placements sorted by depth; each draws its character (and opens a clip
    group for a mask layer)."""
    out = []
    open_clips = []   # clip depths of the open groups
    for p in items:
        while open_clips and open_clips[-1] < p['depth']:
            out.append('</g>')
            open_clips.pop()
        if p.get('clip_depth'):
            cid = ctx.new_id('m')
            paths = ctx.movie.clip_paths(ctx, p, frame_of(p))
            ctx.defs.append(f'<clipPath id="{cid}">' + ''.join(
                f'<path clip-rule="evenodd" transform="{t}" d="{d}"/>' for t, d in paths) + '</clipPath>')
            out.append(f'<g clip-path="url(#{cid})">')
            open_clips.append(p['clip_depth'])
            continue
        out.append(placed(ctx, p, frame_of(p)))
    out.extend('</g>' for _ in open_clips)
    return ''.join(out)


def placed(ctx, p, frame):
    ch = ctx.movie.characters.get(p['char'])
    if ch is None:
        return ''
    body = ch.svg(ctx, frame, p.get('ratio', 0))
    attrs = [f'transform="{place_transform(p["matrix"])}"']
    cx = p.get('cxform')
    if cx and (any(v != 1 for v in cx[0]) or any(cx[1])):
        attrs.append(f'filter="url(#{ctx.cxform_filter(cx)})"')
    blend = BLEND_CSS.get(p.get('blend', 0))
    if blend:
        attrs.append(f'style="mix-blend-mode:{blend}"')
    return f'<g {" ".join(attrs)}>{body}</g>'


def document(movie, frame):
    ctx = Context(movie)
    body = movie.svg_frame(ctx, frame)
    w, h = movie.width, movie.height
    bg = movie.background
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{num(w)}" height="{num(h)}" viewBox="0 0 {num(w)} {num(h)}" shape-rendering="crispEdges">'
            f'<defs>{"".join(ctx.defs)}</defs>'
            f'<rect width="{num(w)}" height="{num(h)}" fill="{svg_color(bg)}"/>'
            f'<g style="isolation:isolate">{body}</g></svg>\n')
