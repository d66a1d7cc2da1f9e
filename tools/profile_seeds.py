#!/usr/bin/python3
"""Writes fuzz seeds for fuzz_profile: a "Profiles" list with two used slots
and one active (selector byte 0), and a whole profile file (selector byte 1).

    profile_seeds.py OUTDIR
"""
import os
import struct
import sys

from content import command_help


def profile_list():
    data = struct.pack("<iii", 1, 2, 1)
    for i in range(64):
        name = ("Profile_%d" % i).encode() if i in (0, 1) else b""
        data += bytes([1 if name else 0]) + name.ljust(32, b"\0")
    return data


def profile():
    data = b"Maverick".ljust(11, b"\0") + struct.pack("<i", 5400) + b"\0" + struct.pack("<i", 3) + b"\1"
    data += b"\0" * 40 + bytes([0, 0, 0, 1] + [1] * 10)
    for a in range(26):
        data += bytes([0 if a in (1, 18, 25) else 1, 0, 1, 1])
    stats = struct.pack("<iiiIf6i", 12, 1, 3, 65000, 123456.0, 40, 5, 6, 7, 8, 9)
    stats += bytes([0, 1] + [0] * 12) + struct.pack("<I26I6iii", 90000, *([3000] * 26), 1, 0, 0, 0, 2, 0, 0, 0)
    data += stats
    for i in range(41):
        data += struct.pack("<iiiiiBBxxI", 6 + i, 48 + i, 91 + i, 100, -1, i // 7, i % 2, 0)
    assert len(data) == 1525, len(data)
    return data


def main():
    command_help(__doc__, sys.argv[1:], 1)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "profiles_list"), "wb") as f:
        f.write(b"\0" + profile_list())
    with open(os.path.join(out, "profile"), "wb") as f:
        f.write(b"\1" + profile())


if __name__ == "__main__":
    main()
