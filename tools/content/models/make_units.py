"""Writes the missions' units and buildings as Wavefront OBJ files with their MTL
and bdae_writer descriptions. Each model is a short readable description of the
thing a player recognises:

  vehicles   tank (olive and desert): hull with a glacis, running gear (road
             wheels, a raised idler and drive sprocket, the track wrapped round
             them, mudguards joining it to the hull, armoured skirts), turret and
             gun; truck: bonnet, cab with its windscreen, canvas-covered bed on
             six wheels; SAM launcher: a tracked chassis (its running gear with
             return rollers, no skirts), turntable, four missiles on raised
             rails, a radar dish on its mast
  aircraft   helicopter: fuselage with a glazed nose, stub wings and pods, tail
             boom, fin and tail rotor, its rotors turning in the looping clip
             "anim1"; the enemy bomber (tu16_Badger): a long fuselage with a glazed
             nose, swept wings, an engine in a nacelle under each wing, a tall fin
  ships      frigate: a hull of stations with a sheer and a raked bow, the red
             below its waterline, bridge, mast, funnel, hangar and flight deck, a
             gun forward
  buildings  office block, city tower (a skyscraper with setbacks), city block
             (towers and offices on a downtown block), office row (a block of
             offices round a court), house with a pitched roof, town block (a street's worth of flat-roofed adobe
             houses along its streets round patios with trees), hangar, control tower, harbour quay with its
             warehouse and harbour crane: walls with window grids
  others     cruise missile, the launch site's rocket, the ring of a route ("ERS")

    python3 -m content.models.make_units OUT_DIR

For each model NAME: NAME.obj, NAME.txt and the shared units.mtl (the textures
are drawn by make_unit_textures.sh). OBJ axes: Y up, nose towards -Z, +X right;
metres, drawn larger by each description's scale (as the enemy aircraft are, so
that they show across the mission's distances). Walls take their texture by a
box projection (a wall's horizontal run and its height, in metres per texture
repeat: a facade's windows keep their size on every wall); the bomber is painted
from above, over its span and length, like the player's aircraft."""
import math
import os
import sys

from .. import command_help
from . import geometry
from .geometry import box, convex_hull, extrude, loft, plate, prism, tube
from .vec import cross, norm

MATERIALS = {
    # name: (texture or None, diffuse colour, metres across and up one texture repeat)
    'olive': ('unit_olive.png', (1, 1, 1), (6, 6)),
    'sand': ('unit_sand.png', (1, 1, 1), (6, 6)),
    'track': ('unit_track.png', (1, 1, 1), (1.5, 1.5)),
    'wheel': (None, (0.13, 0.13, 0.12), (4, 4)),
    'metal': (None, (0.35, 0.37, 0.36), (4, 4)),
    'canvas': ('unit_canvas.png', (1, 1, 1), (4, 4)),
    'glass': (None, (0.12, 0.2, 0.3), (4, 4)),
    'navy': ('unit_navy.png', (1, 1, 1), (16, 8)),
    'deck': ('unit_deck.png', (1, 1, 1), (14, 28)),
    'hull_red': (None, (0.5, 0.15, 0.12), (4, 4)),
    'heli': ('unit_heli.png', (1, 1, 1), (6, 6)),
    'rotor': (None, (0.1, 0.1, 0.1), (4, 4)),
    'bomber': ('unit_bomber.png', (1, 1, 1), None),
    'facade': ('building_facade.png', (1, 1, 1), (12, 12)),
    'tower_glass': ('building_tower.png', (1, 1, 1), (16, 16)),
    'house': ('building_house.png', (1, 1, 1), (8, 6)),
    'adobe': ('building_adobe.png', (1, 1, 1), (10, 6)),
    'tiles': ('building_tiles.png', (1, 1, 1), (6, 6)),
    'roof': ('building_roof.png', (1, 1, 1), (12, 12)),
    'hangar': ('building_hangar.png', (1, 1, 1), (16, 16)),
    'concrete': ('building_concrete.png', (1, 1, 1), (10, 10)),
    'whitewash': (None, (0.86, 0.84, 0.78), (4, 4)),
    'paving': (None, (0.62, 0.5, 0.4), (4, 4)),
    'foliage': (None, (0.2, 0.33, 0.14), (4, 4)),
    'wood': (None, (0.3, 0.22, 0.14), (4, 4)),
    'crane': ('building_crane.png', (1, 1, 1), (4, 4)),
    'missile_white': ('unit_missile.png', (1, 1, 1), (2, 8)),
    'warning': (None, (0.8, 0.15, 0.1), (4, 4)),
    'ring': (None, (1.0, 0.72, 0.12), (4, 4)),
}


class Mesh(geometry.Mesh):
    """Texture coordinates by the material's box projection (or, for a material
    without one, from above over top_span)."""

    def __init__(self, top_span=(20.0, 20.0)):
        super().__init__()
        self.top_span = top_span

    def uv(self, material, p, n):
        repeat = MATERIALS[material][2]
        if repeat is None:
            return p[0] / self.top_span[0] + 0.5, p[2] / self.top_span[1] + 0.5
        su, sv = repeat
        ax, ay, az = (abs(c) for c in n)
        if ay >= ax and ay >= az:
            return p[0] / su, p[2] / sv
        # A wall: along its run, and up.
        run = p[2] if ax > az else p[0]
        return run / su, p[1] / sv


def gable(m, wall, roof, c, width, depth, eaves, ridge, overhang=0.4):
    """A house's walls to the eaves and a pitched roof to the ridge along Z,
    standing on c (x, ground y, z)."""
    x, y, z = c
    w, d = width / 2, depth / 2
    box(m, wall, (x, y + eaves / 2, z), (width, eaves, depth), top=wall)
    for sz in (-1, 1):
        m.face(wall, [(x - w, y + eaves, z + sz * d), (x + w, y + eaves, z + sz * d), (x, y + ridge, z + sz * d)],
               away_from=(x, y + eaves, z))
    o = overhang
    for sx in (-1, 1):
        m.face(roof, [(x + sx * (w + o), y + eaves - o * 0.6, z - d - o), (x, y + ridge, z - d - o),
                      (x, y + ridge, z + d + o), (x + sx * (w + o), y + eaves - o * 0.6, z + d + o)],
               away_from=(x, y, z))


# -- vehicles -------------------------------------------------------------------

def running_gear(m, paint, inner, outer, idler, sprocket, road, rollers, fender_y, skirt=None):
    """One side's running gear between x = inner and outer (both of one sign):
    the road wheels, the raised idler at the front and drive sprocket at the
    back, return rollers under the top run (wheels: (z, y, radius)), the track
    wrapped round them all as a band of links, and the mudguard over it joined
    to the hull; skirt (its bottom height) hangs an armoured skirt from the
    mudguard over the wheels' upper halves."""
    sx = 1 if outer > 0 else -1
    t = 0.08
    # The band: the hull of the wheels grown by the track's thickness, its
    # inside a thickness in from it.
    ring = []
    for z, y, r in [idler, sprocket] + road:
        ring += [(z + (r + t) * math.cos(2 * math.pi * k / 12), y + (r + t) * math.sin(2 * math.pi * k / 12))
                 for k in range(12)]
    band = convex_hull([(round(z, 6), round(y, 6)) for z, y in ring])
    n = len(band)
    inside = []
    for i in range(n):
        (z0, y0), (z1, y1), (z2, y2) = band[i - 1], band[i], band[(i + 1) % n]
        nz, ny = (y1 - y0) / math.hypot(z1 - z0, y1 - y0) + (y2 - y1) / math.hypot(z2 - z1, y2 - y1), \
            -(z1 - z0) / math.hypot(z1 - z0, y1 - y0) - (z2 - z1) / math.hypot(z2 - z1, y2 - y1)
        length = math.hypot(nz, ny) or 1.0
        inside.append((z1 - t * nz / length, y1 - t * ny / length))
    cz = sum(z for z, _ in band) / n
    cy = sum(y for _, y in band) / n
    xm = (inner + outer) / 2
    for i in range(n):
        j = (i + 1) % n
        (oz0, oy0), (oz1, oy1), (iz0, iy0), (iz1, iy1) = band[i], band[j], inside[i], inside[j]
        m.face('track', [(inner, oy0, oz0), (inner, oy1, oz1), (outer, oy1, oz1), (outer, oy0, oz0)],
               away_from=(xm, cy, cz))
        m.face('track', [(inner, iy0, iz0), (inner, iy1, iz1), (outer, iy1, iz1), (outer, iy0, iz0)],
               towards=(xm, cy, cz))
        for x in (inner, outer):
            m.face('wheel', [(x, oy0, oz0), (x, oy1, oz1), (x, iy1, iz1), (x, iy0, iz0)],
                   away_from=(xm, (oy0 + iy1) / 2, (oz0 + iz1) / 2))
    # The wheels inside the band, their hubs on the outside.
    w0, w1 = inner + sx * 0.06, outer - sx * 0.04
    for z, y, r in road:
        tube(m, 'wheel', (w0, y, z), (w1, y, z), r, 8)
        tube(m, 'metal', (w1, y, z), (w1 + sx * 0.04, y, z), r * 0.4, 4)
    for (z, y, r), mat in ((idler, 'wheel'), (sprocket, 'metal')):
        tube(m, mat, (w0, y, z), (w1, y, z), r, 10)
        tube(m, 'metal', (w1, y, z), (w1 + sx * 0.04, y, z), r * 0.45, 4)
    # (A skirt hides the return rollers.)
    for z, y, r in rollers if skirt is None else []:
        tube(m, 'wheel', (w0, y, z), (w1, y, z), r, 6)
    # The mudguard from the hull's side out over the track, and the skirt.
    front = min(z for z, _ in band) - 0.05
    back = max(z for z, _ in band) + 0.02
    edge = outer + sx * 0.15
    box(m, paint, ((inner + edge) / 2, fender_y + 0.04, (front + back) / 2), (abs(edge - inner), 0.08, back - front))
    if skirt is not None:
        plate(m, paint, [(edge - sx * 0.04, fender_y, front + 0.1), (edge - sx * 0.04, fender_y, back - 0.05),
                         (edge - sx * 0.04, skirt, back - 0.05), (edge - sx * 0.04, skirt, front + 0.55)],
              0.08, (1, 0, 0))


def tank_gear(m, paint):
    """Both sides of the tank's running gear: six road wheels a side, the skirt
    to their middles."""
    for sx in (-1, 1):
        road = [(-2.45 + 0.98 * k, 0.41, 0.33) for k in range(6)]
        running_gear(m, paint, sx * 1.1, sx * 1.8, (-3.05, 0.72, 0.28), (3.05, 0.72, 0.3), road,
                     [(z, 0.93, 0.09) for z in (-1.5, 0.0, 1.5)], 1.12, skirt=0.55)


def tank(paint):
    m = Mesh()
    tank_gear(m, paint)
    # The hull: the lower hull between the tracks, the upper over them, its
    # sloped glacis at the front and the engine deck behind.
    plate(m, paint, [(0, 1.12, -3.32), (0, 0.45, -2.9), (0, 0.45, 3.0), (0, 1.12, 3.4)], 2.16, (1, 0, 0))
    plate(m, paint, [(0, 1.1, -3.35), (0, 1.6, -2.55), (0, 1.6, 3.3), (0, 1.1, 3.4)], 2.6, (1, 0, 0))
    # The turret: a low wedge, the gun's mantlet and barrel, a commander's hatch.
    prism(m, paint, [(-1.1, 1.4), (-1.25, -0.4), (-0.6, -1.3), (0.6, -1.3), (1.25, -0.4), (1.1, 1.4)], 1.6, 2.35)
    box(m, paint, (0, 1.95, -1.45), (0.7, 0.5, 0.4))
    tube(m, 'metal', (0, 1.95, -1.6), (0, 1.95, -5.8), 0.12, 6)
    tube(m, 'metal', (0, 1.95, -4.6), (0, 1.95, -5.1), 0.17, 6)
    tube(m, 'metal', (0.55, 2.35, 0.4), (0.55, 2.6, 0.4), 0.3, 6)
    return m, 'scale 95 95 95'


def truck():
    m = Mesh()
    # Chassis and the bonnet before the cab.
    box(m, 'metal', (0, 0.95, 0.2), (2.0, 0.3, 6.6))
    box(m, 'olive', (0, 1.45, -3.05), (2.0, 1.0, 1.3))
    box(m, 'metal', (0, 0.85, -3.8), (2.4, 0.35, 0.2))
    # The cab: its windscreen leaning back.
    box(m, 'olive', (0, 1.65, -1.75), (2.4, 1.4, 1.3))
    m.face('olive', [(-1.2, 2.35, -2.4), (1.2, 2.35, -2.4), (1.2, 2.9, -2.2), (-1.2, 2.9, -2.2)], away_from=(0, 2, -1.7))
    box(m, 'olive', (0, 2.6, -1.5), (2.4, 0.6, 0.8))
    plate(m, 'glass', [(-1.05, 2.4, -2.43), (1.05, 2.4, -2.43), (1.05, 2.86, -2.25), (-1.05, 2.86, -2.25)], 0.04,
          norm((0, -0.36, 0.93)))
    for sx in (-1, 1):
        box(m, 'glass', (sx * 1.21, 2.55, -1.7), (0.02, 0.5, 0.8))
    # The bed with its canvas cover, round-topped.
    box(m, 'olive', (0, 1.35, 1.25), (2.4, 0.5, 4.3))
    section = [(-1.2, 1.6), (1.2, 1.6), (1.2, 2.75), (0.85, 3.15), (0, 3.3), (-0.85, 3.15), (-1.2, 2.75)]
    extrude(m, 'canvas', section, -0.9, 3.4)
    # Six wheels.
    for z in (-2.9, 1.0, 2.4):
        for sx in (-1, 1):
            tube(m, 'wheel', (sx * 0.85, 0.52, z), (sx * 1.25, 0.52, z), 0.52, 10)
    return m, 'scale 115 115 115'


def sam_launcher():
    m = Mesh()
    # A lighter chassis: five road wheels a side, no skirts.
    for sx in (-1, 1):
        road = [(-2.2 + 1.1 * k, 0.38, 0.3) for k in range(5)]
        running_gear(m, 'sand', sx * 1.0, sx * 1.5, (-2.82, 0.66, 0.25), (2.82, 0.66, 0.27), road,
                     [(z, 0.84, 0.08) for z in (-1.1, 1.1)], 1.02)
    plate(m, 'sand', [(0, 1.02, -3.1), (0, 0.42, -2.6), (0, 0.42, 2.9), (0, 1.02, 3.15)], 1.96, (1, 0, 0))
    plate(m, 'sand', [(0, 1.0, -3.2), (0, 1.6, -2.7), (0, 1.6, 3.1), (0, 1.0, 3.1)], 2.4, (1, 0, 0))
    # The turntable and the rails' cradle.
    tube(m, 'sand', (0, 1.6, 0.9), (0, 2.0, 0.9), 1.0, 10)
    box(m, 'sand', (0, 2.3, 1.6), (1.6, 0.6, 1.2))
    # Four missiles on two raised rails, noses towards the front.
    tilt = math.radians(35)
    along = (0, math.sin(tilt), -math.cos(tilt))
    for sx in (-0.5, 0.5):
        a = (sx, 2.5, 2.4)
        b = tuple(a[i] + 5.2 * along[i] for i in range(3))
        box(m, 'metal', ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 - 0.28, (a[2] + b[2]) / 2), (0.2, 0.12, 0.2))
        tube(m, 'metal', (sx, a[1] - 0.3, a[2]), (sx, b[1] - 0.3, b[2]), 0.08, 4)
        for dy in (0.0, 0.55):
            base = (a[0], a[1] + dy * math.cos(tilt), a[2] + dy * math.sin(tilt))
            body = tuple(base[i] + 4.3 * along[i] for i in range(3))
            tip = tuple(base[i] + 5.2 * along[i] for i in range(3))
            tube(m, 'missile_white', base, body, 0.22, 8)
            tube(m, 'warning', body, tip, 0.22, 8, 0.0)
    # The radar: a dish on a mast at the back, over the rails' feet, looking
    # forward and up.
    tube(m, 'metal', (0, 1.6, 2.9), (0, 4.6, 2.9), 0.12, 6)
    rim, centre = (0, 5.1, 2.6), (0, 4.8, 3.1)
    tube(m, 'metal', centre, rim, 0.25, 12, 1.3)
    return m, 'scale 90 90 90'


# -- aircraft --------------------------------------------------------------------

def helicopter():
    m = Mesh()
    # The cabin and its nose, the engine housing over it, the tail boom.
    loft(m, 'heli', [(-7.0, 0), (-6.5, 0.8), (-5.6, 1.35), (-4.0, 1.55), (-0.5, 1.55), (1.5, 1.05), (2.5, 0.45)],
         sides=10, squash=1.05, y0=1.8)
    loft(m, 'glass', [(-7.05, 0), (-6.6, 0.7), (-5.4, 1.0), (-4.6, 0)], sides=8, squash=0.9, y0=2.15)
    box(m, 'heli', (0, 3.45, -1.6), (1.6, 0.8, 3.6))
    tube(m, 'heli', (0, 2.2, 2.0), (0, 2.6, 9.5), 0.45, 8, 0.25)
    plate(m, 'heli', [(0, 2.6, 8.6), (0, 4.6, 9.8), (0, 4.6, 10.3), (0, 2.6, 9.8)], 0.15, (1, 0, 0))
    plate(m, 'heli', [(-1.6, 2.5, 7.6), (1.6, 2.5, 7.6), (1.6, 2.5, 8.3), (-1.6, 2.5, 8.3)], 0.1, (0, 1, 0))
    for sx in (-1, 1):
        # Skids on their struts.
        tube(m, 'metal', (sx * 1.2, 0.1, -4.5), (sx * 1.2, 0.1, 1.5), 0.08, 6)
        tube(m, 'metal', (sx * 1.2, 0.1, -3.5), (sx * 0.8, 1.0, -3.5), 0.06, 4)
        tube(m, 'metal', (sx * 1.2, 0.1, 0.5), (sx * 0.8, 1.0, 0.5), 0.06, 4)
        # Stub wings with rocket pods.
        plate(m, 'heli', [(sx * 1.3, 2.0, -2.0), (sx * 3.0, 2.0, -1.8), (sx * 3.0, 2.0, -1.0), (sx * 1.3, 2.0, -0.6)],
              0.12, (0, 1, 0))
        tube(m, 'metal', (sx * 2.6, 1.7, -2.6), (sx * 2.6, 1.7, 0.0), 0.3, 8)
    tube(m, 'metal', (0, 3.8, -2.0), (0, 4.1, -2.0), 0.3, 6)
    rotor = Mesh()
    for ang in (0, 90):
        a = math.radians(ang)
        dx, dz = math.cos(a), math.sin(a)
        px, pz = -dz * 0.3, dx * 0.3
        plate(rotor, 'rotor', [(-8 * dx - px, 0, -8 * dz - pz), (8 * dx - px, 0, 8 * dz - pz),
                               (8 * dx + px, 0, 8 * dz + pz), (-8 * dx + px, 0, -8 * dz + pz)], 0.06, (0, 1, 0))
    tail = Mesh()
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
            'node 2 name rotor geometry Rotor parent 1 position 0 -2 4.2\n'
            'node 3 name tail_rotor geometry TailRotor parent 1 position -0.35 9.9 3.6\n'
            'clip anim1 0 360\n'
            'animation 1 2 rotation %s\n'
            'animation 2 3 rotation %s\n' % (keys, tail_keys))
    return [(m, 'Helicopter'), (rotor, 'Rotor'), (tail, 'TailRotor')], desc


def swept(side, y, root_z, root_chord, tip_z, tip_chord, half_span, inner=0.0):
    """A wing's planform on the plane y, its root at x = side * inner."""
    return [(side * inner, y, root_z), (side * half_span, y, tip_z), (side * half_span, y, tip_z + tip_chord),
            (side * inner, y, root_z + root_chord)]


def bomber():
    """The enemy bomber: a long round fuselage with a glazed nose and a tail
    gunner's glazing, swept wings set in the middle, an engine in a nacelle under
    each wing on its pylon, a tall swept fin and swept tailplanes. Drawn at the
    scale of the enemy jet it replaces (about 490 units long)."""
    length, radius, span = 34.8, 1.3, 33.0
    m = Mesh(top_span=(span, length))
    nose, tail = -length / 2, length / 2
    loft(m, 'bomber', [(nose + 1.2, radius * 0.55), (nose + 4.0, radius * 0.95), (nose + 7.0, radius),
                       (tail - 8.0, radius * 0.9), (tail - 1.6, radius * 0.5), (tail - 1.0, radius * 0.4)], sides=12)
    loft(m, 'glass', [(nose - 0.05, 0), (nose + 0.5, radius * 0.4), (nose + 1.25, radius * 0.56)], sides=12)
    loft(m, 'glass', [(nose + 3.2, 0), (nose + 4.0, 0.6), (nose + 6.0, 0.6), (nose + 7.0, 0)], sides=8, squash=0.8,
         y0=radius * 0.85)
    loft(m, 'glass', [(tail - 1.05, radius * 0.4), (tail - 0.2, radius * 0.3), (tail + 0.3, 0)], sides=8)
    root_z = nose + length * 0.36
    for side in (-1, 1):
        plate(m, 'bomber', swept(side, -radius * 0.1, root_z, 7.2, root_z + 8.5, 2.6, span / 2, radius * 0.8),
              0.5, (0, 1, 0))
        # The engine nacelle under the wing, on its pylon.
        x = side * 5.2
        nz = root_z + 1.2
        loft(m, 'bomber', [(nz - 4.2, 0.8), (nz - 3.6, 1.05), (nz + 1.5, 1.05), (nz + 3.4, 0.75)], sides=10, x0=x,
             y0=-1.7)
        loft(m, 'metal', [(nz - 4.25, 0.7), (nz - 4.15, 0)], sides=10, x0=x, y0=-1.7)
        loft(m, 'metal', [(nz + 3.4, 0.62), (nz + 4.0, 0.55)], sides=10, x0=x, y0=-1.7)
        plate(m, 'bomber', [(x, -0.8, nz - 2.5), (x, -0.25, root_z + 2.0), (x, -0.25, root_z + 6.0),
                            (x, -0.8, nz + 2.0)], 0.25, (1, 0, 0))
    fz = tail - 7.5
    plate(m, 'bomber', [(0, radius * 0.6, fz), (0, radius * 0.6 + 6.2, fz + 5.0), (0, radius * 0.6 + 6.2, fz + 6.8),
                        (0, radius * 0.6, fz + 7.3)], 0.3, (1, 0, 0))
    for side in (-1, 1):
        plate(m, 'bomber', swept(side, radius * 0.2, fz + 1.0, 3.4, fz + 4.2, 1.4, 5.6, radius * 0.6), 0.25,
              (0, 1, 0))
    desc = ('# The enemy bomber: drawn 14 times as large (about 490 units long), with\n'
            '# its missile and damage points (engine axes).\n'
            'node 1 name body geometry tu16_Badger scale 14 14 14\n'
            'node 2 name missile1 position 60 25 -10 user MISSILE\n'
            'node 3 name missile2 position -60 25 -10 user MISSILE\n'
            'node 4 name damage1 position 0 100 10 user DAMAGE\n')
    return [(m, 'tu16_Badger')], desc


# -- ships ------------------------------------------------------------------------

# The frigate's hull by stations from the bow (-Z) to the stern: z, half-breadth
# at the deck edge, at the waterline, the deck's height (the sheer) and the keel's
# depth. The waterline is at y = -1.75: the missions set a ship 70 units (1.75 m
# at its scale) above the sea's surface.
WATERLINE = -1.75
FRIGATE_STATIONS = [
    (-60.0, 0.0, 0.0, 9.0, WATERLINE), (-57.0, 1.6, 0.2, 8.6, -3.0), (-50.0, 4.2, 1.6, 7.8, -4.6),
    (-38.0, 6.0, 4.2, 7.0, -5.2), (-20.0, 7.0, 6.2, 6.4, -5.4), (0.0, 7.2, 6.8, 6.1, -5.4),
    (25.0, 7.1, 6.7, 6.0, -5.3), (45.0, 6.6, 6.0, 6.0, -4.6), (58.0, 5.8, 5.2, 6.1, -3.0)]


def frigate():
    m = Mesh()
    centre = (0, 2, 0)

    def section(st):
        z, deck_b, wl_b, deck_y, keel = st
        return [(-deck_b, deck_y, z), (-wl_b, WATERLINE, z), (0, keel, z), (wl_b, WATERLINE, z), (deck_b, deck_y, z)]
    for s1, s2 in zip(FRIGATE_STATIONS, FRIGATE_STATIONS[1:]):
        a, b = section(s1), section(s2)
        axis = (0, 1.0, (s1[0] + s2[0]) / 2)
        for k, mat in ((0, 'navy'), (1, 'hull_red'), (2, 'hull_red'), (3, 'navy')):
            m.face(mat, [a[k], a[k + 1], b[k + 1], b[k]], away_from=axis)
        m.face('deck', [a[0], a[4], b[4], b[0]], away_from=(0, -10, 0))
    last = section(FRIGATE_STATIONS[-1])
    m.face('navy', [last[0], last[1], last[3], last[4]], away_from=centre)
    m.face('hull_red', [last[1], last[2], last[3]], away_from=centre)
    # The gun forward, and the missile cells behind it.
    tube(m, 'navy', (0, 7.0, -36), (0, 8.6, -36), 2.2, 10, 1.5)
    tube(m, 'metal', (0, 7.9, -37.5), (0, 8.3, -44), 0.22, 6)
    box(m, 'metal', (0, 6.9, -27), (5, 1.2, 5))
    # The bridge block, its windows, the mast and its radars.
    prism(m, 'navy', [(-5.5, -22), (5.5, -22), (6.5, -14), (6.5, 4), (-6.5, 4), (-6.5, -14)], 6.2, 12.5, top='deck')
    prism(m, 'navy', [(-4.5, -17), (4.5, -17), (5.0, -13), (5.0, -6), (-5.0, -6), (-5.0, -13)], 12.5, 15.5)
    for p0, p1 in (((-4.55, -17.05), (4.55, -17.05)), ((4.55, -17.05), (5.05, -13.0)), ((-4.55, -17.05), (-5.05, -13.0))):
        m.face('glass', [(p0[0], 13.6, p0[1]), (p1[0], 13.6, p1[1]), (p1[0], 14.8, p1[1]), (p0[0], 14.8, p0[1])],
               away_from=(0, 14, -10))
    tube(m, 'metal', (0, 15.5, -9), (0, 31, -8), 0.45, 6, 0.2)
    box(m, 'metal', (0, 26, -8.2), (8, 0.3, 0.3))
    box(m, 'metal', (0, 21.5, -8.5), (3.0, 1.6, 0.6))
    tube(m, 'navy', (0, 15.5, -2), (0, 17.5, -2), 1.6, 10)
    loft(m, 'navy', [(-2.9, 0), (-2.7, 1.0), (-2.0, 1.6), (0, 1.6), (0, 0)], sides=10, y0=18.3)
    # The funnel, leaning aft, and the hangar with the flight deck behind it.
    prism(m, 'navy', [(-2.5, 6), (2.5, 6), (2.8, 13), (-2.8, 13)], 6.2, 13.5)
    m.face('metal', [(-2.3, 13.55, 6.4), (2.3, 13.55, 6.4), (2.5, 13.55, 12.6), (-2.5, 13.55, 12.6)],
           away_from=(0, 0, 9))
    box(m, 'navy', (0, 9.8, 24), (11, 7.2, 18), top='deck')
    tube(m, 'metal', (0, 13.4, 30), (0, 15.0, 30), 0.9, 8)
    tube(m, 'metal', (0, 14.3, 30.2), (0, 14.3, 28.0), 0.12, 4)
    # Boats in their davits either side of the funnel.
    for sx in (-1, 1):
        loft(m, 'warning', [(6, 0), (6.8, 0.8), (11, 0.8), (11.5, 0)], sides=6, squash=0.7, x0=sx * 6.2, y0=8.6)
    return m, 'scale 40 40 40'


# -- buildings ------------------------------------------------------------------

def office_block():
    """Eleven floors of windows over a glazed ground floor, a parapet round the
    roof and the lift's plant on it."""
    m = Mesh()
    box(m, 'facade', (0, 22, 0), (24, 44, 18), top='roof')
    box(m, 'glass', (0, 1.6, 0), (24.2, 3.2, 18.2), top='roof')
    for sx in (-1, 1):
        box(m, 'concrete', (sx * 12.1, 44.6, 0), (0.4, 1.2, 18.4))
    for sz in (-1, 1):
        box(m, 'concrete', (0, 44.6, sz * 9.1), (24.4, 1.2, 0.4))
    box(m, 'metal', (4, 46.0, 2), (5, 3.6, 4))
    box(m, 'concrete', (-6, 45.0, -3), (3, 2.0, 3))
    return m, 'scale 40 40 40'


def city_tower():
    """A skyscraper of 150 m in three setbacks of glass, a crown and a mast."""
    m = Mesh()
    box(m, 'tower_glass', (0, 40, 0), (36, 80, 30), top='roof')
    box(m, 'tower_glass', (0, 100, 0), (28, 40, 24), top='roof')
    box(m, 'tower_glass', (0, 132, 0), (20, 24, 18), top='roof')
    box(m, 'concrete', (0, 146, 0), (14, 4, 12))
    tube(m, 'metal', (0, 148, 0), (0, 172, 0), 0.5, 6, 0.15)
    return m, 'scale 40 40 40'


def city_block():
    """A downtown block (about 90 by 90 m): a glass tower of 150 m with a
    setback, a stone tower of 100 m and two office buildings, their roofs pale
    so that the block reads from the air as a cluster of buildings."""
    m = Mesh()
    box(m, 'tower_glass', (-20, 60, -18), (28, 120, 24), top='concrete')
    box(m, 'tower_glass', (-20, 135, -18), (20, 30, 17), top='concrete')
    box(m, 'concrete', (-20, 151, -18), (10, 2, 8))
    box(m, 'facade', (22, 50, -20), (22, 100, 22), top='concrete')
    box(m, 'facade', (-18, 27.5, 22), (32, 55, 26), top='concrete')
    box(m, 'facade', (22, 17.5, 22), (26, 35, 30), top='concrete')
    return m, 'scale 40 40 40'


def office_row():
    """A block of four office buildings of ten to fifteen floors round a court
    (about 90 by 90 m): a capital's centre, seen from the air as a block of
    buildings where a house would be a speck."""
    m = Mesh()
    box(m, 'facade', (-24, 22, 0), (36, 44, 84), top='concrete')
    box(m, 'facade', (24, 30, 0), (36, 60, 84), top='concrete')
    box(m, 'facade', (0, 18, -33), (12, 36, 18), top='concrete')
    box(m, 'facade', (0, 18, 33), (12, 36, 18), top='concrete')
    return m, 'scale 40 40 40'


def house():
    """A town house: stucco walls with windows, a pitched roof of tiles and a
    chimney."""
    m = Mesh()
    gable(m, 'house', 'tiles', (0, 0, 0), 9, 12, 6, 9.5)
    box(m, 'concrete', (2.2, 9.5, 2.5), (0.9, 2.4, 0.9))
    return m, 'scale 40 40 40'


# The town block's houses: centre (x, z), width, depth, height and roof. A row
# of houses along each of its four streets, each house's back on a patio of its
# own, and rear wings between the patios; roofs of concrete, whitewash and clay
# tiles (an even ring of grey roofs round one sandy yard read from the air as
# a hollow square).
TOWN_HOUSES = [
    # the north street's row
    (-18.5, -14.5, 9, 11, 6, 'concrete'), (-10, -14.5, 8, 11, 9, 'whitewash'), (-1, -14.5, 10, 11, 6, 'tiles'),
    (7.5, -14.5, 7, 11, 4, 'whitewash'), (17, -14.5, 12, 11, 9, 'concrete'),
    # the south street's row
    (-17.5, 14.5, 11, 11, 9, 'tiles'), (-8, 14.5, 8, 11, 4, 'concrete'), (0.5, 14.5, 9, 11, 6, 'whitewash'),
    (10, 14.5, 10, 11, 9, 'concrete'), (19, 14.5, 8, 11, 6, 'tiles'),
    # the west and east streets' houses between them
    (-18, -4.5, 10, 9, 4, 'tiles'), (-18, 4.5, 10, 9, 6, 'whitewash'),
    (18, -4, 10, 10, 6, 'whitewash'), (18, 5, 10, 8, 4, 'concrete'),
    # rear wings reaching into the block between the patios
    (1, -6, 6, 6, 4, 'concrete'), (-9, 6, 6, 6, 4, 'whitewash'), (9.5, 0, 7, 4, 4, 'tiles')]
# The patios between the rows, one paved floor, and the trees in them (x, z).
TOWN_PATIOS = (0, 0, 26, 18)
TOWN_TREES = [(-7.5, -4.5), (8.5, 5.5), (-2.5, 4.5)]


def town_block():
    """A street's worth of flat-roofed houses of one to three floors filling a
    block of about 46 by 40 m, their backs on paved patios with trees: a town's
    block in one model."""
    m = Mesh()
    for k, (x, z, w, d, h, roof) in enumerate(TOWN_HOUSES):
        box(m, 'adobe', (x, h / 2, z), (w, h, d), top=roof)
        box(m, 'adobe', (x, h + 0.3, z), (w + 0.3, 0.6, d + 0.3), top=roof)
        if k % 4 == 1:
            tube(m, 'metal', (x + w / 4, h + 0.6, z), (x + w / 4, h + 2.2, z), 1.0, 8)
    x, z, w, d = TOWN_PATIOS
    box(m, 'paving', (x, 0.15, z), (w, 0.3, d))
    for x, z in TOWN_TREES:
        tube(m, 'wood', (x, 0.3, z), (x, 3.0, z), 0.4, 6)
        tube(m, 'foliage', (x, 2.5, z), (x, 7.0, z), 4.0, 8, r2=2.8)
    return m, 'scale 40 40 40'


def hangar_building():
    m = Mesh()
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
    box(m, 'facade', (0, 4, 0), (16, 8, 12), top='roof')
    tube(m, 'concrete', (0, 8, 0), (0, 28, 0), 2.6, 8)
    tube(m, 'glass', (0, 28, 0), (0, 32, 0), 4.2, 8, 4.8)
    tube(m, 'roof', (0, 32, 0), (0, 33, 0), 5.0, 8)
    tube(m, 'metal', (0, 33, 0), (0, 38, 0), 0.15, 4)
    return m, 'scale 40 40 40'


def quay():
    """A harbour's quay: a concrete pier of 160 m along Z standing 3 m out of the
    sea (its foot 8 m under it), bollards along its edge, a warehouse at its root
    and two cranes on their rails. The missions set it on the sea's surface."""
    m = Mesh()
    box(m, 'concrete', (0, -2.5, 0), (24, 11, 160))
    for z in range(-70, 71, 20):
        for sx in (-1, 1):
            tube(m, 'metal', (sx * 11.2, 3, z), (sx * 11.2, 3.8, z), 0.35, 6)
    box(m, 'hangar', (0, 10, 56), (20, 14, 40), top='roof')
    for z, sx in ((-40, 1), (0, -1)):
        crane(m, (sx * 6, 3, z))
    return m, 'scale 40 40 40'


def crane(m, at):
    """A harbour crane on four legs over its rails, its cab and its boom over
    the water."""
    x, y, z = at
    for dx in (-4, 4):
        for dz in (-4, 4):
            box(m, 'crane', (x + dx, y + 11, z + dz), (1.0, 22, 1.0))
    box(m, 'crane', (x, y + 22.8, z), (10, 1.6, 10))
    box(m, 'crane', (x, y + 26, z + 1), (6, 5, 7))
    box(m, 'glass', (x, y + 25, z - 2.6), (4, 1.6, 0.1))
    sx = 1 if x >= 0 else -1
    plate(m, 'crane', [(x - sx * 6, y + 24, z - 0.7), (x + sx * 30, y + 24, z - 0.7), (x + sx * 30, y + 24, z + 0.7),
                       (x - sx * 6, y + 24, z + 0.7)], 1.4, (0, 1, 0))
    tube(m, 'metal', (x + sx * 24, y + 23.3, z), (x + sx * 24, y + 12, z), 0.12, 4)


def cruise_missile():
    m = Mesh()
    loft(m, 'missile_white', [(-3.2, 0), (-2.8, 0.25), (-2.2, 0.32), (2.6, 0.32), (3.0, 0.24)], sides=10)
    tube(m, 'metal', (0, -0.25, 1.2), (0, -0.45, 2.2), 0.18, 6, 0.2)
    tube(m, 'warning', (0, 0, -2.5), (0, 0, -2.35), 0.33, 10)
    for sx in (-1, 1):
        plate(m, 'missile_white', [(sx * 0.3, 0.1, -0.5), (sx * 1.6, 0.1, 0.2), (sx * 1.6, 0.1, 0.6),
                                   (sx * 0.3, 0.1, 0.6)], 0.05, (0, 1, 0))
    tail_fins(m, (0, 90, 180, 270), 0.3, 0.9, (2.3, 2.8, 3.0, 3.0), 0.04)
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


def rocket():
    """The launch site's rocket: a white body of 30 m with a red band, its nose
    towards -Z (a cinematic stands it up), four fins and nozzles at its tail."""
    m = Mesh()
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
    'tu16_Badger': bomber,
    'office_block': office_block,
    'city_tower': city_tower,
    'city_block': city_block,
    'office_row': office_row,
    'house': house,
    'town_block': town_block,
    'hangar_building': hangar_building,
    'control_tower': control_tower,
    'quay': quay,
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
        for name, (texture, kd, _) in MATERIALS.items():
            f.write('newmtl %s\nKa 0.35 0.35 0.35\nKd %g %g %g\nNs 10\n' % ((name,) + kd))
            if texture:
                f.write('map_Kd %s\n' % texture)
            f.write('\n')


def write_obj(path, parts):
    geometry.write_obj(path, 'make_units.py', 'units.mtl', parts)


def made(name):
    """A model's parts [(mesh, geometry name)] and its description."""
    parts, desc = MODELS[name]()
    if not isinstance(parts, list):
        geometry = ''.join(w.capitalize() for w in name.split('_'))
        parts = [(parts, geometry)]
        desc = 'node 1 name body geometry %s %s\n' % (geometry, desc)
    return parts, desc


def main():
    command_help(__doc__, sys.argv[1:], 1)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_mtl(os.path.join(out, 'units.mtl'))
    for name in MODELS:
        parts, desc = made(name)
        write_obj(os.path.join(out, name + '.obj'), parts)
        with open(os.path.join(out, name + '.txt'), 'w') as f:
            f.write('# Written by make_units.py\n' + desc)
    for name in ENEMY_AIRCRAFT:
        with open(os.path.join(out, 'enemy_%s.txt' % name), 'w') as f:
            f.write(enemy_description(name))


if __name__ == '__main__':
    main()
