"""Writes the player's aircraft and the hangar as Wavefront OBJ files with their
MTL and bdae_writer descriptions. Each aircraft is lofted from its type's
measures (aircraft_types.py): the fuselage from sections along its length (the
nose shaped to the type, a spine behind the cockpit, a tapering tail, the type's
own widening and chines), a canopy bubble of framed glass, intakes (round, chin,
half-round or caret, their lips raked) and engine nacelles, round or flat
nozzles, and wings, canards, tailplanes, fins and ventral fins with an aerofoil
section through their planforms, and what some types carry (wing-tip missiles
or pods, a probe); every part a closed shell turned outwards, its texture
coordinates in the parts of the type's paint (paint_aircraft.py) that show its
panels.

    python3 -m content.models.make_aircraft OUT_DIR

For each aircraft NAME of the table: NAME.obj, NAME.mtl, NAME_hangar.txt (the
menu's model) and NAME_mid.txt (the flown model: the same geometry with the
dummies the game reads: afterburners at the nozzles, wing tips, missile points
under the wings, damage points, control surfaces), NAME_condensation.obj and
.txt (the vapour of a hard pull, with the material vapour.mtl). Also Hangar.obj,
Hangar.mtl and Hangar.txt.
OBJ axes: Y up, nose towards -Z, +X right; metres. Faces are turned outwards
(the hangar's inwards: it is seen from inside)."""
import bisect
import math
import os
import sys

# Model scale: metres to game units (a 15 m fighter is about 70 units long).
SCALE = 4.5

from .. import command_help  # noqa: E402
from .aircraft_types import AIRCRAFT  # noqa: E402
from . import geometry  # noqa: E402
from .geometry import plate  # noqa: E402
from .vec import area_normal, cross, dist, dot, lerp, norm, normal  # noqa: E402


class Mesh(geometry.Mesh):
    """Texture coordinates from above, over uv_span metres."""

    def __init__(self):
        super().__init__()
        self.uv_span = (20.0, 24.0)

    def uv(self, material, p, n):
        return (p[0] / self.uv_span[0] + 0.5, p[2] / self.uv_span[1] + 0.5)

    def write(self, path, mtl, name):
        geometry.write_obj(path, 'make_aircraft.py', mtl, [(self, name)])


# The texture of each type is one picture in three parts (u, v of the OBJ, v up):
# the top view of the wings and tailplanes (left half, the nose at the top), the
# fuselage unrolled (right half below 0.75: u round the section from the right
# side over the top, v from the nose down to the tail) and above it the fins
# (side view) and the canopy's glass. paint_aircraft.py draws into the same parts.
PLAN_U = (0.0, 0.5)
BODY_U, BODY_V = (0.5, 1.0), (0.0, 0.75)
FIN_U, FIN_V = (0.5, 0.875), (0.77, 1.0)
GLASS_U, GLASS_V = (0.885, 1.0), (0.77, 1.0)


def obj_point(craft, x, y, z):
    """This table's axes (x back from the nose, y right, z up) to the OBJ's."""
    return (y, z, x - craft['length'] / 2)


def plan_uv(craft, p):
    """The top view's texture coordinates of an OBJ point."""
    half = max(craft['span'], craft['length'] * 0.5) / 2
    u = PLAN_U[0] + (PLAN_U[1] - PLAN_U[0]) * (0.5 + p[0] / half / 2)
    v = 1.0 - (p[2] / craft['length'] + 0.5)
    # Tailplanes may reach past the fuselage's end: the paint's last row.
    return (u, min(1.0, max(0.0, v)))


class Part:
    """One closed shell: rings of points lofted into a surface (its normals smooth
    along and round it unless faceted), the open ends closed by flat caps.
    Faces are turned so that the shell's volume is positive (normals outward)."""

    def __init__(self, faceted=False):
        self.faceted = faceted
        self.faces = []  # (material, [(key, point, uv)...], smooth group or None)

    def loft(self, material, rings, uv, caps=('body', 'body'), creases=()):
        """rings: lists of points, all of one length, round a closed section; uv(i,
        k) the texture coordinates of ring i's point k (k up to the length, for the
        seam). A cap is a material or None (a ring shrunk to a point needs none).
        The smooth normals break along the points k in creases (a chine's edge)."""
        n = len(rings[0])
        group = None if self.faceted else id(rings)

        def key(i, k, face):
            if not creases:
                return ('g', id(rings), i, k % n)
            # The faces between two creases share their corners' normals.
            return ('g', id(rings), i, k % n, bisect.bisect_right(creases, face) % len(creases))
        for i in range(len(rings) - 1):
            for k in range(n):
                corners = [(key(i, k, k), rings[i][k % n], uv(i, k)),
                           (key(i + 1, k, k), rings[i + 1][k % n], uv(i + 1, k)),
                           (key(i + 1, k + 1, k), rings[i + 1][(k + 1) % n], uv(i + 1, k + 1)),
                           (key(i, k + 1, k), rings[i][(k + 1) % n], uv(i, k + 1))]
                self.add(material, corners, group)
        # The caps run round their rings against the loft's neighbouring edges.
        for ring, i, cap, order in ((rings[0], 0, caps[0], 1), (rings[-1], len(rings) - 1, caps[1], -1)):
            if cap and max(dist(ring[0], p) for p in ring) > 1e-6:
                self.add(cap, [(('c', id(rings), i, k), p, uv(i, k)) for k, p in enumerate(ring)][::order], None)

    def add(self, material, corners, group):
        # A ring shrunk to a point leaves repeated corners: drop them.
        kept = []
        for c in corners:
            if not kept or dist(kept[-1][1], c[1]) > 1e-7:
                kept.append(c)
        if len(kept) > 1 and dist(kept[0][1], kept[-1][1]) <= 1e-7:
            kept.pop()
        if len(kept) >= 3:
            self.faces.append((material, kept, group))

    def volume(self):
        total = 0.0
        for _, corners, _ in self.faces:
            p0 = corners[0][1]
            for a, b in zip(corners[1:], corners[2:]):
                total += dot(p0, cross(a[1], b[1]))
        return total / 6

    def emit(self, mesh):
        if self.volume() < 0:
            self.faces = [(m, c[::-1], g) for m, c, g in self.faces]
        # Smooth normals: the area-weighted face normals summed at each ring point.
        sums = {}
        for _, corners, group in self.faces:
            if group is None:
                continue
            n = area_normal([c[1] for c in corners])
            for key, _, _ in corners:
                s = sums.setdefault(key, [0.0, 0.0, 0.0])
                for j in range(3):
                    s[j] += n[j]
        vertex = {}
        for material, corners, group in self.faces:
            flat = None
            out = []
            for key, p, uv in corners:
                if key not in vertex:
                    vertex[key] = mesh.add_vertex(p)
                if group is None:
                    if flat is None:
                        mesh.vn.append(normal([c[1] for c in corners]))
                        flat = len(mesh.vn)
                    ni = flat
                else:
                    mesh.vn.append(norm(sums[key]))
                    ni = len(mesh.vn)
                mesh.vt.append(uv)
                out.append((vertex[key], len(mesh.vt), ni))
            mesh.faces.append((material, out))


def section(w, top, bottom, sides, box, yc=0.0, chine=0.0):
    """A closed section round the axis (OBJ x, y offsets): a superellipse whose
    squareness grows with box, its upper and lower halves of their own depth.
    A chine pushes the sides out to an edge (a body blended into its wings).
    Point 0 is on the right side; the points go over the top."""
    ring = []
    for k in range(sides):
        a = 2 * math.pi * k / sides
        c, s = math.cos(a), math.sin(a)
        x = w * math.copysign(abs(c) ** (2 / box), c)
        if chine:
            x += math.copysign(chine * abs(c) ** 12, c)
        y = math.copysign(abs(s) ** (2 / box), s) * (top if s > 0 else bottom)
        ring.append((x, y + yc))
    return ring


def faceted_section(w, top, bottom):
    """The flat-sided section of the faceted bodies: a ridge on top, chines at the
    sides, a flat belly."""
    return [(w, 0.0), (w * 0.55, top * 0.55), (0.0, top), (-w * 0.55, top * 0.55), (-w, 0.0),
            (-w * 0.8, -bottom * 0.6), (-w * 0.4, -bottom), (w * 0.4, -bottom), (w * 0.8, -bottom * 0.6)]


BODY_STATIONS = [0.0, 0.012, 0.03, 0.055, 0.09, 0.13, 0.18, 0.24, 0.31, 0.39, 0.47, 0.55, 0.63, 0.71, 0.78,
                 0.85, 0.91, 0.96, 1.0]


def nose_shape(kind, u):
    """The nose's fraction of the full section, u from the tip (0) back."""
    if kind == 'radome':
        return (1 - (1 - u) ** 2) ** 0.8
    if kind == 'cone':
        return 0.72 + 0.28 * (1 - (1 - u) ** 2)
    if kind == 'faceted':
        return u
    return 1 - (1 - u) ** 2.2


# The table's sections are the structure's; the skin, the fairings and the
# spine behind the cockpit fill them out.
BODY_FULLNESS = 1.15
SPINE = 0.18


def body_profile(craft, t):
    """(half width, top, bottom, centre height) of the fuselage at t of its length."""
    b = craft['body']
    kind, nose = b['nose']
    w, top, bottom = b['w'] * BODY_FULLNESS, b['top'] * BODY_FULLNESS, b['bottom'] * BODY_FULLNESS
    # The spine rises behind the cockpit and settles towards the tail.
    if 0.2 < t < b['tail_at']:
        top *= 1 + SPINE * math.sin(math.pi * (t - 0.2) / (b['tail_at'] - 0.2))
    yc = 0.0
    if t < nose:
        u = t / nose
        s = nose_shape(kind, u)
        w, top, bottom = w * s, top * s, bottom * s
        yc = -b.get('droop', 0.0) * (1 - u) ** 2
    elif t > b['tail_at']:
        u = (t - b['tail_at']) / (1 - b['tail_at'])
        u = u * u * (3 - 2 * u)
        tw, tt, tb = b['tail']
        w, top, bottom = lerp(w, tw, u), lerp(top, tt, u), lerp(bottom, tb, u)
    if 'profile' in b:
        fw, ft, fb = body_shaping(craft, t)[:3]
        w, top, bottom = w * fw, top * ft, bottom * fb
    return w, top, bottom, yc


def body_shaping(craft, t):
    """The type's own shaping of its fuselage at t (body['profile']): factors
    on the half width, top and bottom, and the chine's width, eased from one
    station to the next."""
    profile = craft['body'].get('profile')
    if not profile:
        return (1.0, 1.0, 1.0, 0.0)
    if t <= profile[0][0]:
        return profile[0][1:]
    for a, b in zip(profile, profile[1:]):
        if t <= b[0]:
            u = (t - a[0]) / (b[0] - a[0])
            u = u * u * (3 - 2 * u)
            return tuple(lerp(x, y, u) for x, y in zip(a[1:], b[1:]))
    return profile[-1][1:]


def body_top(craft, x):
    """Height of the fuselage's top at x metres from the nose."""
    w, top, bottom, yc = body_profile(craft, min(1.0, max(0.0, x / craft['length'])))
    return top + yc


def build_body(craft, m):
    b = craft['body']
    length = craft['length']
    faceted = b.get('faceted', False)
    sides = 9 if faceted else 16
    part = Part(faceted)
    rings = []
    for t in BODY_STATIONS:
        w, top, bottom, yc = body_profile(craft, t)
        chine = body_shaping(craft, t)[3]
        sec = faceted_section(w, top, bottom) if faceted else section(w, top, bottom, sides, b.get('box', 2.3), yc,
                                                                       chine)
        rings.append([obj_point(craft, t * length, x, y) for x, y in sec])

    def uv(i, k):
        return (lerp(*BODY_U, k / sides), lerp(BODY_V[1], BODY_V[0], BODY_STATIONS[i]))
    cone = b['nose'][0] == 'cone'
    # A chined body's sides are edges.
    creases = (0, sides // 2) if b.get('crease') else ()
    part.loft('body', rings, uv, caps=('intake' if cone else 'body', 'body'), creases=creases)
    part.emit(m)
    if cone:
        # The shock cone in the open nose.
        w = body_profile(craft, 0.0)[0]
        cone_part = Part()
        cone_rings = [[obj_point(craft, x, *p) for p in section(r, r, r, 10, 2)]
                      for x, r in ((-0.9, 0.0), (-0.45, w * 0.4), (0.0, w * 0.62), (0.4, w * 0.62))]
        cone_part.loft('nozzle', cone_rings, lambda i, k: (0.95, 0.8), caps=('nozzle', 'nozzle'))
        cone_part.emit(m)


def build_canopy(craft, m):
    x0, length, height, half, arches = craft['canopy'][:5]
    stations = [0.0, 0.08, 0.2, 0.36, 0.55, 0.75, 0.9, 1.0]
    faceted = craft['body'].get('faceted', False)
    sides = 9 if faceted else 12
    part = Part(faceted)
    rings = []
    for t in stations:
        x = x0 + t * length
        # Steep windscreen, long fairing behind.
        s = math.sin(math.pi * min(1.0, t / 0.4) / 2) if t < 0.4 else math.cos(math.pi * (t - 0.4) / 0.6 / 2) ** 0.7
        s = max(s, 0.0)
        base = body_top(craft, x) - height * 0.45
        sec = faceted_section(half * s, height * s * 1.45, height * 0.45 * s) if faceted else \
            section(half * max(s, 0.0), height * 1.45 * s, height * 0.45 * s, sides, 2.2)
        rings.append([obj_point(craft, x, px, py + base) for px, py in sec])
    rings[0] = [rings[0][0]] * sides
    rings[-1] = [rings[-1][0]] * sides

    def uv(i, k):
        return (lerp(*GLASS_U, k / sides), lerp(GLASS_V[1], GLASS_V[0], stations[i]))
    part.loft('canopy', rings, uv, caps=(None, None))
    part.emit(m)


def duct_section(d, s, sides):
    """An intake's section at size s, outboard x and up y from its centre: a
    superellipse, narrower at the top by taper, its outer wall leaning inboard
    by lean (metres a metre up): the caret's parallelogram."""
    w, h = d['w'] * s, d['h'] * s
    ring = section(w, h, h, sides, d.get('box', 3))
    taper, lean = d.get('taper', 0.0), d.get('lean', 0.0)
    if taper or lean:
        ring = [(x * (1 - taper * (y / h + 1) / 2) - lean * y, y) for x, y in ring]
    return ring


def build_duct(craft, m, d, nacelle):
    """Intakes beside or under the fuselage (their front open, their back sunk
    into it) and engine nacelles (running to a nozzle of their own). An
    intake's mouth may be raked (rake: metres back a metre outboard and a metre
    up) and ringed by a lip; fair gives its end's size and how far it has slid
    towards the axis there (the trunk fairing into the body)."""
    asymmetric = d.get('taper', 0.0) or d.get('lean', 0.0)
    rake = d.get('rake', (0.0, 0.0))
    for side in ((1, -1) if d['y'] > 0 else (1,)):
        part = Part()
        y, z, w, h = d['y'] * side, d['z'], d['w'], d['h']
        if nacelle:
            stations = [(0.0, 1.0), (0.1, 1.04), (0.7, 1.0), (0.92, 0.9), (1.0, 0.8)]
        else:
            size, slide = d.get('fair', (0.55, 0.55))
            stations = [(0.0, 1.0), (0.12, 1.03), (0.6, 0.95), (1.0, size)]
            if 'lip' in d:
                # The mouth's dark opening inside a lip facing forward.
                stations = [(0.0, d['lip']), (0.004, 1.0)] + stations[1:]
        sides = 12
        rings = []
        for t, s in stations:
            # Non-nacelle ducts slide inwards towards the axis as they end.
            yy = y if nacelle else lerp(y, y * slide, max(0.0, (t - 0.5) * 2))
            zz = z if nacelle else lerp(z, z * slide, max(0.0, (t - 0.5) * 2))
            ring = duct_section(d, s, sides) if asymmetric else section(w * s, h * s, h * s, sides, d.get('box', 3))
            # The lip's rings are raked; the trunk behind them is not.
            back, up = rake if t < 0.1 else (0.0, 0.0)
            rings.append([obj_point(craft, d['x'] + t * d['len'] + back * px + up * py,
                                    yy + (px * side if asymmetric else px), zz + py) for px, py in ring])

        def uv(i, k, yy=y):
            t = stations[i][0]
            return (lerp(*BODY_U, 0.25 * (1 - yy / abs(yy)) if yy else 0.0) + (k / sides) * 0.02,
                    lerp(BODY_V[1], BODY_V[0], (d['x'] + t * d['len']) / craft['length']))
        part.loft('body', rings, uv, caps=('intake', 'intake' if nacelle else 'body'))
        part.emit(m)
        if nacelle:
            build_nozzle(craft, m, d['x'] + d['len'], y, z, d['r'])


def build_nozzle(craft, m, x, y, z, r):
    """A round exhaust; or, with flat_nozzles (width and height over the
    radius), a flat one whose upper and lower flaps close to a wedge."""
    part = Part()
    if 'flat_nozzles' in craft:
        fw, fh = craft['flat_nozzles']
        sections = [(dx, section(r * fw * sw, r * fh * sh, r * fh * sh, 12, 6))
                    for dx, sw, sh in ((-0.7, 1.02, 1.02), (0.05, 1.0, 1.0), (0.5, 0.97, 0.55))]
        rings = [[obj_point(craft, x + dx, y + px, z + py) for px, py in sec] for dx, sec in sections]
    else:
        rings = [[obj_point(craft, x + dx, y + px, z + py) for px, py in section(rr, rr, rr, 12, 2)]
                 for dx, rr in ((-0.7, r * 1.02), (0.05, r), (0.5, r * 0.9))]
    part.loft('nozzle', rings, lambda i, k: (0.95, 0.8), caps=('nozzle', 'intake'))
    part.emit(m)


def build_round(craft, m, material, x, y, z, stations, sides=8, uv=(0.95, 0.8)):
    """A small body of revolution along the fuselage (a missile, a pod, a
    probe): stations (x from its front, radius); one texel of the paint."""
    part = Part()
    rings = [[obj_point(craft, x + dx, y + px, z + py) for px, py in section(r, r, r, sides, 2)] for dx, r in stations]
    part.loft(material, rings, lambda i, k: uv, caps=(material, material))
    part.emit(m)


def build_tip_stores(craft, m):
    """What the wing tips carry: missiles on their rails or pods, inside the
    span (their outer side at the tip)."""
    kind, x, length, r = craft['tip_stores']
    tip = craft['wing']['plan'][-1]
    z = tip[3] if len(tip) > 3 else craft['wing']['z']
    for side in (1, -1):
        # A missile's fins reach a little past its body: they end at the tip.
        y = (tip[0] - r * (1.25 if kind == 'missile' else 1.0)) * side
        if kind == 'missile':
            build_round(craft, m, 'missile', x, y, z, [(0.0, 0.0), (0.25, r * 0.75), (0.6, r), (length, r)])
            build_round(craft, m, 'nozzle', x + 0.5, y, z + r * 0.6, [(0.0, r * 0.35), (length - 0.3, r * 0.35)], 4)
            for ang in (45, 135, 225, 315):
                fin = dict(plan=[(r * 0.8, x + length - 0.4, 0.35), (r * 1.6, x + length - 0.3, 0.22)], y=y, z=z,
                           cant=ang, tc=0.08)
                build_surface(craft, m, fin, mirror=False, kind='fin', material='missile')
        else:
            build_round(craft, m, 'body', x, y, z, [(0.0, 0.0), (0.3, r * 0.8), (0.7, r), (length - 0.4, r),
                                                    (length, r * 0.4)], uv=(lerp(*BODY_U, 0.75), 0.3))


# Chord fractions of an aerofoil section and its half thickness there (of the
# thickest): a round leading edge, the thickest a third back, a sharp trailing edge.
AEROFOIL = [(0.0, 0.0), (0.06, 0.62), (0.3, 1.0), (0.65, 0.7), (1.0, 0.0)]


def aerofoil_ring(tc, chord):
    """(along, across) points round a section: the leading edge, the upper surface,
    the trailing edge, the lower surface."""
    half = min(tc * chord / 2, 0.28)
    upper = [(f * chord, t * half) for f, t in AEROFOIL]
    lower = [(f * chord, -t * half) for f, t in AEROFOIL[1:-1]][::-1]
    return upper + lower


def build_surface(craft, m, s, mirror=True, kind='plan', material=None):
    """A wing, canard or tailplane (kind plan) or fin (kind fin) lofted through
    its plan's sections, on both sides when mirror. A fin canted past 90
    degrees hangs below (a ventral fin)."""
    plan = s['plan']
    faceted = s.get('faceted', False)
    tc = s.get('tc', 0.05)
    sides_of = (1, -1) if mirror else (1,)
    for side in sides_of:
        part = Part(faceted)
        rings = []
        for entry in plan:
            span_at, le, chord = entry[:3]
            ring = aerofoil_ring(tc, chord)
            if kind == 'plan':
                dz = entry[3] - s['z'] if len(entry) > 3 else (span_at - plan[0][0]) * math.tan(
                    math.radians(s.get('dihedral', 0)))
                rings.append([obj_point(craft, le + a, side * span_at, s['z'] + dz + c) for a, c in ring])
            else:
                cant = math.radians(s.get('cant', 0)) * side
                base_y = s['y'] * side
                # Up the fin and across it, tilted outwards by the cant.
                up = (math.sin(cant), math.cos(cant))
                across = (math.cos(cant), -math.sin(cant))
                rings.append([obj_point(craft, le + a, base_y + up[0] * span_at + across[0] * c,
                                        s['z'] + up[1] * span_at + across[1] * c) for a, c in ring])
        n = len(rings[0])
        if kind == 'plan':
            def uv(i, k, rings=rings):
                return plan_uv(craft, rings[i][k % n])
        else:
            xs = [e[1] for e in plan] + [e[1] + e[2] for e in plan]
            x_min, x_max = min(xs), max(xs)
            heights = [e[0] for e in plan]
            h_min, h_max = min(heights), max(heights)

            def uv(i, k, side=side):
                a = ring_along[k % n]
                upper = 0 < k % n < len(AEROFOIL) - 1
                x = plan[i][1] + a * plan[i][2]
                f = (x - x_min) / (x_max - x_min)
                # Each face reads the code the right way round from its side.
                if (side > 0) == upper:
                    f = 1 - f
                return (lerp(*FIN_U, f), lerp(*FIN_V, (plan[i][0] - h_min) / ((h_max - h_min) or 1)))
            ring_along = [a / 1.0 for a, _ in aerofoil_ring(tc, 1.0)]
        material = material or ('wing' if kind == 'plan' else 'fin')
        part.loft(material, rings, uv, caps=(material,) * 2)
        part.emit(m)


def build(entry):
    name, craft = entry
    m = Mesh()
    build_body(craft, m)
    build_canopy(craft, m)
    for d in craft.get('intakes', []):
        build_duct(craft, m, d, nacelle=False)
    for d in craft.get('nacelles', []):
        build_duct(craft, m, d, nacelle=True)
    if 'nozzles' in craft:
        for x, y, z, r in nozzle_places(craft):
            build_nozzle(craft, m, x, y, z, r)
    build_surface(craft, m, craft['wing'])
    for key in ('canard', 'tail'):
        if key in craft:
            build_surface(craft, m, craft[key])
    fins = craft['fins']
    build_surface(craft, m, fins, mirror=fins['y'] > 0, kind='fin')
    if 'pylons' in craft:
        build_surface(craft, m, craft['pylons'], kind='fin')
    if 'ventrals' in craft:
        build_surface(craft, m, craft['ventrals'], kind='fin')
    if 'tip_stores' in craft:
        build_tip_stores(craft, m)
    for x, length, y, z, r in craft.get('fairings', []):
        build_round(craft, m, 'body', x, y, z, [(0.0, r * 0.3), (0.3, r), (length - 0.3, r), (length, r * 0.5)],
                    uv=(lerp(*BODY_U, 0.25), lerp(BODY_V[1], BODY_V[0], x / craft['length'])))
    if 'probe' in craft:
        x, length, y, z, r = craft['probe']
        build_round(craft, m, 'nozzle', x, y, z, [(0.0, 0.0), (0.05, r * 1.3), (0.3, r * 1.3), (0.35, r),
                                                  (length, r)], 6)
    if 'gun' in craft:
        x, z, length, r = craft['gun']
        part = Part()
        rings = [[obj_point(craft, x + dx, py, z + pz) for py, pz in section(r, r, r, 8, 2)] for dx in (-0.2, length)]
        part.loft('nozzle', rings, lambda i, k: (0.95, 0.8), caps=('intake', 'nozzle'))
        part.emit(m)
    return m


def nozzle_places(craft):
    """(x, y, z, radius) of each engine's exit: the nacelles' or the body's."""
    places = []
    for d in craft.get('nacelles', []):
        for side in (1, -1):
            places.append((d['x'] + d['len'], d['y'] * side, d['z'], d['r']))
    if 'nozzles' in craft:
        count, r, half, z = craft['nozzles'][:4]
        x = craft['nozzles'][4] if len(craft['nozzles']) > 4 else craft['length'] - 0.2
        for side in ((1, -1) if count == 2 else (0,)):
            places.append((x, half * side, z, r))
    return places


def mtl(entry):
    name, craft = entry
    texture = f'aircraft_{name}.png'
    # Missiles on the wing tips: white, as the hangar's light shows it.
    missile = 'newmtl missile\nKd 0.55 0.55 0.53\nKs 0.4 0.4 0.4\nNs 30\n\n' if craft.get(
        'tip_stores', ('',))[0] == 'missile' else ''
    return (f'# {name}: the texture is drawn by paint_aircraft.py\n'
            f'{missile}'
            f'newmtl body\nKa 0.3 0.3 0.3\nKd 1 1 1\nNs 20\nmap_Kd {texture}\n\n'
            f'newmtl wing\nKa 0.3 0.3 0.3\nKd 1 1 1\nNs 20\nmap_Kd {texture}\n\n'
            f'newmtl fin\nKa 0.3 0.3 0.3\nKd 1 1 1\nNs 20\nmap_Kd {texture}\n\n'
            f'newmtl canopy\nKa 0.3 0.3 0.3\nKd 1 1 1\nKs 0.9 0.9 0.9\nNs 80\nmap_Kd {texture}\n\n'
            'newmtl nozzle\nKd 0.3 0.29 0.28\nKs 0.6 0.6 0.6\nNs 40\n\n'
            'newmtl intake\nKd 0.05 0.05 0.06\nNs 5\n')


def engine_axes(x, y, z):
    """OBJ (Y up, -Z forward, +X right) to the game's axes, scaled."""
    return (-x * SCALE, z * SCALE, y * SCALE)


def dummy_points(entry):
    """The flown model's dummies (OBJ axes, metres) from the type's measures;
    a type reshaped since its flights were tuned keeps the measures they were
    tuned on under 'flown' (its wing, fins, nozzles...), so they stay put."""
    name, craft = entry
    craft = dict(craft, **craft.get('flown', {}))
    places = nozzle_places(craft)
    exits = [obj_point(craft, x + 0.5, y, z) for x, y, z, _ in places]
    exits.sort(key=lambda p: -p[0])
    after1, after2 = exits[0], exits[-1]
    plan = craft['wing']['plan']
    tip = plan[-1]
    tip_z = tip[3] if len(tip) > 3 else craft['wing']['z']
    mid = plan[len(plan) // 2] if len(plan) > 2 else plan[-1]
    fins = craft['fins']
    top = fins['plan'][-1]
    fin_y = fins['y'] + top[0] * math.sin(math.radians(fins.get('cant', 0)))
    length = craft['length']
    # Missiles hang under the wing at two fifths of the half span.
    y_missile = plan[0][0] + 0.4 * (tip[0] - plan[0][0])
    le_missile = lerp(plan[0][1], tip[1], 0.4)
    chord_missile = lerp(plan[0][2], tip[2], 0.4)
    return [
        ('after1', 'AFTER1', after1),
        ('after2', 'AFTER2', after2),
        ('wingtip1', 'WINGTIP1', obj_point(craft, tip[1] + tip[2] / 2, -tip[0], tip_z)),
        ('wingtip2', 'WINGTIP2', obj_point(craft, tip[1] + tip[2] / 2, tip[0], tip_z)),
        ('missile1', 'MISSILE', obj_point(craft, le_missile + chord_missile * 0.3, -y_missile, craft['wing']['z'] - 0.4)),
        ('missile2', 'MISSILE', obj_point(craft, le_missile + chord_missile * 0.3, y_missile, craft['wing']['z'] - 0.4)),
        ('damage1', 'DAMAGE', obj_point(craft, length * 0.5, -craft['body']['w'], 0.2)),
        ('damage2', 'DAMAGE', obj_point(craft, length * 0.5, craft['body']['w'], 0.2)),
        ('aileronL', 'FLAP_LEFT', obj_point(craft, mid[1] + mid[2], -mid[0] * 0.9, tip_z)),
        ('aileronR', 'FLAP_RIGHT', obj_point(craft, mid[1] + mid[2], mid[0] * 0.9, tip_z)),
        ('elevator', 'FLAP_REAR', obj_point(craft, length - 1.0, 0, 0)),
        ('rudder', 'FLAP_TAIL', obj_point(craft, top[1] + top[2], fin_y if fins['y'] > 0 else 0,
                                          fins['z'] + top[0] * math.cos(math.radians(fins.get('cant', 0))))),
        ('dust1', 'AFTERDUST1', obj_point(craft, length + 2.0, 0, 0)),
    ]


def descriptions(entry):
    name = entry[0]
    s = SCALE
    hangar = f'# {name} in the hangar\nnode 1 name body geometry {name} scale {s} {s} {s}\n'
    mid = f'# {name} in flight, with the dummies the game reads\n' + hangar.splitlines()[1] + '\n'
    for k, (node, user, p) in enumerate(dummy_points(entry), 2):
        x, y, z = engine_axes(*p)
        mid += f'node {k} name {node} position {x:.3f} {y:.3f} {z:.3f} user {user}\n'
    return hangar, mid


def wing_measures(entry):
    """The flown model's wing as the vapour needs it (OBJ axes, metres)."""
    craft = entry[1]
    wing = craft['wing']
    plan = wing['plan']
    root, tip = plan[0], plan[-1]
    # The main wing's root: past any leading-edge extension.
    main = plan[-2] if len(plan) > 2 else root
    half_length = craft['length'] / 2

    def height(station):
        # As build_surface lofts it: the station's own height, else the dihedral's.
        if len(station) > 3:
            return station[3]
        return wing['z'] + (station[0] - root[0]) * math.tan(math.radians(wing.get('dihedral', 0)))
    return dict(length=craft['length'], half_span=tip[0], inner=craft['body']['w'], root_span=root[0],
                front_z=root[1] - half_length, front_chord=root[2], root_z=main[1] - half_length,
                root_chord=main[2], tip_z=tip[1] - half_length, tip_chord=tip[2], tip_y=height(tip),
                wing_y=wing['z'], scale=SCALE)


def stream(m, start, length, widths, drift, rise, slices=6):
    """One stream of vapour trailing back (+Z) from start: three ribbons about
    its axis, a sixth of a turn apart, so that it shows its width from every side,
    widening from widths[0] to widths[1] and bending out by drift (X) and up by
    rise (Y) at its end. u runs across each ribbon, v along it from 0 at the start
    to 1 at the end."""
    def centre(t):
        # Bent more towards the end: the vortex drifts as it trails.
        return (start[0] + drift * t * t, start[1] + rise * t * t, start[2] + length * t)
    rows = []
    for i in range(slices + 1):
        t = i / slices
        c = centre(t)
        h = (widths[0] + (widths[1] - widths[0]) * t) / 2
        rows.append((t, c, h))
    for turn in (0.0, math.pi / 3, 2 * math.pi / 3):
        across = (math.cos(turn), math.sin(turn))
        for (t0, c0, h0), (t1, c1, h1) in zip(rows, rows[1:]):
            def side(c, h, s):
                return (c[0] + s * h * across[0], c[1] + s * h * across[1], c[2])
            quad = [side(c0, h0, -1), side(c0, h0, 1), side(c1, h1, 1), side(c1, h1, -1)]
            uvs = [(0.0, t0), (1.0, t0), (1.0, t1), (0.0, t1)]
            m.vn.append(normal(quad))
            corners = []
            for p, t in zip(quad, uvs):
                m.v.append(p)
                m.vt.append(t)
                corners.append((len(m.v), len(m.vt), len(m.vn)))
            m.faces.append(('vapour', corners))


def vapour(entry):
    """The vapour of a hard pull: a thin stream trailing from each wing tip and a
    wider, softer one from each wing root, from its leading edge back over the
    inner wing and past it, lifting a little. The wings and the body stay clear
    (blankets over the whole wing read as a white sheet over the aircraft). Their
    texture (vapour.png) frays each stream's sides and fades it in at its start
    and out along its length; the game sets every vertex's alpha by the pull."""
    w = wing_measures(entry)
    m = Mesh()
    length = w['length']
    # The tips': from the middle of the tip's chord, some three quarters of the
    # aircraft's length back, half a metre across where they start.
    tip_start = w['tip_z'] + w['tip_chord'] * 0.5
    # The roots': from the wing's front (the leading-edge extension's, where there
    # is one) beside the body, just over the wing, back past its trailing edge.
    root_x = max(w['inner'], w['root_span']) * 1.05
    root_start = w['front_z'] + w['front_chord'] * 0.1
    root_end = w['root_z'] + w['root_chord'] * 1.6
    for s in (-1, 1):
        stream(m, (s * w['half_span'] * 0.98, w['tip_y'], tip_start), 0.75 * length, (0.5, 1.8), s * 0.4, 0.3)
        stream(m, (s * root_x, w['wing_y'] + 0.3, root_start), root_end - root_start, (0.5, 2.2), s * 0.4, 0.7)
    # Written at the flown model's scale: the clip's scale track sets the
    # node's whole scale.
    s = w['scale']
    m.v = [(x * s, y * s, z * s) for x, y, z in m.v]
    text = (f'# The vapour of a hard pull over {entry[0]}: the streams grow and shrink\n'
            '# a little along the flight in the clip "loop".\n'
            f'node 1 name vapour geometry {entry[0]}_condensation\n'
            'vertexcolor 255 255 255 255\n'
            'clip loop 0 600\n'
            'animation 1 1 scale key 0 1 1 1 key 300 1 1.08 1 key 600 1 1 1\n')
    return m, text


def hangar():
    """A hall seen from inside: a concrete floor with markings, walls and a
    ribbed roof, lit by lamps under the roof."""
    m = Mesh()
    w, d, h, floor = 70.0, 70.0, 55.0, -3.2
    centre = (0, floor + h / 2, 0)
    m.uv_span = (2 * w, 2 * d)
    m.face('floor', [(-w, floor, -d), (w, floor, -d), (w, floor, d), (-w, floor, d)], towards=centre)
    for a, b in [((-w, -d), (w, -d)), ((w, -d), (w, d)), ((w, d), (-w, d)), ((-w, d), (-w, -d))]:
        m.face('wall', [(a[0], floor, a[1]), (b[0], floor, b[1]), (b[0], floor + h, b[1]), (a[0], floor + h, a[1])],
               towards=centre)
    m.face('roof', [(-w, floor + h, -d), (w, floor + h, -d), (w, floor + h, d), (-w, floor + h, d)], towards=centre)
    # Roof beams and lamps: thin boxes below the roof.
    for k in range(-3, 4):
        z = k * d / 3.5
        plate(m, 'beam', [(-w, floor + h - 1.5, z - 0.4), (w, floor + h - 1.5, z - 0.4),
                          (w, floor + h - 1.5, z + 0.4), (-w, floor + h - 1.5, z + 0.4)], 1.5, (0, 1, 0))
        for x in (-w / 2, 0, w / 2):
            plate(m, 'lamp', [(x - 1.5, floor + h - 3, z - 1.5), (x + 1.5, floor + h - 3, z - 1.5),
                              (x + 1.5, floor + h - 3, z + 1.5), (x - 1.5, floor + h - 3, z + 1.5)], 0.6, (0, 1, 0))
    text = ('# Written by make_aircraft.py\n'
            'newmtl floor\nKa 0.4 0.4 0.4\nKd 1 1 1\nNs 10\nmap_Kd hangar_floor.png\n\n'
            'newmtl wall\nKa 0.4 0.4 0.4\nKd 1 1 1\nNs 10\nmap_Kd hangar_wall.png\n\n'
            'newmtl roof\nKa 0.3 0.3 0.3\nKd 0.35 0.37 0.4\nNs 10\n\n'
            'newmtl beam\nKa 0.3 0.3 0.3\nKd 0.5 0.45 0.3\nNs 10\n\n'
            'newmtl lamp\nKd 1 1 0.9\nKe 1 1 0.85\nNs 10\n')
    return m, text


def main():
    command_help(__doc__, sys.argv[1:], 1)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for entry in AIRCRAFT:
        name = entry[0]
        build(entry).write(os.path.join(out, f'{name}.obj'), f'{name}.mtl', name)
        with open(os.path.join(out, f'{name}.mtl'), 'w') as f:
            f.write(mtl(entry))
        hangar_text, mid_text = descriptions(entry)
        with open(os.path.join(out, f'{name}_hangar.txt'), 'w') as f:
            f.write(hangar_text)
        with open(os.path.join(out, f'{name}_mid.txt'), 'w') as f:
            f.write(mid_text)
        mesh, text = vapour(entry)
        mesh.write(os.path.join(out, f'{name}_condensation.obj'), 'vapour.mtl', f'{name}_condensation')
        with open(os.path.join(out, f'{name}_condensation.txt'), 'w') as f:
            f.write(text)
    with open(os.path.join(out, 'vapour.mtl'), 'w') as f:
        f.write('# Vapour: white, its soft alpha from the texture (make_aircraft_textures.sh)\n'
                'newmtl vapour\nKd 1 1 1\nmap_Kd vapour.png\n')
    mesh, text = hangar()
    mesh.write(os.path.join(out, 'Hangar.obj'), 'Hangar.mtl', 'Hangar')
    with open(os.path.join(out, 'Hangar.mtl'), 'w') as f:
        f.write(text)
    with open(os.path.join(out, 'Hangar.txt'), 'w') as f:
        f.write(f'# The hangar hall, drawn at game scale\nnode 1 name hall geometry Hangar scale {SCALE} {SCALE} {SCALE}\n')


if __name__ == '__main__':
    main()
