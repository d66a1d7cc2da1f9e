#!/usr/bin/python3
"""Lists the tags of a SWF movie and extracts its action byte code, read with
Python's standard library only (an independent reading of the format).

    swf_actions.py MOVIE                 prints "code length" per tag, nested tags indented
    swf_actions.py MOVIE --extract DIR   writes each DoAction / DoInitAction body as DIR/NAME_N.bin
    swf_actions.py MOVIE MOVIE...        the listing of each, after a line "# MOVIE"
"""
import os
import struct
import sys
import zlib

from content import command_help


def movie_body(path):
    data = open(path, 'rb').read()
    signature = data[:3]
    if signature == b'CWS':
        return data[:8] + zlib.decompressobj().decompress(data[8:])
    if signature != b'FWS':
        raise ValueError(f'{path}: not a SWF movie')
    return data


def skip_rect(data, offset):
    bits = data[offset] >> 3
    return offset + (5 + 4 * bits + 7) // 8


def tags(data, offset, end, depth=0):
    while offset + 2 <= end:
        header, = struct.unpack_from('<H', data, offset)
        offset += 2
        code, length = header >> 6, header & 0x3F
        if length == 0x3F:
            length, = struct.unpack_from('<i', data, offset)
            offset += 4
        body = offset
        yield depth, code, data[body:body + length]
        if code == 39:   # DefineSprite: its own timeline
            yield from tags(data, body + 4, min(body + length, end), depth + 1)
        offset = body + length
        if code == 0 and depth == 0:
            break


def main():
    command_help(__doc__, sys.argv[1:], 1)
    path = sys.argv[1]
    data = movie_body(path)
    offset = skip_rect(data, 8) + 4
    if len(sys.argv) >= 4 and sys.argv[2] == '--extract':
        out = sys.argv[3]
        os.makedirs(out, exist_ok=True)
        name = os.path.basename(os.path.dirname(os.path.abspath(path)))
        count = 0
        for depth, code, body in tags(data, offset, len(data)):
            if code in (12, 59):
                code_bytes = body if code == 12 else body[2:]
                with open(os.path.join(out, f'{name}_{count}.bin'), 'wb') as f:
                    f.write(code_bytes)
                count += 1
        return
    if len(sys.argv) > 2:
        for movie in sys.argv[1:]:
            print(f'# {movie}')
            data = movie_body(movie)
            for depth, code, body in tags(data, skip_rect(data, 8) + 4, len(data)):
                print(f'{"  " * depth}{code} {len(body)}')
        return
    for depth, code, body in tags(data, offset, len(data)):
        print(f'{"  " * depth}{code} {len(body)}')


if __name__ == '__main__':
    main()
