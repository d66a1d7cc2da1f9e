#!/usr/bin/python3
"""Writes the player's aircraft and the hangar as Wavefront OBJ files with their
MTL and bdae_writer descriptions, from the few measures that make each type
recognisable: length, wing plan (delta, swept, straight, forward-swept or
diamond), canards, one fin or two (canted), tailplanes, engine pods, paint.

    make_aircraft.py OUT_DIR

For each aircraft NAME of the table: NAME.obj, NAME.mtl, NAME_hangar.txt (the
menu's model) and NAME_mid.txt (the flown model: the same geometry with the
dummies the game reads: afterburners, wing tips, missile and damage points,
control surfaces), NAME_condensation.obj and .txt (the vapour of a hard pull,
with the material vapour.mtl). Also Hangar.obj, Hangar.mtl and Hangar.txt, and
the enemy bomber tu16_Badger.obj, .mtl and .txt.
OBJ axes: Y up, nose towards -Z, +X right; metres. Faces are turned outwards
(the hangar's inwards: it is seen from inside)."""
import math
import os
import sys

# Model scale: metres to game units (a 15 m fighter is about 70 units long).
SCALE = 4.5

# name: length, fuselage radius, wing (kind, span, root chord, tip chord, sweep
# of the tip's leading edge behind the root's, root position from the nose as a
# fraction), canard span (0 none), fins (count, height, cant in degrees),
# tailplane span (0 none), engine pods, paint.
AIRCRAFT = [
    ('Dassault_Rafale_M', 15.3, 0.85, ('delta', 10.9, 7.0, 1.2, 5.4, 0.45), 4.2, (1, 3.2, 0), 0, False, 'grey'),
    ('F18_superhornet', 18.3, 0.95, ('swept', 13.6, 5.2, 1.8, 3.0, 0.42), 0, (2, 3.0, 20), 6.6, False, 'navy'),
    ('SU25', 15.5, 0.9, ('swept', 14.4, 4.2, 1.6, 2.2, 0.42), 0, (1, 3.2, 0), 4.6, True, 'green'),
    ('F15C_Eagle', 19.4, 1.0, ('swept', 13.0, 6.0, 1.8, 4.2, 0.42), 0, (2, 3.4, 0), 8.6, False, 'grey'),
    ('SU27', 21.9, 1.0, ('swept', 14.7, 6.4, 1.6, 5.0, 0.40), 0, (2, 3.6, 0), 9.9, False, 'blue'),
    ('F16A', 15.0, 0.8, ('swept', 10.0, 4.8, 1.2, 3.6, 0.45), 0, (1, 3.2, 0), 5.6, False, 'grey'),
    ('F22_raptor', 18.9, 1.0, ('diamond', 13.6, 7.6, 1.4, 5.4, 0.42), 0, (2, 3.0, 28), 8.8, False, 'dark'),
    ('su47', 22.6, 1.0, ('forward', 16.7, 5.4, 2.4, -2.6, 0.48), 5.2, (2, 3.4, 10), 7.6, False, 'dark'),
    ('F117_nighthawk', 20.1, 1.0, ('delta', 13.2, 11.0, 1.0, 9.6, 0.25), 0, (2, 3.2, 50), 0, False, 'black'),
    ('Eurofighter_2000', 15.96, 0.85, ('delta', 10.95, 7.2, 1.3, 5.6, 0.45), 3.6, (1, 3.4, 0), 0, False, 'grey'),
    ('Saab39', 14.1, 0.8, ('delta', 8.4, 6.0, 1.2, 4.6, 0.48), 3.2, (1, 3.0, 0), 0, False, 'grey'),
    ('F35_JSF', 15.7, 1.05, ('swept', 10.7, 5.6, 1.6, 3.4, 0.45), 0, (2, 2.8, 25), 6.6, False, 'dark'),
    ('A10_thunderbolt', 16.3, 0.9, ('straight', 17.5, 3.2, 2.2, 0.6, 0.42), 0, (2, 3.2, 0), 5.8, True, 'green'),
    ('SU37', 22.2, 1.0, ('swept', 15.2, 6.4, 1.6, 5.0, 0.40), 5.8, (2, 3.6, 0), 9.9, False, 'blue'),
    ('mig33_superfulcrum', 17.3, 0.95, ('swept', 11.4, 5.6, 1.4, 4.2, 0.42), 0, (2, 3.2, 10), 7.8, False, 'bluegrey'),
    ('JAGUAR', 16.8, 0.8, ('swept', 8.7, 4.0, 1.4, 3.0, 0.46), 0, (1, 3.0, 0), 4.6, False, 'green'),
    ('xa20_razorback', 19.0, 0.95, ('delta', 12.0, 8.0, 1.2, 6.4, 0.40), 4.6, (2, 3.0, 30), 0, False, 'black'),
    ('F4_G', 19.2, 1.05, ('swept', 11.7, 5.6, 1.8, 4.0, 0.44), 0, (1, 3.8, 0), 5.6, False, 'green'),
    ('mig21_fishbed', 14.7, 0.7, ('delta', 7.15, 5.2, 0.6, 4.6, 0.46), 0, (1, 3.0, 0), 3.8, False, 'silver'),
    ('mig29_fulcrum', 17.3, 0.95, ('swept', 11.4, 5.6, 1.4, 4.2, 0.42), 0, (2, 3.2, 10), 7.8, False, 'grey'),
    ('mirage_2000', 14.4, 0.8, ('delta', 9.1, 7.4, 0.8, 6.4, 0.40), 0, (1, 3.4, 0), 0, False, 'bluegrey'),
    ('mirage_f1', 15.3, 0.8, ('swept', 8.4, 3.8, 1.4, 2.8, 0.48), 0, (1, 3.4, 0), 5.2, False, 'desert'),
    ('F14A_tomcat', 19.1, 1.05, ('swept', 16.0, 5.0, 1.6, 5.0, 0.40), 0, (2, 3.2, 5), 9.0, False, 'grey'),
    ('x29', 14.7, 0.75, ('forward', 8.3, 3.4, 1.6, -2.0, 0.52), 3.0, (1, 3.0, 0), 0, False, 'white'),
    ('yf23_black_widow_II', 20.6, 1.0, ('diamond', 13.3, 8.4, 1.2, 6.4, 0.42), 0, (2, 3.2, 40), 0, False, 'black'),
    ('F15_Active', 19.4, 1.0, ('swept', 13.0, 6.0, 1.8, 4.2, 0.42), 4.4, (2, 3.4, 0), 8.6, False, 'white'),
]

# Bodies drawn in flat facets.
FACETED = {'F117_nighthawk'}
# Twin fins at the tailplane's tips (the A-10's, between which its engines blow).
END_PLATE_FINS = {'A10_thunderbolt'}

PAINTS = ['grey', 'navy', 'green', 'blue', 'dark', 'black', 'bluegrey', 'silver', 'desert', 'white']


class Mesh:
    def __init__(self):
        self.v, self.vt, self.vn, self.faces = [], [], [], []  # faces: (material, [(v, vt, vn)...])
        self.uv_span = (20.0, 24.0)

    def add_vertex(self, p):
        self.v.append(p)
        return len(self.v)

    def uv(self, p):
        self.vt.append((p[0] / self.uv_span[0] + 0.5, p[2] / self.uv_span[1] + 0.5))
        return len(self.vt)

    def face(self, material, points, away_from=None, towards=None):
        """A flat polygon; its winding is turned so that its normal points away
        from (or towards) the given point."""
        n = normal(points)
        c = centroid(points)
        ref = away_from if away_from is not None else towards
        d = sub(c, ref)
        if dot(n, d) * (1 if away_from is not None else -1) < 0:
            points = points[::-1]
            n = tuple(-x for x in n)
        self.vn.append(n)
        ni = len(self.vn)
        corners = [(self.add_vertex(p), self.uv(p), ni) for p in points]
        self.faces.append((material, corners))

    def write(self, path, mtl, name):
        with open(path, 'w') as f:
            f.write(f'# Written by make_aircraft.py\nmtllib {mtl}\no {name}\n')
            f.writelines(f'v {x:.4f} {y:.4f} {z:.4f}\n' for x, y, z in self.v)
            f.writelines(f'vt {u:.4f} {v:.4f}\n' for u, v in self.vt)
            f.writelines(f'vn {x:.4f} {y:.4f} {z:.4f}\n' for x, y, z in self.vn)
            current = None
            for material, corners in self.faces:
                if material != current:
                    f.write(f'usemtl {material}\n')
                    current = material
                f.write('f ' + ' '.join(f'{a}/{b}/{c}' for a, b, c in corners) + '\n')


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normal(points):
    n = (0.0, 0.0, 0.0)
    for i in range(1, len(points) - 1):
        n = tuple(x + y for x, y in zip(n, cross(sub(points[i], points[0]), sub(points[i + 1], points[0]))))
    length = math.sqrt(dot(n, n)) or 1.0
    return tuple(x / length for x in n)


def centroid(points):
    return tuple(sum(p[i] for p in points) / len(points) for i in range(3))


def loft(mesh, material, rings, sides=8, squash=1.0, x0=0.0, y0=0.0, phase=0.5):
    """A body of revolution along Z: rings are (z, radius); radius 0 closes a
    point. Each quad faces away from the axis point of its rings. Four sides
    with phase 0 give a diamond section (the faceted bodies)."""
    def ring(z, r):
        return [(x0 + r * math.cos(2 * math.pi * (k + phase) / sides),
                 y0 + r * squash * math.sin(2 * math.pi * (k + phase) / sides), z) for k in range(sides)]
    for (z1, r1), (z2, r2) in zip(rings, rings[1:]):
        a, b = ring(z1, r1), ring(z2, r2)
        axis = (x0, y0, (z1 + z2) / 2)
        for k in range(sides):
            k2 = (k + 1) % sides
            quad = [a[k], a[k2], b[k2], b[k]]
            if r1 == 0:
                quad = [a[k], b[k2], b[k]]
            elif r2 == 0:
                quad = [a[k], a[k2], b[k]]
            mesh.face(material, quad, away_from=axis)
    for z, r in (rings[0], rings[-1]):
        if r > 0:
            mesh.face(material, ring(z, r), away_from=(x0, y0, z - 1 if z == rings[0][0] else z + 1))


def plate(mesh, material, outline, thickness, axis):
    """A thin convex prism from a planar outline (points in 3D) thickened along
    the unit axis."""
    h = thickness / 2
    top = [tuple(p[i] + axis[i] * h for i in range(3)) for p in outline]
    bottom = [tuple(p[i] - axis[i] * h for i in range(3)) for p in outline]
    c = centroid(outline)
    mesh.face(material, top, away_from=c)
    mesh.face(material, bottom, away_from=c)
    for k in range(len(outline)):
        k2 = (k + 1) % len(outline)
        mesh.face(material, [top[k], top[k2], bottom[k2], bottom[k]], away_from=c)


def wing_outline(side, y, root_z, root_chord, tip_z, tip_chord, half_span, inner=0.0, kind='swept'):
    """Planform on the plane y (points (x, y, z)), root at x = side * inner."""
    x_root, x_tip = side * inner, side * half_span
    if kind == 'diamond':
        return [(x_root, y, root_z), (x_tip, y, tip_z), (x_tip, y, tip_z + tip_chord),
                (x_root, y, root_z + root_chord * 1.05)]
    return [(x_root, y, root_z), (x_tip, y, tip_z), (x_tip, y, tip_z + tip_chord), (x_root, y, root_z + root_chord)]


def build(entry):
    name, length, radius, wing, canard, fins, tail_span, pods, paint = entry
    kind, span, root_chord, tip_chord, sweep, root_at = wing
    m = Mesh()
    nose, tail = -length / 2, length / 2
    # Fuselage: a pointed nose, the body, a slightly narrower tail with the nozzles;
    # the faceted stealth bodies are flat diamonds in section, widening to the wing.
    if name in FACETED:
        loft(m, 'body', [(nose, 0), (nose + length * 0.25, radius * 1.2), (nose + length * 0.55, radius * 1.8),
                         (tail - length * 0.1, radius * 1.3), (tail, radius * 0.9)], sides=4, squash=0.55, phase=0.0)
    else:
        loft(m, 'body', [(nose, 0), (nose + length * 0.08, radius * 0.45), (nose + length * 0.22, radius * 0.85),
                         (nose + length * 0.35, radius), (tail - length * 0.12, radius),
                         (tail, radius * 0.8)], squash=0.85)
    # Nozzles: one, or two side by side for the wider bodies.
    if radius >= 0.95 and not pods:
        for sx in (-1, 1):
            loft(m, 'nozzle', [(tail - 0.3, radius * 0.42), (tail + 0.9, radius * 0.38)], x0=sx * radius * 0.45)
    else:
        loft(m, 'nozzle', [(tail - 0.3, radius * 0.6), (tail + 0.9, radius * 0.55)])
    # Canopy: a flattened bubble on top, a quarter of the way back.
    cz = nose + length * 0.2
    if name in FACETED:
        loft(m, 'canopy', [(cz - 1.6, 0), (cz - 0.4, 0.5), (cz + 2.0, 0)], sides=4, squash=0.8, phase=0.0,
             y0=radius * 0.85)
    else:
        loft(m, 'canopy', [(cz - 1.6, 0), (cz - 0.8, 0.42), (cz + 0.8, 0.48), (cz + 2.0, 0)], squash=0.9,
             y0=radius * 0.7)
    # Wings.
    root_z = nose + length * root_at
    tip_z = root_z + sweep
    wy = -radius * 0.15
    for side in (-1, 1):
        plate(m, 'wing', wing_outline(side, wy, root_z, root_chord, tip_z, tip_chord, span / 2, radius * 0.6, kind),
              0.22, (0, 1, 0))
    # Canards ahead of the wing.
    if canard:
        cz = nose + length * 0.28
        for side in (-1, 1):
            plate(m, 'wing', wing_outline(side, radius * 0.1, cz, 1.6, cz + 0.9, 0.6, canard / 2, radius * 0.8),
                  0.14, (0, 1, 0))
    # Tailplanes at the tail.
    if tail_span:
        tz = tail - length * 0.17
        for side in (-1, 1):
            plate(m, 'wing', wing_outline(side, 0, tz, 2.6, tz + 1.4, 1.1, tail_span / 2, radius * 0.7),
                  0.14, (0, 1, 0))
    # Fins: one on the spine, or two canted ones on the tail's shoulders.
    count, height, cant = fins
    fz = tail - length * 0.2
    fin_sides = [0] if count == 1 else [-1, 1]
    for side in fin_sides:
        a = math.radians(cant) * side
        bx = side * radius * (1.8 if pods else 0.6)
        base_y = radius * 0.6
        if name in END_PLATE_FINS:
            # Fins on the tailplane's tips, reaching above and below it.
            bx, base_y = side * tail_span / 2, -height * 0.35
        up = (math.sin(a), math.cos(a), 0)
        outline = [(bx, base_y, fz), (bx + up[0] * height, base_y + up[1] * height, fz + 2.2),
                   (bx + up[0] * height, base_y + up[1] * height, fz + 3.4), (bx, base_y, fz + 4.2)]
        plate(m, 'fin', outline, 0.16, (math.cos(a), -math.sin(a), 0))
    # Engine pods high on the rear fuselage.
    if pods:
        # The A-10's are big and stand off the fuselage on pylons.
        big = name in END_PLATE_FINS
        r, x, y = (radius * 0.85, radius * 2.1, radius * 1.1) if big else (radius * 0.7, radius * 1.5, radius * 0.9)
        for side in (-1, 1):
            loft(m, 'nozzle', [(tail - length * 0.34, r * 0.8), (tail - length * 0.32, r), (tail - length * 0.14, r),
                               (tail - length * 0.1, r * 0.7)],
                 x0=side * x, y0=y)
            if big:
                plate(m, 'body', [(side * radius * 0.6, radius * 0.5, tail - length * 0.3),
                                  (side * x, y, tail - length * 0.3), (side * x, y, tail - length * 0.18),
                                  (side * radius * 0.6, radius * 0.5, tail - length * 0.16)], 0.2, (0, 1, 0))
    m.uv_span = (span, length)
    return m


def mtl(paint):
    return (f'# Paint {paint}: the texture is drawn by make_aircraft_textures.sh\n'
            f'newmtl body\nKa 0.3 0.3 0.3\nKd 1 1 1\nNs 20\nmap_Kd aircraft_{paint}.png\n\n'
            f'newmtl wing\nKa 0.3 0.3 0.3\nKd 1 1 1\nNs 20\nmap_Kd aircraft_{paint}.png\n\n'
            f'newmtl fin\nKa 0.3 0.3 0.3\nKd 0.9 0.9 0.9\nNs 20\nmap_Kd aircraft_{paint}.png\n\n'
            'newmtl nozzle\nKd 0.25 0.24 0.23\nKs 0.6 0.6 0.6\nNs 40\n\n'
            'newmtl canopy\nKd 0.1 0.2 0.35\nKs 0.9 0.9 0.9\nNs 80\n')


def engine_axes(x, y, z):
    """OBJ (Y up, -Z forward, +X right) to the game's axes, scaled."""
    return (-x * SCALE, z * SCALE, y * SCALE)


def descriptions(entry):
    name, length, radius, wing, canard, fins, tail_span, pods, paint = entry
    kind, span, root_chord, tip_chord, sweep, root_at = wing
    s = SCALE
    hangar = f'# {name} in the hangar\nnode 1 name body geometry {name} scale {s} {s} {s}\n'
    tail = length / 2
    tip_z = -length / 2 + length * root_at + sweep + tip_chord / 2
    points = [
        ('after1', 'AFTER1', (radius * 0.45, 0, tail + 0.9)),
        ('after2', 'AFTER2', (-radius * 0.45, 0, tail + 0.9)),
        ('wingtip1', 'WINGTIP1', (-span / 2, 0, tip_z)),
        ('wingtip2', 'WINGTIP2', (span / 2, 0, tip_z)),
        ('missile1', 'MISSILE', (-span / 4, -0.4, tip_z - 1)),
        ('missile2', 'MISSILE', (span / 4, -0.4, tip_z - 1)),
        ('damage1', 'DAMAGE', (-radius, 0.2, 0)),
        ('damage2', 'DAMAGE', (radius, 0.2, 0)),
        ('aileronL', 'FLAP_LEFT', (-span * 0.38, 0, tip_z + 0.5)),
        ('aileronR', 'FLAP_RIGHT', (span * 0.38, 0, tip_z + 0.5)),
        ('elevator', 'FLAP_REAR', (0, 0, tail - 1)),
        ('rudder', 'FLAP_TAIL', (0, radius + 1.5, tail - 1)),
        ('dust1', 'AFTERDUST1', (0, 0, tail + 2)),
    ]
    mid = f'# {name} in flight, with the dummies the game reads\n' + hangar.splitlines()[1] + '\n'
    for k, (node, user, p) in enumerate(points, 2):
        x, y, z = engine_axes(*p)
        mid += f'node {k} name {node} position {x:.3f} {y:.3f} {z:.3f} user {user}\n'
    return hangar, mid


# The default aircraft flies the jet (jet.obj drawn 6 times as large): its
# vapour follows the jet's wing instead of the table's measures.
JET_WING = dict(half_span=5.2, inner=0.7, root_z=-1.5, root_chord=3.7, tip_z=1.6, tip_chord=0.8, wing_y=0.09,
                radius=0.74, scale=6.0)


def wing_measures(entry):
    """The flown model's wing as the vapour needs it (OBJ axes, metres)."""
    name, length, radius, wing, canard, fins, tail_span, pods, paint = entry
    if name == 'Dassault_Rafale_M':
        return JET_WING
    kind, span, root_chord, tip_chord, sweep, root_at = wing
    root_z = -length / 2 + length * root_at
    return dict(half_span=span / 2, inner=radius * 0.6, root_z=root_z, root_chord=root_chord, tip_z=root_z + sweep,
                tip_chord=tip_chord, wing_y=-radius * 0.15, radius=radius, scale=SCALE)


def vapour(entry):
    """The vapour of a hard pull: two thin domed blankets over the wings and the
    spine between them, from just ahead of the leading edge to well behind the
    trailing edge, out to three quarters of the span, billowing higher over the
    spine and aft. Their texture's soft alpha frays the edges; the game sets
    every vertex's alpha by the pull."""
    w = wing_measures(entry)
    half, inner = w['half_span'], w['inner']
    m = Mesh()
    columns, rows = 16, 8
    reach = 0.8 * half
    # The texture spans the blankets once: u across the span, v along the chord.
    front = min(w['root_z'], w['tip_z']) - w['root_chord'] * 0.15
    back = max(w['root_z'] + w['root_chord'], w['tip_z'] + w['tip_chord']) + w['root_chord'] * 1.6

    def uv(p):
        m.vt.append((min(1.0, max(0.0, p[0] / (2.4 * reach) + 0.5)), min(1.0, max(0.0, (p[2] - front) / (back - front)))))
        return len(m.vt)
    m.uv = uv
    for layer, (lift, grow) in enumerate(((0.1, 1.0), (0.45, 1.15))):
        grid = []
        for i in range(columns + 1):
            x = -reach * grow + 2 * reach * grow * i / columns
            a = min(1.0, max(0.0, (abs(x) - inner) / (half - inner)))  # 0 at the root, 1 at the tip
            le = w['root_z'] + (w['tip_z'] - w['root_z']) * a
            chord = w['root_chord'] + (w['tip_chord'] - w['root_chord']) * a
            le -= chord * 0.08
            te = le + chord * (2.2 + 0.3 * layer)
            base = w['wing_y'] if abs(x) > inner else w['radius'] * 0.7
            # Highest over the spine, flattening towards the tips.
            height = w['radius'] * (1.0 + 0.5 * layer) * (1.0 - 0.65 * a)
            col = []
            for j in range(rows + 1):
                t = j / rows
                z = le + (te - le) * t
                # It rises over the wing and keeps its height as it trails aft.
                y = base + lift + height * math.sin(0.5 * math.pi * min(1.0, t * 2.0))
                col.append((x, y, z))
            grid.append(col)
        for i in range(columns):
            for j in range(rows):
                quad = [grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]]
                m.face('vapour', quad, away_from=(quad[0][0], -10.0, quad[0][2]))
    # Written at the flown model's scale: the clip's scale track sets the
    # node's whole scale.
    s = w['scale']
    m.v = [(x * s, y * s, z * s) for x, y, z in m.v]
    text = (f'# The vapour of a hard pull over {entry[0]}: the blankets swell a little\n'
            '# in the clip "loop".\n'
            f'node 1 name vapour geometry {entry[0]}_condensation\n'
            'vertexcolor 255 255 255 255\n'
            'clip loop 0 600\n'
            'animation 1 1 scale key 0 1 1 1 key 300 1.03 1.03 1.12 key 600 1 1 1\n')
    return m, text


def bomber():
    """The enemy bomber (tu16_Badger): a long round fuselage with a glazed nose,
    swept wings set in the middle with the two engines in their roots, a tall
    swept fin and swept tailplanes; silver with red stars. Drawn at the scale of
    the enemy jet it replaces (about 490 units long)."""
    m = Mesh()
    length, radius, span = 34.8, 1.3, 33.0
    nose, tail = -length / 2, length / 2
    loft(m, 'body', [(nose, 0), (nose + 1.2, radius * 0.55), (nose + 4.0, radius * 0.95), (nose + 7.0, radius),
                     (tail - 8.0, radius * 0.9), (tail - 1.0, radius * 0.45), (tail, 0)], sides=10)
    # Glazed nose and the cockpit's canopy.
    loft(m, 'canopy', [(nose - 0.05, 0), (nose + 1.25, radius * 0.6)], sides=10)
    loft(m, 'canopy', [(nose + 3.2, 0), (nose + 4.2, 0.6), (nose + 6.0, 0.6), (nose + 7.0, 0)], squash=0.8,
         y0=radius * 0.85)
    # Wings: 35 degrees of sweep, in the middle of the fuselage.
    root_z = nose + length * 0.36
    for side in (-1, 1):
        plate(m, 'wing', wing_outline(side, -radius * 0.1, root_z, 7.2, root_z + 8.5, 2.6, span / 2, radius * 0.8),
              0.5, (0, 1, 0))
    # Engines in the wing roots, their intakes ahead of the wing and the nozzles behind it.
    for side in (-1, 1):
        loft(m, 'body', [(root_z - 3.0, 0.6), (root_z - 2.0, 1.05), (root_z + 7.0, 1.05), (root_z + 10.5, 0.75)],
             sides=8, x0=side * (radius + 0.8), y0=-0.1)
        loft(m, 'nozzle', [(root_z + 10.4, 0.6), (root_z + 11.2, 0.55)], sides=8, x0=side * (radius + 0.8), y0=-0.1)
    # Tail: a tall swept fin and swept tailplanes.
    fz = tail - 7.5
    plate(m, 'fin', [(0, radius * 0.6, fz), (0, radius * 0.6 + 6.2, fz + 5.0), (0, radius * 0.6 + 6.2, fz + 6.8),
                     (0, radius * 0.6, fz + 7.3)], 0.3, (1, 0, 0))
    for side in (-1, 1):
        plate(m, 'wing', wing_outline(side, radius * 0.2, fz + 1.0, 3.4, fz + 4.2, 1.4, 5.6, radius * 0.6),
              0.25, (0, 1, 0))
    m.uv_span = (span, length)
    text = ('# The enemy bomber, written by make_aircraft.py: drawn 14 times as large (about\n'
            '# 490 units long), with its missile and damage points (engine axes).\n'
            'node 1 name body geometry tu16_Badger scale 14 14 14\n'
            'node 2 name missile1 position 60 25 -10 user MISSILE\n'
            'node 3 name missile2 position -60 25 -10 user MISSILE\n'
            'node 4 name damage1 position 0 100 10 user DAMAGE\n')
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
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for entry in AIRCRAFT:
        name, paint = entry[0], entry[-1]
        assert paint in PAINTS, paint
        build(entry).write(os.path.join(out, f'{name}.obj'), f'{name}.mtl', name)
        with open(os.path.join(out, f'{name}.mtl'), 'w') as f:
            f.write(mtl(paint))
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
    mesh, text = bomber()
    mesh.write(os.path.join(out, 'tu16_Badger.obj'), 'tu16_Badger.mtl', 'tu16_Badger')
    with open(os.path.join(out, 'tu16_Badger.mtl'), 'w') as f:
        f.write(mtl('silver'))
    with open(os.path.join(out, 'tu16_Badger.txt'), 'w') as f:
        f.write(text)
    mesh, text = hangar()
    mesh.write(os.path.join(out, 'Hangar.obj'), 'Hangar.mtl', 'Hangar')
    with open(os.path.join(out, 'Hangar.mtl'), 'w') as f:
        f.write(text)
    with open(os.path.join(out, 'Hangar.txt'), 'w') as f:
        f.write(f'# The hangar hall, drawn at game scale\nnode 1 name hall geometry Hangar scale {SCALE} {SCALE} {SCALE}\n')


if __name__ == '__main__':
    main()
