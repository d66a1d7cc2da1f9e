#!/usr/bin/python3
"""Random triangles and segments with their nearest hits, computed apart from
the engine (Moller-Trumbore in double precision).

segment_reference.py prints:
  "triangles N" then N lines of nine coordinates,
  "segments M" then M lines "sx sy sz ex ey ez RESULT" where RESULT is
  "miss", "hit INDEX px py pz" (INDEX of the nearest triangle hit), or "skip"
  when a hit lies too near an edge, an end of the segment, or another hit for
  single precision to decide it the same way.
All coordinates are single-precision values, printed exactly.
"""
import random
import struct

random.seed(20261213)


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def point(scale):
    return tuple(f32(random.uniform(-scale, scale)) for _ in range(3))


triangles = []
while len(triangles) < 60:
    centre = point(8.0)
    tri = [tuple(f32(c + random.uniform(-3.0, 3.0)) for c in centre) for _ in range(3)]
    n = cross(sub(tri[1], tri[0]), sub(tri[2], tri[0]))
    if dot(n, n) > 0.5:
        triangles.append(tri)

MARGIN = 1e-3


def intersect(start, end, tri):
    """(t along the segment, smallest barycentric) or None; t in [0, 1]."""
    d = sub(end, start)
    e1 = sub(tri[1], tri[0])
    e2 = sub(tri[2], tri[0])
    p = cross(d, e2)
    det = dot(e1, p)
    n = cross(e1, e2)
    cosine = abs(dot(n, d)) / (dot(n, n) ** 0.5 * dot(d, d) ** 0.5)
    if cosine < 1e-9:
        return ('near', 0.0, 0.0)
    s = sub(start, tri[0])
    u = dot(s, p) / det
    q = cross(s, e1)
    v = dot(d, q) / det
    t = dot(e2, q) / det
    return ('grazing' if cosine < 1e-2 else 'ok', t, min(u, v, 1.0 - u - v))


print('triangles %d' % len(triangles))
for tri in triangles:
    print(' '.join(repr(c) for corner in tri for c in corner))

segments = 400
print('segments %d' % segments)
for _ in range(segments):
    start = point(12.0)
    end = point(12.0)
    hits = []
    doubtful = False
    for index, tri in enumerate(triangles):
        kind, t, bary = intersect(start, end, tri)
        if kind == 'near':
            continue
        inside = bary > 0.0 and 0.0 < t < 1.0
        if kind == 'grazing' and -MARGIN < bary and -MARGIN < t < 1.0 + MARGIN:
            doubtful = True
        if abs(bary) < MARGIN or abs(t) < MARGIN or abs(t - 1.0) < MARGIN:
            if inside or (-MARGIN < bary and -MARGIN < t < 1.0 + MARGIN):
                doubtful = True
        if inside:
            hits.append((t, index))
    hits.sort()
    if len(hits) > 1 and hits[1][0] - hits[0][0] < MARGIN:
        doubtful = True
    fields = ' '.join(repr(c) for c in start + end)
    if doubtful:
        print(fields + ' skip')
    elif not hits:
        print(fields + ' miss')
    else:
        t, index = hits[0]
        p = tuple(start[k] + (end[k] - start[k]) * t for k in range(3))
        print(fields + ' hit %d %r %r %r' % (index, p[0], p[1], p[2]))
