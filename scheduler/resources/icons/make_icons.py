#!/usr/bin/env python3
"""Draws the tray program's two icons and writes them as .ico files.

Icon 128 (watching): two horizontal blue bars above a black triangle that
points down. Icon 135 (not watching): the same with a red prohibition sign,
a ring and a slash from top left to bottom right, over it. Each file holds a
32x32 and a 16x16 image in the 16 standard colours, the small one drawn for
its size rather than scaled, so that the tray shows it crisp.

Run from anywhere: python3 make_icons.py [OUTPUT_FOLDER]; the .ico files
land beside this script unless a folder is given. The output is the same on
every run, so the committed files can be checked against it.
"""
import os
import struct
import sys

# The standard 16-colour palette, by index: (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, RED, BLUE = 0, 9, 12
CLEAR = None  # transparent: the mask bit set, the colour bits 0

# Per size, in pixels: the bars' rows and columns, the triangle's first row,
# and the prohibition sign's ring radii and half the slash's width.
LAYOUT = {
    32: dict(bars=[(3, 7), (10, 14)], left=4, right=27, triangle_top=17,
             outer=15.6, inner=12.4, slash=1.9),
    16: dict(bars=[(1, 3), (5, 7)], left=2, right=13, triangle_top=9,
             outer=7.8, inner=5.9, slash=1.0),
}


def draw(size, prohibited):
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
    if prohibited:
        centre = (size - 1) / 2.0
        for y in range(size):
            for x in range(size):
                dx, dy = x - centre, y - centre
                distance = (dx * dx + dy * dy) ** 0.5
                ring = layout["inner"] <= distance <= layout["outer"]
                slash = distance < layout["inner"] and abs(dx - dy) / 2 ** 0.5 <= layout["slash"]
                if ring or slash:
                    pixels[y][x] = RED
    return pixels


def image_bytes(pixels):
    """The icon image: header, palette, colour bits and mask, rows bottom-up."""
    size = len(pixels)
    colour_row = (size * 4 + 31) // 32 * 4
    mask_row = (size + 31) // 32 * 4
    colour = bytearray()
    mask = bytearray()
    for line in reversed(pixels):
        bits = bytearray(colour_row)
        masks = bytearray(mask_row)
        for x, index in enumerate(line):
            if index is None:
                masks[x // 8] |= 0x80 >> (x % 8)
                index = 0
            bits[x // 2] |= index << (4 if x % 2 == 0 else 0)
        colour += bits
        mask += masks
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(colour) + bytes(mask)


def icon_file(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for pixels in images:
        blob = image_bytes(pixels)
        size = len(pixels)
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, prohibited in (("watch_on.ico", False), ("watch_off.ico", True)):
        data = icon_file([draw(32, prohibited), draw(16, prohibited)])
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
