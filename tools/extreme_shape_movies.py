#!/usr/bin/python3
"""Writes movies of extreme shapes through tools/swf_writer, for the movie and
render fuzz targets' seeds: the outlines and nestings that cost the tesselator,
the mask intersection and the mesh-set cache most.

    extreme_shape_movies.py SWF_WRITER_DIR OUTDIR...

  extreme_star.swf            a star of 1,500 edges (a line crosses hundreds)
  extreme_crossing.swf        a polygon of 61 edges, each crossing nearly all
  extreme_nested_masks.swf    40 concentric discs, each masking the next
  extreme_scale.swf           a curved shape in 5 sprites, each scaled 16,000
  extreme_wrap.swf            one bitmap filling a clamped and a repeated shape

Each movie is written to every OUTDIR (beside its target, renamed over it).
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

from content import command_help


def star(edges):
    pts = []
    for i in range(edges):
        a = 2 * math.pi * i / edges
        r = 60 if i % 2 else 220
        pts.append([round(400 + r * math.cos(a), 2), round(240 + r * math.sin(a), 2)])
    return pts


def crossing(edges):
    # Each corner of a circle joined to the one almost opposite; edges odd.
    k = (edges - 1) // 2
    pts = []
    for i in range(edges):
        a = 2 * math.pi * ((i * k) % edges) / edges
        pts.append([round(400 + 220 * math.cos(a), 2), round(240 + 220 * math.sin(a), 2)])
    return pts


def single(shape_paths, fills=("#c03030",)):
    return {"width": 800, "height": 480, "background": "#ffffff",
            "characters": [{"type": "shape", "id": 1, "fills": list(fills), "paths": shape_paths}],
            "frames": [{"place": [{"depth": 1, "char": 1}]}]}


def nested_masks(levels):
    chars = [{"type": "shape", "id": 1 + k, "fills": ["#000000"],
              "paths": [{"fill": 1, "circle": [400 + 0.37 * k, 240 - 0.21 * k, 230 - 5 * k]}]}
             for k in range(levels)]
    chars.append({"type": "shape", "id": 100, "fills": ["#2040c0"], "paths": [{"fill": 1, "rect": [0, 0, 800, 480]}]})
    place = [{"depth": 1 + k, "char": 1 + k, "clip_depth": 200 - k} for k in range(levels)]
    place.append({"depth": 150, "char": 100})
    return {"width": 800, "height": 480, "background": "#ffffff", "characters": chars,
            "frames": [{"place": place}]}


def huge_scale(levels):
    chars = [{"type": "shape", "id": 1, "fills": ["#30a050"],
              "paths": [{"fill": 1, "d": "M0 0 Q20 -10 40 0 Q50 20 40 40 L0 40 Z"}]}]
    for k in range(levels):
        chars.append({"type": "sprite", "id": 2 + k, "frames": [
            {"place": [{"depth": 1, "char": 1 + k, "matrix": {"x": 0.01, "y": 0.01, "scale": 16000}}]}]})
    return {"width": 800, "height": 480, "background": "#ffffff", "characters": chars,
            "frames": [{"place": [{"depth": 1, "char": 1 + levels}]}, {"place": []}, {"place": []}]}


def wrap():
    return {"width": 800, "height": 480, "background": "#ffffff",
            "characters": [
                {"type": "bitmap", "id": 1, "width": 16, "height": 16, "checker": 4, "colors": ["#f0c000", "#0060c0"]},
                {"type": "shape", "id": 2,
                 "fills": [{"bitmap": 1, "matrix": {"x": 10, "y": 10}, "repeat": False},
                           {"bitmap": 1, "matrix": {"x": 300, "y": 10}, "repeat": True, "smooth": False}],
                 "paths": [{"fill": 1, "rect": [10, 10, 200, 200]}, {"fill": 2, "rect": [300, 10, 200, 200]}]}],
            "frames": [{"place": [{"depth": 1, "char": 2}]}]}


MOVIES = {
    "extreme_star": single([{"fill": 1, "polygon": star(1500)}]),
    "extreme_crossing": single([{"fill": 1, "polygon": crossing(61)}]),
    "extreme_nested_masks": nested_masks(40),
    "extreme_scale": huge_scale(5),
    "extreme_wrap": wrap(),
}


def main():
    command_help(__doc__, sys.argv[1:], 2)
    writer, outdirs = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as tmp:
        for name, desc in MOVIES.items():
            src = os.path.join(tmp, name + ".json")
            with open(src, "w") as f:
                json.dump(desc, f)
            swf = os.path.join(tmp, name + ".swf")
            subprocess.run([sys.executable, writer, src, swf], check=True)
            for out in outdirs:
                os.makedirs(out, exist_ok=True)
                target = os.path.join(out, name + ".swf")
                shutil.copyfile(swf, target + ".tmp")
                os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
