#!/usr/bin/python3
"""The player's aircraft as make_aircraft.py writes them, read back from the OBJ
and description text with a reader of this test's own: every part a closed
shell turned outwards, the triangle counts of a phone game, the texture's parts
where the paint draws them, and the dummies the game reads where the model has
what they stand for (nozzles, wing tips, the wings' undersides)."""
import math
import os
import subprocess
import sys
import tempfile
import unittest
from collections import Counter, defaultdict

# The content package: PYTHONPATH holds tools/.
import aircraft_silhouettes
from content.models import make_aircraft
from content.models.aircraft_types import AIRCRAFT

NAMES = [name for name, _ in AIRCRAFT]


def read_obj(path):
    """Positions, texture coordinates, normals and faces as (material, [(v, vt,
    vn)...]) with 0-based indices."""
    v, vt, vn, faces, material = [], [], [], [], None
    with open(path) as f:
        for line in f:
            p = line.split()
            if not p:
                continue
            if p[0] == 'v':
                v.append(tuple(map(float, p[1:4])))
            elif p[0] == 'vt':
                vt.append(tuple(map(float, p[1:3])))
            elif p[0] == 'vn':
                vn.append(tuple(map(float, p[1:4])))
            elif p[0] == 'usemtl':
                material = p[1]
            elif p[0] == 'f':
                faces.append((material, [tuple(int(i) - 1 for i in c.split('/')) for c in p[1:]]))
    return v, vt, vn, faces


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def face_normal(points):
    n = (0.0, 0.0, 0.0)
    for a, b in zip(points[1:], points[2:]):
        n = tuple(x + y for x, y in zip(n, cross(sub(a, points[0]), sub(b, points[0]))))
    return n


def setUpModule():
    # The aircraft are made and read once for every suite here.
    global BUILT, MODELS
    BUILT = tempfile.TemporaryDirectory()
    subprocess.run([sys.executable, '-m', 'content.models.make_aircraft', BUILT.name], check=True)
    MODELS = {name: read_obj(os.path.join(BUILT.name, f'{name}.obj')) for name in NAMES}


def tearDownModule():
    BUILT.cleanup()


class BuiltAircraft(unittest.TestCase):
    """A suite over the module's made aircraft: self.tmp.name is their folder,
    self.models each one's OBJ as read_obj reads it."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = BUILT
        cls.models = MODELS


class Models(BuiltAircraft):
    def test_every_part_is_a_closed_shell_turned_outwards(self):
        for name, (v, vt, vn, faces) in self.models.items():
            with self.subTest(name):
                # Corners welded by position: a closed, consistently wound shell uses
                # each edge once in each direction.
                key = {i: tuple(round(c, 3) for c in p) for i, p in enumerate(v)}
                edges = Counter()
                parent = list(range(len(faces)))

                def find(i):
                    while parent[i] != i:
                        parent[i] = parent[parent[i]]
                        i = parent[i]
                    return i
                owner = {}
                for f, (_, corners) in enumerate(faces):
                    ks = [key[c[0]] for c in corners]
                    for a, b in zip(ks, ks[1:] + ks[:1]):
                        edges[(a, b)] += 1
                    for k in ks:
                        if k in owner:
                            parent[find(f)] = find(owner[k])
                        else:
                            owner[k] = f
                unmatched = [e for e, n in edges.items() if edges[(e[1], e[0])] != n]
                self.assertEqual(unmatched[:3], [], 'open or inconsistently wound edges')
                # Each shell encloses a positive volume (its faces wound outwards)...
                volumes = defaultdict(float)
                for f, (_, corners) in enumerate(faces):
                    p = [v[c[0]] for c in corners]
                    for a, b in zip(p[1:], p[2:]):
                        volumes[find(f)] += dot(p[0], cross(a, b)) / 6
                self.assertGreater(len(volumes), 4, 'a body, canopy, wings and fins at least')
                self.assertGreater(min(volumes.values()), 0.0, 'a shell turned inside out')
                # ...and the normals the lighting uses agree with the winding.
                for material, corners in faces:
                    n = face_normal([v[c[0]] for c in corners])
                    if dot(n, n) < 1e-10:
                        continue
                    mean = [sum(vn[c[2]][j] for c in corners) for j in range(3)]
                    self.assertGreater(dot(mean, n), 0.0, f'a {material} face lit from behind')

    def test_the_model_spans_the_types_span(self):
        # The game sets its chase camera by the flown model's extent: a store or
        # a fin reaching past the wing tips moves the camera, and with it what
        # the flights see.
        for name, craft in AIRCRAFT:
            with self.subTest(name):
                v = self.models[name][0]
                self.assertAlmostEqual(max(abs(p[0]) for p in v), craft['span'] / 2, delta=0.01)

    def test_triangle_counts_fit_a_phone(self):
        counts = {name: sum(len(c) - 2 for _, c in faces) for name, (_, _, _, faces) in self.models.items()}
        for name, n in counts.items():
            with self.subTest(name):
                self.assertGreaterEqual(n, 800)
                self.assertLessEqual(n, 2500)

    def test_each_material_samples_its_own_part_of_the_paint(self):
        regions = {'wing': (make_aircraft.PLAN_U, (0.0, 1.0)),
                   'body': (make_aircraft.BODY_U, make_aircraft.BODY_V),
                   'fin': (make_aircraft.FIN_U, make_aircraft.FIN_V),
                   'canopy': (make_aircraft.GLASS_U, make_aircraft.GLASS_V)}
        for name, (v, vt, vn, faces) in self.models.items():
            with self.subTest(name):
                for material, corners in faces:
                    if material not in regions:
                        continue
                    (u0, u1), (v0, v1) = regions[material]
                    for c in corners:
                        u, w = vt[c[1]]
                        self.assertTrue(u0 - 1e-3 <= u <= u1 + 1e-3 and v0 - 1e-3 <= w <= v1 + 1e-3,
                                        f'{material} at {u:.3f}, {w:.3f}')


class Silhouettes(BuiltAircraft):
    """Each type told from every other by its silhouette from above (the chase
    camera's view), with aircraft_silhouettes.py's masks: the view drawn by
    Pillow from the model's faces, scaled by the type's longest measure and
    centred. A pair of canards is some 0.05 of a fighter's masks' union; the
    types were 0 (MiG-29 and MiG-33 alike) to 0.1 (F-22 and F-35) apart."""

    MARGIN = 0.045

    # What a player tells each type by, read off its model: fins standing
    # above the body (one, or a pair upright or canted outwards), canards ahead
    # of the wing, tailplanes behind it.
    FEATURES = {
        'Dassault_Rafale_M': ('single', True, False), 'F18_superhornet': ('canted', False, True),
        'SU25': ('single', False, True), 'F15C_Eagle': ('upright', False, True), 'SU27': ('upright', False, True),
        'F16A': ('single', False, True), 'F22_raptor': ('canted', False, True), 'su47': ('upright', True, True),
        'F117_nighthawk': ('canted', False, False), 'Eurofighter_2000': ('single', True, False),
        'Saab39': ('single', True, False), 'F35_JSF': ('canted', False, True), 'A10_thunderbolt': ('upright', False, True),
        'SU37': ('upright', True, True), 'mig33_superfulcrum': ('upright', False, True), 'JAGUAR': ('single', False, True),
        'xa20_razorback': ('canted', True, False), 'F4_G': ('single', False, True), 'mig21_fishbed': ('single', False, True),
        'mig29_fulcrum': ('upright', False, True), 'mirage_2000': ('single', False, False),
        'mirage_f1': ('single', False, True), 'F14A_tomcat': ('upright', False, True), 'x29': ('single', True, True),
        'yf23_black_widow_II': ('canted', False, False), 'F15_Active': ('upright', True, True)}

    def shells(self, v, faces, material):
        """The material's faces in shells (welded by position): lists of points."""
        parent = {}

        def find(k):
            while parent.setdefault(k, k) != k:
                parent[k] = parent[parent[k]]
                k = parent[k]
            return k
        keyed = [[tuple(round(c, 3) for c in v[c[0]]) for c in corners] for m, corners in faces if m == material]
        for ks in keyed:
            for k in ks[1:]:
                parent[find(k)] = find(ks[0])
        groups = defaultdict(list)
        for ks in keyed:
            groups[find(ks[0])].extend(ks)
        return list(groups.values())

    def test_each_type_has_its_fins_canards_and_tailplanes(self):
        self.assertEqual(sorted(self.FEATURES), sorted(NAMES))
        for name, (v, _, _, faces) in ((n, read_obj(os.path.join(self.tmp.name, f'{n}.obj'))) for n in NAMES):
            with self.subTest(name):
                # Fins: shells reaching 1.5 m over the axis (not the pylons or the
                # ventral fins), canted when the top stands 15 degrees out.
                fins = [f for f in self.shells(v, faces, 'fin') if max(p[1] for p in f) > 1.5]
                if len(fins) == 1:
                    kind = 'single'
                else:
                    self.assertEqual(len(fins), 2)
                    f = max(fins, key=lambda f: sum(p[0] for p in f))
                    base, top = min(f, key=lambda p: p[1]), max(f, key=lambda p: p[1])
                    lean = (top[0] - base[0]) / (top[1] - base[1])
                    kind = 'canted' if lean > math.tan(math.radians(15)) else 'upright'
                # The right side's lifting surfaces: the widest the wing, those
                # ahead of it canards, those behind it tailplanes.
                right = [f for f in self.shells(v, faces, 'wing') if sum(p[0] for p in f) > 0]
                wing = max(right, key=lambda f: max(p[0] for p in f))

                def middle(f):
                    return sum(p[2] for p in f) / len(f)
                canards = any(middle(f) < middle(wing) for f in right if f is not wing)
                tails = any(middle(f) > middle(wing) for f in right if f is not wing)
                self.assertEqual((kind, canards, tails), self.FEATURES[name])

    def test_every_two_types_differ_from_above(self):
        models = aircraft_silhouettes.load(self.tmp.name, NAMES)
        masks = {name: aircraft_silhouettes.mask(v, faces, 'top') for name, (v, faces) in models.items()}
        close = [(a, b, round(aircraft_silhouettes.distance(masks[a], masks[b]), 3))
                 for i, a in enumerate(NAMES) for b in NAMES[i + 1:]]
        close = [c for c in close if c[2] < self.MARGIN]
        self.assertEqual(close, [], 'types alike from above')

    def test_the_measure_sees_a_pair_of_canards(self):
        # The Flanker with and without its canards, drawn from the same table:
        # the canards alone put it past the margin.
        name, craft = next(e for e in AIRCRAFT if e[0] == 'SU37')
        bare = dict(craft)
        del bare['canard']
        masks = []
        for entry in ((name, craft), (name, bare)):
            path = os.path.join(self.tmp.name, 'probe.obj')
            make_aircraft.build(entry).write(path, 'probe.mtl', 'probe')
            masks.append(aircraft_silhouettes.mask(*aircraft_silhouettes.read_obj(path), 'top'))
        self.assertGreater(aircraft_silhouettes.distance(*masks), self.MARGIN)


class Dummies(BuiltAircraft):
    """The flown model's dummies against the model itself (engine axes, scaled)."""

    def read(self, name):
        nodes = {}
        with open(os.path.join(self.tmp.name, f'{name}_mid.txt')) as f:
            for line in f:
                p = line.split()
                if p and p[0] == 'node' and 'user' in p:
                    at = p.index('position')
                    nodes[p[p.index('name') + 1]] = (p[p.index('user') + 1], tuple(map(float, p[at + 1:at + 4])))
        return nodes

    def test_dummies_sit_where_the_model_has_their_parts(self):
        s = make_aircraft.SCALE
        for name in NAMES:
            with self.subTest(name):
                v, _, _, faces = self.models[name]
                nodes = self.read(name)
                users = Counter(user for user, _ in nodes.values())
                for user in ('AFTER1', 'AFTER2', 'WINGTIP1', 'WINGTIP2', 'DAMAGE', 'FLAP_LEFT', 'FLAP_RIGHT',
                             'FLAP_REAR', 'FLAP_TAIL', 'AFTERDUST1'):
                    self.assertIn(user, users)
                self.assertEqual(users['MISSILE'], 2)
                # Engine axes of the OBJ's points: (-x, z, y) scaled.
                points = [(-p[0] * s, p[2] * s, p[1] * s) for p in v]
                nozzle = [(-v[c[0]][0] * s, v[c[0]][2] * s, v[c[0]][1] * s)
                          for m, corners in faces if m == 'nozzle' for c in corners]
                tail = max(p[1] for p in points)
                for node in ('after1', 'after2'):
                    p = nodes[node][1]
                    near = min(math.dist(p, q) for q in nozzle)
                    self.assertLess(near, 1.5 * s, f'{node} is not at a nozzle')
                    self.assertGreater(p[1], tail - 0.3 * (tail - min(q[1] for q in points)), f'{node} not aft')
                half_span = max(abs(p[0]) for p in points)
                for node in ('wingtip1', 'wingtip2'):
                    self.assertAlmostEqual(abs(nodes[node][1][0]), half_span, delta=0.12 * half_span, msg=node)
                self.assertAlmostEqual(nodes['wingtip1'][1][0], -nodes['wingtip2'][1][0], places=3)
                # The missiles hang below the wing, inside its span, on both sides.
                m1, m2 = nodes['missile1'][1], nodes['missile2'][1]
                self.assertLess(m1[0] * m2[0], 0)
                wings = [[points[c[0]] for c in corners] for m, corners in faces if m == 'wing']
                for m in (m1, m2):
                    self.assertLess(abs(m[0]), half_span * 0.8)
                    # The wing's faces over the point (seen from above): it is below
                    # them, and not far.
                    over = [p[2] for f in wings
                            if min(q[0] for q in f) <= m[0] <= max(q[0] for q in f)
                            and min(q[1] for q in f) <= m[1] <= max(q[1] for q in f) for p in f]
                    self.assertTrue(over, 'no wing over the missile')
                    self.assertLess(m[2], min(over))
                    self.assertGreater(m[2], min(over) - 1.0 * s)


class Vapour(BuiltAircraft):
    """The vapour of a hard pull (NAME_condensation.obj) against the model."""

    def test_the_vapour_streams_from_the_tips_and_roots_and_leaves_the_wings_clear(self):
        """Seen from above, the hard pull's vapour starts at both wing tips and
        both roots and covers less than half of the wing (the blankets over the
        wings covered 0.67 to all of it, a white sheet over the aircraft)."""
        def inside(p, quad):
            # p in the convex quad, both (x, z) seen from above.
            signs = set()
            for a, b in zip(quad, quad[1:] + quad[:1]):
                c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
                if abs(c) > 1e-9:
                    signs.add(c > 0)
            return len(signs) == 1

        for name in NAMES:
            with self.subTest(name):
                v, _, _, faces = self.models[name]
                cv, cvt, _, cfaces = read_obj(os.path.join(self.tmp.name, f'{name}_condensation.obj'))
                s = make_aircraft.SCALE
                vapour = [[(cv[c[0]][0] / s, cv[c[0]][2] / s) for c in corners] for _, corners in cfaces]
                self.assertTrue(all(0.0 <= t <= 1.0 for uv in cvt for t in uv))
                wing = [[v[c[0]] for c in corners] for m, corners in faces if m == 'wing']
                half_span = max(abs(p[0]) for f in wing for p in f)
                # Where each stream starts (v = 0): at a tip or beside the body.
                starts = [(cv[c[0]][0] / s, cv[c[0]][2] / s) for _, corners in cfaces for c in corners
                          if cvt[c[1]][1] == 0.0]
                for side in (-1, 1):
                    self.assertTrue(any(x * side > 0.85 * half_span for x, _ in starts), f'no stream at tip {side}')
                    self.assertTrue(any(0 < x * side < 0.45 * half_span for x, _ in starts),
                                    f'no stream at root {side}')
                # The wing's upper faces seen from above, sampled evenly over each
                # triangle of their fans.
                covered = total = 0.0
                steps = 8
                for f in wing:
                    if face_normal(f)[1] <= 0:
                        continue
                    for a, b, c in zip(f[:1] * len(f), f[1:], f[2:]):
                        area = math.hypot(*cross(sub(b, a), sub(c, a))) / 2 / (steps * steps)
                        for i in range(steps):
                            for j in range(steps - i):
                                u, w = (i + 1 / 3) / steps, (j + 1 / 3) / steps
                                p = tuple(a[k] + (b[k] - a[k]) * u + (c[k] - a[k]) * w for k in (0, 2))
                                total += area
                                if any(inside(p, q) for q in vapour):
                                    covered += area
                self.assertGreater(total, 0)
                self.assertLess(covered / total, 0.5, f'{covered / total:.2f} of the wing under vapour')


if __name__ == '__main__':
    unittest.main()
