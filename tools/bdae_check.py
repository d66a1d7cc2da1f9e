#!/usr/bin/python3
"""Walks a compiled Collada scene file (".bdae") with Python's standard library
and checks its relocation table against the records: every table entry must be
a link slot the walk reaches, every non-null link slot the walk reaches must be
in the table, and no index slot may be listed.

    bdae_check.py FILE.bdae [--counts]

Exit status 0 when the file passes; --counts also prints, per geometry, its
id, vertex count and triangle count (the figures the tests compare with an
independent OBJ reader)."""
import struct
import sys

from content import command_help


class Walk:
    def __init__(self, data):
        self.d = data
        self.links = set()    # file offsets of non-null link slots
        self.indices = set()  # file offsets of index slots
        self.errors = []

    def u8(self, at):
        return self.d[at]

    def i8(self, at):
        return struct.unpack_from('<b', self.d, at)[0]

    def u16(self, at):
        return struct.unpack_from('<H', self.d, at)[0]

    def u32(self, at):
        return struct.unpack_from('<I', self.d, at)[0]

    def f32(self, at):
        return struct.unpack_from('<f', self.d, at)[0]

    def link(self, at):
        """The target of the link slot at `at` (0 for none); records the slot."""
        v = self.u32(at)
        if v:
            if v >= len(self.d):
                self.errors.append('link at %#x leaves the file' % at)
            self.links.add(at)
        return v

    def index(self, at):
        self.indices.add(at)
        return self.u32(at)

    def text(self, at):
        v = self.link(at)
        if not v:
            return None
        end = self.d.index(b'\0', v)
        return self.d[v:end].decode('latin-1')

    def vec(self, at):
        return self.u32(at), self.link(at + 4)

    def colour_or_texture(self, at):
        kind = self.u8(at)
        target = self.link(at + 4)
        if kind == 1 and target:
            count, entries = self.vec(target)
            for i in range(count):
                self.index(entries + 28 * i)

    def animation(self, at):
        self.text(at)
        count, sources = self.vec(at + 4)
        for i in range(count):
            self.link(sources + 12 * i + 8)
        count, samplers = self.vec(at + 12)
        for i in range(count):
            for k in range(1, 5):
                self.index(samplers + 20 * i + 4 * k)
        count, channels = self.vec(at + 20)
        for i in range(count):
            self.text(channels + 16 * i + 4)
        self.link(at + 32)
        return sources

    def mesh(self, at, counts):
        interleaved = self.u32(at)
        sources = self.link(at + 8)
        nbuf, table = self.vec(at + 12)
        vertices = 0
        if interleaved:
            vertices = self.u32(at + 4)
            self.link(sources + 8)
            self.link(sources + 16)
            dq = self.link(sources + 24)
            self.link(sources + 28)
            for i in range(self.u32(sources + 4)):
                self.link(dq + 4 * i)
        triangles = 0
        for b in range(nbuf):
            buf = self.link(table + 4 * b)
            n, idx = self.vec(buf + 0x18)
            if self.u8(buf) == 0:
                triangles += n // 3
            if not interleaved:
                for off in (0x0c, 0x0d, 0x10, 0x13, 0x16):
                    s = self.i8(buf + off)
                    if s >= 0:
                        self.link(sources + 12 * s + 8)
                        if off == 0x0c:
                            vertices = self.u32(sources + 12 * s + 4) // 3
        counts.append((vertices, triangles))

    def node(self, at):
        self.text(at)
        self.text(at + 4)
        self.text(at + 8)
        count, children = self.vec(at + 0x38)
        ninst, inst = self.vec(at + 0x40)
        for i in range(ninst):
            kind = self.u8(inst + 8 * i)
            rec = self.link(inst + 8 * i + 4)
            if kind in (1, 4, 6, 10):
                self.text(rec + 4)
            elif kind == 11:
                ncat, cats = self.vec(rec)
                for c in range(ncat):
                    self.text(cats + 16 * c)
                    self.text(cats + 16 * c + 4)
                    nmod, mods = self.vec(cats + 16 * c + 8)
                    for k in range(nmod):
                        self.instance(2, self.link(mods + 8 * k + 4))
            else:
                self.instance(kind, rec)
        self.text(at + 0x48)
        self.link(at + 0x4c)
        for i in range(count):
            self.node(children + 80 * i)

    def instance(self, kind, rec):
        if kind in (2, 3, 9):
            if kind == 3:
                self.text(rec)
            self.text(rec + 4)
            nb, binds = self.vec(rec + 0x0c)
            for k in range(nb):
                self.text(binds + 20 * k)
                self.text(binds + 20 * k + 4)
                self.index(binds + 20 * k + 8)
            if kind == 9:
                nn, names = self.vec(rec + 0x18)
                for k in range(nn):
                    self.text(names + 4 * k)

    def run(self):
        d = self.d
        if d[:4] != b'BRES':
            self.errors.append('not a resource image')
            return []
        table_at = self.u32(8)
        n = self.u32(16)
        entries = [self.u32(table_at + 4 * i) for i in range(n)]
        root = self.link(28)
        self.text(root)
        counts_out = []
        count, anims = self.vec(root + 0x10)
        for i in range(count):
            self.animation(anims + 36 * i)
        events = self.link(root + 0x18)
        if events:
            count = self.u32(events + 4)
            self.link(events + 8)
            event_entries = self.link(events + 16)
            for i in range(count):
                names = self.link(event_entries + 8 * i + 4)
                for j in range(self.u32(event_entries + 8 * i)):
                    self.text(names + 4 * j)
        count, clips = self.vec(root + 0x1c)
        for i in range(count):
            self.text(clips + 12 * i)
        count, cams = self.vec(root + 0x24)
        for i in range(count):
            self.text(cams + 28 * i)
        count, lights = self.vec(root + 0x2c)
        for i in range(count):
            self.text(lights + 24 * i)
            self.link(lights + 24 * i + 20)
        count, images = self.vec(root + 0x34)
        for i in range(count):
            at = images + 20 * i
            self.text(at)
            self.text(at + 8)
            if self.u32(at + 12) != 0:
                lst = self.link(at + 16)
                sources = self.animation(lst + 4)
                frames = self.u32(sources + 4)
                names = self.u32(sources + 24 + 8)
                for f in range(frames):
                    self.text(names + 4 * f)
        count, effects = self.vec(root + 0x3c)
        for i in range(count):
            at = effects + 92 * i
            self.text(at)
            for off in (0x08, 0x10, 0x18, 0x20, 0x2c, 0x38):
                self.colour_or_texture(at + off)
            ns, samplers = self.vec(at + 0x4c)
            for k in range(ns):
                self.index(samplers + 4 * k)
            nr, refs = self.vec(at + 0x54)
            for k in range(nr):
                self.index(refs + 4 * k)
        count, mats = self.vec(root + 0x44)
        for i in range(count):
            at = mats + 64 * i
            self.text(at)
            for off in (0x18, 0x24, 0x28):
                self.index(at + off)
        count, geos = self.vec(root + 0x4c)
        ids = []
        for i in range(count):
            at = geos + 16 * i
            ids.append(self.text(at))
            m = self.link(at + 12)
            if m:
                self.mesh(m, counts_out)
        count, ctrls = self.vec(root + 0x54)
        for i in range(count):
            kind = self.u32(ctrls + 12 * i)
            self.text(ctrls + 12 * i + 4)
            data = self.link(ctrls + 12 * i + 8)
            if data and kind == 0:
                self.text(data)
                joints, names = self.vec(data + 0x48)
                for j in range(joints):
                    self.text(names + 4 * j)
                for off in (0x50, 0x58, 0x60):
                    self.vec(data + off)
                self.link(data + 0x68)
                self.link(data + 0x70)
            elif data and kind == 1:
                self.text(data)
                targets = self.link(data + 0x14)
                for t in range(self.u32(data + 0x10)):
                    self.index(targets + 4 * t)
                self.link(data + 0x1c)
        count, emitters = self.vec(root + 0x5c)
        for i in range(count):
            self.text(emitters + 144 * i)
        count, forces = self.vec(root + 0x64)
        for i in range(count):
            self.text(forces + 16 * i)
        count, scenes = self.vec(root + 0x6c)
        for i in range(count):
            at = scenes + 16 * i
            self.text(at)
            self.text(at + 4)
            nn, nodes = self.vec(at + 8)
            for k in range(nn):
                self.node(nodes + 80 * k)
        count, lst = self.vec(root + 0x74)
        for i in range(count):
            rec = self.link(lst + 8 * i + 4)
            self.text(rec + 4)

        listed = set(entries[1:])
        if entries[:1] != [20]:
            self.errors.append('entry 0 does not name the header table field')
        for at in sorted(listed - self.links):
            self.errors.append('relocation entry %#x is no link slot' % at)
        for at in sorted(self.links - listed):
            self.errors.append('link slot %#x is not in the relocation table' % at)
        for at in sorted(listed & self.indices):
            self.errors.append('index slot %#x is relocated' % at)
        return list(zip(ids, counts_out))


def main():
    command_help(__doc__, sys.argv[1:], 1)
    with open(sys.argv[1], 'rb') as f:
        data = f.read()
    w = Walk(data)
    try:
        counts = w.run()
    except (struct.error, ValueError, IndexError) as e:
        print('%s: unreadable: %s' % (sys.argv[1], e))
        return 1
    for e in w.errors:
        print('%s: %s' % (sys.argv[1], e))
    if '--counts' in sys.argv[2:]:
        for gid, (v, t) in counts:
            print('%s %d %d' % (gid, v, t))
    return 1 if w.errors else 0


if __name__ == '__main__':
    sys.exit(main())
