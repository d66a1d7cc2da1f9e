#!/usr/bin/python3
"""Writes the description of the Flash render benchmark's movie: 200 shapes (solid
rectangles and circles, some with linear gradients) and 50 shapes filled with 10
different bitmaps, on an 800 x 480 stage, then the movie itself with swf_writer.
    flash_render_movie.py SWF_WRITER_DIR OUT.swf"""
import json
import os
import subprocess
import sys


def main():
    writer, out = sys.argv[1], sys.argv[2]
    chars, places = [], []
    for b in range(10):
        chars.append({'type': 'bitmap', 'id': 1000 + b, 'width': 32, 'height': 32, 'checker': 4 + b % 4,
                      'colors': ['#%02x%02x40' % (b * 20, 255 - b * 20), '#2040%02x' % (b * 25)]})
    depth = 1
    for i in range(200):
        x, y = (i * 37) % 760, (i * 53) % 440
        colour = '#%02x%02x%02x' % ((i * 40) % 256, (i * 90) % 256, (i * 150) % 256)
        if i % 10 == 0:
            fill = {'linear': [[0, colour], [255, '#ffffff']], 'from': [x, y], 'to': [x + 40, y]}
        else:
            fill = colour + 'c0'
        path = {'fill': 1, 'circle': [x + 20, y + 20, 20]} if i % 2 else {'fill': 1, 'rect': [x, y, 40, 40]}
        chars.append({'type': 'shape', 'id': i + 1, 'fills': [fill], 'paths': [path]})
        places.append({'depth': depth, 'char': i + 1})
        depth += 1
    for i in range(50):
        x, y = (i * 71) % 736, (i * 29) % 416
        chars.append({'type': 'shape', 'id': 500 + i,
                      'fills': [{'bitmap': 1000 + i % 10, 'matrix': {'x': x, 'y': y}, 'repeat': True, 'smooth': False}],
                      'paths': [{'fill': 1, 'rect': [x, y, 64, 64]}]})
        places.append({'depth': depth, 'char': 500 + i})
        depth += 1
    desc = {'width': 800, 'height': 480, 'background': '#ffffff', 'characters': chars,
            'frames': [{'place': places}]}
    src = out + '.json'
    with open(src, 'w') as f:
        json.dump(desc, f)
    subprocess.run([sys.executable, writer, src, out], check=True)
    os.remove(src)


if __name__ == '__main__':
    main()
