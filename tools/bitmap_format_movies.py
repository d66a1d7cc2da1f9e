#!/usr/bin/python3
"""Writes small movies whose lossless bitmap tags name a format with no decoder,
for the movie and render fuzz targets' seeds. Such a tag states no data size, so
a reader that checks the data against the size the format needs finds nothing
to check and may make the whole image (64 MB at 4096 x 4096) for 11 bytes:

    bitmap_format_movies.py OUTDIR...

  lossless_format_7.swf   30 DefineBitsLossless tags of 4096 x 4096, format 7
  lossless2_format_0.swf  30 DefineBitsLossless2 tags of 4096 x 4096, format 0,
                          placed on the stage so the renderer would draw them

Uncompressed (FWS), a few hundred bytes each. Each file is written beside its
target and renamed over it, in every OUTDIR given.
"""
import os
import struct
import sys

from content import command_help
from swf_writer.bits import one_frame_movie, tag


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def lossless(code, char_id, fmt):
    # Id, format, width, height, then the two header bytes of a zlib stream.
    return tag(code, struct.pack("<HBHH", char_id, fmt, 4096, 4096) + b"\x78\x9c")


def place(char_id, depth):
    # PlaceObject2 with a character, at the origin.
    return tag(26, struct.pack("<BHH", 0x02, depth, char_id))


def main():
    command_help(__doc__, sys.argv[1:], 1)
    plain = one_frame_movie([lossless(20, i + 1, 7) for i in range(30)])
    placed = one_frame_movie([lossless(36, i + 1, 0) for i in range(30)] + [place(i + 1, i + 1) for i in range(30)])
    for out in sys.argv[1:]:
        os.makedirs(out, exist_ok=True)
        write(os.path.join(out, "lossless_format_7.swf"), plain)
        write(os.path.join(out, "lossless2_format_0.swf"), placed)


if __name__ == "__main__":
    main()
