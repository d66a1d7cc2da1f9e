"""Bitmaps of the description and their PNG form for the SVG twin.

    {"type": "bitmap", "id": 3, "rows": ["#f00 #0f0", "#00f #fff"]}
    {"type": "bitmap", "id": 3, "width": 8, "height": 8, "solid": "#f008"}
    {"type": "bitmap", "id": 3, "width": 8, "height": 8, "checker": 2, "colors": ["#000", "#fff"]}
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
    w, h = int(desc['width']), int(desc['height'])
    if 'solid' in desc:
        c = color(desc['solid'])
        return [[c] * w for _ in range(h)]
    if 'checker' in desc:
        cell = int(desc['checker'])
        a, b = (color(c) for c in desc.get('colors', ['#000', '#fff']))
        return [[a if ((x // cell) + (y // cell)) % 2 == 0 else b for x in range(w)] for y in range(h)]
    raise ValueError(f'bitmap {desc.get("id")}: no pixels (rows, solid or checker)')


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
