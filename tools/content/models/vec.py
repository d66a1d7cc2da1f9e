"""The vector arithmetic the model tools share: points and directions as tuples."""
import math


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(sum(x * x for x in a)) or 1.0
    return tuple(x / n for x in a)


def dist(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def lerp(a, b, t):
    return a + (b - a) * t


def area_normal(points):
    """A polygon's normal by the fan of its cross products, as long as twice its
    area (a smooth normal sums them)."""
    n = (0.0, 0.0, 0.0)
    for i in range(1, len(points) - 1):
        n = tuple(x + y for x, y in zip(n, cross(sub(points[i], points[0]), sub(points[i + 1], points[0]))))
    return n


def normal(points):
    """The unit normal of a polygon's points."""
    return norm(area_normal(points))
