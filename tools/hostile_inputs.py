#!/usr/bin/python3
"""Writes small files that ask a reader for far more memory or time than they
hold, for the tests that check the engine's readers stay bounded on them:

    hostile_inputs.py OUTDIR

  stringwarray.xml    76 KB of attribute elements, each stating 65536 strings
  entities_attr.xml   an attribute value of 1 M "&lt;" entities (4 MB)
  entities_text.xml   a text node of 2.5 M "&lt;" entities (10 MB)
  bomb_1.zip          one member of 1 GiB of zeros, deflated into about 1 MB
  bomb_4.zip          four such members (about 4 MB)
  bomb_10.zip         ten such members (about 10 MB)

The deflated stream is made once by zlib and shared by every member; the ZIP
records around it are written here (local headers, central directory, end
record), as the ZIP format describes them.
"""
import os
import struct
import sys
import zlib

from content import command_help

GIB = 1 << 30
CHUNK = 1 << 20


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def zeros_deflated():
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(CHUNK)
    parts = []
    crc = 0
    for _ in range(GIB // CHUNK):
        parts.append(packer.compress(chunk))
        crc = zlib.crc32(chunk, crc)
    parts.append(packer.flush())
    return b"".join(parts), crc


def zip_archive(members):
    """members: (name, deflated bytes, crc, size) -> archive bytes."""
    out = bytearray()
    central = bytearray()
    for name, packed, crc, size in members:
        raw = name.encode()
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, crc, len(packed), size, len(raw), 0)
        out += raw + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0x21, crc, len(packed), size,
                               len(raw), 0, 0, 0, 0, 0, offset)
        central += raw
    start = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(members), len(members), len(central), start, 0)
    return bytes(out)


def main():
    command_help(__doc__, sys.argv[1:], 1)
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)

    element = b'<stringwarray name="s" count="65536"/>\n'
    body = element * ((76 * 1024) // len(element))
    write(os.path.join(outdir, "stringwarray.xml"), b"<attributes>\n" + body + b"</attributes>\n")

    write(os.path.join(outdir, "entities_attr.xml"), b'<a v="' + b"&lt;" * (1 << 20) + b'"/>\n')
    write(os.path.join(outdir, "entities_text.xml"), b"<a>" + b"&lt;" * (5 << 19) + b"</a>\n")

    packed, crc = zeros_deflated()
    for count in (1, 4, 10):
        members = [("zeros%d.bin" % i, packed, crc, GIB) for i in range(count)]
        write(os.path.join(outdir, "bomb_%d.zip" % count), zip_archive(members))


if __name__ == "__main__":
    main()
