"""Writes the seeds of fuzz_fnt: small ".fnt" bitmap fonts (big-endian header,
glyph offsets, run-length coded glyphs) into the folder given."""
import os
import struct
import sys


def record(left, right, runs):
    return struct.pack('>HH', left, right) + runs


def font(glyphs, cell=(4, 2), pixel_size=16, first=ord('A')):
    header = bytes(12) + struct.pack('>7I', len(glyphs), cell[0], cell[1], 1, pixel_size, 1, first)
    at = 40 + 4 * (len(glyphs) + 1)
    offsets = []
    for g in glyphs:
        offsets.append(at)
        at += len(g)
    offsets.append(at)
    return header + struct.pack('>%dI' % len(offsets), *offsets) + b''.join(glyphs)


def main(out):
    os.makedirs(out, exist_ok=True)
    runs = bytes([0x83]) + struct.pack('>I', 0xFF112233) + bytes([0x03]) + struct.pack('>4I', 1, 2, 3, 4)
    fill = bytes([0x87]) + struct.pack('>I', 0x80FFFFFF)
    seeds = {
        'two_glyphs.fnt': font([record(2, 9, runs), b'', record(0, 3, fill)]),
        'no_pixel_size.fnt': font([record(0, 3, fill)], pixel_size=0),
        'wide_cell.fnt': font([record(0, 30, bytes([0xFF]) + struct.pack('>I', 1))], cell=(32, 4)),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
