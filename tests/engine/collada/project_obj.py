#!/usr/bin/python3
"""Projects the vertices of a Wavefront OBJ file to screen pixels, independently
of the engine: OBJ axes turned to the game's as bdae_writer turns them ((x, y, z)
-> (-x, z, y)), then a camera whose screen right is forward x up and whose
screen up is right x forward (the textbook cross product), and a perspective
projection with the given vertical field of view.

    project_obj.py FILE.obj EYE_X EYE_Y EYE_Z AT_X AT_Y AT_Z UP_X UP_Y UP_Z FOVY WIDTH HEIGHT

Prints one line "x y" per vertex, in pixels from the top-left corner."""
import math
import sys


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [c / n for c in a]


def main():
    args = sys.argv[1:]
    path = args[0]
    eye, at, up = [list(map(float, args[i:i + 3])) for i in (1, 4, 7)]
    fovy, width, height = float(args[10]), int(args[11]), int(args[12])
    z = unit(sub(at, eye))
    x = unit(cross(z, up))
    y = cross(x, z)
    f = 1.0 / math.tan(fovy / 2)
    aspect = width / height
    with open(path) as obj:
        for line in obj:
            parts = line.split()
            if not parts or parts[0] != 'v':
                continue
            ox, oy, oz = map(float, parts[1:4])
            p = sub([-ox, oz, oy], eye)
            vx, vy, vz = dot(p, x), dot(p, y), dot(p, z)
            ndc_x = f / aspect * vx / vz
            ndc_y = f * vy / vz
            print('%.3f %.3f' % ((ndc_x + 1) / 2 * width, (1 - ndc_y) / 2 * height))


if __name__ == '__main__':
    main()
