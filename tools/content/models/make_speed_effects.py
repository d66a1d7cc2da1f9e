"""Writes the player's two speed effects as Wavefront OBJ files with their MTL
and bdae_writer descriptions:

- speedFX: the speed lines, thin strips on a ring around the flight path ahead
  of the aircraft, streaming back past it in the looping clip "anim1" (the game
  gives them half-transparent white vertices);
- animCondensation: the condensation cone, a vapour collar around the fuselage
  over the wings, opening backwards, that swells, slides aft and thins out in
  the one-shot clip "anim1".

Both draw the vapour texture "vapour.png" (make_aircraft_textures.sh), whose
alpha fades out at its sides and ends.

    python3 -m content.models.make_speed_effects OUT_DIR

OBJ axes: Y up, nose towards -Z, +X right; game units (the default jet's body
is about 65 long)."""
import math
import os
import sys

from .. import command_help


def write_obj(path, name, vertices, uvs, faces):
    with open(path, 'w') as f:
        f.write(f'# Written by make_speed_effects.py\nmtllib speed_effects.mtl\no {name}\nusemtl vapour\n')
        f.writelines(f'v {x:.3f} {y:.3f} {z:.3f}\n' for x, y, z in vertices)
        f.writelines(f'vt {u:.4f} {v:.4f}\n' for u, v in uvs)
        for face in faces:
            f.write('f ' + ' '.join(f'{i}/{i}' for i in face) + '\n')


def speed_lines():
    """Strips of 1.2 x 110 on two rings (radius 55 and 80), each turned to face
    the flight axis, the rings' strips staggered along it."""
    vertices, uvs, faces = [], [], []
    for ring, (radius, count, start) in enumerate(((55.0, 14, -300.0), (80.0, 18, -240.0))):
        for k in range(count):
            a = 2 * math.pi * (k + 0.5 * ring) / count
            c, s = math.cos(a), math.sin(a)
            # Tangent half-width, and a stagger so the strips do not march in step.
            hx, hy = -s * 0.6, c * 0.6
            z0 = start + 37.0 * ((k * 7) % 5)
            z1 = z0 + 110.0
            x, y = radius * c, radius * s
            base = len(vertices)
            vertices += [(x - hx, y - hy, z0), (x + hx, y + hy, z0), (x + hx, y + hy, z1), (x - hx, y - hy, z1)]
            # A narrow column of the texture: its ends fade.
            uvs += [(0.47, 1.0), (0.53, 1.0), (0.53, 0.0), (0.47, 0.0)]
            faces.append([base + 1, base + 2, base + 3, base + 4])
    return vertices, uvs, faces


def cone():
    """A truncated cone around the fuselage axis: radius 7 at the front (z -22),
    34 at the back (z 12); the texture runs round it once, its faded sides
    meeting under the belly."""
    vertices, uvs, faces = [], [], []
    sides = 24
    rings = [(-22.0, 7.0, 0.0), (-6.0, 20.0, 0.5), (12.0, 34.0, 1.0)]
    for z, r, v in rings:
        for k in range(sides + 1):
            a = -math.pi / 2 + 2 * math.pi * k / sides  # the seam is straight below
            vertices.append((r * math.cos(a), r * math.sin(a), z))
            uvs.append((0.1 + 0.8 * k / sides, 1.0 - v))
    for ring in range(len(rings) - 1):
        for k in range(sides):
            a = ring * (sides + 1) + k + 1
            b = a + sides + 1
            faces.append([a, a + 1, b + 1, b])
    return vertices, uvs, faces


def main():
    command_help(__doc__, sys.argv[1:], 1)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'speed_effects.mtl'), 'w') as f:
        f.write('# Written by make_speed_effects.py: white, its alpha from the texture\n'
                'newmtl vapour\nKd 1 1 1\nd 0.99\nmap_Kd vapour.png\n')
    write_obj(os.path.join(out, 'speedFX.obj'), 'SpeedLines', *speed_lines())
    with open(os.path.join(out, 'speedFX.txt'), 'w') as f:
        f.write('# The speed lines stream back past the aircraft, over and over.\n'
                'node 1 name lines geometry SpeedLines\n'
                'vertexcolor 255 255 255 255\n'
                'clip anim1 0 400\n'
                'animation 1 1 position key 0 0 -80 0 key 400 0 120 0\n')
    write_obj(os.path.join(out, 'animCondensation.obj'), 'Cone', *cone())
    with open(os.path.join(out, 'animCondensation.txt'), 'w') as f:
        f.write('# The condensation cone swells, slides aft and thins out once.\n'
                'node 1 name cone geometry Cone\n'
                'vertexcolor 255 255 255 255\n'
                'clip anim1 0 800\n'
                'animation 1 1 scale key 0 0.7 0.7 0.7 key 250 1 1 1 key 800 1.5 0.4 1.5\n'
                'animation 2 1 position key 0 0 0 0 key 800 0 30 0\n')


if __name__ == '__main__':
    main()
