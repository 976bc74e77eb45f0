"""Writes .ico files for the programs' icon scripts: 16-colour images from a
grid of palette indices, 32-bit images from a grid of RGBA pixels, stored
as bitmaps or, where a program's size limit asks for it, PNG-compressed,
an anti-aliased rasteriser for drawing the 32-bit ones, and the edges that
keep a picture apart from any taskbar.

The output depends only on the input, so the committed files can be checked
against a fresh run."""
import struct
import zlib

# The standard 16-colour palette, by index: (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


class Image:
    """One image of an icon: its size, colour depth and stored bytes."""

    def __init__(self, size, bits, data, colours=0):
        self.size, self.bits, self.data, self.colours = size, bits, data, colours


def _row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def _mask(rows):
    """The AND mask, bottom-up: a set bit is a transparent pixel."""
    size = len(rows)
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(_row_bytes(size))
        for x, clear in enumerate(row):
            if clear:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return out


def sixteen_colour(pixels, palette_count=0):
    """pixels: rows of palette indices, None for transparent. palette_count
    is what the bitmap header records as colours used (0 or 16)."""
    size = len(pixels)
    colour = bytearray()
    for line in reversed(pixels):
        bits = bytearray(_row_bytes(size * 4))
        for x, index in enumerate(line):
            bits[x // 2] |= (index or 0) << (4 if x % 2 == 0 else 0)
        colour += bits
    mask = _mask([[index is None for index in line] for line in pixels])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(colour) + len(mask), 0, 0, palette_count, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return Image(size, 4, header + palette + bytes(colour) + bytes(mask), 16)


def true_colour(pixels):
    """pixels: rows of (red, green, blue, alpha), straight alpha. A bitmap
    with its alpha channel and the mask every Windows reads."""
    size = len(pixels)
    colour = bytearray()
    for line in reversed(pixels):
        for r, g, b, a in line:
            colour += bytes((b, g, r, a))
    mask = _mask([[a == 0 for _, _, _, a in line] for line in pixels])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return Image(size, 32, header + bytes(colour) + bytes(mask))


def true_colour_png(pixels):
    """The same picture PNG-compressed, as Windows Vista and later read it:
    a tenth of the bitmap's bytes for the larger sizes."""
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for pixel in line for v in pixel) for line in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    return Image(size, 32, png)


def icon_file(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for image in images:
        out += struct.pack("<BBBBHHII", image.size, image.size, image.colours, 0, 1, image.bits,
                           len(image.data), offset)
        offset += len(image.data)
    return out + b"".join(image.data for image in images)


# --- Drawing ----------------------------------------------------------------
# Shapes are functions (x, y) -> bool in pixel coordinates, (0, 0) the top
# left corner of the image; each pixel is sampled on a grid of points, so
# that slanted and round edges come out smooth and straight edges on pixel
# boundaries stay sharp.

SAMPLES = 8


def rectangle(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def polygon(points):
    """Even-odd rule over the corners, in order."""
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def grown(points, width):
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


def dilated(pixels, colour):
    """pixels: rows of palette indices, None for transparent. Every
    transparent pixel beside a coloured one, across a side or a corner,
    takes colour: a one-pixel edge round the picture."""
    size = len(pixels)
    out = [row[:] for row in pixels]
    for y in range(size):
        for x in range(size):
            if pixels[y][x] is not None:
                continue
            near = [pixels[j][i] for j in range(max(0, y - 1), min(size, y + 2))
                    for i in range(max(0, x - 1), min(size, x + 2))]
            if any(index is not None for index in near):
                out[y][x] = colour
    return out


def render(size, layers):
    """layers: (shape, (red, green, blue)) from the bottom up. Rows of
    (red, green, blue, alpha), straight alpha."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            # Composited per sample, then averaged: premultiplied sums.
            sums = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                y = py + (sy + 0.5) * step
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step
                    top = None
                    for shape, colour in layers:
                        if shape(x, y):
                            top = colour
                    if top is not None:
                        sums[0] += top[0]
                        sums[1] += top[1]
                        sums[2] += top[2]
                        sums[3] += 1
            alpha = sums[3] / (SAMPLES * SAMPLES)
            if sums[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(c / sums[3])) for c in sums[:3]) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows
