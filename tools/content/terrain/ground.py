"""The drawn ground: a mission's land's heights under world points as the terrain
lays and triangulates its tiles.
"""
import math

from .land import mission_land
from .scale import SEA, STEP


# The terrain's finest triangles (a patch of 128 steps split 7 times): squares of
# FINEST steps, their corners on multiples of FINEST, each cut into four by its
# diagonals through the height sample at its centre.
FINEST = 16
# The lattice those corners and centres lie on.
DRAWN = FINEST // 2


class Ground:
    """Heights (world units) of a mission's land under world points, as the
    terrain lays its tiles: the first tile starts one tile before the origin on
    both axes, a ring of mirrored tiles around a 3 x 3 square."""

    def __init__(self, land_desc):
        make = land_desc["make"]
        width, count = int(make["width"]), int(make["count"])
        self.steps = width - 1
        self.g = int(math.isqrt(count))
        self.span = self.steps * self.g
        self.land = mission_land(make)
        self.scale = float(land_desc.get("terrain_scale", STEP))
        self.zs = self.scale * float(land_desc["vertical_scale"])
        self.coarse = self.land.h[::DRAWN, ::DRAWN]

    def sample(self, s):
        ring = self.steps if self.g == 3 else 0
        s = max(-ring, min(self.span + ring, s))
        if s < 0:
            s = -s
        elif s > self.span:
            s = 2 * self.span - s
        return min(max(s, 0.0), float(self.span))

    def fine(self, gx, gy, b):
        n = b.shape[0] - 1
        gx, gy = min(gx, float(n)), min(gy, float(n))
        ix, iy = min(int(gx), n - 1), min(int(gy), n - 1)
        fx, fy = gx - ix, gy - iy
        return ((b[ix, iy] * (1 - fx) + b[ix + 1, iy] * fx) * (1 - fy) +
                (b[ix, iy + 1] * (1 - fx) + b[ix + 1, iy + 1] * fx) * fy)

    def at(self, x, y):
        return self.sample(x / self.scale + self.steps), self.sample(y / self.scale + self.steps)

    def square(self, gx, gy):
        """The finest square under the sample point (gx, gy): its corners' and
        centre's heights (bytes) and the point's place in it (0 to 1 each way)."""
        c = self.coarse
        n = (c.shape[0] - 1) // 2
        ix, iy = min(int(gx / FINEST), n - 1), min(int(gy / FINEST), n - 1)
        fx, fy = gx / FINEST - ix, gy / FINEST - iy
        i, j = 2 * ix, 2 * iy
        corners = (float(c[i, j]), float(c[i + 2, j]), float(c[i, j + 2]), float(c[i + 2, j + 2]))
        return corners, float(c[i + 1, j + 1]), fx, fy

    def __call__(self, x, y):
        """The ground as the terrain draws it near the camera: on the one of its
        finest square's four triangles the point lies in (two corners and the
        centre), the land's heights there interpolated. (Its cells' bilinear
        height lay some 400 under a triangle reaching to a bank's top 16 steps
        away: a camera under it saw no ground at all.)"""
        gx, gy = self.at(x, y)
        (a, b, d, e), m, fx, fy = self.square(gx, gy)
        # The edge the point faces and how far towards the centre it lies.
        if fy <= fx and fy <= 1.0 - fx:
            p, q, t, k = a, b, fx, fy
        elif fx >= fy:
            p, q, t, k = b, e, fy, 1.0 - fx
        elif fy >= 1.0 - fx:
            p, q, t, k = d, e, fx, 1.0 - fy
        else:
            p, q, t, k = a, d, fy, fx
        # k is the distance from the edge (0) to the centre (a half): the edge's
        # point below it, then on towards the centre.
        w = 2.0 * k
        along = (t - k) / (1.0 - 2.0 * k) if w < 1.0 else 0.5
        return ((p + (q - p) * along) * (1.0 - w) + m * w) * self.zs

    def water(self, x, y):
        """Whether the point lies over water, as the land has it and as the
        terrain draws it (its drawn ground at the sea's surface)."""
        if not self.land.style.sea:
            return False
        gx, gy = self.at(x, y)
        return bool(self.fine(gx, gy, self.land.depth) > 0.0) and self(x, y) <= (SEA + 0.5) * self.zs

    def land_at(self, x, y):
        """Whether the point lies on land (no water under it)."""
        if not self.land.style.sea:
            return True
        gx, gy = self.at(x, y)
        return bool(self.fine(gx, gy, self.land.h) > SEA + 0.5)

    def highest(self, x, y):
        """The highest the drawn ground can be under the point: the fine heights and
        every corner and the centre of the finest square it lies in (a triangle of
        the square may reach to any of them), for what must clear it wherever the
        terrain's triangles fall (a checkpoint's start)."""
        gx, gy = self.at(x, y)
        corners, m, _, _ = self.square(gx, gy)
        return max(max(corners), m, float(self.fine(gx, gy, self.land.h))) * self.zs
