"""Writes a mission terrain as PNG files: height tiles "<base>h<i>.png", colour tiles
"PVR2_<base><i>.png" (i from 1), and, with --extras, "detail.png", a sky dome and a
minimap. A tile's sample (x, y) is its image's pixel at column y and row x, as the
terrain reads it; neighbouring tiles share their edge samples. The colour tiles are
COLOUR texels wide: the terrain maps a tile onto their inner 1020 of 1024 parts, so
a texel is half a height step across.
Each --mission adds the sky dome and minimap of another mission flown over the same
land, its sky tinted towards the given colour (its fog, "r,g,b"). --detail writes
only "detail.png". The missions' own tool (missions/make_mission.py) calls the
writers with a style: the land's shape and colours (STYLES).

The generator's parts are the package content.terrain (its __init__ says which
module holds what); this module is its command and the names the other tools
use (Ground, mission_land, the writers, SEA and STEP).

usage: python3 -m content.make_terrain OUT_DIR BASE WIDTH COUNT [--style STYLE] [--night]
                                       [--extras SKY MINIMAP [--mission SKY MINIMAP R,G,B]...]
       python3 -m content.make_terrain --detail OUT_DIR
"""
import sys

from . import command_help
from .terrain.desert import PALETTES
from .terrain.ground import Ground
from .terrain.land import STYLES, Land, land_of, mission_land
from .terrain.noise import mix, smooth
from .terrain.pictures import write_detail, write_land, write_minimap, write_sky
from .terrain.png import write_png
from .terrain.scale import COLOUR, SEA, STEP
from .terrain.shape import SHAPE_KEYS

# The names the other tools and the tests use.
__all__ = ["PALETTES", "Ground", "STYLES", "Land", "land_of", "mission_land", "mix", "smooth", "write_detail",
           "write_land", "write_minimap", "write_sky", "write_png", "COLOUR", "SEA", "STEP", "SHAPE_KEYS", "main"]


def main():
    command_help(__doc__, sys.argv[1:], 2)
    if sys.argv[1] == "--detail":
        write_detail(sys.argv[2])
        return
    out, base, width, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    args = sys.argv[5:]
    style = "caribbean"
    if args[:1] == ["--style"]:
        style = args[1]
        args = args[2:]
    night = args[:1] == ["--night"]
    if night:
        args = args[1:]
    write_land(out, base, width, count, style, night)
    if args[:1] != ["--extras"]:
        return
    write_detail(out)
    skies = [(args[1], args[2], None)]
    rest = args[3:]
    while rest[:1] == ["--mission"]:
        skies.append((rest[1], rest[2], tuple(int(v) for v in rest[3].split(","))))
        rest = rest[4:]
    for sky, mini, tint in skies:
        write_sky(out + "/" + sky, tint)
        write_minimap(out + "/" + mini, width, count, style)


if __name__ == "__main__":
    main()
