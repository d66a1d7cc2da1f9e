"""A mission's own pictures, drawn from its description (missions/<scene>.json):
its land as the terrain colours it, and its units and checkpoints where the
description puts them.

    python3 -m content.menus.mission_pictures GAMEDESIGN_H MISSIONS_DIR INDEX OUT_DIR

INDEX is the mission's place in the game's mission table (GameDesign.h's rows,
from 0). OUT_DIR gets
  map_NN.png      180 x 180: the briefing's map of the mission's area (the
                  square round its marks), its objectives marked: enemy ground
                  targets as red squares, ships as red diamonds, aircraft as red
                  triangles, what the player defends as blue rings, the route
                  (the checkpoints in stage order) as a dashed white line from
                  the base (the first checkpoint, a white square), north up
  mission_NN.png  360 x 203 (the level selection shows it at two thirds, the
                  loading screen whole, a card at a third): the same land seen
                  from above at dusk in the mission's haze, its units drawn as
                  silhouettes where they stand and the player's jet crossing
A mission flying over land another mission makes takes that mission's "make".
Map rows run along world x, columns along world y, as on the pause map."""
import json
import math
import os
import re
import sys

import numpy as np
from PIL import Image, ImageDraw

from .. import command_help, make_terrain

MAP = 180
PIC_W, PIC_H = 360, 203
AIR = {0, 1, 2}
SHIPS = {8, 9, 11, 13, 19}
RED, BLUE, WHITE, ACCENT = (222, 52, 40), (70, 150, 235), (242, 246, 250), (240, 160, 32)
# A fighter seen from above, nose up (-y), about 224 units long (the title cards' jet).
JET = [(0, -120), (7, -96), (11, -60), (13, -30), (70, 28), (72, 42), (18, 38), (16, 62), (42, 86), (42, 96),
       (10, 92), (7, 104), (-7, 104), (-10, 92), (-42, 96), (-42, 86), (-16, 62), (-18, 38), (-72, 42), (-70, 28),
       (-13, -30), (-11, -60), (-7, -96)]
HELI = [(-3, -40), (3, -40), (5, 0), (3, 30), (-3, 30), (-5, 0)]
SHIP = [(0, -60), (10, -30), (10, 50), (-10, 50), (-10, -30)]


def read_json(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def missions(design_h):
    """(scene name, fog colour) in the mission table's order."""
    with open(design_h, encoding='utf-8') as f:
        text = f.read()
    rows = re.findall(r'^\s*\{\d+, "([A-Za-z_]+)\.scn", "[^"]*", \{(\d+), (\d+), (\d+)\}', text, re.M)
    if not rows:
        raise SystemExit('no missions in ' + design_h)
    return [(r[0], tuple(int(v) for v in r[1:])) for r in rows]


def land_of(desc, folder):
    """The mission's land description with the "make" of the mission that makes it."""
    land = dict(desc['land'])
    if 'make' in land:
        return land
    for name in sorted(os.listdir(folder)):
        if name.endswith('.json'):
            other = read_json(os.path.join(folder, name))['land']
            if other['height_map'] == land['height_map'] and 'make' in other:
                land['make'] = other['make']
                return land
    raise SystemExit('no mission makes the land ' + land['height_map'])


def marks(desc):
    """(kind, x, y) of the mission's marks in world units, and the route."""
    out = []
    checkpoints = []
    for n in desc['nodes']:
        x, y = float(n['at'][0]), float(n['at'][1])
        if 'unit' in n:
            u = n['unit']
            t = int(u.get('type', 0))
            if u.get('side') == 'Ally':
                out.append(('ally', x, y, t))
            else:
                out.append(('air' if t in AIR else 'ship' if t in SHIPS else 'ground', x, y, t))
        elif n.get('trigger', {}).get('kind') == 'Checkpoint':
            checkpoints.append((int(n['trigger'].get('stage', 0)), x, y))
    route = [(x, y) for _, x, y in sorted(checkpoints, key=lambda c: c[0])]
    return out, route


def area(ground, points, aspect=1.0):
    """The sample-space box (x0, y0, width along y, height along x) round the
    points, a third wider than they spread, at least a sixth of the land, of the
    given width/height aspect, inside the land's square."""
    s = np.array([ground.at(x, y) for x, y in points]) if points else np.array([[ground.span / 2] * 2])
    lo, hi = s.min(axis=0), s.max(axis=0)
    centre = (lo + hi) / 2
    h = max((hi - lo)[0], (hi - lo)[1] / aspect) * 1.35
    h = min(max(h, ground.span / 6), ground.span / max(aspect, 1.0))
    w = h * aspect
    x0 = min(max(centre[0] - h / 2, 0.0), ground.span - h)
    y0 = min(max(centre[1] - w / 2, 0.0), ground.span - w)
    return x0, y0, w, h


def land_picture(ground, box, w, h):
    x0, y0, bw, bh = box
    gx, gy = np.meshgrid(x0 + (np.arange(h) + 0.5) * bh / h, y0 + (np.arange(w) + 0.5) * bw / w, indexing='ij')
    return Image.fromarray(np.ascontiguousarray(ground.land.colour(gx, gy)), 'RGB')


def to_pixel(ground, box, w, h, x, y):
    sx, sy = ground.at(x, y)
    x0, y0, bw, bh = box
    return (sy - y0) * w / bw, (sx - x0) * h / bh


def polygon(points, cx, cy, scale, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + scale * (px * c - py * s), cy + scale * (px * s + py * c)) for px, py in points]


def draw_map(ground, desc, path):
    units, route = marks(desc)
    points = [(x, y) for _, x, y, _ in units] + route
    box = area(ground, points)
    img = land_picture(ground, box, MAP, MAP)
    # Darkened a little, so that the marks stand out on bright sand or snow.
    img = Image.eval(img, lambda v: int(v * 0.75))
    d = ImageDraw.Draw(img)
    at = [to_pixel(ground, box, MAP, MAP, x, y) for x, y in route]
    for (ax, ay), (bx, by) in zip(at, at[1:]):
        n = max(1, int(math.hypot(bx - ax, by - ay) / 6))
        for k in range(0, n, 2):
            d.line([(ax + (bx - ax) * k / n, ay + (by - ay) * k / n),
                    (ax + (bx - ax) * (k + 1) / n, ay + (by - ay) * (k + 1) / n)], fill=WHITE, width=2)
    for kind, x, y, _ in units:
        px, py = to_pixel(ground, box, MAP, MAP, x, y)
        if kind == 'ally':
            d.ellipse([px - 5, py - 5, px + 5, py + 5], outline=BLUE, width=2)
        elif kind == 'air':
            d.polygon([(px, py - 5), (px + 4, py + 4), (px - 4, py + 4)], fill=RED, outline=(0, 0, 0))
        elif kind == 'ship':
            d.polygon([(px, py - 5), (px + 5, py), (px, py + 5), (px - 5, py)], fill=RED, outline=(0, 0, 0))
        else:
            d.rectangle([px - 3, py - 3, px + 3, py + 3], fill=RED, outline=(0, 0, 0))
    if at:
        bx, by = at[0]
        d.rectangle([bx - 4, by - 4, bx + 4, by + 4], fill=WHITE, outline=(0, 0, 0))
    d.rectangle([0, 0, MAP - 1, MAP - 1], outline=ACCENT, width=2)
    d.polygon([(164, 8), (170, 24), (164, 20), (158, 24)], fill=WHITE)
    save(img, path)


def draw_picture(ground, desc, haze, path, index):
    units, route = marks(desc)
    targets = [(x, y) for kind, x, y, _ in units if kind != 'air'] or [(x, y) for _, x, y, _ in units] or route
    box = area(ground, targets, PIC_W / PIC_H)
    img = land_picture(ground, box, PIC_W, PIC_H)
    if desc['sky'].get('overhead'):
        img = Image.eval(img, lambda v: int(v * 0.45))  # a night mission's land by night
    img = img.convert('RGBA')
    # Dusk over the mission's haze: the top of the picture fades to it.
    fade = np.zeros((PIC_H, PIC_W, 4), np.uint8)
    fade[..., :3] = haze
    fade[..., 3] = (np.clip(1.0 - np.arange(PIC_H) / (PIC_H * 0.6), 0, 1) ** 1.5 * 200)[:, None]
    img = Image.alpha_composite(img, Image.fromarray(fade, 'RGBA'))
    layer = Image.new('RGBA', img.size)
    d = ImageDraw.Draw(layer)
    for kind, x, y, t in units:
        px, py = to_pixel(ground, box, PIC_W, PIC_H, x, y)
        colour = (40, 90, 170, 255) if kind == 'ally' else (30, 30, 34, 255)
        if kind == 'air':
            shape, scale = (HELI, 0.16) if t == 2 else (JET, 0.05)
        elif kind == 'ship' or (kind == 'ally' and t in SHIPS):
            shape, scale = SHIP, 0.16
        else:
            d.rectangle([px - 4, py - 3, px + 4, py + 3], fill=colour, outline=(235, 235, 235, 200))
            continue
        # A shadow below and to the right, then the silhouette.
        d.polygon(polygon(shape, px + 3, py + 4, scale, 0.6), fill=(0, 0, 0, 90))
        d.polygon(polygon(shape, px, py, scale, 0.6), fill=colour, outline=(235, 235, 235, 200))
    # The player's jet crossing, its place and heading changing from mission to mission.
    jx, jy, a = 70 + (index * 47) % 220, 60 + (index * 29) % 90, -0.5 + (index % 5) * 0.25
    d.polygon(polygon(JET, jx + 14, jy + 22, 0.32, a), fill=(0, 0, 0, 80))
    d.polygon(polygon(JET, jx, jy, 0.32, a), fill=(24, 30, 38, 255), outline=(220, 228, 236, 255))
    img = Image.alpha_composite(img, layer).convert('RGB')
    save(img, path)


def save(img, path):
    tmp = path + '.tmp.png'
    img.save(tmp, 'PNG')
    os.replace(tmp, path)


def main(argv):
    command_help(__doc__, argv[1:], 4)
    if len(argv) != 5:
        raise SystemExit(__doc__)
    design_h, folder, index, out = argv[1], argv[2], int(argv[3]), argv[4]
    scene, haze = missions(design_h)[index]
    desc = read_json(os.path.join(folder, scene + '.json'))
    ground = make_terrain.Ground(land_of(desc, folder))
    os.makedirs(out, exist_ok=True)
    draw_map(ground, desc, os.path.join(out, 'map_%02d.png' % index))
    draw_picture(ground, desc, haze, os.path.join(out, 'mission_%02d.png' % index), index)


if __name__ == '__main__':
    main(sys.argv)
