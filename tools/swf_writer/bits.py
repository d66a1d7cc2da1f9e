"""Bit-level and record encoders of the SWF format: rectangles, matrices, colour
transforms, strings, tag headers and the file's header. Coordinates arrive in
twips (integers)."""
import math
import struct
import zlib


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.nbits = 0

    def ub(self, value, bits):
        if bits == 0:
            return
        if value < 0 or value >= (1 << bits):
            raise ValueError(f'{value} does not fit {bits} unsigned bits')
        for i in range(bits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.nbits += 1
            if self.nbits == 8:
                self.out.append(self.acc)
                self.acc = 0
                self.nbits = 0

    def sb(self, value, bits):
        if bits == 0:
            if value != 0:
                raise ValueError(f'{value} does not fit 0 bits')
            return
        if value < -(1 << (bits - 1)) or value >= (1 << (bits - 1)):
            raise ValueError(f'{value} does not fit {bits} signed bits')
        self.ub(value & ((1 << bits) - 1), bits)

    def align(self):
        if self.nbits:
            self.acc <<= 8 - self.nbits
            self.out.append(self.acc)
            self.acc = 0
            self.nbits = 0

    def raw(self, data):
        self.align()
        self.out += data

    def u8(self, v):
        self.raw(struct.pack('<B', v))

    def u16(self, v):
        self.raw(struct.pack('<H', v))

    def bytes(self):
        self.align()
        return bytes(self.out)


def sbits(*values):
    """Fewest bits that hold every value as a signed number (at least 1)."""
    n = 1
    for v in values:
        v = int(v)
        need = (v.bit_length() + 1) if v >= 0 else ((-v - 1).bit_length() + 1)
        n = max(n, need)
    return n


def ubits(*values):
    return max([1] + [int(v).bit_length() for v in values])


def fixed16(v):
    return int(round(v * 65536))


def write_rect(w, x0, x1, y0, y1):
    n = sbits(x0, x1, y0, y1)
    w.ub(n, 5)
    for v in (x0, x1, y0, y1):
        w.sb(v, n)
    w.align()


def rect_bytes(x0, x1, y0, y1):
    w = BitWriter()
    write_rect(w, x0, x1, y0, y1)
    return w.bytes()


def write_matrix(w, m):
    """m = (a, b, c, d, tx, ty) with x' = a x + c y + tx, y' = b x + d y + ty,
    translation in twips."""
    a, b, c, d, tx, ty = m
    if a != 1 or d != 1:
        sa, sd = fixed16(a), fixed16(d)
        n = sbits(sa, sd)
        w.ub(1, 1)
        w.ub(n, 5)
        w.sb(sa, n)
        w.sb(sd, n)
    else:
        w.ub(0, 1)
    if b != 0 or c != 0:
        rb, rc = fixed16(b), fixed16(c)
        n = sbits(rb, rc)
        w.ub(1, 1)
        w.ub(n, 5)
        w.sb(rb, n)   # RotateSkew0 multiplies x into y'
        w.sb(rc, n)   # RotateSkew1 multiplies y into x'
    else:
        w.ub(0, 1)
    tx, ty = int(round(tx)), int(round(ty))
    n = sbits(tx, ty) if (tx or ty) else 0
    w.ub(n, 5)
    w.sb(tx, n)
    w.sb(ty, n)
    w.align()


def matrix_bytes(m):
    w = BitWriter()
    write_matrix(w, m)
    return w.bytes()


def write_cxform(w, cx, alpha=True):
    """cx = (mult r g b a as floats, add r g b a as ints -255..255)."""
    mult, add = cx
    mult = [int(round(v * 256)) for v in mult]
    has_mult = any(v != 256 for v in mult)
    has_add = any(v != 0 for v in add)
    values = (mult if has_mult else []) + (list(add) if has_add else [])
    if not alpha:
        values = (mult[:3] if has_mult else []) + (list(add[:3]) if has_add else [])
    n = sbits(*values) if values else 1
    w.ub(1 if has_add else 0, 1)
    w.ub(1 if has_mult else 0, 1)
    w.ub(n, 4)
    channels = 4 if alpha else 3
    if has_mult:
        for v in mult[:channels]:
            w.sb(v, n)
    if has_add:
        for v in add[:channels]:
            w.sb(v, n)
    w.align()


def cxform_bytes(cx, alpha=True):
    w = BitWriter()
    write_cxform(w, cx, alpha)
    return w.bytes()


def string(s):
    return s.encode('utf-8') + b'\0'


def tag(code, body):
    body = bytes(body)
    # Lengths of 63 and over, and the bitmap tags, take the long form.
    if len(body) >= 0x3F or code in (6, 20, 21, 35, 36, 200):
        return struct.pack('<Hi', (code << 6) | 0x3F, len(body)) + body
    return struct.pack('<H', (code << 6) | len(body)) + body


def file_bytes(version, body, compress=False):
    """The movie file of a body (the frame rectangle onward): signature, version
    and whole length, then the body, deflated in a compressed ("CWS") file."""
    body = bytes(body)
    header = struct.pack('<BI', version, 8 + len(body))
    if compress:
        return b'CWS' + header + zlib.compress(body)
    return b'FWS' + header + body


def one_frame_movie(tags, compress=False):
    """A movie file (version 8) of one frame of 550 x 400 pixels at 12 frames a
    second holding the given tags, then the frame's end and the movie's."""
    header = rect_bytes(0, 11000, 0, 8000) + struct.pack('<HH', 12 << 8, 1)
    return file_bytes(8, header + b''.join(tags) + tag(1, b'') + tag(0, b''), compress)


def rgba_bytes(c, alpha=True):
    return bytes(c[:4] if alpha else c[:3])


def identity_matrix():
    return (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)


def multiply(m, n):
    """m after n: first n, then m."""
    a1, b1, c1, d1, tx1, ty1 = m
    a2, b2, c2, d2, tx2, ty2 = n
    return (a1 * a2 + c1 * b2, b1 * a2 + d1 * b2,
            a1 * c2 + c1 * d2, b1 * c2 + d1 * d2,
            a1 * tx2 + c1 * ty2 + tx1, b1 * tx2 + d1 * ty2 + ty1)


def rotation_scale(deg, sx, sy):
    r = math.radians(deg)
    return (math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy)
