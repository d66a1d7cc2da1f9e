#!/usr/bin/python3
"""An independent Gaussian blur of a one-byte raster, for the filter tests:
    gaussian_blur.py WIDTH HEIGHT BLUR_X BLUR_Y [BLUR_X BLUR_Y ...]   (pixels as hex on stdin)
prints the blurred pixels as hex, one line per pair of blur sizes. Horizontal pass, then vertical; radius r =
int(blur), sigma = r / 2, weights normalised over -r..r, weights beyond the edge
dropped (edges fade), sums truncated to a byte."""
import math
import sys


def kernel(r):
    if r == 0:
        return [1.0]
    sigma = r / 2.0
    w = [math.exp(-(i * i) / (2 * sigma * sigma)) for i in range(-r, r + 1)]
    total = math.fsum(w)
    return [x / total for x in w]


def blur_line(line, r):
    k = kernel(r)
    n = len(line)
    out = []
    for j in range(n):
        s = math.fsum(line[j + i] * k[i + r] for i in range(-r, r + 1) if 0 <= j + i < n)
        out.append(min(255, int(s)))
    return out


def blur(data, w, h, bx, by):
    rows = [list(data[y * w:(y + 1) * w]) for y in range(h)]
    if bx > 0:
        rows = [blur_line(row, min(127, int(bx))) for row in rows]
    if by > 0:
        cols = [blur_line([rows[y][x] for y in range(h)], min(127, int(by))) for x in range(w)]
        rows = [[cols[x][y] for x in range(w)] for y in range(h)]
    return bytes(v for row in rows for v in row).hex()


def main():
    w, h = int(sys.argv[1]), int(sys.argv[2])
    data = bytes.fromhex(sys.stdin.read().strip())
    sizes = [float(v) for v in sys.argv[3:]]
    for bx, by in zip(sizes[0::2], sizes[1::2]):
        print(blur(data, w, h, bx, by))


if __name__ == '__main__':
    main()
