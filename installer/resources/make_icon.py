#!/usr/bin/env python3
"""Writes setup.ico, the installer's icon: a green arrow going down into a
yellow box. The 32x32 image in 16 colours comes from the pixel picture
below; 20, 24 and 48 pixel images in 32-bit colour are drawn from the same
shapes for each size, their straight edges on whole pixels and their
slanted ones soft, so that the file's icon is crisp at every scale. The 48
pixel image is PNG-compressed, a tenth of its bitmap. Run it again after
changing the picture:
    python3 make_icon.py setup.ico
Each character is one pixel in the classic 16-colour palette; '.' is
transparent."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import ico  # noqa: E402

PALETTE = ico.PALETTE
# k black, n navy, g green, G lime, b blue, s silver, d grey, w white, y yellow, o olive
CODES = {'k': 0, 'o': 3, 'g': 2, 'n': 4, 's': 7, 'd': 8, 'G': 10, 'y': 11, 'b': 12, 'c': 14, 'w': 15}

PICTURE = """
.............kkkkkk.............
.............kGGGGk.............
.............kGGGGk.............
.............kGGGGk.............
.............kGGGGk.............
.............kGGGGk.............
.............kGGGGk.............
..........kkkkGGGGkkkk..........
...........kGGGGGGGGk...........
............kGGGGGGk............
.............kGGGGk.............
..............kGGk..............
...kkkkkkkkkkkkkkkkkkkkkkkkkk...
..kyyyyyyyyyyyykkyyyyyyyyyyyyk..
.kyyyyyyyyyyyyykkyyyyyyyyyyyyyk.
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
kooooooooooooooooooooooooooooook
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyykkkkkkkkkkkkyyyyyyyyok
koyyyyyyyykwwwwwwwwwwkyyyyyyyyok
koyyyyyyyykkkkkkkkkkkkyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
koyyyyyyyyyyyyyyyyyyyyyyyyyyyyok
kooooooooooooooooooooooooooooook
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
................................
"""


def pixel_picture():
    rows = [line for line in PICTURE.splitlines() if line]
    assert len(rows) == 32 and all(len(row) == 32 for row in rows), "the picture must be 32 by 32"
    return [[None if ch == '.' else CODES[ch] for ch in row] for row in rows]


def offset(points, width):
    """A convex polygon, clockwise on screen, grown by width on every side."""
    lines = []
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        dx, dy = x2 - x1, y2 - y1
        length = (dx * dx + dy * dy) ** 0.5
        nx, ny = dy / length, -dx / length  # outward for clockwise corners, y down
        lines.append(((x1 + nx * width, y1 + ny * width), (dx, dy)))
    corners = []
    for (p, d), (q, e) in zip(lines[-1:] + lines[:-1], lines):
        # Where p + t d meets q + u e.
        det = d[0] * -e[1] + d[1] * e[0]
        t = ((q[0] - p[0]) * -e[1] + (q[1] - p[1]) * e[0]) / det
        corners.append((p[0] + t * d[0], p[1] + t * d[1]))
    return corners


# The picture's coloured shapes on its 32-pixel grid, pixel edges as
# coordinates; each has a black outline around it.
ARROW_SHAFT = (14, 1, 18, 9)
ARROW_HEAD = [(12, 8), (20, 8), (16, 12)]
LID = [(3, 13), (29, 13), (31, 15), (1, 15)]
NOTCH = (15, 12, 17, 15)
BOX = (0, 15, 32, 31)
SLOT = (10, 19, 22, 22)
# Per size: the outline's width in pixels.
OUTLINE = {20: 1, 24: 1, 48: 2}


def draw_true_colour(size):
    scale = size / 32.0
    line = OUTLINE[size]

    def snap(box):
        return tuple(int(round(v * scale)) for v in box)

    def scaled(points):
        return [(x * scale, y * scale) for x, y in points]

    def rect(box, by=0):
        left, top, right, bottom = box
        return ico.rectangle(left + by, top + by, right - by, bottom - by)

    black, olive, yellow = PALETTE[CODES['k']], PALETTE[CODES['o']], PALETTE[CODES['y']]
    green, white = PALETTE[CODES['G']], PALETTE[CODES['w']]
    box, slot, notch, shaft = snap(BOX), snap(SLOT), snap(NOTCH), snap(ARROW_SHAFT)
    head, lid = scaled(ARROW_HEAD), scaled(LID)
    layers = [
        (ico.polygon(offset(lid, line)), black), (ico.polygon(lid), yellow), (rect(notch), black),
        (rect(box), black), (rect(box, line), olive), (rect(box, 2 * line), yellow),
        (rect(slot), black), (rect(slot, line), white),
        (rect(shaft, -line), black), (ico.polygon(offset(head, line)), black),
        (rect(shaft), green), (ico.polygon(head), green),
    ]
    return ico.render(size, layers)


def main():
    images = [ico.sixteen_colour(pixel_picture(), 16),
              ico.true_colour_png(draw_true_colour(48)),
              ico.true_colour(draw_true_colour(24)),
              ico.true_colour(draw_true_colour(20))]
    with open(sys.argv[1] if len(sys.argv) > 1 else 'setup.ico', 'wb') as out:
        out.write(ico.icon_file(images))


if __name__ == '__main__':
    main()
