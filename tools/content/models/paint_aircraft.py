"""Paints each aircraft of the table (aircraft_types.py) into its texture,
aircraft_<name>.png, laid out as make_aircraft.py maps it: the top view of the
wings and tailplanes, the fuselage unrolled, the fins and the canopy's glass.
A paint: the scheme's colours (plain, soft-edged camouflage or splinters, a
lighter belly), panel lines drawn where the model's panels are (spars, flaps and
ailerons from the table's planforms, the fuselage's frames and seams), the air
arm's badge on the wings and the fins, the tail code, a darker radome and an
anti-glare panel before the canopy; the glass with its frame.

    python3 -m content.models.paint_aircraft OUT_DIR [NAME...]"""
import math
import os
import sys
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from .. import command_help
from . import make_aircraft as ma
from .aircraft_types import AIRCRAFT

SIZE = 512
# The hangar's light, its broad highlight and its reflection add much to the
# paint (a mid grey shows nearly white): each paint is drawn this much darker.
DARKEN = 0.45
FONT = '/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf'

# scheme: kind (plain, camo, splinter), upper colours, belly, radome, accent
# (fin tip and stripes), low-visibility markings.
SCHEMES = {
    'airsup': ('camo', ['#8e98a3', '#75808c'], '#a7afb6', '#b0b4b6', None, True),
    'flanker': ('camo', ['#a9c2d8', '#7c9bbb', '#d3dee6'], '#c6d3de', '#eef0ee', '#2d4a8a', False),
    'fulcrum': ('camo', ['#a5aca8', '#7e8c86', '#c3c8c6'], '#c4cccc', '#e8ebe6', None, False),
    'navygrey': ('plain', ['#8f969c'], '#9aa0a6', '#6f767c', None, True),
    'navy': ('camo', ['#7f8893', '#6c7580'], '#a4abb2', '#7b838c', '#1e2a44', True),
    'frogfoot': ('camo', ['#6d7a45', '#8b6c3f', '#4e5a33'], '#a8c3d4', '#5d6a3d', None, False),
    'viper': ('camo', ['#7f8790', '#959ca3'], '#a6acb1', '#6f757b', None, True),
    'stealthgrey': ('patches', ['#5f666e', '#6b727a'], '#5a6169', '#5a6169', None, True),
    'berkut': ('patches', ['#3e4a58', '#4d5866'], '#4a5563', '#3a4450', '#c8c8c8', False),
    'black': ('patches', ['#1e2024', '#26292e'], '#1c1e22', '#1e2024', None, True),
    'typhoon': ('plain', ['#8d949b'], '#99a0a6', '#80878e', None, True),
    'gripen': ('camo', ['#868d93', '#6e757b'], '#9aa1a6', '#7a8187', None, False),
    'warthog': ('camo', ['#4e574a', '#5f6562'], '#5a625a', '#4e574a', None, True),
    'terminator': ('splinter', ['#c9b48a', '#8a7d5a', '#6b6a52'], '#b8c7d1', '#e9e9e4', '#b32b2b', False),
    'bluegrey': ('camo', ['#6f8497', '#8ea1b3'], '#b0bcc6', '#e0e3e0', None, False),
    'jaguar': ('camo', ['#5e6c4c', '#6f7370'], '#b9bfc2', '#3c4238', None, False),
    'razor': ('patches', ['#2a2e34', '#343940'], '#24282d', '#2a2e34', '#a82828', False),
    'vietnam': ('camo', ['#b9a47a', '#4f6436', '#3d4a2d'], '#c7c9c5', '#2b2d2a', None, False),
    'metal': ('patches', ['#b8bdc2', '#a7adb3'], '#b8bdc2', '#dde2dc', '#b32b2b', False),
    'twoblue': ('camo', ['#5e7896', '#89a0b8'], '#aab8c6', '#3b4a5c', None, False),
    'desert': ('camo', ['#c2a878', '#8c6e46'], '#b7c3cb', '#3c3a36', None, False),
    'tomcat': ('plain', ['#b7bdc2'], '#e6e8ea', '#d9d3bd', '#1c1c1c', False),
    'demonstrator': ('plain', ['#e4e6e8'], '#e4e6e8', '#2a2c30', '#254a8f', False),
    'widow': ('patches', ['#2b2f35', '#363b42'], '#2b2f35', '#2b2f35', None, True),
    'active': ('plain', ['#e2e4e6'], '#e2e4e6', '#e2e4e6', '#b52a2a', False),
}


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def smooth_noise(rng, cells, size):
    grid = (rng.random((cells, cells)) * 255).astype(np.uint8)
    return np.asarray(Image.fromarray(grid).resize((size, size), Image.BICUBIC), dtype=np.float32) / 255


def base_layer(scheme, rng):
    """The upper colours over the whole picture."""
    kind, colours = scheme[0], [np.array(rgb(c), np.float32) for c in scheme[1]]
    img = np.zeros((SIZE, SIZE, 3), np.float32) + colours[0]
    if kind == 'camo':
        for k, colour in enumerate(colours[1:]):
            n = smooth_noise(rng, 7, SIZE)
            # Soft-edged blotches: a short ramp round the threshold.
            a = np.clip((n - (0.52 + 0.04 * k)) * 14, 0, 1)[..., None]
            img = img * (1 - a) + colour * a
    elif kind == 'splinter':
        pic = Image.fromarray(img.astype(np.uint8))
        draw = ImageDraw.Draw(pic)
        for k in range(26):
            x, y = rng.random(2) * SIZE
            pts = [(x + rng.normal() * 70, y + rng.normal() * 70) for _ in range(4)]
            draw.polygon(pts, fill=scheme[1][1 + k % (len(colours) - 1)])
        img = np.asarray(pic, np.float32)
    elif kind == 'patches':
        # Panels of a slightly different tone, as radar paint ages.
        pic = Image.fromarray(img.astype(np.uint8))
        draw = ImageDraw.Draw(pic)
        for _ in range(40):
            x, y = rng.random(2) * SIZE
            w, h = 10 + rng.random(2) * 40
            draw.polygon([(x, y), (x + w, y + w * 0.4), (x + w, y + h), (x, y + h)], fill=scheme[1][1])
        img = np.asarray(pic, np.float32)
    return img


def plan_px(craft, y, x):
    """Pixel of the top view of a point (y right, x back from the nose)."""
    u, v = ma.plan_uv(craft, ma.obj_point(craft, x, y, 0))
    return (u * SIZE, (1 - v) * SIZE)


def body_px(craft, angle, x):
    """Pixel of the unrolled fuselage: angle from the right side over the top."""
    u = ma.lerp(*ma.BODY_U, (angle % (2 * math.pi)) / (2 * math.pi))
    v = ma.lerp(ma.BODY_V[1], ma.BODY_V[0], x / craft['length'])
    return (u * SIZE, (1 - v) * SIZE)


def badge(kind, diameter, lowvis):
    """Our air arms' badges: blue, a hexagon with an orange chevron; red, a
    white-rimmed diamond round a white dot; green, a disc with a light
    triangle. Low visibility: the same in two greys."""
    s = max(8, int(diameter))
    pic = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(pic)
    c = s / 2
    rim, fill, mark = ('#f0f0f0', '#1f3a7a', '#f08a1c') if kind == 'blue' else \
        ('#f0f0f0', '#8a1a24', '#f0f0f0') if kind == 'red' else ('#e8d040', '#2e4a26', '#e8e8d8')
    if lowvis:
        rim, fill, mark = '#50565c', '#6c737a', '#50565c'
    if kind == 'blue':
        hexagon = [(c + c * math.cos(math.pi / 3 * k + math.pi / 6), c + c * math.sin(math.pi / 3 * k + math.pi / 6))
                   for k in range(6)]
        inner = [(c + 0.78 * (x - c), c + 0.78 * (y - c)) for x, y in hexagon]
        d.polygon(hexagon, fill=rim)
        d.polygon(inner, fill=fill)
        d.polygon([(c - s * 0.26, c - s * 0.12), (c, c + s * 0.08), (c + s * 0.26, c - s * 0.12), (c + s * 0.26, c + s * 0.06),
                   (c, c + s * 0.26), (c - s * 0.26, c + s * 0.06)], fill=mark)
    elif kind == 'red':
        d.polygon([(c, 0), (s, c), (c, s), (0, c)], fill=rim)
        d.polygon([(c, s * 0.12), (s * 0.88, c), (c, s * 0.88), (s * 0.12, c)], fill=fill)
        d.ellipse([c - s * 0.14, c - s * 0.14, c + s * 0.14, c + s * 0.14], fill=mark)
    else:
        d.ellipse([0, 0, s - 1, s - 1], fill=rim)
        d.ellipse([s * 0.1, s * 0.1, s * 0.9, s * 0.9], fill=fill)
        d.polygon([(c, s * 0.22), (s * 0.76, s * 0.7), (s * 0.24, s * 0.7)], fill=mark)
    return pic


def surfaces(craft):
    for key in ('wing', 'canard', 'tail'):
        if key in craft:
            yield key, craft[key]['plan']


def paint(name, craft, out):
    scheme_name, marking, code = craft['paint']
    scheme = SCHEMES[scheme_name]
    lowvis = scheme[5]
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    img = base_layer(scheme, rng)
    length = craft['length']
    # The belly lighter: the lower half of the unrolled fuselage, with a soft edge.
    belly = np.array(rgb(scheme[2]), np.float32)
    cols = np.arange(SIZE)
    angle = (cols - SIZE / 2) / (SIZE / 2) * 2 * math.pi
    a = np.clip(-np.sin(angle) * 3 - 0.3, 0, 1)
    a[cols < SIZE / 2] = 0
    rows = slice(int((1 - ma.BODY_V[1]) * SIZE), SIZE)
    img[rows] = img[rows] * (1 - a[None, :, None]) + belly * a[None, :, None]
    pic = Image.fromarray(np.clip(img, 0, 255).astype(np.uint8))
    d = ImageDraw.Draw(pic, 'RGBA')
    line = (0, 0, 0, 90)
    light = (255, 255, 255, 40)
    # Wings, canards and tailplanes: spars, the flaps' and ailerons' hinges, ribs.
    for key, plan in surfaces(craft):
        for side in (1, -1):
            for f, colour in ((0.12, line), (0.72, line), (0.74, light)):
                d.line([plan_px(craft, side * p[0], p[1] + f * p[2]) for p in plan], fill=colour, width=2)
            root, tip = plan[0], plan[-1]
            steps = max(2, int((tip[0] - root[0]) / 1.2))
            for k in range(1, steps):
                t = k / steps
                y = ma.lerp(root[0], tip[0], t)
                # The section at y along the plan's polyline.
                for p, q in zip(plan, plan[1:]):
                    if p[0] <= y <= q[0]:
                        g = (y - p[0]) / ((q[0] - p[0]) or 1)
                        le, chord = ma.lerp(p[1], q[1], g), ma.lerp(p[2], q[2], g)
                        d.line([plan_px(craft, side * y, le + 0.12 * chord), plan_px(craft, side * y, le + 0.72 * chord)],
                               fill=(0, 0, 0, 45), width=1)
                        break
    # Badges on the wings, two thirds out.
    plan = craft['wing']['plan']
    root, tip = plan[0], plan[-1]
    y = ma.lerp(root[0], tip[0], 0.62)
    for p, q in zip(plan, plan[1:]):
        if p[0] <= y <= q[0]:
            g = (y - p[0]) / ((q[0] - p[0]) or 1)
            le, chord = ma.lerp(p[1], q[1], g), ma.lerp(p[2], q[2], g)
    size_m = min(chord * 0.55, (tip[0] - root[0]) * 0.45, 1.6)
    px_per_m = SIZE * (ma.PLAN_U[1] - ma.PLAN_U[0]) / max(craft['span'], length * 0.5)
    b = badge(marking, size_m * px_per_m, lowvis)
    for side in (1, -1):
        cx, cy = plan_px(craft, side * y, le + chord * 0.45)
        pic.paste(b, (int(cx - b.width / 2), int(cy - b.height / 2)), b)
    # Fuselage: frames across, seams along, a darker radome, the anti-glare
    # panel before the canopy and the nose's number on both sides.
    top_row = (1 - ma.BODY_V[1]) * SIZE
    x = 1.2
    while x < length:
        y0 = body_px(craft, 0, x)[1]
        d.line([(SIZE / 2, y0), (SIZE, y0)], fill=(0, 0, 0, 70), width=1)
        x += 1.3
    for ang in (0.35, 1.2, math.pi - 1.2, math.pi - 0.35, math.pi + 0.6, 2 * math.pi - 0.6):
        d.line([body_px(craft, ang, length * 0.12), body_px(craft, ang, length)], fill=(0, 0, 0, 70), width=1)
    nose_len = craft['body']['nose'][1] * length * 0.55
    d.rectangle([SIZE / 2, top_row, SIZE, body_px(craft, 0, nose_len)[1]], fill=scheme[3])
    cx0, clen = craft['canopy'][0], craft['canopy'][1]
    ax, ay = body_px(craft, math.pi / 2, cx0 - 1.6)
    d.rectangle([ax - 10, ay, ax + 10, body_px(craft, 0, cx0 + 0.3)[1]], fill=(25, 27, 30, 255))
    # The accent: a stripe round the spine behind the cockpit.
    if scheme[4]:
        sx = body_px(craft, 0, cx0 + clen + 0.6)[1]
        d.rectangle([SIZE / 2, sx, SIZE, sx + 6], fill=scheme[4])
    font = ImageFont.truetype(FONT, 15)
    number = ''.join(ch for ch in code if ch.isdigit())[-3:] or code
    label = Image.new('RGBA', (60, 20), (0, 0, 0, 0))
    ImageDraw.Draw(label).text((2, 1), number, font=font, fill='#3a3e44' if not lowvis else '#4a5056')
    if scheme_name in ('black', 'widow', 'razor', 'berkut', 'stealthgrey'):
        label = Image.new('RGBA', (60, 20), (0, 0, 0, 0))
        ImageDraw.Draw(label).text((2, 1), number, font=font, fill='#9aa0a6')
    nx = cx0 * 0.75
    for ang, flip in ((0.15, Image.Transpose.TRANSVERSE), (math.pi - 0.15, Image.Transpose.TRANSPOSE)):
        turned = label.transpose(flip)
        px, py = body_px(craft, ang, nx)
        pic.paste(turned, (int(px - turned.width / 2), int(py - turned.height / 2)), turned)
    # Fins: rudder hinge, tip in the accent, the badge and the tail code.
    fx0, fy0 = ma.FIN_U[0] * SIZE, (1 - ma.FIN_V[1]) * SIZE
    fx1, fy1 = ma.FIN_U[1] * SIZE, (1 - ma.FIN_V[0]) * SIZE
    fw, fh = fx1 - fx0, fy1 - fy0
    d.rectangle([fx0, fy0, fx1, fy0 + fh * 0.12], fill=scheme[4] or scheme[3])
    d.line([(fx0 + fw * 0.2, fy0), (fx0 + fw * 0.2, fy1)], fill=line, width=2)
    d.line([(fx1 - fw * 0.2, fy0), (fx1 - fw * 0.2, fy1)], fill=line, width=2)
    fb = badge(marking, fh * 0.3, lowvis)
    pic.paste(fb, (int(fx0 + fw / 2 - fb.width / 2), int(fy0 + fh * 0.2)), fb)
    tf = ImageFont.truetype(FONT, 16)
    colour = '#e8e8e8' if scheme_name in ('black', 'widow', 'razor', 'berkut', 'warthog') else '#2a2d31'
    if lowvis and colour != '#e8e8e8':
        colour = '#50565c'
    tw = d.textlength(code, font=tf)
    d.text((fx0 + fw / 2 - tw / 2, fy0 + fh * 0.58), code, font=tf, fill=colour)
    # The glass: dark, lighter towards its top, a glint; the frame's sills and bows.
    gx0, gy0 = ma.GLASS_U[0] * SIZE, (1 - ma.GLASS_V[1]) * SIZE
    gx1, gy1 = ma.GLASS_U[1] * SIZE, (1 - ma.GLASS_V[0]) * SIZE
    gw = gx1 - gx0
    for k in range(int(gw)):
        a = 2 * math.pi * k / gw
        up = max(0.0, math.sin(a))
        colour = (int(30 + 60 * up), int(45 + 70 * up), int(65 + 80 * up))
        d.line([(gx0 + k, gy0), (gx0 + k, gy1)], fill=colour)
    d.line([(gx0 + gw * 0.2, gy0 + 10), (gx0 + gw * 0.2, gy1 - 20)], fill=(230, 240, 250, 120), width=3)
    frame = scheme[1][0]
    for k in (0.0, 0.5):
        d.rectangle([gx0 + gw * k - 3, gy0, gx0 + gw * k + 3, gy1], fill=frame)
    d.rectangle([gx1 - 3, gy0, gx1, gy1], fill=frame)
    arches = craft['canopy'][4] if len(craft['canopy']) > 4 else 1
    d.rectangle([gx0, gy0 + (gy1 - gy0) * 0.26, gx1, gy0 + (gy1 - gy0) * 0.26 + 4], fill=frame)
    for k in range(1, arches + 1):
        yy = gy0 + (gy1 - gy0) * (0.26 + 0.6 * k / (arches + 1))
        d.rectangle([gx0, yy, gx1, yy + 3], fill=frame)
    d.rectangle([gx0, gy1 - 6, gx1, gy1], fill=frame)
    out_img = Image.fromarray((np.asarray(pic.convert('RGB'), np.float32) * DARKEN).astype(np.uint8))
    out_img = out_img.filter(ImageFilter.SMOOTH)
    tmp = os.path.join(out, f'.aircraft_{name}.png.tmp')
    out_img.save(tmp, format='PNG', optimize=False)
    os.replace(tmp, os.path.join(out, f'aircraft_{name}.png'))


def main():
    command_help(__doc__, sys.argv[1:], 1)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    wanted = set(sys.argv[2:])
    for name, craft in AIRCRAFT:
        if not wanted or name in wanted:
            paint(name, craft, out)


if __name__ == '__main__':
    main()
