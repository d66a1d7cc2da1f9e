"""Reference URL coding with Python's urllib.parse: reads lines "e HEX" or
"d HEX" (the input bytes in hexadecimal) and prints the result's bytes in
hexadecimal, one line each.

Encoding escapes the 24 characters $&+,/:=?@ space "<>#%{}|\\^~[]` and every
byte from 0x80, in lower-case hexadecimal; decoding turns "+" into a space and
drops decoded bytes of 0 or from 0x80."""
import re
import sys
import urllib.parse

SPECIAL = set(b'$&+,/:=?@ "<>#%{}|\\^~[]`')
SAFE = bytes(c for c in range(0x80) if c not in SPECIAL)


def encode(data):
    # quote never escapes "~" itself; the digits come out in upper case.
    text = urllib.parse.quote_from_bytes(data, safe=SAFE).replace('~', '%7E')
    return re.sub(r'%[0-9A-F]{2}', lambda m: m.group(0).lower(), text).encode('latin-1')


def decode(data):
    # Inputs are ASCII: every byte from 0x80 (and 0) in the result came from an escape.
    out = urllib.parse.unquote_to_bytes(data.replace(b'+', b' '))
    return bytes(b for b in out if 0 < b < 0x80)


for line in sys.stdin:
    kind, _, payload = line.strip().partition(' ')
    data = bytes.fromhex(payload)
    print((encode(data) if kind == 'e' else decode(data)).hex())
