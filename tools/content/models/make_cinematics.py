#!/usr/bin/python3
"""Writes the cinematic descriptions of the third, fourth and fifth missions
(models/cinematics/MiddleEast_*.txt, Rio_*.txt, Amazon_*.txt) with their actors
standing on the missions' land: a height "g+N" is N above the ground under the
point (bilinear over the land's samples, from make_terrain.py's style), any other
height is relative to the trigger's node. Each node's own height is the ground
under it (printed, to be set on the trigger's node in the mission). Run it again
when a style's relief changes:
    make_cinematics.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import make_terrain as m  # noqa: E402
SPAN = 768
STEP = 2200.0
ZS = 165.0
def ground(style, x, y):
    b = m.land_of(style, SPAN).bytes
    # The land's first tile starts one tile west and south of the origin.
    gx, gy = x / STEP + 256, y / STEP + 256
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - ix, gy - iy
    h = lambda a, c: float(b[a, c]) * ZS
    return (h(ix, iy) * (1 - fx) * (1 - fy) + h(ix + 1, iy) * fx * (1 - fy)
            + h(ix, iy + 1) * (1 - fx) * fy + h(ix + 1, iy + 1) * fx * fy)
NE = (0, 0, 0.9238795, 0.3826834)   # heading north-east
N = (0, 0, 1, 0)                     # heading north
E = (0, 0, 0.7071068, 0.7071068)     # heading east

def write(path, header, origin, fn, nodes, length=5000):
    ox, oy, oz = origin
    out = [l and '# ' + l or '#' for l in header.strip('\n').split('\n')]
    out.append('clip cinematic 0 %d' % length)
    for i, (name, user, rot, keys) in enumerate(nodes, 1):
        line = 'node %d name %s' % (i, name)
        if user: line += ' user ' + user
        if rot: line += ' rotation %s' % ' '.join(repr(v) if isinstance(v, float) else str(v) for v in rot)
        out.append(line)
    for i, (name, user, rot, keys) in enumerate(nodes, 1):
        parts = []
        for t, x, y, z in keys:
            if isinstance(z, str):
                z = ground(fn, ox + x, oy + y) - oz + float(z[2:])
            parts.append('key %d %d %d %d' % (t, round(x), round(y), round(z)))
        out.append('animation %d %d position %s' % (i, i, ' '.join(parts)))
    open(path, 'w').write('\n'.join(out) + '\n')
def along(d, s, side=0.0):
    """A point s along the unit direction d, side to its right."""
    return (d[0] * s + d[1] * side, d[1] * s - d[0] * side)
def path(d, t0, s0, t1, s1, z, side=0.0, steps=5):
    keys = []
    for k in range(steps + 1):
        t = t0 + (t1 - t0) * k / steps
        s = s0 + (s1 - s0) * k / steps
        x, y = along(d, s, side)
        keys.append((round(t), x, y, z))
    return keys


D = (0.7071068, 0.7071068)
C = os.path.join(HERE, 'cinematics') + '/'
def origin(fn, x, y):
    return (x, y, round(ground(fn, x, y)))
def flyover(fn, org, name, header, trucks_s, jet_s, cam_s, climb=False, truck_model='truck.bdae', D=D, NE=NE):
    nodes = []
    jet = path(D, 0, jet_s[0], 5000, jet_s[1], 'g+900', steps=10)
    if climb:
        jet = [(t, x, y, 'g+%d' % (900 + max(0, t - 3000))) for t, x, y, _ in jet]
    nodes.append(('Dummy_Target', None, NE, jet))
    cx0, cy0 = along(D, cam_s, 400)
    cx1, cy1 = along(D, cam_s + 300, 450)
    nodes.append(('Dummy_Camera', None, None, [(0, cx0, cy0, 'g+250'), (5000, cx1, cy1, 'g+320')]))
    for n, (a, b) in zip(('lead', 'second', 'third'), trucks_s):
        nodes.append(('actor_truck_' + n, truck_model, NE, path(D, 0, a, 5000, b, 'g+0', steps=5)))
    wing = [(t, x, y, 'g+%d' % (int(z[2:]) + 120)) for t, x, y, z in
            path(D, 0, jet_s[0] - 350, 5000, jet_s[1] - 350, 'g+0', side=300, steps=10)]
    if climb:
        wing = [(t, x, y, 'g+%d' % (1020 + max(0, t - 3000))) for t, x, y, _ in wing]
    else:
        wing = [(t, x, y, 'g+1020') for t, x, y, _ in wing]
    nodes.append(('wingman_right', None, NE, wing))
    write(C + name, header, org, fn, nodes)

org = origin('desert', 330000, 330000); print('ME1', org)
flyover('desert', org, 'MiddleEast_1.txt', '''
The third mission's opening cinematic (cinematic 4, "MiddleEast_1.bdae"): the
convoy's three trucks (actors, the truck model) roll north-east along the wadi;
the camera stands by the road ahead of them, looking back, as the player's
aircraft (on the target dummy) and a wingman come up the road low behind the
trucks and pass overhead. Engine axes, relative to the trigger's node (on the
wadi's floor at the convoy's start); heights follow the desert land; heading
north-east: a turn of 135 degrees about Z.
''', ((0, 4000), (-700, 3300), (-1400, 2600)), (-16000, 20000), 6000)

org = origin('desert', 470000, 470000); print('ME3', org)
flyover('desert', org, 'MiddleEast_3.txt', '''
The third mission's closing cinematic (cinematic 6, "MiddleEast_3.bdae"): the
convoy's trucks (actors) roll the last stretch into the oasis; the camera stands
by the road at the oasis, looking back down the wadi, as the player's aircraft
(on the target dummy) and a wingman pass low over the trucks and climb away.
Engine axes, relative to the trigger's node (on the ground at the oasis);
heights follow the desert land; heading north-east: a turn of 135 degrees about Z.
''', ((0, 3000), (-700, 2300), (-1400, 1600)), (-14000, 22000), 7000, climb=True)

org = origin('jungle', 500000, 346600); print('A1', org)
flyover('jungle', org, 'Amazon_1.txt', '''
The fifth mission's opening cinematic (cinematic 10, "Amazon_1.bdae"): the
supply column's trucks (actors) set off along the road on the river's south
bank; the camera stands by the road ahead of them, looking back, as the
player's aircraft (on the target dummy) and a wingman come up the river low
behind the trucks and pass overhead. Engine axes, relative to the trigger's node
(on the bank at the column's start); heights follow the jungle land; heading
east-north-east, along the road: a turn of 106 degrees about Z.
''', ((0, 4000), (-700, 3300), (-1400, 2600)), (-16000, 20000), 6000, D=(0.9596, 0.2815), NE=(0, 0, 0.8007, 0.599))

org = origin('jungle', 700000, 333400); print('A3', org)
flyover('jungle', org, 'Amazon_3.txt', '''
The fifth mission's closing cinematic (cinematic 12, "Amazon_3.bdae"): the
column's trucks (actors) roll into the outpost; the camera stands by the road
at the outpost, looking back down the river, as the player's aircraft (on the
target dummy) and a wingman pass low over the trucks and climb away. Engine
axes, relative to the trigger's node (on the bank at the outpost); heights
follow the jungle land; heading east, along the road: a turn of 81 degrees
about Z.
''', ((0, 3000), (-700, 2300), (-1400, 1600)), (-14000, 22000), 7000, climb=True, D=(0.9867, -0.1628), NE=(0, 0, 0.6494, 0.7604))

# The ambush, away from the ridge's hit zone (30000 around (420000, 390000)).
org = origin('desert', 385000, 355000); print('ME2', org)
write(C + 'MiddleEast_2.txt', '''
The third mission's ambush (cinematic 5, "MiddleEast_2.bdae"): two desert tanks
(actors, facing north) wait on the slope with the SAM launcher behind them, and
the gunship lifts off beyond them, as the player's aircraft (on the target
dummy) comes south towards them; the camera looks past the tanks from low behind
them. Engine axes, relative to the trigger's node (on the ground west of the
ridge, so that the player stays out of the ridge's hit zone); heights follow
the desert land.
''', org, 'desert', [
    ('Dummy_Target', None, None, path((0, -1), 0, -35000, 5000, -2500, 'g+1600', steps=10)),
    ('Dummy_Camera', None, None, [(0, -300, -1800, 'g+180'), (5000, -200, -1500, 'g+260')]),
    ('actor_tank_left', 'tank_desert.bdae', N, [(0, -600, 0, 'g+0'), (5000, -600, 0, 'g+0')]),
    ('actor_tank_right', 'tank_desert.bdae', N, [(0, 600, 300, 'g+0'), (5000, 600, 300, 'g+0')]),
    ('actor_sam', 'sam_launcher.bdae', N, [(0, 200, 1500, 'g+0'), (5000, 200, 1500, 'g+0')]),
    ('actor_gunship', 'helicopter.bdae', N, [(0, 1500, 2500, 'g+40'), (2500, 1300, 2200, 'g+400'), (5000, 1000, 1800, 'g+900')]),
])

org = (870000, 620000, 0); print('R1', org)
write(C + 'Rio_1.txt', '''
The fourth mission's opening cinematic (cinematic 7, "Rio_1.bdae"): two frigates
(actors, heading north) steam up the sea lane; the camera sits just above the
waves beside the first, as the player's aircraft (on the target dummy) and a
wingman come south low over the water and pass over the ships. Engine axes,
relative to the trigger's node, on the sea east of the rock (its surface is 330
above the node).
''', org, 'coast', [
    ('Dummy_Target', None, None, [(0, 600, 30000, 2500), (5000, 600, -10000, 2000)]),
    ('Dummy_Camera', None, None, [(0, -4000, -1500, 700), (5000, -3800, -500, 800)]),
    ('actor_frigate_lead', 'frigate.bdae', N, [(0, -1500, 0, 400), (5000, -1500, 3000, 400)]),
    ('actor_frigate_second', 'frigate.bdae', N, [(0, 1500, -7000, 400), (5000, 1500, -4000, 400)]),
    ('wingman_left', None, None, [(0, 1500, 30300, 2600), (5000, 1500, -9700, 2100)]),
])

org = origin('coast', 795000, 330000); print('R2', org)
zq = round(ground('coast', 797500, 332500)) - org[2]
write(C + 'Rio_2.txt', '''
The fourth mission's harbour cinematic (cinematic 8, "Rio_2.bdae"): on the
headland the office block, the control tower and the hangar (actors) stand by
the quay, and the jet (an SU25, nose east) starts its run along it and climbs
away, as the player's aircraft (on the target dummy) comes in from the north;
the camera looks north over the harbour from its south end. Engine axes,
relative to the trigger's node (on the headland's ground); heights follow the
coast land.
''', org, 'coast', [
    ('Dummy_Target', None, None, path((0, -1), 0, -30000, 5000, -6000, 'g+2500', steps=10)),
    ('Dummy_Camera', None, None, [(0, 0, -5000, 'g+300'), (5000, 500, -4500, 'g+400')]),
    ('actor_office', 'office_block.bdae', None, [(0, -1500, -1000, 'g+0'), (5000, -1500, -1000, 'g+0')]),
    ('actor_tower', 'control_tower.bdae', None, [(0, 800, 200, 'g+0'), (5000, 800, 200, 'g+0')]),
    ('actor_hangar', 'hangar_building.bdae', None, [(0, -2500, 1800, 'g+0'), (5000, -2500, 1800, 'g+0')]),
    ('actor_quay_jet', 'SU25.bdae', E, [(0, 2500, 2500, zq + 60), (1500, 4000, 2500, zq + 60),
                                        (3000, 7000, 2500, zq + 600), (5000, 11000, 2500, zq + 2000)]),
])

org = (830000, 400000, 0); print('R3', org)
write(C + 'Rio_3.txt', '''
The fourth mission's closing cinematic (cinematic 9, "Rio_3.bdae"): the bay
clear, the player's aircraft (on the target dummy) comes south low over the
water with a wingman on each side and climbs away towards home; the camera sits
just above the waves. Engine axes, relative to the trigger's node, on the sea
(its surface is 330 above the node).
''', org, 'coast', [
    ('Dummy_Target', None, None, [(0, 0, 12000, 900), (2500, 0, -3000, 700), (5000, 0, -15000, 3500)]),
    ('Dummy_Camera', None, None, [(0, -1200, -2000, 500), (5000, -1000, -2600, 600)]),
    ('wingman_left', None, None, [(0, -700, 12300, 1000), (2500, -700, -2700, 800), (5000, -700, -14700, 3600)]),
    ('wingman_right', None, None, [(0, 700, 12300, 1000), (2500, 700, -2700, 800), (5000, 700, -14700, 3600)]),
])

org = origin('jungle', 600000, 450000); print('A2', org)
write(C + 'Amazon_2.txt', '''
The fifth mission's gunships (cinematic 11, "Amazon_2.bdae"): by the river's
bend three helicopters (actors, facing north) rise out of the canopy as the
player's aircraft (on the target dummy) comes south above them; the camera looks
up past them from just above the trees. Engine axes, relative to the trigger's
node (on the north bank at the bend); heights follow the jungle land.
''', org, 'jungle', [
    ('Dummy_Target', None, None, path((0, -1), 0, -30000, 5000, -2000, 'g+2600', steps=10)),
    ('Dummy_Camera', None, None, [(0, -300, -2500, 'g+150'), (5000, -200, -2200, 'g+300')]),
    ('actor_gunship_lead', 'helicopter.bdae', N, [(0, 0, 600, 'g+0'), (5000, 0, 400, 'g+1100')]),
    ('actor_gunship_left', 'helicopter.bdae', N, [(0, -700, 0, 'g+0'), (5000, -800, -300, 'g+900')]),
    ('actor_gunship_right', 'helicopter.bdae', N, [(0, 800, -200, 'g+0'), (5000, 900, -500, 'g+800')]),
])
