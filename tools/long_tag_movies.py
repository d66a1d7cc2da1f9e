#!/usr/bin/python3
"""Writes compressed SWF movies whose single tags are megabytes long but whose
files are a few kilobytes, for the movie fuzz target's seeds (a reader that
grows its buffers a step at a time takes seconds on each):

    long_tag_movies.py OUTDIR

  actions_4mib.swf      one DoAction of 4 MiB (pushes and pops), then a trace
  label_2mib.swf        a frame label of 2 MiB
  metadata_2mib.swf     a Metadata text of 2 MiB
  export_2mib.swf       a shape exported under a name of 2 MiB
  symbol_2mib.swf       a SymbolClass name of 2 MiB
  placed_name_2mib.swf  a PlaceObject2 naming its instance with 2 MiB

Each file is written beside its target and renamed over it.
"""
import os
import struct
import sys

from content import command_help
from swf_writer.bits import one_frame_movie, tag

MIB = 1 << 20


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def movie(tags):
    return one_frame_movie(tags, compress=True)


def text(length, letter=b"a"):
    return letter * length + b"\x00"


def push_string(s):
    payload = b"\x00" + s + b"\x00"
    return b"\x96" + struct.pack("<H", len(payload)) + payload


def shape(char_id):
    # A DefineShape: empty bounds (field size 0), no styles, the end record.
    return tag(2, struct.pack("<H", char_id) + bytes([0]) + bytes([0, 0, 0, 0]))


def main():
    command_help(__doc__, sys.argv[1:], 1)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    step = push_string(b"abcdefgh") + b"\x17"
    actions = step * (4 * MIB // len(step)) + push_string(b"done") + b"\x26" + b"\x00"
    write(os.path.join(out, "actions_4mib.swf"), movie([tag(12, actions)]))

    write(os.path.join(out, "label_2mib.swf"), movie([tag(43, text(2 * MIB, b"L"))]))
    # FileAttributes saying that metadata follows.
    write(os.path.join(out, "metadata_2mib.swf"),
          movie([tag(69, struct.pack("<I", 0x10)), tag(77, text(2 * MIB, b"m"))]))
    write(os.path.join(out, "export_2mib.swf"),
          movie([shape(1), tag(56, struct.pack("<HH", 1, 1) + text(2 * MIB, b"e"))]))
    write(os.path.join(out, "symbol_2mib.swf"),
          movie([shape(1), tag(76, struct.pack("<HH", 1, 1) + text(2 * MIB, b"s"))]))
    # PlaceObject2 with a character and a name.
    write(os.path.join(out, "placed_name_2mib.swf"),
          movie([shape(1), tag(26, bytes([0x22]) + struct.pack("<HH", 1, 1) + text(2 * MIB, b"p"))]))


if __name__ == "__main__":
    main()
