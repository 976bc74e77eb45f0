#!/usr/bin/env python3
"""Writes setup.ico, the installer's icon: a green arrow going down into a
yellow box, outlined in grey, which stands out at 3:1 or more from a dark
Explorer (#202020) and a light one (#F3F3F3) alike, where black would be
lost on the dark one. The 32x32 image in 16 colours comes from the pixel
picture below; 16, 20, 24, 32 and 48 pixel images in 32-bit colour with an
alpha channel are drawn from the same shapes for each size, their straight
edges on whole pixels and their slanted ones soft, so that the file's icon
is crisp at every scale. The 16 pixel one is a bitmap every Windows reads;
the larger ones are PNG-compressed, a tenth of their bitmaps, which Windows
reads from Vista on. Run it again after changing the picture:
    python3 make_icon.py setup.ico
Each character is one pixel in the classic 16-colour palette; '.' is
transparent; 'k', the outline, is drawn grey."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import ico  # noqa: E402

PALETTE = ico.PALETTE
# k the outline (grey), n navy, g green, G lime, b blue, s silver, d grey, w white, y yellow, o olive
CODES = {'k': 8, 'o': 3, 'g': 2, 'n': 4, 's': 7, 'd': 8, 'G': 10, 'y': 11, 'b': 12, 'c': 14, 'w': 15}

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


# The picture's coloured shapes on its 32-pixel grid, pixel edges as
# coordinates; each has an outline around it.
ARROW_SHAFT = (14, 1, 18, 9)
ARROW_HEAD = [(12, 8), (20, 8), (16, 12)]
LID = [(3, 13), (29, 13), (31, 15), (1, 15)]
# Below 32 pixels the lid's slant is a pixel or less, and its soft ends and
# edges would neither stand out nor have room for an outline: a bar on
# whole pixels, inside the image's border.
SQUARE_LID = (2, 13, 30, 15)
NOTCH = (15, 12, 17, 15)
BOX = (0, 15, 32, 31)
SLOT = (10, 19, 22, 22)
# Per size: the outline's width in pixels.
OUTLINE = {16: 1, 20: 1, 24: 1, 32: 1, 48: 2}


def draw_true_colour(size):
    scale = size / 32.0
    line = OUTLINE[size]
    # A slanted outline a pixel wide leaves soft pixels that let the
    # background run into the arrow's tip; half a pixel more closes it.
    slant = line + 0.5

    def snap(box):
        # Halves go up, so that the arrow starts a pixel below the top at 16.
        return tuple(int(v * scale + 0.5) for v in box)

    def scaled(points):
        return [(x * scale, y * scale) for x, y in points]

    def rect(box, by=0):
        left, top, right, bottom = box
        return ico.rectangle(left + by, top + by, right - by, bottom - by)

    outline, olive, yellow = PALETTE[CODES['k']], PALETTE[CODES['o']], PALETTE[CODES['y']]
    green, white = PALETTE[CODES['G']], PALETTE[CODES['w']]
    box, slot, notch, shaft = snap(BOX), snap(SLOT), snap(NOTCH), snap(ARROW_SHAFT)
    head = scaled(ARROW_HEAD)
    if size >= 32:
        lid = scaled(LID)
        lid_layers = [(ico.polygon(ico.grown(lid, slant)), outline), (ico.polygon(lid), yellow)]
    else:
        lid = snap(SQUARE_LID)
        lid_layers = [(rect(lid, -line), outline), (rect(lid), yellow)]
    layers = lid_layers + [
        (rect(notch), outline),
        (rect(box), outline), (rect(box, line), olive), (rect(box, 2 * line), yellow),
        (rect(slot), outline), (rect(slot, line), white),
        (rect(shaft, -line), outline), (ico.polygon(ico.grown(head, slant)), outline),
        (rect(shaft), green), (ico.polygon(head), green),
    ]
    return ico.render(size, layers)


def icon():
    return ico.icon_file([ico.sixteen_colour(pixel_picture(), 16),
                          ico.true_colour_png(draw_true_colour(48)),
                          ico.true_colour_png(draw_true_colour(32)),
                          ico.true_colour_png(draw_true_colour(24)),
                          ico.true_colour_png(draw_true_colour(20)),
                          ico.true_colour(draw_true_colour(16))])


def main():
    with open(sys.argv[1] if len(sys.argv) > 1 else 'setup.ico', 'wb') as out:
        out.write(icon())


if __name__ == '__main__':
    main()
