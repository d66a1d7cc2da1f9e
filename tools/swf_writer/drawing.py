"""Drawing-API calls on _root in a frame, as script and as their picture.

    FRAME = {..., "draw": [["lineStyle", 3, "#000", 100], ["beginFill", "#f00"],
                           ["moveTo", 10, 10], ["lineTo", 50, 10],
                           ["curveTo", 60, 30, 50, 50], ["endFill"], ["lineStyle"]]}

Arguments are pixels as the methods take them; colours are "#rrggbb" (passed as
numbers) and the alpha of lineStyle is 0-100. The calls run, in order, before the
frame's own actions. The SVG twin draws what the player's drawing layer draws: each
beginFill's contours filled even-odd, fills in the order they began, then every
stroked path in order; the layer lies above what the frame places. Paths are built
as the player's canvas builds them: a fill path closes when the next path starts
or the fill ends, and a moveTo to the pen starts no path."""
from colors import color, svg_color

METHODS = {'beginFill', 'endFill', 'moveTo', 'lineTo', 'curveTo', 'lineStyle', 'clear'}


def _arg(v):
    if isinstance(v, str) and v.startswith('#'):
        c = color(v)
        return str((c[0] << 16) | (c[1] << 8) | c[2])
    return repr(v) if isinstance(v, float) else str(int(v)) if isinstance(v, (int, bool)) else f"'{v}'"


def actions(calls, where):
    """Assembler lines calling each method on _root and dropping its result."""
    lines = []
    for call in calls:
        if not call or call[0] not in METHODS:
            raise ValueError(f'{where}: unknown drawing call {call!r}')
        args = [_arg(a) for a in call[1:]]
        lines.append('push ' + ', '.join(list(reversed(args)) + [str(len(args)), "'_root'"]))
        lines += ['getVariable', f"push '{call[0]}'", 'callMethod', 'pop']
    return lines


class Canvas:
    """The player's drawing layer: styles and paths [fill, line, start, edges, separator]."""

    def __init__(self):
        self.fills, self.lines, self.paths = [], [], []
        self.pen = (0.0, 0.0)
        self.fill = self.line = 0
        self.current = None

    def add_path(self, separator):
        if self.current is not None and self.fill >= 1:
            self.close()
        self.paths.append([self.fill, self.line, self.pen, [], separator])
        self.current = len(self.paths) - 1

    def close(self):
        p = self.paths[self.current]
        if p[3] and p[3][-1][-2:] != p[2]:
            p[3].append(('L',) + p[2])

    def edges(self):
        if self.current is None:
            self.add_path(True)
        if self.paths[self.current][4]:
            self.add_path(False)
        return self.paths[self.current][3]

    def call(self, name, args):
        px = [float(a) * 20 for a in args if not isinstance(a, str)]
        if name == 'beginFill':
            self.fills.append(color(args[0]) if args else (0, 0, 0, 255))
            self.fill = len(self.fills)
            self.add_path(True)
        elif name == 'endFill':
            if self.current is not None and self.fill >= 1:
                self.close()
            self.current, self.fill = None, 0
        elif name == 'moveTo' and len(args) >= 2:
            if (px[0], px[1]) != self.pen:
                self.pen = (px[0], px[1])
                self.add_path(False)
        elif name == 'lineTo' and len(args) >= 2:
            self.edges().append(('L', px[0], px[1]))
            self.pen = (px[0], px[1])
        elif name == 'curveTo' and len(args) >= 4:
            self.edges().append(('Q', px[0], px[1], px[2], px[3]))
            self.pen = (px[2], px[3])
        elif name == 'lineStyle':
            if args:
                width = min(max(float(args[0]), 0.0), 255.0)
                c = color(args[1]) if len(args) > 1 else (0, 0, 0, 255)
                alpha = int(min(max(float(args[2]), 0.0), 100.0) / 100 * 255) if len(args) > 2 else 255
                self.lines.append((width, c[:3] + (alpha,)))
                self.line = len(self.lines)
            else:
                self.line = 0
            self.add_path(False)
        elif name == 'clear':
            self.__init__()

    def svg(self):
        from svg import path_d, num
        out = []
        for i, fill in enumerate(self.fills, 1):
            contours = [(p[2], p[3]) for p in self.paths if p[0] == i and p[3] and not p[4]]
            if contours:
                opacity = f' fill-opacity="{num(fill[3] / 255)}"' if fill[3] != 255 else ''
                out.append(f'<path fill-rule="evenodd" fill="{svg_color(fill)}"{opacity} d="{path_d(contours)}"/>')
        for p in self.paths:
            if p[1] >= 1 and p[3] and not p[4]:
                width, c = self.lines[p[1] - 1]
                d = path_d([(p[2], p[3])]).replace(' Z', '')
                opacity = f' stroke-opacity="{num(c[3] / 255)}"' if c[3] != 255 else ''
                out.append(f'<path fill="none" stroke="{svg_color(c)}"{opacity} stroke-width="{num(max(width, 1.0))}" '
                           f'stroke-linejoin="round" d="{d}"/>')
        return ''.join(out)


def picture(frames, k):
    """The drawing layer's SVG after frame k."""
    canvas = Canvas()
    for f in frames[:k + 1]:
        for call in f.get('draw', []):
            canvas.call(call[0], call[1:])
    return canvas.svg()
