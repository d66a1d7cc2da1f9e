"""PNG writing: the tiles, the sky dome, the map and the detail picture, each
replaced atomically.
"""
import os
import struct
import zlib

import numpy as np


def write_png(path, width, height, rows, channels=3):
    """rows: list of bytes objects of width * channels (RGB or RGBA), or an array."""
    if isinstance(rows, np.ndarray):
        rows = [r.tobytes() for r in rows.astype(np.uint8)]
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6))
    png += chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)
