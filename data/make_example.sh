#!/usr/bin/env bash
# Makes data/example.pcx with Pillow: a 40 x 192 playfield scene (sun, clouds, mountains,
# a castle on the ground) in a 256-colour picture; colour index 0 is the empty sky.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PYEOF'
from PIL import Image, ImageDraw

im = Image.new("P", (40, 192), 0)
im.putpalette([0, 0, 0, 250, 220, 40, 230, 230, 230, 90, 90, 110, 40, 150, 40, 150, 100, 60]
              + [0] * (250 * 3))
d = ImageDraw.Draw(im)
d.ellipse((28, 10, 37, 30), fill=1)                       # sun
d.ellipse((3, 24, 14, 34), fill=2)                        # clouds
d.ellipse((9, 20, 20, 32), fill=2)
d.polygon([(0, 150), (9, 92), (18, 150)], fill=3)         # mountains
d.polygon([(12, 150), (24, 78), (36, 150)], fill=3)
d.polygon([(26, 150), (33, 110), (39, 150)], fill=3)
d.rectangle((0, 150, 39, 191), fill=4)                    # ground
d.rectangle((14, 118, 26, 160), fill=5)                   # castle keep
for x in (14, 18, 22, 26):                                # battlements
    d.rectangle((x, 112, x, 117), fill=5)
d.rectangle((19, 146, 21, 160), fill=0)                   # gate
im.save("example.pcx")
PYEOF
ls -l example.pcx
