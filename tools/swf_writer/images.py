"""Bitmaps of the description and their PNG form for the SVG twin.

    {"type": "bitmap", "id": 3, "rows": ["#f00 #0f0", "#00f #fff"]}
    {"type": "bitmap", "id": 3, "width": 8, "height": 8, "solid": "#f008"}
    {"type": "bitmap", "id": 3, "width": 8, "height": 8, "checker": 2, "colors": ["#000", "#fff"]}
    {"type": "bitmap", "id": 3, "png": "picture.png"}   8-bit RGB or RGBA, not interlaced;
                                                         a relative path from the description's folder
    {"type": "bitmap", ..., "alpha": false}     DefineBitsLossless instead of ...2
"""
import struct
import zlib

from colors import color


def pixels_of(desc):
    """Rows of (r, g, b, a) tuples."""
    if 'rows' in desc:
        rows = [[color(c) for c in row.split()] for row in desc['rows']]
        if not rows or any(len(r) != len(rows[0]) for r in rows):
            raise ValueError(f'bitmap {desc.get("id")}: rows of unequal length')
        return rows
    if 'png' in desc:
        return read_png(desc['png'])
    w, h = int(desc['width']), int(desc['height'])
    if 'solid' in desc:
        c = color(desc['solid'])
        return [[c] * w for _ in range(h)]
    if 'checker' in desc:
        cell = int(desc['checker'])
        a, b = (color(c) for c in desc.get('colors', ['#000', '#fff']))
        return [[a if ((x // cell) + (y // cell)) % 2 == 0 else b for x in range(w)] for y in range(h)]
    raise ValueError(f'bitmap {desc.get("id")}: no pixels (rows, solid or checker)')


def read_png(path):
    """Rows of (r, g, b, a) from an 8-bit, non-interlaced RGB or RGBA PNG file."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG file')
    at, idat, header = 8, b'', None
    while at + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    if not header:
        raise ValueError(f'{path}: no header')
    w, h, depth, kind, _, _, interlace = header
    if depth != 8 or kind not in (2, 6) or interlace:
        raise ValueError(f'{path}: only 8-bit RGB or RGBA without interlacing')
    bpp = 3 if kind == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        filt, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                cur[i] = (cur[i] + a) & 255
            elif filt == 2:
                cur[i] = (cur[i] + b) & 255
            elif filt == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(cur[x * bpp:x * bpp + 3]) + ((cur[x * bpp + 3],) if bpp == 4 else (255,))
                     for x in range(w)])
        prev = cur
    return rows


def lossless_tag_body(char_id, rows, alpha):
    h, w = len(rows), len(rows[0])
    data = bytearray()
    for row in rows:
        for r, g, b, a in row:
            if alpha:
                # Premultiplied, as the format stores it.
                data += bytes([a, r * a // 255, g * a // 255, b * a // 255])
            else:
                data += bytes([255, r, g, b])
    return struct.pack('<HBHH', char_id, 5, w, h) + zlib.compress(bytes(data))


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
