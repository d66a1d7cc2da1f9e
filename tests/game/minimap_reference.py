#!/usr/bin/python3
"""Screen points of world points on the minimap, computed independently.

Reads lines "zoom world_w world_h origin_x origin_y win_l win_t win_w win_h
player_x player_y x y" and prints per line the screen point "sx sy" of (x, y)
after the visible part is centred on the player, within the map's borders.
"""
import sys

MAP = 512

for line in sys.stdin:
    if not line.strip():
        continue
    zoom, ww, wh, ox, oy, wl, wt, width, height, px, py, x, y = map(float, line.split())
    size = int(MAP * zoom)

    def to_map(X, Y):
        a = (X + ox) / ww * size
        b = (Y + oy) / wh * size
        return b, a  # the axes are swapped

    cx, cy = to_map(px, py)
    left = max(0.0, min(cx - width / 2, zoom * MAP - width))
    top = max(0.0, min(cy - height / 2, zoom * MAP - height))
    mx, my = to_map(x, y)
    print("%.4f %.4f" % (mx - left + wl, my - top + wt))
