#!/usr/bin/env python3
"""Draws the program's icon, a pale yellow sticky note with a folded corner
and three lines of text, and writes src/app/resources/tavlo.ico.

One drawing, every size: the shapes are placed on each size's own pixel grid
(edges on whole pixels, strokes at least one pixel wide) so that the small
images stay sharp, and only the folded corner's diagonal is smoothed.  The
sizes are those Windows asks for at 100 % to 200 % (and 256 for Explorer's
large views); the 64 and 256 px images are stored as PNG, the smaller ones
as 32-bit BMP.

Only the standard library is used, and nothing variable (no date, no name of
a tool) goes into the file: running the script again gives the same bytes.

    python3 scripts/make_icon.py [OUTPUT]
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_FROM = 64  # images this size and larger are stored as PNG

PAPER = (0xFF, 0xFF, 0x80)  # the default note colour
EDGE = (0xB0, 0xA0, 0x40)
FOLD_LIGHT = (0xE4, 0xD6, 0x66)
FOLD_DARK = (0xCC, 0xBC, 0x52)
INK = (0x80, 0x60, 0x20)
SHADOW = (0x60, 0x50, 0x10, 0x48)


def half_up(value):
    return int(math.floor(value + 0.5))


def layout(size):
    """The note's geometry on this size's pixel grid."""
    margin = max(1, (3 * size) // 32)
    low, high = margin, size - margin  # the note covers [low, high) on both axes
    body = high - low
    stroke = max(1, half_up(size / 32))
    fold = max(3, half_up(7 * body / 26))
    gap = max(2 * stroke + 1, half_up(5 * body / 26))
    first = low + half_up(7 * body / 26)
    left = low + half_up(4 * body / 26)
    lines = [
        (left, first, low + half_up(22 * body / 26)),
        (left, first + gap, low + half_up(22 * body / 26)),
        (left, first + 2 * gap, low + half_up(17 * body / 26)),
    ]
    return low, high, stroke, fold, lines


def layers(size):
    """(inside(x, y), colour(x, y)) from the bottom up; x, y are real pixel coordinates."""
    low, high, stroke, fold, lines = layout(size)
    cut = 2 * high - fold  # the folded corner lies beyond x + y = cut
    diagonal_stroke = stroke * math.sqrt(2)
    shift = stroke

    def note(x, y, inset=0.0, diagonal=0.0):
        return (low + inset <= x < high - inset and low + inset <= y < high - inset
                and x + y < cut - diagonal)

    def corner(x, y, inset=0.0, diagonal=0.0):
        base = high - fold
        return x >= base + inset and y >= base + inset and x + y < cut - diagonal

    def fold_colour(x, y):
        # Lighter along the crease, darker towards the corner's tip.
        t = min(1.0, max(0.0, (cut - x - y) / fold))
        return tuple(round(d + (l - d) * t) for l, d in zip(FOLD_LIGHT, FOLD_DARK)) + (255,)

    result = [
        (lambda x, y: note(x - shift, y - shift), lambda x, y: SHADOW),
        (note, lambda x, y: EDGE + (255,)),
        (lambda x, y: note(x, y, stroke, diagonal_stroke), lambda x, y: PAPER + (255,)),
        (corner, lambda x, y: EDGE + (255,)),
        (lambda x, y: corner(x, y, stroke, diagonal_stroke), fold_colour),
    ]
    for left, top, right in lines:
        if top + stroke > high - stroke:
            continue
        result.append((lambda x, y, l=left, t=top, r=right: l <= x < r and t <= y < t + stroke,
                       lambda x, y: INK + (255,)))
    return result


def render(size):
    """Rows of (r, g, b, a), each pixel averaged over a grid of samples."""
    samples = 8 if size <= 64 else 4
    shapes = layers(size)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(samples):
                y = py + (sy + 0.5) / samples
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    r = g = b = a = 0.0
                    for inside, colour in shapes:
                        if inside(x, y):
                            cr, cg, cb, ca = colour(x, y)
                            alpha = ca / 255.0
                            r = cr * alpha + r * (1 - alpha)
                            g = cg * alpha + g * (1 - alpha)
                            b = cb * alpha + b * (1 - alpha)
                            a = alpha + a * (1 - alpha)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(min(255, half_up(c / n / alpha)) for c in acc[:3]) +
                           (half_up(alpha * 255),))
        rows.append(row)
    return rows


def bmp_image(rows):
    """An icon image as Windows keeps it: a DIB of twice the height, bottom-up
    32-bit BGRA, then the 1-bit mask (set where the image is transparent)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + mask


def png_image(rows):
    """A PNG holding only what it needs (IHDR, IDAT, IEND): no time, no text."""
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    previous = bytes(4 * size)
    for row in rows:
        line = bytes(v for pixel in row for v in pixel)
        # Filter "Up" repeats the rows above cheaply; plain rows elsewhere.
        up = bytes((line[i] - previous[i]) & 0xFF for i in range(len(line)))
        if sum(1 for v in up if v) < sum(1 for v in line if v):
            raw += b"\x02" + up
        else:
            raw += b"\x00" + line
        previous = line
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def icon_file(images):
    """ICONDIR, one ICONDIRENTRY per image, then the images in the same order."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        repo, "src", "app", "resources", "tavlo.ico")
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png_image(rows) if size >= PNG_FROM else bmp_image(rows)))
    with open(target, "wb") as out:
        out.write(icon_file(images))


if __name__ == "__main__":
    main()
