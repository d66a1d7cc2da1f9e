"""The hangar cards' aircraft pictures: each aircraft's model (the Wavefront OBJ
models/make_aircraft.py writes) seen from above, nose to the right, drawn
face by face from the lowest to the highest and lit from above, so that its
wings, fins and tailplanes read on a card.

    python3 -m content.menus.aircraft_pictures MODELS_DIR OUT_DIR NAME...

OUT_DIR gets NAME.png for each NAME.obj of MODELS_DIR: 112 x 48 with a
transparent ground, the aircraft as large as fits. OBJ axes: Y up, nose
towards -Z, +X right."""
import os
import sys

from PIL import Image, ImageDraw

from .. import command_help

W, H = 112, 48
# Drawn larger, then scaled down: smooth edges.
SUPER = 4
MARGIN = 2


def read_obj(path):
    """Positions and faces (lists of 0-based position indices) of an OBJ model."""
    vertices, faces = [], []
    with open(path, encoding='utf-8') as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == 'v':
                vertices.append(tuple(float(v) for v in parts[1:4]))
            elif parts[0] == 'f':
                faces.append([int(p.split('/')[0]) - 1 for p in parts[1:]])
    return vertices, faces


def shade(face, vertices):
    """Brightness from the face's normal: up-facing faces light, steep ones dark."""
    a, b, c = (vertices[i] for i in face[:3])
    u = [b[k] - a[k] for k in range(3)]
    v = [c[k] - a[k] for k in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = sum(x * x for x in n) ** 0.5 or 1.0
    return 0.45 + 0.55 * abs(n[1]) / length


def picture(path):
    vertices, faces = read_obj(path)
    # Image x along -Z (nose right), image y along +X.
    xs = [-v[2] for v in vertices]
    ys = [v[0] for v in vertices]
    span_x, span_y = max(xs) - min(xs), max(ys) - min(ys)
    k = min((W - 2 * MARGIN) / span_x, (H - 2 * MARGIN) / span_y) * SUPER
    ox = (W * SUPER - k * span_x) / 2 - k * min(xs)
    oy = (H * SUPER - k * span_y) / 2 - k * min(ys)
    img = Image.new('RGBA', (W * SUPER, H * SUPER), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for face in sorted(faces, key=lambda f: sum(vertices[i][1] for i in f) / len(f)):
        level = shade(face, vertices)
        colour = tuple(int(c * level) for c in (214, 224, 234)) + (255,)
        d.polygon([(ox + k * xs[i], oy + k * ys[i]) for i in face], fill=colour)
    return img.resize((W, H), Image.LANCZOS)


def main(argv):
    command_help(__doc__, argv[1:], 3)
    if len(argv) < 4:
        raise SystemExit(__doc__)
    models, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    for name in argv[3:]:
        path = os.path.join(out, name + '.png')
        tmp = path + '.tmp.png'
        picture(os.path.join(models, name + '.obj')).save(tmp, 'PNG')
        os.replace(tmp, path)


if __name__ == '__main__':
    main(sys.argv)
