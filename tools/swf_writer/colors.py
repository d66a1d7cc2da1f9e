"""Colours of the description: "#rgb", "#rrggbb", "#rrggbbaa", or [r, g, b(, a)]."""


def color(value):
    if isinstance(value, (list, tuple)):
        c = [int(v) for v in value]
        return tuple(c + [255] * (4 - len(c)))
    s = str(value).lstrip('#')
    if len(s) == 3:
        s = ''.join(ch * 2 for ch in s)
    if len(s) == 6:
        s += 'ff'
    if len(s) != 8:
        raise ValueError(f'"{value}" is no colour')
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4, 6))


def svg_color(c):
    return '#%02x%02x%02x' % tuple(c[:3])
