"""The land's scale, shared by every part of the terrain tool: the sea's height
byte, a colour tile's texels and the world units of a height step.
"""

SEA = 2
COLOUR = 512
# World units per height step and per height byte step, as the missions set them.
STEP = 2200.0
