#!/usr/bin/python3
"""Writes the missions' units and buildings as Wavefront OBJ files with their MTL
and bdae_writer descriptions: a tank, a truck, a SAM launcher, a frigate, a
helicopter (its rotors turning in the looping clip "anim1"), an office block, a
hangar, a control tower, a cruise missile and the ring of a route ("ERS").

    make_units.py OUT_DIR

For each model NAME: NAME.obj, NAME.txt and the shared units.mtl (the textures
are drawn by make_unit_textures.sh). OBJ axes: Y up, nose towards -Z, +X right;
metres, drawn larger by each description's scale (as the enemy aircraft are, so
that they show across the mission's distances)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_aircraft import Mesh, loft, plate  # noqa: E402

MATERIALS = {
    # name: (texture or None, diffuse colour)
    'olive': ('unit_olive.png', (1, 1, 1)),
    'sand': ('unit_sand.png', (1, 1, 1)),
    'track': (None, (0.16, 0.16, 0.15)),
    'metal': (None, (0.35, 0.37, 0.36)),
    'canvas': ('unit_canvas.png', (1, 1, 1)),
    'glass': (None, (0.12, 0.2, 0.3)),
    'navy': ('unit_navy.png', (1, 1, 1)),
    'deck': ('unit_deck.png', (1, 1, 1)),
    'hull_red': (None, (0.55, 0.16, 0.12)),
    'heli': ('unit_heli.png', (1, 1, 1)),
    'rotor': (None, (0.1, 0.1, 0.1)),
    'facade': ('building_facade.png', (1, 1, 1)),
    'roof': ('building_roof.png', (1, 1, 1)),
    'hangar': ('building_hangar.png', (1, 1, 1)),
    'concrete': ('building_concrete.png', (1, 1, 1)),
    'missile_white': ('unit_missile.png', (1, 1, 1)),
    'warning': (None, (0.8, 0.15, 0.1)),
    'ring': (None, (1.0, 0.72, 0.12)),
}


def box(m, mat, c, size):
    """An axis-aligned box around centre c."""
    x, y, z = (s / 2 for s in size)
    p = [(c[0] + sx * x, c[1] + sy * y, c[2] + sz * z) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    for quad in ((0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)):
        m.face(mat, [p[i] for i in quad], away_from=c)


def tube(m, mat, a, b, r, sides=10, r2=None):
    """A closed cylinder (or cone frustum to r2) from point a to point b."""
    r2 = r if r2 is None else r2
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(v * v for v in d))
    w = [v / length for v in d]
    helper = (0, 1, 0) if abs(w[1]) < 0.9 else (1, 0, 0)
    u = cross(helper, w)
    u = norm(u)
    v = cross(w, u)

    def ring(p, rad):
        return [tuple(p[i] + rad * (math.cos(2 * math.pi * k / sides) * u[i] + math.sin(2 * math.pi * k / sides) * v[i])
                      for i in range(3)) for k in range(sides)]
    ra, rb = ring(a, r), ring(b, r2)
    mid = tuple((a[i] + b[i]) / 2 for i in range(3))
    for k in range(sides):
        k2 = (k + 1) % sides
        if r2 > 0:
            m.face(mat, [ra[k], ra[k2], rb[k2], rb[k]], away_from=mid)
        else:
            m.face(mat, [ra[k], ra[k2], b], away_from=mid)
    m.face(mat, ra, away_from=mid)
    if r2 > 0:
        m.face(mat, rb, away_from=mid)


def prism(m, mat, outline, y0, y1):
    """A vertical prism from a convex outline of (x, z) points."""
    c = (sum(p[0] for p in outline) / len(outline), (y0 + y1) / 2, sum(p[1] for p in outline) / len(outline))
    bottom = [(x, y0, z) for x, z in outline]
    top = [(x, y1, z) for x, z in outline]
    m.face(mat, top, away_from=c)
    m.face(mat, bottom, away_from=c)
    for k in range(len(outline)):
        k2 = (k + 1) % len(outline)
        m.face(mat, [bottom[k], bottom[k2], top[k2], top[k]], away_from=c)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(sum(x * x for x in a)) or 1.0
    return tuple(x / n for x in a)


def tank(paint):
    m = Mesh()
    m.uv_span = (4.0, 8.0)
    for sx in (-1, 1):
        box(m, 'track', (sx * 1.45, 0.55, 0), (0.7, 1.1, 7.0))
    box(m, paint, (0, 1.15, 0), (2.6, 0.9, 6.6))
    # The glacis: a sloped front plate.
    m.face(paint, [(-1.3, 0.7, -3.3), (1.3, 0.7, -3.3), (1.3, 1.6, -2.6), (-1.3, 1.6, -2.6)], away_from=(0, 1, 0))
    tube(m, paint, (0, 1.6, 0.3), (0, 2.4, 0.3), 1.3, 8, 1.1)
    tube(m, 'metal', (0, 2.0, -0.8), (0, 2.0, -5.8), 0.12, 6)
    box(m, 'metal', (0.6, 2.55, 0.6), (0.4, 0.3, 0.4))
    return m, 'scale 60 60 60'


def truck():
    m = Mesh()
    m.uv_span = (3.0, 8.0)
    box(m, 'olive', (0, 1.5, -2.6), (2.3, 1.8, 1.8))
    box(m, 'glass', (0, 1.9, -3.52), (2.0, 0.7, 0.05))
    box(m, 'metal', (0, 0.9, 0.4), (2.2, 0.3, 6.0))
    box(m, 'canvas', (0, 2.0, 1.0), (2.4, 2.0, 4.4))
    for z in (-2.6, 0.4, 2.2):
        for sx in (-1, 1):
            tube(m, 'track', (sx * 1.0, 0.5, z), (sx * 1.35, 0.5, z), 0.5, 10)
    return m, 'scale 60 60 60'


def sam_launcher():
    m = Mesh()
    m.uv_span = (3.0, 8.0)
    for sx in (-1, 1):
        box(m, 'track', (sx * 1.3, 0.5, 0), (0.6, 1.0, 6.4))
    box(m, 'sand', (0, 1.2, 0), (2.4, 0.8, 6.2))
    tube(m, 'sand', (0, 1.6, 0.8), (0, 2.0, 0.8), 1.0, 8)
    # Four launch tubes raised towards the front, two by two.
    tilt = math.radians(40)
    for sx in (-0.45, 0.45):
        for sy in (0.0, 0.7):
            a = (sx, 2.3 + sy, 2.2)
            b = (sx, 2.3 + sy + 5.0 * math.sin(tilt), 2.2 - 5.0 * math.cos(tilt))
            tube(m, 'sand', a, b, 0.3, 8)
            tube(m, 'warning', b, (b[0], b[1] + 0.05, b[2] - 0.06), 0.31, 8)
    # The radar: a tilted plate on a mast behind the cab.
    tube(m, 'metal', (0, 1.6, -2.4), (0, 3.4, -2.4), 0.12, 6)
    plate(m, 'metal', [(-0.9, 3.2, -2.4), (0.9, 3.2, -2.4), (0.9, 4.2, -2.2), (-0.9, 4.2, -2.2)], 0.1, (0, 0, 1))
    return m, 'scale 60 60 60'


def frigate():
    m = Mesh()
    m.uv_span = (14.0, 120.0)
    outline = [(0, -60), (5.5, -38), (7, -10), (7, 48), (5.5, 58), (-5.5, 58), (-7, 48), (-7, -10), (-5.5, -38)]
    prism(m, 'hull_red', outline, -3, 0.5)
    prism(m, 'navy', outline, 0.5, 6)
    prism(m, 'deck', [(x * 0.98, z * 0.99) for x, z in outline], 6, 6.3)
    box(m, 'navy', (0, 9, 2), (9, 6, 22))
    box(m, 'navy', (0, 13.5, -4), (7, 3, 8))
    box(m, 'glass', (0, 14, -8.05), (6, 1, 0.1))
    tube(m, 'metal', (0, 15, -2), (0, 30, -2), 0.5, 6)
    box(m, 'metal', (0, 26, -2), (6, 0.3, 0.3))
    box(m, 'navy', (0, 14, 8), (4, 4, 5))
    # The gun turret on the foredeck and its barrel.
    tube(m, 'navy', (0, 6.3, -30), (0, 8.5, -30), 2.2, 8, 1.6)
    tube(m, 'metal', (0, 7.6, -31.5), (0, 7.9, -38), 0.25, 6)
    # Missile cells and the helicopter deck aft.
    box(m, 'metal', (0, 6.8, -20), (6, 1.0, 4))
    return m, 'scale 40 40 40'


def helicopter():
    m = Mesh()
    m.uv_span = (4.0, 16.0)
    loft(m, 'heli', [(-7.0, 0), (-6.4, 1.0), (-4.8, 1.5), (-0.5, 1.5), (1.5, 1.0), (2.5, 0.45)], sides=10,
         squash=1.05, y0=1.8)
    box(m, 'glass', (0, 2.3, -5.6), (1.6, 1.2, 1.2))
    tube(m, 'heli', (0, 2.2, 2.0), (0, 2.6, 9.5), 0.45, 8, 0.25)
    plate(m, 'heli', [(0, 2.6, 8.6), (0, 4.6, 9.8), (0, 4.6, 10.3), (0, 2.6, 9.8)], 0.15, (1, 0, 0))
    plate(m, 'heli', [(-1.6, 2.5, 7.6), (1.6, 2.5, 7.6), (1.6, 2.5, 8.3), (-1.6, 2.5, 8.3)], 0.1, (0, 1, 0))
    for sx in (-1, 1):
        tube(m, 'metal', (sx * 1.2, 0.1, -4.5), (sx * 1.2, 0.1, 1.5), 0.08, 6)
        tube(m, 'metal', (sx * 1.2, 0.1, -3.5), (sx * 0.8, 1.0, -3.5), 0.06, 4)
        tube(m, 'metal', (sx * 1.2, 0.1, 0.5), (sx * 0.8, 1.0, 0.5), 0.06, 4)
        # Stub wings with rocket pods.
        plate(m, 'heli', [(sx * 1.3, 2.0, -2.0), (sx * 3.0, 2.0, -1.8), (sx * 3.0, 2.0, -1.0), (sx * 1.3, 2.0, -0.6)],
              0.12, (0, 1, 0))
        tube(m, 'metal', (sx * 2.6, 1.7, -2.6), (sx * 2.6, 1.7, 0.0), 0.3, 8)
    tube(m, 'metal', (0, 3.2, -2.0), (0, 3.9, -2.0), 0.3, 6)
    rotor = Mesh()
    rotor.uv_span = (16, 16)
    for ang in (0, 90):
        a = math.radians(ang)
        dx, dz = math.cos(a), math.sin(a)
        px, pz = -dz * 0.3, dx * 0.3
        plate(rotor, 'rotor', [(-8 * dx - px, 0, -8 * dz - pz), (8 * dx - px, 0, 8 * dz - pz),
                               (8 * dx + px, 0, 8 * dz + pz), (-8 * dx + px, 0, -8 * dz + pz)], 0.06, (0, 1, 0))
    tail = Mesh()
    tail.uv_span = (4, 4)
    plate(tail, 'rotor', [(0, -1.4, -0.12), (0, 1.4, -0.12), (0, 1.4, 0.12), (0, -1.4, 0.12)], 0.05, (1, 0, 0))
    plate(tail, 'rotor', [(0, -0.12, -1.4), (0, 0.12, -1.4), (0, 0.12, 1.4), (0, -0.12, 1.4)], 0.05, (1, 0, 0))
    # The rotors turn in a loop: the main one about the mast (engine z), the tail
    # one about the engine x axis; a quarter turn per key, 360 ms a turn.
    turn = []
    for k in range(5):
        h = math.radians(45 * k)
        turn.append((90 * k, (0, 0, math.sin(h), math.cos(h))))
    tail_turn = [(90 * k, (math.sin(math.radians(45 * k)), 0, 0, math.cos(math.radians(45 * k)))) for k in range(5)]
    keys = ' '.join('key %d %.6f %.6f %.6f %.6f' % ((t,) + q) for t, q in turn)
    tail_keys = ' '.join('key %d %.6f %.6f %.6f %.6f' % ((t,) + q) for t, q in tail_turn)
    desc = ('node 1 name body geometry Helicopter scale 40 40 40\n'
            'node 2 name rotor geometry Rotor parent 1 position 0 -2 4.0\n'
            'node 3 name tail_rotor geometry TailRotor parent 1 position -0.35 9.9 3.6\n'
            'clip anim1 0 360\n'
            'animation 1 2 rotation %s\n'
            'animation 2 3 rotation %s\n' % (keys, tail_keys))
    return [(m, 'Helicopter'), (rotor, 'Rotor'), (tail, 'TailRotor')], desc


def office_block():
    m = Mesh()
    m.uv_span = (12.0, 12.0)
    box(m, 'facade', (0, 22, 0), (24, 44, 18))
    box(m, 'roof', (0, 44.4, 0), (24.4, 0.8, 18.4))
    box(m, 'metal', (4, 46.5, 2), (5, 3.4, 4))
    return m, 'scale 40 40 40'


def hangar_building():
    m = Mesh()
    m.uv_span = (40.0, 60.0)
    # A barrel roof over low walls, the doors at the front (-Z).
    steps = 10
    arc = [(-20 * math.cos(math.pi * k / steps), 6 + 10 * math.sin(math.pi * k / steps)) for k in range(steps + 1)]
    for (x1, y1), (x2, y2) in zip(arc, arc[1:]):
        m.face('hangar', [(x1, y1, -30), (x2, y2, -30), (x2, y2, 30), (x1, y1, 30)], away_from=(0, 0, 0))
    for z in (-30, 30):
        pts = [(x, y, z) for x, y in arc] + [(20, 0, z), (-20, 0, z)]
        m.face('concrete' if z > 0 else 'hangar', pts, away_from=(0, 6, 0))
    for sx in (-1, 1):
        m.face('concrete', [(sx * 20, 0, -30), (sx * 20, 6, -30), (sx * 20, 6, 30), (sx * 20, 0, 30)],
               away_from=(0, 3, 0))
    box(m, 'metal', (0, 4, -30.2), (28, 8, 0.3))
    return m, 'scale 40 40 40'


def control_tower():
    m = Mesh()
    m.uv_span = (10.0, 10.0)
    box(m, 'concrete', (0, 4, 0), (16, 8, 12))
    tube(m, 'concrete', (0, 8, 0), (0, 28, 0), 2.6, 8)
    tube(m, 'glass', (0, 28, 0), (0, 32, 0), 4.2, 8, 4.8)
    tube(m, 'roof', (0, 32, 0), (0, 33, 0), 5.0, 8)
    tube(m, 'metal', (0, 33, 0), (0, 38, 0), 0.15, 4)
    return m, 'scale 40 40 40'


def tail_fins(m, angles, root, tip, z, thickness):
    """White fins round a body along Z at the angles (degrees) given, from radius
    root to tip; z: the root's leading, the tip's leading and trailing, and the
    root's trailing edge."""
    for ang in angles:
        a = math.radians(ang)
        d = (math.cos(a), math.sin(a), 0)
        plate(m, 'missile_white', [(d[0] * root, d[1] * root, z[0]), (d[0] * tip, d[1] * tip, z[1]),
                                   (d[0] * tip, d[1] * tip, z[2]), (d[0] * root, d[1] * root, z[3])],
              thickness, norm(cross(d, (0, 0, 1))))


def cruise_missile():
    m = Mesh()
    m.uv_span = (1.2, 6.4)
    loft(m, 'missile_white', [(-3.2, 0), (-2.8, 0.25), (-2.2, 0.32), (2.6, 0.32), (3.0, 0.24)], sides=10)
    tube(m, 'metal', (0, -0.25, 1.2), (0, -0.45, 2.2), 0.18, 6, 0.2)
    tube(m, 'warning', (0, 0, -2.5), (0, 0, -2.35), 0.33, 10)
    for sx in (-1, 1):
        plate(m, 'missile_white', [(sx * 0.3, 0.1, -0.5), (sx * 1.6, 0.1, 0.2), (sx * 1.6, 0.1, 0.6),
                                   (sx * 0.3, 0.1, 0.6)], 0.05, (0, 1, 0))
    tail_fins(m, (0, 90, 180, 270), 0.3, 0.9, (2.3, 2.8, 3.0, 3.0), 0.04)
    return m, 'scale 40 40 40'


def rocket():
    """The launch site's rocket: a white body of 30 m with a red band, its nose
    towards -Z (a cinematic stands it up), four fins and nozzles at its tail."""
    m = Mesh()
    m.uv_span = (4.0, 30.0)
    loft(m, 'missile_white', [(-15.0, 0), (-13.5, 0.7), (-11.5, 1.3), (-10.5, 1.4), (6.0, 1.4)], sides=12)
    loft(m, 'warning', [(6.0, 1.4), (8.0, 1.4)], sides=12)
    loft(m, 'missile_white', [(8.0, 1.4), (13.5, 1.4), (14.0, 1.2)], sides=12)
    for dx, dy in ((0.6, 0), (-0.6, 0), (0, 0.6), (0, -0.6)):
        tube(m, 'metal', (dx, dy, 14.0), (dx, dy, 15.0), 0.35, 8, 0.5)
    tail_fins(m, (45, 135, 225, 315), 1.3, 3.2, (10.0, 13.0, 14.5, 14.0), 0.12)
    return m, 'scale 40 40 40'


def route_ring():
    """One ring of a route the player flies through, facing along the flight
    (the route scales it 35 times: some 3500 units across)."""
    m = Mesh()
    m.uv_span = (1.0, 1.0)
    sides, r, t = 16, 50.0, 3.0
    for i in range(sides):
        a0, a1 = (2 * math.pi * k / sides for k in (i, i + 1))
        tube(m, 'ring', (r * math.cos(a0), r * math.sin(a0), 0), (r * math.cos(a1), r * math.sin(a1), 0), t, 6)
    return m, 'scale 1 1 1'


MODELS = {
    'tank': lambda: tank('olive'),
    'tank_desert': lambda: tank('sand'),
    'truck': truck,
    'sam_launcher': sam_launcher,
    'frigate': frigate,
    'helicopter': helicopter,
    'office_block': office_block,
    'hangar_building': hangar_building,
    'control_tower': control_tower,
    'cruise_missile': cruise_missile,
    'rocket': rocket,
    'ERS': route_ring,
}


# Enemy aircraft drawn from the player's aircraft sources (make_aircraft.py's
# "<name>.obj", metres): "<name>.bdae" by the description "enemy_<name>.txt",
# as large as the enemy jet, with its missile and damage points (engine axes).
ENEMY_AIRCRAFT = ['SU25', 'SU27', 'mig21_fishbed', 'mig29_fulcrum', 'su47', 'x29', 'SU37', 'F15C_Eagle']


def enemy_description(name):
    return ('# Written by make_units.py: %s as an enemy\n'
            'node 1 name body geometry %s scale 28 28 28\n'
            'node 2 name missile1 position 60 20 -15 user MISSILE\n'
            'node 3 name missile2 position -60 20 -15 user MISSILE\n'
            'node 4 name damage1 position 0 80 10 user DAMAGE\n' % (name, name))


def write_mtl(path):
    with open(path, 'w') as f:
        f.write('# Written by make_units.py; textures by make_unit_textures.sh\n')
        for name, (texture, kd) in MATERIALS.items():
            f.write('newmtl %s\nKa 0.35 0.35 0.35\nKd %g %g %g\nNs 10\n' % ((name,) + kd))
            if texture:
                f.write('map_Kd %s\n' % texture)
            f.write('\n')


def write_obj(path, parts):
    """Several meshes as the objects of one OBJ file."""
    with open(path, 'w') as f:
        f.write('# Written by make_units.py\nmtllib units.mtl\n')
        base_v = base_vt = base_vn = 0
        for mesh, name in parts:
            f.write('o %s\n' % name)
            f.writelines('v %.4f %.4f %.4f\n' % p for p in mesh.v)
            f.writelines('vt %.4f %.4f\n' % t for t in mesh.vt)
            f.writelines('vn %.4f %.4f %.4f\n' % n for n in mesh.vn)
            current = None
            for material, corners in mesh.faces:
                if material != current:
                    f.write('usemtl %s\n' % material)
                    current = material
                f.write('f ' + ' '.join('%d/%d/%d' % (a + base_v, b + base_vt, c + base_vn) for a, b, c in corners)
                        + '\n')
            base_v += len(mesh.v)
            base_vt += len(mesh.vt)
            base_vn += len(mesh.vn)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_mtl(os.path.join(out, 'units.mtl'))
    for name, make in MODELS.items():
        made, desc = make()
        if isinstance(made, list):
            parts = made
        else:
            geometry = ''.join(w.capitalize() for w in name.split('_'))
            parts = [(made, geometry)]
            desc = 'node 1 name body geometry %s %s\n' % (geometry, desc)
        write_obj(os.path.join(out, name + '.obj'), parts)
        with open(os.path.join(out, name + '.txt'), 'w') as f:
            f.write('# Written by make_units.py\n' + desc)
    for name in ENEMY_AIRCRAFT:
        with open(os.path.join(out, 'enemy_%s.txt' % name), 'w') as f:
            f.write(enemy_description(name))


if __name__ == '__main__':
    main()
