"""The geometry the model tools share: a mesh of flat faces turned to face out,
the solids built of them, and the OBJ file they are written as.

A Mesh's texture coordinates are its maker's: a subclass gives uv(material,
point, normal). OBJ axes: Y up, nose towards -Z, +X right."""
import math

from .vec import cross, dot, norm, normal, sub


def centroid(points):
    return tuple(sum(p[i] for p in points) / len(points) for i in range(3))


def ring(z, r, sides, x0=0.0, y0=0.0, squash=1.0, phase=0.5):
    """The corners of a section round an axis along Z through (x0, y0): radius
    r, its height squashed. Four sides with phase 0 make a diamond."""
    return [(x0 + r * math.cos(2 * math.pi * (k + phase) / sides),
             y0 + r * squash * math.sin(2 * math.pi * (k + phase) / sides), z) for k in range(sides)]


def convex_hull(points):
    """The convex hull of 2D points, anticlockwise, without collinear corners."""
    points = sorted(set(points))

    def half(pts):
        out = []
        for p in pts:
            while len(out) >= 2 and ((out[-1][0] - out[-2][0]) * (p[1] - out[-2][1])
                                     - (out[-1][1] - out[-2][1]) * (p[0] - out[-2][0])) <= 1e-9:
                out.pop()
            out.append(p)
        return out[:-1]
    return half(points) + half(points[::-1])


class Mesh:
    """Faces with their material: (material, [(v, vt, vn)...]), indices from 1."""

    def __init__(self):
        self.v, self.vt, self.vn, self.faces = [], [], [], []

    def uv(self, material, p, n):
        raise NotImplementedError

    def add_vertex(self, p):
        self.v.append(p)
        return len(self.v)

    def face(self, material, points, away_from=None, towards=None):
        """A flat polygon; its winding is turned so that its normal points away
        from (or towards) the given point."""
        # Corners that meet (a bow's stem, a cone's tip) drop out.
        points = [p for i, p in enumerate(points) if p != points[i - 1]]
        n = normal(points)
        ref = away_from if away_from is not None else towards
        if ref is not None:
            d = sub(centroid(points), ref)
            if dot(n, d) * (1 if away_from is not None else -1) < 0:
                points = points[::-1]
                n = tuple(-x for x in n)
        self.vn.append(n)
        ni = len(self.vn)
        corners = []
        for p in points:
            self.vt.append(self.uv(material, p, n))
            corners.append((self.add_vertex(p), len(self.vt), ni))
        self.faces.append((material, corners))

    def triangles(self):
        return sum(len(c) - 2 for _, c in self.faces)


def write_obj(path, writer, mtl, parts):
    """Meshes [(mesh, name)] as the objects of one OBJ file."""
    with open(path, 'w') as f:
        f.write(f'# Written by {writer}\nmtllib {mtl}\n')
        base_v = base_vt = base_vn = 0
        for mesh, name in parts:
            f.write(f'o {name}\n')
            f.writelines('v %.4f %.4f %.4f\n' % p for p in mesh.v)
            f.writelines('vt %.4f %.4f\n' % t for t in mesh.vt)
            f.writelines('vn %.4f %.4f %.4f\n' % n for n in mesh.vn)
            current = None
            for material, corners in mesh.faces:
                if material != current:
                    f.write(f'usemtl {material}\n')
                    current = material
                f.write('f ' + ' '.join('%d/%d/%d' % (a + base_v, b + base_vt, c + base_vn) for a, b, c in corners)
                        + '\n')
            base_v += len(mesh.v)
            base_vt += len(mesh.vt)
            base_vn += len(mesh.vn)


# -- solids: each closed, its faces turned away from its inside ------------------

def box(m, mat, c, size, top=None):
    """An axis-aligned box around centre c (its top face of material top)."""
    x, y, z = (s / 2 for s in size)
    p = [(c[0] + sx * x, c[1] + sy * y, c[2] + sz * z) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    for quad, is_top in (((0, 1, 3, 2), False), ((4, 5, 7, 6), False), ((0, 1, 5, 4), False),
                         ((2, 3, 7, 6), True), ((0, 2, 6, 4), False), ((1, 3, 7, 5), False)):
        m.face(top if is_top and top else mat, [p[i] for i in quad], away_from=c)


def tube(m, mat, a, b, r, sides=10, r2=None, caps=True):
    """A closed cylinder (or cone frustum to r2) from point a to point b."""
    r2 = r if r2 is None else r2
    d = sub(b, a)
    w = norm(d)
    helper = (0, 1, 0) if abs(w[1]) < 0.9 else (1, 0, 0)
    u = norm(cross(helper, w))
    v = cross(w, u)

    def round_(p, rad):
        return [tuple(p[i] + rad * (math.cos(2 * math.pi * k / sides) * u[i] + math.sin(2 * math.pi * k / sides) * v[i])
                      for i in range(3)) for k in range(sides)]
    ra, rb = round_(a, r), round_(b, r2)
    for k in range(sides):
        k2 = (k + 1) % sides
        side_mid = tuple((a[i] + b[i]) / 2 for i in range(3))
        if r2 > 0:
            m.face(mat, [ra[k], ra[k2], rb[k2], rb[k]], away_from=side_mid)
        else:
            m.face(mat, [ra[k], ra[k2], b], away_from=side_mid)
    if caps:
        m.face(mat, ra, away_from=b)
        if r2 > 0:
            m.face(mat, rb, away_from=a)


def prism(m, mat, outline, y0, y1, top=None):
    """A vertical prism from a convex outline of (x, z) points."""
    c = (sum(p[0] for p in outline) / len(outline), (y0 + y1) / 2, sum(p[1] for p in outline) / len(outline))
    bottom = [(x, y0, z) for x, z in outline]
    upper = [(x, y1, z) for x, z in outline]
    m.face(top or mat, upper, away_from=c)
    m.face(mat, bottom, away_from=c)
    for k in range(len(outline)):
        k2 = (k + 1) % len(outline)
        m.face(mat, [bottom[k], bottom[k2], upper[k2], upper[k]], away_from=c)


def extrude(m, mat, outline, z0, z1, end=None):
    """A prism along Z from a convex outline of (x, y) points (a section)."""
    c = (sum(p[0] for p in outline) / len(outline), sum(p[1] for p in outline) / len(outline), (z0 + z1) / 2)
    a = [(x, y, z0) for x, y in outline]
    b = [(x, y, z1) for x, y in outline]
    m.face(end or mat, a, away_from=c)
    m.face(end or mat, b, away_from=c)
    for k in range(len(outline)):
        k2 = (k + 1) % len(outline)
        m.face(mat, [a[k], a[k2], b[k2], b[k]], away_from=c)


def plate(m, mat, outline, thickness, axis):
    """A thin convex prism from a planar outline (points in 3D) thickened along
    the unit axis."""
    h = thickness / 2
    upper = [tuple(p[i] + axis[i] * h for i in range(3)) for p in outline]
    lower = [tuple(p[i] - axis[i] * h for i in range(3)) for p in outline]
    c = centroid(outline)
    m.face(mat, upper, away_from=c)
    m.face(mat, lower, away_from=c)
    for k in range(len(outline)):
        k2 = (k + 1) % len(outline)
        m.face(mat, [upper[k], upper[k2], lower[k2], lower[k]], away_from=c)


def loft(m, mat, rings, sides=8, squash=1.0, x0=0.0, y0=0.0):
    """A body of revolution along Z: rings are (z, radius); radius 0 closes a
    point; squash flattens the section's height."""
    for (z1, r1), (z2, r2) in zip(rings, rings[1:]):
        a, b = ring(z1, r1, sides, x0, y0, squash), ring(z2, r2, sides, x0, y0, squash)
        axis = (x0, y0, (z1 + z2) / 2)
        for k in range(sides):
            k2 = (k + 1) % sides
            if r1 == 0:
                m.face(mat, [a[k], b[k2], b[k]], away_from=axis)
            elif r2 == 0:
                m.face(mat, [a[k], a[k2], b[k]], away_from=axis)
            else:
                m.face(mat, [a[k], a[k2], b[k2], b[k]], away_from=axis)
    for z, r in (rings[0], rings[-1]):
        if r > 0:
            m.face(mat, ring(z, r, sides, x0, y0, squash), away_from=(x0, y0, z - 1 if z == rings[0][0] else z + 1))
