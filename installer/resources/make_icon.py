#!/usr/bin/env python3
"""Writes setup.ico, the installer's 32x32 16-colour icon, from the pixel
picture below. Run it again after changing the picture:
    python3 make_icon.py setup.ico
Each character is one pixel in the classic 16-colour palette; '.' is
transparent."""
import struct
import sys

PALETTE = [  # index: (red, green, blue)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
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


def main():
    rows = [line for line in PICTURE.splitlines() if line]
    assert len(rows) == 32 and all(len(row) == 32 for row in rows), "the picture must be 32 by 32"
    # Bitmaps run bottom-up; 4-bit rows of 32 pixels are 16 bytes, mask rows
    # of 32 bits 4 bytes, both already on a 4-byte boundary.
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        indices = [0 if ch == '.' else CODES[ch] for ch in row]
        for left, right in zip(indices[0::2], indices[1::2]):
            colour.append(left << 4 | right)
        bits = 0
        for ch in row:
            bits = bits << 1 | (1 if ch == '.' else 0)
        mask += struct.pack('>I', bits)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(colour) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(colour) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22)
    with open(sys.argv[1] if len(sys.argv) > 1 else 'setup.ico', 'wb') as out:
        out.write(directory + image)


if __name__ == '__main__':
    main()
