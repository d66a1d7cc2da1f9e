#!/usr/bin/python3
"""The skinned vertices of skin.obj under skin.desc at a time, worked out from
the two readable sources alone (plain Python):

    skin_reference.py OBJ DESC TIME_MS

prints, per OBJ vertex, its unskinned engine position, then its skinned
position and normal (the OBJ's first normal: the strip has one). Engine axes from OBJ: (x, y, z) -> (-x, z, y). Matrices
are row-vector (a point times the matrix, translation in elements 12..14);
a node's matrix is scale, then rotation, then translation, then its parent's.
A skinned point is its bind-shape image, then its inverse bind, then its
joint, weighted; weights at or below 1e-5 are skipped and a total above one
divides the sum."""
import sys


def mul(a, b):
    return [sum(a[4 * r + k] * b[4 * k + c] for k in range(4)) for r in range(4) for c in range(4)]


def apply(m, p, w):
    return [p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + w * m[12 + c] for c in range(3)]


def node_matrix(pos, rot, scale):
    x, y, z, w = rot
    # The engine's quaternions turn the other way round their axis than the
    # usual right-handed reading: (0, 0, sin 45, cos 45) takes +X to -Y.
    r = [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0,
         2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0,
         2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0,
         0, 0, 0, 1]
    s = [scale[0], 0, 0, 0, 0, scale[1], 0, 0, 0, 0, scale[2], 0, 0, 0, 0, 1]
    t = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, pos[0], pos[1], pos[2], 1]
    return mul(mul(s, r), t)


def value_at(keys, t):
    """Linear between keys; the last key's value after it."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            f = (t - t0) / float(t1 - t0)
            return [a + f * (b - a) for a, b in zip(v0, v1)]
    return keys[-1][1]


def main():
    obj, desc, t = sys.argv[1], sys.argv[2], float(sys.argv[3])
    verts, normals = [], []
    for line in open(obj):
        w = line.split()
        if w and w[0] == 'v':
            x, y, z = map(float, w[1:4])
            verts.append([-x, z, y])
        elif w and w[0] == 'vn':
            x, y, z = map(float, w[1:4])
            normals.append([-x, z, y])
    nodes, skin, joints, inverses, influences = {}, None, [], [], {}
    tracks = {}
    for line in open(desc):
        w = line.split('#')[0].split()
        if not w:
            continue
        if w[0] == 'node':
            n = {'parent': None, 'position': [0, 0, 0], 'rotation': [0, 0, 0, 1], 'scale': [1, 1, 1]}
            i = 2
            while i < len(w):
                k = w[i]
                if k == 'parent':
                    n['parent'] = w[i + 1]; i += 2
                elif k in ('position', 'scale'):
                    n[k] = list(map(float, w[i + 1:i + 4])); i += 4
                elif k == 'rotation':
                    n[k] = list(map(float, w[i + 1:i + 5])); i += 5
                else:
                    i += 2
            nodes[w[1]] = n
        elif w[0] == 'skin':
            skin = list(map(float, w[w.index('bindshape') + 1:][:16]))
        elif w[0] == 'joint':
            joints.append(w[2])
            inv = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
            if 'inverse' in w:
                inv = list(map(float, w[w.index('inverse') + 1:][:16]))
            inverses.append(inv)
        elif w[0] == 'influence':
            v = int(w[2]) - 1
            rest = w[3:]
            influences[v] = [(int(rest[k]), float(rest[k + 1])) for k in range(0, len(rest), 2)]
        elif w[0] == 'animation':
            target, kind = w[2], w[3]
            keys, i = [], 4
            size = {'position': 3, 'rotation': 4}[kind]
            while i < len(w) and w[i] == 'key':
                keys.append((float(w[i + 1]), list(map(float, w[i + 2:i + 2 + size]))))
                i += 2 + size
            tracks[(target, kind)] = keys

    def absolute(name):
        n = nodes[name]
        pos = n['position']
        rot = n['rotation']
        if (name, 'position') in tracks:
            pos = value_at(tracks[(name, 'position')], t)
        if (name, 'rotation') in tracks:
            keys = tracks[(name, 'rotation')]
            # Rotations are read on their keys only (no interpolation rule here).
            on = [v for k, v in keys if k == t]
            assert on or t >= keys[-1][0], 'rotation asked between keys'
            rot = on[0] if on else keys[-1][1]
        m = node_matrix(pos, rot, n['scale'])
        return mul(m, absolute(n['parent'])) if n['parent'] else m

    skins = [mul(mul(skin, inverses[j]), absolute(joints[j])) for j in range(len(joints))]
    for v, p in enumerate(verts):
        pos, nrm, total = [0.0] * 3, [0.0] * 3, 0.0
        for j, wgt in influences.get(v, []):
            if wgt <= 1e-5:
                continue
            q = apply(skins[j], p, 1)
            r = apply(skins[j], normals[0], 0)
            pos = [a + wgt * b for a, b in zip(pos, q)]
            nrm = [a + wgt * b for a, b in zip(nrm, r)]
            total += wgt
        if total > 1:
            pos = [a / total for a in pos]
            nrm = [a / total for a in nrm]
        print(' '.join('%.9g' % x for x in p + pos + nrm))


if __name__ == '__main__':
    main()
