"""The terrain generator's parts, a module each; the command and the API the
other tools use are `content.make_terrain`.

A land is a style's heights and colours (styles.py, desert.py), laid out by a
mission's shape (shape.py) when it has one, on natural shapes made on the grid
of its samples (natural.py: grid noise, domain warp, stream-cut valleys and
scree) from the noise of noise.py; what grows on open land (fields, woods and
scrub, a prairie's sections) is cover.py's. land.py makes a land (its raw heights kept by
cache.py) and colours it; ground.py gives its heights as the terrain draws them;
pictures.py writes its tiles, the detail picture, the sky dome and the pause map
(png.py). scale.py holds the sea's byte and the world units of a step;
outlines.py the distances to the shapes' lines and ellipses, and those outlines
made natural at their own size (rough).

The sea's surface is height byte SEA and land stands at least a byte above it
(but in the desert, which has no sea); the terrain draws ground at height 3 and
below without its detail texture, so water is flat colour; its colour follows
the depth of the ground under it (shallows, then deep water).

Slopes facing the sun are lit brighter, the others darker (noise.lit); a desert's
bright channels ease towards 254 past a knee rather than clip at 255, so its
sunlit sand keeps its texture.

Styles: caribbean (islands in the sea), desert (dunes, rock and mesas, a dry wadi
along the diagonal), coast (hills over a bay, steep domed peaks by the water),
jungle (green hills, a wide river), mountains (ridges, forested valleys, snow
tops), city (flat land by the water, blocks and streets), snow (a cold rocky
coast, the sea, snow).
"""
