#!/usr/bin/env python3
"""Checks the programs' icons on a dark taskbar (#202020, Windows 10's and
11's dark mode) and a light one (#F3F3F3):

- each file holds the images the shells ask for, and is what its script
  draws now;
- in every image, composited on each background, every pixel of the
  picture proper (the bars, the triangle, the sign; the whole of setup's
  picture) either stands out from the background itself, at a contrast of
  at least 3:1 (WCAG 2's ratio of relative luminances, the ratio Windows'
  own guidance for icons uses), or is enclosed by pixels that do: no path
  of pixels that do not stand out leads from the image's border to it.

    check_icons.py [--preview OUT.png]

--preview writes the three icons side by side on both backgrounds, for the
README (docs/tray-icons.png)."""
import os
import struct
import sys
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(root, "scripts", "lib"))
sys.path.insert(0, os.path.join(root, "scheduler", "resources", "icons"))
sys.path.insert(0, os.path.join(root, "installer", "resources"))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from gtest_report import write_report  # noqa: E402
import ico  # noqa: E402
import make_icon  # noqa: E402
import make_icons  # noqa: E402

DARK, LIGHT = (0x20, 0x20, 0x20), (0xF3, 0xF3, 0xF3)
CONTRAST = 3.0


# --- Reading .ico files -------------------------------------------------

def png_rows(data):
    """RGBA rows of an 8-bit RGBA PNG, any filter."""
    pos, chunks = 8, []
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6), "8-bit RGBA"
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(b"".join(chunks)), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return rows


def bitmap_rows(data):
    """RGBA rows of an icon's bitmap: 4-bit with its palette or 32-bit with
    alpha, each with its AND mask."""
    _, width, _, _, bits = struct.unpack("<IiiHH", data[:16])
    size, pos = width, 40
    palette = []
    if bits == 4:
        palette = [tuple(data[pos + 4 * i:pos + 4 * i + 3][::-1]) for i in range(16)]
        pos += 64
    stride = (size * bits + 31) // 32 * 4
    colour, pos = data[pos:pos + stride * size], pos + stride * size
    mask_stride = (size + 31) // 32 * 4
    mask = data[pos:pos + mask_stride * size]
    rows = []
    for y in range(size):
        line, mline, row = colour[(size - 1 - y) * stride:], mask[(size - 1 - y) * mask_stride:], []
        for x in range(size):
            clear = mline[x // 8] & (0x80 >> (x % 8))
            if bits == 4:
                index = (line[x // 2] >> (4 if x % 2 == 0 else 0)) & 15
                row.append((0, 0, 0, 0) if clear else palette[index] + (255,))
            else:
                b, g, r, a = line[4 * x:4 * x + 4]
                row.append((r, g, b, a))
        rows.append(row)
    return rows


def images(path):
    """(size, bits, rows) of each image of an .ico file."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack("<HHH", data[:6])[2]
    found = []
    for i in range(count):
        width, _, _, _, _, bits, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        body = data[offset:offset + length]
        rows = png_rows(body) if body[:8] == b"\x89PNG\r\n\x1a\n" else bitmap_rows(body)
        found.append((width or 256, bits, rows))
    return found


# --- Contrast -------------------------------------------------------------

def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    a, b = sorted((luminance(first), luminance(second)), reverse=True)
    return (a + 0.05) / (b + 0.05)


def over(pixel, background):
    r, g, b, a = pixel
    return tuple(int(round((c * a + k * (255 - a)) / 255.0)) for c, k in zip((r, g, b), background))


def unseen(rows, picture, background):
    """The pixels of the picture that neither stand out themselves nor lie
    inside pixels that do, on background."""
    size = len(rows)
    stands = [[contrast(over(p, background), background) >= CONTRAST for p in row] for row in rows]
    reached = [[False] * size for _ in range(size)]
    todo = [(x, y) for y in range(size) for x in range(size)
            if (x in (0, size - 1) or y in (0, size - 1)) and not stands[y][x]]
    for x, y in todo:
        reached[y][x] = True
    while todo:
        x, y = todo.pop()
        for i, j in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= i < size and 0 <= j < size and not reached[j][i] and not stands[j][i]:
                reached[j][i] = True
                todo.append((i, j))
    return [(x, y) for y in range(size) for x in range(size) if picture[y][x] and reached[y][x]]


# --- The icons and their pictures proper -----------------------------------

def tray_picture(prohibited):
    """The tray icon's picture without its edges, per size and depth."""
    def picture(size, bits):
        if bits == 4:
            return [[index is not None for index in row] for row in make_icons.draw(size, prohibited, edges=False)]
        return [[a >= 128 for _, _, _, a in row] for row in make_icons.draw_true_colour(size, prohibited, edges=False)]
    return picture


def setup_picture(size, bits):
    del size, bits
    return None  # the whole picture: every opaque pixel


ICONS = [
    # file, its script's bytes, the picture proper, the images it must hold
    ("scheduler/resources/icons/watch_on.ico", lambda: make_icons.icon(False), tray_picture(False),
     {(32, 4), (16, 4), (48, 32), (32, 32), (24, 32), (20, 32), (16, 32)}),
    ("scheduler/resources/icons/watch_off.ico", lambda: make_icons.icon(True), tray_picture(True),
     {(32, 4), (16, 4), (48, 32), (32, 32), (24, 32), (20, 32), (16, 32)}),
    ("installer/resources/setup.ico", make_icon.icon, setup_picture,
     {(32, 4), (48, 32), (32, 32), (24, 32), (20, 32), (16, 32)}),
]


def check():
    failed = 0

    def case(name, ok, detail=""):
        nonlocal failed
        print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + detail))
        failed += 0 if ok else 1

    for path, script, picture_of, expected in ICONS:
        full = os.path.join(root, path)
        with open(full, "rb") as f:
            case(path + " is what its script draws", f.read() == script(), "run the script again")
        found = images(full)
        case(path + " holds its images", {(s, b) for s, b, _ in found} == expected,
             "has %s" % sorted((s, b) for s, b, _ in found))
        for size, bits, rows in found:
            picture = picture_of(size, bits) or [[a >= 250 for _, _, _, a in row] for row in rows]
            for name, background in (("dark", DARK), ("light", LIGHT)):
                missing = unseen(rows, picture, background)
                case("%s %dx%d %d-bit stands out on the %s taskbar" % (path, size, size, bits, name), not missing,
                     "%d pixels lost, first %s" % (len(missing), missing[:4]))
    return failed


# --- Preview ------------------------------------------------------------------

def preview(out):
    """Per icon its 32-bit images the tray shows from 100 to 200 % (16, 20,
    24, 32 pixels) at their own size, then the 16 pixel one four times
    enlarged; a band on each taskbar."""
    zoom, gap = 4, 8
    pieces = []  # (rows, zoom, gap after)
    for path, _, _, _ in ICONS:
        shown = sorted((image for image in images(os.path.join(root, path)) if image[1] == 32 and image[0] <= 32),
                       key=lambda image: image[0])
        pieces += [(rows, 1, gap) for _, _, rows in shown]
        pieces.append((shown[0][2], zoom, 4 * gap))
    width = gap + sum(len(rows) * scale + after for rows, scale, after in pieces)
    band = 32 * zoom // 2 + 2 * gap
    canvas = []
    for background in (DARK, LIGHT):
        block = [[background + (255,)] * width for _ in range(band)]
        x = gap
        for rows, scale, after in pieces:
            top = (band - len(rows) * scale) // 2
            for y, row in enumerate(rows):
                for i, p in enumerate(row):
                    for dy in range(scale):
                        for dx in range(scale):
                            block[top + y * scale + dy][x + i * scale + dx] = over(p, background) + (255,)
            x += len(rows) * scale + after
        canvas += block
    with open(out, "wb") as f:
        f.write(png(canvas))


def png(rows):
    """rows of RGBA, any width and height."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview(sys.argv[2])
        sys.exit(0)
    failed = check() != 0
    write_report("icons", "Icons", "EachPartStandsOutOnBothTaskbars", failed)
    sys.exit(1 if failed else 0)
