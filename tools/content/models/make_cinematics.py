"""Writes the 36 cinematic descriptions bdae_writer turns into the game's
cinematics (the names of CINEMATICS), at build time, and checks each against the
mission that plays it: the camera keeps CLEARANCE above the mission's land all
along its path, and the shot's subject (the actors SUBJECTS names for it - the
convoy, the gunships, the bomber, the ships - or else the player's aircraft on
the target dummy, the wingmen and the actors) is at least MIN_PIXELS (a named
subject SUBJECT_PIXELS) tall on the
800 x 480 screen, well inside the picture and not behind the land, for at least
MOST of the shot; a named subject counts only while it shows whole between the
letterbox's bars and the picture's sides, and only while the statics PLACES
names for the shot (a town) show whole there too; and each node of the
subject (each truck of the convoy, the aircraft and its wingmen where no subject
is named) shows whole there for the whole shot, but for a FLY_PASTS node, whose
leaving the picture is what the shot shows. A written camera that misses its
subject is framed on it (framed_on(): the offset riding with the subject that
shows it longest); a cinematic that still breaks either fails the build, with
the figures that broke it.

Each description is read from models/cinematics/<name>.txt (the bdae_writer
format: clip, nodes, position keys relative to the trigger's node). In a key a height
"g+N" is N above the ground under the point (the trigger node's height taken
off), any other height is relative to the trigger's node; what stands on the
ground ("g+N" under AIRBORNE) is keyed every FOLLOW_MS so that it keeps to it.

usage: python3 -m content.models.make_cinematics MISSIONS_DIR SOURCES_DIR OUT_DIR [--figures]
       python3 -m content.models.make_cinematics --outputs       (the file names it writes, one a line)
--figures prints each cinematic's lowest clearance, the share of its frames
whose subject is large enough, the share with every node of its subject whole
and the share each of those nodes shows whole.
"""
import glob
import json
import math
import os
import sys

from .. import command_help
from .. import make_terrain as m

# The game's table of cinematic files, by "$CinematicID".
CINEMATICS = ["Juarez_1", "Juarez_2", "Juarez_3", "Juarez_4", "MiddleEast_1", "MiddleEast_2", "MiddleEast_3",
              "Rio_1", "Rio_2", "Rio_3", "Amazon_1", "Amazon_2", "Amazon_3", "Magellan_1", "Magellan_2",
              "Magellan_3", "Washington_1", "Washington_2", "Washington_3", "Chicago_1", "Chicago_2", "Chicago_3",
              "Norfolk_1", "Norfolk_2", "Norfolk_3", "Appalachians_1", "Appalachians_2", "Cape_1", "Cape_2",
              "Cape_3", "Nevada_1", "Neavada_2", "LosAngeles_1", "LosAngeles_2", "LosAngeles_3", "Epilogue_1"]

# World units between the camera and the land under it, as the terrain draws it.
CLEARANCE = 120.0
# Pixels tall on the 800 x 480 screen (an actor's size measured as seen() says).
MIN_PIXELS = 36.0
# A named subject (SUBJECTS) shows larger: it is what the shot is about.
SUBJECT_PIXELS = 40.0
# A "g+N" height of at least this flies (keyed only where written).
AIRBORNE = 100.0
# How large a framed shot draws its subject.
FRAMED_PIXELS = 64.0
# The offsets a camera framed on a named subject tries: sizes it draws the
# subject at (px), heights above it (degrees) and headings around it.
FRAMED_SIZES = (110.0, 75.0, 50.0, 40.0)
ELEVATIONS = (8.0, 20.0, 40.0, 60.0)
HEADINGS = 12
MOST = 0.6
# The share of the half-picture a subject must stand within.
INSIDE = 0.9
# The letterbox: the HUD's black bars over the picture's top and bottom while
# a cinematic plays (pixels each). A named subject, and a shot's PLACES, stand
# whole between them and within the picture's sides.
LETTERBOX = 50.0
# The game's camera: vertical field of view (radians), screen, near plane.
FOV = 0.890118
SCREEN_W, SCREEN_H = 800, 480
NEAR = 110.5
PIXELS_PER_UNIT_AT_1 = (SCREEN_H / 2.0) / math.tan(FOV / 2.0)
# Samples of a shot: one every SAMPLE_MS.
SAMPLE_MS = 50
# What stands on the ground has a key this often.
FOLLOW_MS = 250
# Sizes (world units) of what a cinematic shows: the player's aircraft and the
# wingmen (flown models, about 15 m at 4.5 units a metre, the largest extent);
# the actors' models by their width, length and height (their OBJ's extents in
# metres at their description's scale, as make_units.py and make_aircraft.py
# write them: X across, Y along the nose, Z up in the game's axes), seen as the
# longest of the three across the line of sight.
AIRCRAFT_SIZE = 70.0


def _extents(metres, scale):
    x, y, z = metres
    # OBJ: X right, Y up, -Z forward.
    return (x * scale, z * scale, y * scale)


MODEL_EXTENTS = {
    "truck.bdae": _extents((2.5, 3.3, 7.4), 115), "tank_desert.bdae": _extents((3.9, 2.6, 9.3), 95),
    "tank.bdae": _extents((3.9, 2.6, 9.3), 95), "sam_launcher.bdae": _extents((3.3, 6.2, 6.5), 90),
    "frigate.bdae": _extents((14.4, 36.4, 118.0), 40),
    # The rotor's disc is a thin line from afar: the cabin's width.
    "helicopter.bdae": _extents((7.0, 6.0, 18.3), 40),
    "office_block.bdae": _extents((24.6, 47.8, 18.6), 40), "hangar_building.bdae": _extents((40.0, 16.0, 60.3), 40),
    "control_tower.bdae": _extents((16.0, 38.0, 12.0), 40), "cruise_missile.bdae": _extents((3.2, 1.8, 6.2), 40),
    "rocket.bdae": _extents((4.6, 4.6, 30.0), 40),
    # Enemy aircraft, drawn at 28 units a metre; the bomber at 14.
    "SU25.bdae": _extents((14.4, 4.4, 16.6), 28), "SU27.bdae": _extents((14.7, 5.0, 22.8), 28),
    "mig29_fulcrum.bdae": _extents((11.4, 4.5, 18.2), 28), "su47.bdae": _extents((16.7, 4.7, 23.5), 28),
    "x29.bdae": _extents((8.3, 4.0, 16.0), 28), "F15C_Eagle.bdae": _extents((13.0, 4.8, 20.3), 28),
    "tu16_Badger.bdae": _extents((33.0, 9.7, 35.1), 14),
}
MODEL_SIZES = {name: max(e) for name, e in MODEL_EXTENTS.items()}


class CinematicError(Exception):
    pass


# -- the mission's land ---------------------------------------------------------

Ground = m.Ground


class Flat:
    def __call__(self, x, y):
        return 0.0


def rotate(q, v):
    """v turned by the unit quaternion q = (x, y, z, w)."""
    x, y, z, w = q
    vx, vy, vz = v
    # t = 2 q.xyz x v; v' = v + w t + q.xyz x t
    tx, ty, tz = 2 * (y * vz - z * vy), 2 * (z * vx - x * vz), 2 * (x * vy - y * vx)
    return (vx + w * tx + (y * tz - z * ty), vy + w * ty + (z * tx - x * tz), vz + w * tz + (x * ty - y * tx))


def inverse(q):
    return (-q[0], -q[1], -q[2], q[3])


def placed(q, v):
    """v turned as the game draws a node of rotation q: the node's matrix is
    the transpose of the quaternion's own, so it turns by the inverse."""
    return rotate(inverse(q), v)


# -- descriptions ---------------------------------------------------------------

class Description:
    """A cinematic: its header comment, clip length, nodes {id: dict(name, user,
    rotation, scale)} and position keys {id: [(ms, x, y, z)]}, z a number or "g+N"."""

    def __init__(self, header, length, nodes, keys):
        self.header, self.length, self.nodes, self.keys = header, length, nodes, keys

    @staticmethod
    def parse(text, where):
        header, nodes, keys, length = [], {}, {}, None
        for n, line in enumerate(text.splitlines(), 1):
            words = line.split()
            if not words:
                continue
            if words[0].startswith("#"):
                header.append(line[1:].strip())
                continue
            try:
                if words[0] == "clip":
                    length = int(words[3])
                elif words[0] == "node":
                    node = {"id": int(words[1])}
                    i = 2
                    while i < len(words):
                        if words[i] in ("name", "user"):
                            node[words[i]] = words[i + 1]
                            i += 2
                        elif words[i] in ("rotation",):
                            node["rotation"] = tuple(float(v) for v in words[i + 1:i + 5])
                            i += 5
                        elif words[i] == "scale":
                            # The game places an actor at its dummy's position and
                            # rotation only: a scale would show nowhere but here.
                            if "actor" in node.get("name", "").lower():
                                raise ValueError("an actor's scale is not drawn by the game")
                            node["scale"] = tuple(float(v) for v in words[i + 1:i + 4])
                            i += 4
                        else:
                            raise ValueError("unknown word \"%s\"" % words[i])
                    nodes[node["id"]] = node
                elif words[0] == "animation":
                    if words[3] != "position":
                        raise ValueError("only position keys are read")
                    ks, i = [], 4
                    while i < len(words):
                        if words[i] != "key":
                            raise ValueError("\"key\" expected, not \"%s\"" % words[i])
                        z = words[i + 4]
                        ks.append((int(words[i + 1]), float(words[i + 2]), float(words[i + 3]),
                                   z if z.startswith("g+") else float(z)))
                        i += 5
                    keys[int(words[2])] = ks
                else:
                    raise ValueError("unknown line")
            except (ValueError, IndexError) as e:
                raise CinematicError("%s line %d: %s" % (where, n, e))
        if length is None:
            raise CinematicError("%s: no clip" % where)
        return Description("\n".join(header), length, nodes, keys)

    def named(self, name):
        for i, node in self.nodes.items():
            if node.get("name", "").lower() == name.lower():
                return i
        return None

    def resolve(self, ground, at):
        """Every "g+N" height made relative to the trigger's node at `at` (x, y, z,
        rotation). What stands on the ground gets a key every FOLLOW_MS between
        its written ones, so that it keeps to the land between them (two keys a
        hill apart drove the trucks through it)."""
        x0, y0, z0, q = at
        for i, ks in self.keys.items():
            out = []
            if any(isinstance(k[3], str) and float(k[3][2:]) < AIRBORNE for k in ks):
                ks = follow(ks)
            for t, x, y, z in ks:
                if isinstance(z, str):
                    wx, wy, _ = placed(q, (x, y, 0.0))
                    up = float(z[2:])
                    # Over the ground as drawn there (the highest corner of its
                    # square lifted a rocket off its pad by some 7000).
                    base = ground(x0 + wx, y0 + wy)
                    z = base - z0 + up
                out.append((t, x, y, z))
            self.keys[i] = out

    def text(self):
        out = [("# " + l) if l else "#" for l in self.header.split("\n")]
        out.append("# Written by make_cinematics.py at build time.")
        out.append("clip cinematic 0 %d" % self.length)
        for i in sorted(self.nodes):
            node = self.nodes[i]
            line = "node %d name %s" % (i, node["name"])
            if node.get("user"):
                line += " user " + node["user"]
            if node.get("rotation"):
                line += " rotation " + " ".join(num(v) for v in node["rotation"])
            if node.get("scale"):
                line += " scale " + " ".join(num(v) for v in node["scale"])
            out.append(line)
        for i in sorted(self.keys):
            parts = ["key %d %d %d %d" % (t, round(x), round(y), round(z)) for t, x, y, z in self.keys[i]]
            out.append("animation %d %d position %s" % (i, i, " ".join(parts)))
        return "\n".join(out) + "\n"

    def position(self, i, t):
        ks = self.keys.get(i)
        if not ks:
            return (0.0, 0.0, 0.0)
        if t <= ks[0][0]:
            return ks[0][1:]
        for a, b in zip(ks, ks[1:]):
            if t <= b[0]:
                f = (t - a[0]) / float(b[0] - a[0]) if b[0] > a[0] else 1.0
                return tuple(p + (q - p) * f for p, q in zip(a[1:], b[1:]))
        return ks[-1][1:]


def follow(ks):
    """The keys ks with one every FOLLOW_MS between each two, their "g+N" heights
    interpolated."""
    out = []
    for a, b in zip(ks, ks[1:]):
        out.append(a)
        for t in range(a[0] + FOLLOW_MS, b[0], FOLLOW_MS):
            f = (t - a[0]) / float(b[0] - a[0])
            za, zb = (float(k[3][2:]) if isinstance(k[3], str) else None for k in (a, b))
            if za is None or zb is None:
                z = a[3] if isinstance(a[3], str) or isinstance(b[3], str) else a[3] + (b[3] - a[3]) * f
            else:
                z = "g+%g" % (za + (zb - za) * f)
            out.append((t, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, z))
    out.append(ks[-1])
    return out


def num(v):
    return str(int(v)) if float(v).is_integer() else repr(v)


# -- checks ---------------------------------------------------------------------

def subjects(desc, named=None):
    """(node id, size) of what the shot shows: the nodes whose names start with
    one of `named` (the shot's SUBJECTS), or else the player's aircraft, the
    wingmen and the actors."""
    out = []
    for i, node in desc.nodes.items():
        name = node.get("name", "").lower()
        if named is not None and not any(name.startswith(n.lower()) for n in named):
            continue
        if name == "dummy_target" or "wingm" in name:
            out.append((i, AIRCRAFT_SIZE))
        elif "actor" in name and node.get("user", "").endswith(".bdae"):
            out.append((i, MODEL_SIZES.get(node["user"], 300.0)))
    return out


def seen(desc, i, size, v):
    """How large node i (of largest extent `size`) shows seen along the unit
    vector v: the geometric mean of its two longest extents across the line of
    sight (a jet seen from behind is its span by its thin height, not its span)."""
    node = desc.nodes[i]
    e = MODEL_EXTENTS.get(node.get("user", ""))
    if e is None or "actor" not in node.get("name", "").lower():
        return size
    q = node.get("rotation", (0, 0, 0, 1))
    across = []
    for axis, length in zip(((1, 0, 0), (0, 1, 0), (0, 0, 1)), e):
        a = placed(q, axis)
        d = sum(x * y for x, y in zip(a, v))
        across.append(length * math.sqrt(max(0.0, 1.0 - d * d)))
    across.sort()
    return math.sqrt(across[1] * across[2])


def corners(desc, i, p, q_at):
    """The corners of node i's box standing at p (world): its model's extents
    turned as the game draws it, from a little under its origin to its top (the
    models stand on their origin, a ship's hull a little under it)."""
    w, l, h = MODEL_EXTENTS.get(desc.nodes[i].get("user", ""), (AIRCRAFT_SIZE,) * 3)
    q = desc.nodes[i].get("rotation", (0, 0, 0, 1))
    out = []
    for dx in (-w / 2, w / 2):
        for dy in (-l / 2, l / 2):
            for dz in (-0.15 * h, 0.85 * h):
                v = placed(q_at, placed(q, (dx, dy, dz)))
                out.append((p[0] + v[0], p[1] + v[1], p[2] + v[2]))
    return out


def view(c, aim):
    """The view from c looking at aim: its forward, right and up axes (Z up)."""
    look = [a - b for a, b in zip(aim, c)]
    n = math.sqrt(sum(v * v for v in look)) or 1.0
    f = [v / n for v in look]
    rn = math.hypot(f[0], f[1])
    # Within some 3 degrees of straight up or down the picture has no side.
    r = (f[1] / rn, -f[0] / rn, 0.0) if rn > 0.05 else (0.0, 0.0, 0.0)
    u = (r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0])
    return f, r, u


def whole(c, axes, points):
    """Whether every point shows in the picture between the letterbox's bars.
    A camera looking (nearly) straight up or down has no side to its picture
    (the game's camera keeps Z up): nothing shows whole in it."""
    f, r, u = axes
    if not any(r):
        return False
    tan_h = math.tan(FOV / 2.0) * SCREEN_W / SCREEN_H
    tan_v = math.tan(FOV / 2.0) * (SCREEN_H / 2.0 - LETTERBOX) / (SCREEN_H / 2.0)
    for p in points:
        d = [a - b for a, b in zip(p, c)]
        depth = sum(a * b for a, b in zip(d, f))
        if depth < NEAR:
            return False
        across, up = (sum(a * b for a, b in zip(d, axis)) / depth for axis in (r, u))
        if abs(across) > tan_h or abs(up) > tan_v:
            return False
    return True


def hidden(ground, c, p, size):
    """Whether the land stands between the camera c and the top of what stands at
    p, of that size (or over p)."""
    if p[2] < ground(p[0], p[1]) - 20.0:
        return True
    p = (p[0], p[1], p[2] + size * 0.2)
    for k in range(1, 16):
        f = k / 16.0
        x, y, z = (a + (b - a) * f for a, b in zip(c, p))
        if z < ground(x, y) - 20.0:
            return True
    return False


def measure(desc, ground, at, named=None, place=None, beat=None):
    """(lowest clearance, where, share of frames whose subject reads): the
    camera's height over the land along its path and the largest projected
    subject (of `named`, see subjects()) well inside the view and not behind the
    land at each sample; a named subject reads only when it shows whole between
    the letterbox's bars, and with `place` (world points: a shot's PLACES) only
    while that shows whole there too. With `beat` (a search's best share so far),
    None as soon as the camera comes under CLEARANCE or the share can no longer
    exceed it: a try that cannot win is not measured to its end."""
    x0, y0, z0, q = at
    cam = desc.named("Dummy_Camera")
    target = desc.named("Dummy_Target")
    if cam is None or target is None:
        raise CinematicError("no Dummy_Camera or Dummy_Target")

    def world(i, t):
        x, y, z = placed(q, desc.position(i, t))
        return (x0 + x, y0 + y, z0 + z)

    lowest, low_at, readable, samples = float("inf"), 0, 0, 0
    shown = subjects(desc, named)
    if not shown:
        raise CinematicError("no subject named %s" % ", ".join(named))
    # Not at the picture's very edge.
    tan_v = math.tan(FOV / 2.0) * INSIDE
    tan_h = math.tan(FOV / 2.0) * SCREEN_W / SCREEN_H * INSIDE
    times = range(0, desc.length + 1, SAMPLE_MS)
    count = len(times)
    for t in times:
        if beat is not None and (readable + count - samples) / float(count) <= beat + 1e-9:
            return None
        c = world(cam, t)
        clear = c[2] - ground(c[0], c[1])
        if beat is not None and clear < CLEARANCE:
            return None
        if clear < lowest:
            lowest, low_at = clear, t
        f, r, u = view(c, world(target, t))
        samples += 1
        if not any(r):
            continue
        if place is not None and not whole(c, (f, r, u), place):
            continue
        best = 0.0
        for i, size in shown:
            p = [a - b for a, b in zip(world(i, t), c)]
            depth = sum(a * b for a, b in zip(p, f))
            if depth < NEAR:
                continue
            sx = sum(a * b for a, b in zip(p, r)) / depth
            sy = sum(a * b for a, b in zip(p, u)) / depth
            if abs(sx) > tan_h or abs(sy) > tan_v:
                continue
            if size * PIXELS_PER_UNIT_AT_1 / depth <= best:
                continue
            n = math.sqrt(sum(a * a for a in p)) or 1.0
            px = seen(desc, i, size, [a / n for a in p]) * PIXELS_PER_UNIT_AT_1 / depth
            if px <= best:
                continue
            if named is not None and (hidden(ground, c, world(i, t), size) or
                                      not whole(c, (f, r, u), corners(desc, i, world(i, t), q))):
                continue
            best = px
        readable += best >= (MIN_PIXELS if named is None else SUBJECT_PIXELS)
    if beat is not None and readable / float(samples) <= beat + 1e-9:
        return None
    return lowest, low_at, readable / float(samples)


def whole_rows(desc, ground, at, named, passing=()):
    """(nodes, rows): the nodes of `named` (see subjects()) sorted by id, but
    those whose names start with one of `passing`, and for each sample of the
    shot whether each of them shows whole: in front of the camera, between the
    letterbox's bars and within the picture's sides, and not behind the land."""
    x0, y0, z0, q = at
    cam, target = desc.named("Dummy_Camera"), desc.named("Dummy_Target")

    def world(i, t):
        x, y, z = placed(q, desc.position(i, t))
        return (x0 + x, y0 + y, z0 + z)

    shown = sorted((i, size) for i, size in subjects(desc, named)
                   if not desc.nodes[i].get("name", "").lower().startswith(tuple(p.lower() for p in passing)))
    rows = []
    for t in range(0, desc.length + 1, SAMPLE_MS):
        c = world(cam, t)
        axes = view(c, world(target, t))
        rows.append([not hidden(ground, c, p, size) and whole(c, axes, corners(desc, i, p, q))
                     for i, size, p in ((i, size, world(i, t)) for i, size in shown)])
    return [i for i, _ in shown], rows


def wholes(desc, ground, at, named, passing=()):
    """[(node id, share of the shot it shows whole)] for each node of whole_rows().
    One of two trucks under the bottom bar is cut whatever the other shows."""
    nodes, rows = whole_rows(desc, ground, at, named, passing)
    return [(i, sum(row[k] for row in rows) / float(len(rows))) for k, i in enumerate(nodes)]


def riding_key(ground, at, t, near, offset):
    """The camera's key at t riding `offset` from its subject, whose places at this
    key and its neighbours are `near` (this key's in the middle): kept clear of
    the land all the way to the neighbouring keys."""
    x0, y0, z0, q = at
    s = near[1]
    c = [s[0] + offset[0], s[1] + offset[1], s[2] + offset[2]]
    floor = max(ground(p[0] + offset[0] + dx, p[1] + offset[1] + dy)
                for p in near for dx in (-300, 0, 300) for dy in (-300, 0, 300))
    c[2] = max(c[2], floor + CLEARANCE + 60.0)
    return (t,) + tuple(placed(inverse(q), (c[0] - x0, c[1] - y0, c[2] - z0)))


def framed(desc, ground, at, on_actor):
    """The camera keys of a shot framed on its subject, in place of the written
    ones that do not show it: beside and behind the target (the player's
    aircraft), or beyond the largest actor on the line from the target through it,
    near enough for the subject to read at FRAMED_PIXELS, kept above the land."""
    x0, y0, z0, q = at
    target = desc.named("Dummy_Target")
    actors = [(size, i) for i, size in subjects(desc) if "actor" in desc.nodes[i].get("name", "").lower()]
    mid = desc.length / 2.0

    def world(i, t):
        x, y, z = placed(q, desc.position(i, t))
        return (x0 + x, y0 + y, z0 + z)

    if on_actor:
        if not actors:
            return None
        size, subject = max(actors)
        dist = size * PIXELS_PER_UNIT_AT_1 / FRAMED_PIXELS
        s, tg = world(subject, mid), world(target, mid)
        away = (s[0] - tg[0], s[1] - tg[1])
        n = math.hypot(*away) or 1.0
        offset = (away[0] / n * dist, away[1] / n * dist, dist * 0.3)
    else:
        subject = target
        dist = AIRCRAFT_SIZE * PIXELS_PER_UNIT_AT_1 / FRAMED_PIXELS
        a, b = world(target, 0), world(target, desc.length)
        along = (b[0] - a[0], b[1] - a[1])
        n = math.hypot(*along) or 1.0
        f = (along[0] / n, along[1] / n)
        # Behind, to the side and a little above the flight.
        offset = (-f[0] * dist * 0.8 + f[1] * dist * 0.6, -f[1] * dist * 0.8 - f[0] * dist * 0.6, dist * 0.25)
    step = 250
    return [riding_key(ground, at, t, [world(subject, u) for u in (max(0, t - step), t, min(desc.length, t + step))],
                       offset)
            for t in list(range(0, desc.length, step)) + [desc.length]]


def framed_on(desc, ground, at, named, place=None, passing=()):
    """The camera keys that best show the shot's subject (the nodes of `named`):
    the camera rides with the largest of them, then with the middle of the
    group, at a fixed offset, tried from every HEADINGS-th of a turn, at each of
    ELEVATIONS and as near as each of FRAMED_SIZES draws what it rides with, or
    beyond it on the line from the target key by key; kept above the land. The
    offset whose worse share is the largest (the share the subject reads, the
    least share a node of it shows whole) wins, the earlier tried among equals.
    None when nothing shows it for MOST of the shot."""
    x0, y0, z0, q = at
    shown = subjects(desc, named)
    if not shown:
        return None
    target = desc.named("Dummy_Target")
    cam = desc.named("Dummy_Camera")

    def world(i, t):
        x, y, z = placed(q, desc.position(i, t))
        return (x0 + x, y0 + y, z0 + z)

    step = 250
    times = list(range(0, desc.length, step)) + [desc.length]
    # Ridden: the largest subject (the first written among equals) at its size,
    # then the group's middle sized to take in all of it (the largest subject
    # and the widest the group spreads).
    size, subject = max((size, -i) for i, size in shown)
    spread = max(math.sqrt(sum((u - v) ** 2 for u, v in zip(world(i, t), world(j, t))))
                 for t in times for i, _ in shown for j, _ in shown)
    ridden = [([world(-subject, t) for t in times], size)]
    if len(shown) > 1:
        ridden.append(([tuple(sum(world(i, t)[a] for i, _ in shown) / len(shown) for a in range(3)) for t in times],
                       size + spread))
    aim = [world(target, t) for t in times]
    # The land near the subject's path between each key and its neighbours.

    def keys_for(offsets):
        return [riding_key(ground, at, t, [path[max(0, k - 1)], path[k], path[min(len(times) - 1, k + 1)]],
                           offsets(k))
                for k, t in enumerate(times)]

    written = desc.keys.get(cam)
    best, best_keys = -1.0, None
    for (path, size), px in ((r, px) for r in ridden for px in FRAMED_SIZES):
        dist = size * PIXELS_PER_UNIT_AT_1 / px
        for e in ELEVATIONS:
            up, flat = math.sin(math.radians(e)) * dist, math.cos(math.radians(e)) * dist

            def beyond(k):
                a = (path[k][0] - aim[k][0], path[k][1] - aim[k][1])
                n = math.hypot(*a) or 1.0
                return (a[0] / n * flat, a[1] / n * flat, up)
            tries = [beyond]
            for h in range(HEADINGS):
                a = 2 * math.pi * h / HEADINGS
                tries.append(lambda k, a=a: (math.cos(a) * flat, math.sin(a) * flat, up))
            for offsets in tries:
                desc.keys[cam] = keys_for(offsets)
                # Measured only when clear of the land and beating the best so far.
                measured = measure(desc, ground, at, named, place, beat=best)
                if measured is None:
                    continue
                share = min([measured[2]] + [w for _, w in wholes(desc, ground, at, named, passing)])
                if share > best + 1e-9:
                    best, best_keys = share, desc.keys[cam]
    desc.keys[cam] = written
    return best_keys if best >= MOST else None


def least(name):
    return SUBJECT_PIXELS if name in SUBJECTS else MIN_PIXELS


def check(name, desc, ground, at, place=None):
    """(lowest clearance, share of the shot whose subject reads, problems);
    place: the world points of the shot's PLACES, which must show whole too."""
    lowest, low_at, share = measure(desc, ground, at, SUBJECTS.get(name), place)
    problems = []
    if lowest < CLEARANCE:
        problems.append("the camera is %.0f over the land at %d ms (at least %.0f)" % (lowest, low_at, CLEARANCE))
    if share < MOST:
        problems.append("its subject is %.0f px or more%s%s in only %.0f%% of the shot (at least %.0f%%)"
                        % (least(name), " and whole between the letterbox's bars" if name in SUBJECTS else "",
                           " with %s whole" % PLACES.get(name, ("", "its place"))[1] if place else "",
                           share * 100, MOST * 100))
    for i, w in wholes(desc, ground, at, SUBJECTS.get(name), FLY_PASTS.get(name, ())):
        if w < 1.0:
            problems.append("%s shows whole between the letterbox's bars in only %.0f%% of the shot (all of it)"
                            % (desc.nodes[i]["name"], w * 100))
    return lowest, share, problems


def all_whole(desc, ground, at, named, passing=()):
    """The share of the shot's samples with every node of whole_rows() whole."""
    _, rows = whole_rows(desc, ground, at, named, passing)
    return sum(all(row) for row in rows) / float(len(rows))


def place_points(mission, ground, prefix):
    """The corners of the mission's statics whose node names start with prefix
    (each a block STATIC_SIZE square, STATIC_HEIGHT high, on the land)."""
    out = []
    for node in mission.get("nodes", []):
        if not node.get("static") or not node.get("node", "").startswith(prefix):
            continue
        x, y = (float(v) for v in node["at"][:2])
        z = ground(x, y)
        out += [(x + dx, y + dy, z + dz) for dx in (-STATIC_SIZE / 2, STATIC_SIZE / 2)
                for dy in (-STATIC_SIZE / 2, STATIC_SIZE / 2) for dz in (0.0, STATIC_HEIGHT)]
    if not out:
        raise CinematicError("no static named %s..." % prefix)
    return out


# -- the missions' cinematic triggers -------------------------------------------

def triggers(missions_dir):
    """{cinematic id: (mission file, land description, (x, y, z, rotation), mission)}."""
    out = {}
    for path in sorted(glob.glob(os.path.join(missions_dir, "*.json"))):
        with open(path, encoding="utf-8") as f:
            desc = json.load(f)
        for node in desc.get("nodes", []):
            t = node.get("trigger")
            if t and t.get("kind") == "Cinematic":
                cid = int(t["cinematic"])
                if cid in out:
                    raise CinematicError("cinematic %d is played by %s and by %s" % (cid, out[cid][0], path))
                x, y, z = (float(v) for v in node["at"])
                out[cid] = (os.path.basename(path), desc["land"], (x, y, z, tuple(node.get("rotation", (0, 0, 0, 1)))),
                            desc)
    return out


def main(argv):
    command_help(__doc__, argv, 0)
    if argv[:1] == ["--outputs"]:
        print("\n".join(n + ".txt" for n in CINEMATICS))
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    missions_dir, sources, out_dir = argv[:3]
    figures = "--figures" in argv[3:]
    try:
        played = triggers(missions_dir)
    except (CinematicError, KeyError, ValueError) as e:
        print("make_cinematics.py: %s" % e, file=sys.stderr)
        return 1
    grounds = {}
    failures = []
    os.makedirs(out_dir, exist_ok=True)
    for cid, name in enumerate(CINEMATICS):
        try:
            path = os.path.join(sources, name + ".txt")
            with open(path, encoding="utf-8") as f:
                desc = Description.parse(f.read(), path)
            if cid not in played:
                # Played by no mission: written as it is, with no land to check against.
                desc.resolve(Flat(), (0, 0, 0, (0, 0, 0, 1)))
                problems, lowest, share = [], None, None
            else:
                mission, land, at, whole_mission = played[cid]
                key = json.dumps(land, sort_keys=True)
                if key not in grounds:
                    grounds[key] = Ground(land)
                desc.resolve(grounds[key], at)
                place = place_points(whole_mission, grounds[key], PLACES[name][0]) if name in PLACES else None
                lowest, share, problems = check(name, desc, grounds[key], at, place)
                if problems:
                    # The written camera misses its subject: framed on it instead.
                    cam = desc.named("Dummy_Camera")
                    written = desc.keys.get(cam)
                    keys = framed_on(desc, grounds[key], at, SUBJECTS.get(name), place, FLY_PASTS.get(name, ()))
                    if keys is not None:
                        desc.keys[cam] = keys
                        lowest, share, problems = check(name, desc, grounds[key], at, place)
                        desc.header += "\nIts camera is framed on its subject by make_cinematics.py."
                    for on_actor in (True, False) if name not in SUBJECTS and problems else ():
                        keys = framed(desc, grounds[key], at, on_actor)
                        if keys is None:
                            continue
                        desc.keys[cam] = keys
                        lowest, share, problems = check(name, desc, grounds[key], at, place)
                        if not problems:
                            desc.header += "\nIts camera is framed on its subject by make_cinematics.py."
                            break
                        desc.keys[cam] = written
                    if problems:
                        lowest, share, problems = check(name, desc, grounds[key], at, place)
            if figures:
                each = ""
                if cid in played:
                    passing = FLY_PASTS.get(name, ())
                    each = "  all whole %3.0f%%: " % (all_whole(desc, grounds[key], at, SUBJECTS.get(name), passing)
                                                      * 100) + ", ".join(
                        "%s %.0f%%" % (desc.nodes[i]["name"], w * 100)
                        for i, w in wholes(desc, grounds[key], at, SUBJECTS.get(name), passing))
                print("%-15s %3s  lowest camera clearance %7s  subject >= %d px in %s of the shot%s" % (
                    name, cid, "-" if lowest is None else "%.0f" % lowest, least(name),
                    "-" if share is None else "%3.0f%%" % (share * 100), each))
            for p in problems:
                failures.append("%s (cinematic %d, %s): %s" % (name, cid, played[cid][0], p))
            tmp = os.path.join(out_dir, name + ".txt.tmp")
            with open(tmp, "w", encoding="utf-8") as f:
                f.write(desc.text())
            os.replace(tmp, os.path.join(out_dir, name + ".txt"))
        except (CinematicError, OSError) as e:
            failures.append("%s: %s" % (name, e))
    if failures:
        for line in failures:
            print("make_cinematics.py: %s" % line, file=sys.stderr)
        return 1
    return 0


# What each shot is about, where it is not the player's flight: the names (their
# starts) of the nodes it must show.
SUBJECTS = {
    "Juarez_1": ["actor_bomber"], "Juarez_2": ["actor_truck"], "Juarez_3": ["actor_interceptor"],
    "Juarez_4": ["actor_bomber"], "MiddleEast_1": ["actor_truck"], "MiddleEast_2": ["actor_"],
    "MiddleEast_3": ["actor_truck"], "Rio_1": ["actor_frigate"], "Rio_2": ["actor_"],
    "Amazon_1": ["actor_truck"], "Amazon_2": ["actor_gunship"], "Amazon_3": ["actor_truck"],
    "Magellan_1": ["actor_frigate"], "Magellan_2": ["actor_launcher"], "Washington_2": ["actor_missile"],
    "Chicago_2": ["actor_gunship"], "Norfolk_2": ["actor_jet"], "Norfolk_3": ["actor_ship"],
    "Cape_2": ["actor_frigate"], "Cape_3": ["actor_rocket"], "Nevada_1": ["actor_prototype"],
    "Neavada_2": ["actor_proto"], "LosAngeles_2": ["actor_bomber"], "Epilogue_1": ["actor_flagship", "actor_escort"],
}
# What a shot shows besides its subject, whole between the letterbox's bars for
# MOST of it: the statics of its mission whose node names start with the first
# word (the second names it in a failure).
PLACES = {"Juarez_4": ("town_", "the town")}
# The size of such a static seen from afar: a town's block with its street, a
# house or a hangar.
STATIC_SIZE = 2000.0
STATIC_HEIGHT = 600.0
# Nodes (their names' starts) whose leaving the picture is the shot's point (a
# fly-past): not held whole.
FLY_PASTS = {}

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
