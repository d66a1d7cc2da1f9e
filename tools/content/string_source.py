"""Reading the string tables' readable sources (the string table writer's format),
shared by the tools that take texts from them."""


def unescape(raw, where):
    """The string table writer's escapes: \\n, \\t, \\\\ and \\xHH."""
    out = bytearray()
    data = raw.encode('utf-8')
    i = 0
    while i < len(data):
        c = data[i]
        if c != 0x5C:
            out.append(c)
            i += 1
            continue
        nxt = data[i + 1:i + 2]
        if nxt == b'n':
            out += b'\n'
        elif nxt == b't':
            out += b'\t'
        elif nxt == b'\\':
            out += b'\\'
        elif nxt == b'x' and len(data) >= i + 4:
            out.append(int(data[i + 2:i + 4], 16))
            i += 2
        else:
            raise SystemExit(f'{where}: bad escape')
        i += 2
    return out.decode('utf-8', errors='replace')
