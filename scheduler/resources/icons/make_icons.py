#!/usr/bin/env python3
"""Draws the tray program's two icons and writes them as .ico files.

Icon 128 (watching): two horizontal blue bars above a black triangle that
points down. Icon 135 (not watching): the same with a red prohibition sign,
a ring and a slash from top left to bottom right, over it.

Every image has a silver edge round the bars and the triangle, and round
the sign where it meets the background: on a dark taskbar (about #202020)
the black triangle and the blue bars are lost, the edge stands out; on a
light one (#F3F3F3) the edge is lost and the parts stand out. The red
stands out on both.

Each file holds a 32x32 and a 16x16 image in the 16 standard colours, for
the oldest shells, and 16, 20, 24, 32 and 48 pixel images in 32-bit colour
with an alpha channel and soft edges, so that the tray (16 to 32 pixels
from 100 to 200 % scaling) and the version dialog are crisp at every
scale. Each size is drawn for itself rather than scaled: the bars keep
whole pixels. The 32-bit 16 pixel image, the one the tray shows at 100 %,
is a bitmap every Windows reads; the larger ones are PNG-compressed, a
tenth of their bitmaps, which keeps the program within its size limit and
which Windows reads from Vista on (XP takes the 16-colour images).

Run from anywhere: python3 make_icons.py [OUTPUT_FOLDER]; the .ico files
land beside this script unless a folder is given. The output is the same on
every run, so the committed files can be checked against it.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "lib"))
import ico  # noqa: E402

BLACK, SILVER, RED, BLUE = 0, 7, 9, 12
CLEAR = None  # transparent: the mask bit set, the colour bits 0

# Per size, in pixels: the bars' rows and columns, the triangle's first row,
# and the prohibition sign's ring radii and half the slash's width. Rows and
# columns are inclusive; the 16-colour sizes measure from pixel centres.
LAYOUT = {
    48: dict(bars=[(5, 11), (15, 21)], left=6, right=41, triangle_top=25,
             outer=23.4, inner=18.6, slash=2.85),
    32: dict(bars=[(3, 7), (10, 14)], left=4, right=27, triangle_top=17,
             outer=15.6, inner=12.4, slash=1.9),
    24: dict(bars=[(2, 5), (7, 10)], left=3, right=20, triangle_top=13,
             outer=11.7, inner=9.3, slash=1.45),
    20: dict(bars=[(2, 4), (6, 8)], left=2, right=17, triangle_top=10,
             outer=9.75, inner=7.75, slash=1.2),
    16: dict(bars=[(1, 3), (5, 7)], left=2, right=13, triangle_top=9,
             outer=7.8, inner=5.9, slash=1.0),
}


def sign_shape(size, prohibited_layout, grow=0.0):
    """The prohibition sign as a shape of pixel centres (16-colour) or
    points (32-bit), grown by grow on every side."""
    layout = prohibited_layout
    outer, inner, slash = layout["outer"] + grow, layout["inner"] - grow, layout["slash"] + grow

    def sign(x, y, centre):
        dx, dy = x - centre, y - centre
        distance = (dx * dx + dy * dy) ** 0.5
        return inner <= distance <= outer or (distance < inner and abs(dx - dy) / 2 ** 0.5 <= slash)
    return sign


def draw(size, prohibited, edges=True):
    """The 16-colour picture: palette indices."""
    layout = LAYOUT[size]
    pixels = [[CLEAR] * size for _ in range(size)]
    left, right = layout["left"], layout["right"]
    for top, bottom in layout["bars"]:
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                pixels[y][x] = BLUE
    # Each row one pixel narrower on both sides, down to the point.
    row = 0
    while left + row <= right - row:
        for x in range(left + row, right - row + 1):
            pixels[layout["triangle_top"] + row][x] = BLACK
        row += 1
    if edges:
        pixels = ico.dilated(pixels, SILVER)
    if prohibited:
        sign = sign_shape(size, layout)
        centre = (size - 1) / 2.0
        signed = [[RED if sign(x, y, centre) else None for x in range(size)] for y in range(size)]
        edge = ico.dilated(signed, SILVER) if edges else signed
        for y in range(size):
            for x in range(size):
                if signed[y][x] is not None:
                    pixels[y][x] = RED
                elif edge[y][x] is not None and pixels[y][x] is CLEAR:
                    pixels[y][x] = SILVER
    return pixels


def draw_true_colour(size, prohibited, edges=True):
    """The same picture with soft slanted and round edges: RGBA rows."""
    layout = LAYOUT[size]
    line = 1.0 if size < 40 else 2.0
    left, right = layout["left"], layout["right"] + 1
    top = layout["triangle_top"]
    triangle = [(left, top), (right, top), ((left + right) / 2.0, top + (right - left) / 2.0)]
    silver = ico.PALETTE[SILVER]
    layers = []
    if prohibited and edges:
        centre = size / 2.0
        grown_sign = sign_shape(size, layout, 0.5 + line)
        # Beneath everything: it shows only where the sign meets the background.
        layers.append((lambda x, y: grown_sign(x, y, centre), silver))
    if edges:
        layers += [(ico.rectangle(left - line, top_ - line, right + line, bottom + 1 + line), silver)
                   for top_, bottom in layout["bars"]]
        layers.append((ico.polygon(ico.grown(triangle, line)), silver))
    layers += [(ico.rectangle(left, top_, right, bottom + 1), ico.PALETTE[BLUE]) for top_, bottom in layout["bars"]]
    layers.append((ico.polygon(triangle), ico.PALETTE[BLACK]))
    if prohibited:
        centre = size / 2.0
        sign = sign_shape(size, layout, 0.5)
        layers.append((lambda x, y: sign(x, y, centre), ico.PALETTE[RED]))
    return ico.render(size, layers)


def icon(prohibited):
    return ico.icon_file([
        ico.sixteen_colour(draw(32, prohibited)),
        ico.sixteen_colour(draw(16, prohibited)),
        ico.true_colour_png(draw_true_colour(48, prohibited)),
        ico.true_colour_png(draw_true_colour(32, prohibited)),
        ico.true_colour_png(draw_true_colour(24, prohibited)),
        ico.true_colour_png(draw_true_colour(20, prohibited)),
        ico.true_colour(draw_true_colour(16, prohibited)),
    ])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, prohibited in (("watch_on.ico", False), ("watch_off.ico", True)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(icon(prohibited))


if __name__ == "__main__":
    main()
