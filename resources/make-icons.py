#!/usr/bin/env python3
"""Draws the main icon (Quorlin.ico) and the drag cursor (DragStar.cur) of Quorlin.

Run from anywhere: python3 make-icons.py  (writes both files beside this script).
The icon is 32-bit with an alpha channel and a matching AND mask, drawn with 4 x 4
supersampling for smooth edges. The cursor is monochrome, 32 x 32 with a 64 x 64 copy for
high dpi: a small white star with a black outline in the top-left corner, its centre the hot
spot (the point that is dropped onto a search box), and an arrow pointer below right of it.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def render(size, shade):
    """shade(x, y) -> (r, g, b, a) or None at a point in a 32 x 32 design space."""
    scale = 32.0 / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    c = shade(x, y)
                    if c:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [int(round(v / acc[3])) for v in acc[:3]]
            else:
                rgb = [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], int(round(alpha * 255))))
        pixels.append(row)
    return pixels


def dib(pixels):
    """BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask (1 = transparent)."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(
        bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + xor + bytes(mask)


def write_group(path, kind, images):
    """kind 1 = icon, 2 = cursor; images: list of (pixels, field1, field2), where the fields
    are planes and bit count for an icon and the hot spot x and y for a cursor."""
    out = struct.pack('<HHH', 0, kind, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for pixels, f1, f2 in images:
        blob = dib(pixels)
        size = len(pixels)
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, f1, f2, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(path, 'wb') as f:
        f.write(out + b''.join(blobs))


def rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def segment_distance(x, y, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def icon_shade(x, y):
    # A magnifying glass over a dark blue book.
    lens_x, lens_y, lens_r = 13.0, 13.0, 7.5
    d = math.hypot(x - lens_x, y - lens_y)
    if segment_distance(x, y, 18.5, 18.5, 27.0, 27.0) <= 2.2:
        return (235, 160, 30, 255)        # handle
    if d <= lens_r - 2.2:
        return (205, 230, 255, 255)       # glass
    if d <= lens_r:
        return (255, 255, 255, 255)       # rim
    if rounded_rect(x, y, 3.0, 2.0, 29.0, 30.0, 3.5):
        if 5.0 <= x <= 6.2:
            return (20, 45, 95, 255)      # spine line
        if y >= 26.5 and x >= 7.0:
            return (245, 245, 235, 255)   # page edges
        return (31, 78, 156, 255)         # cover
    return None


def star_contains(x, y, cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def polygon_contains(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


# The cursor's shapes in the 32 x 32 design: the star's centre is the middle of pixel (5, 5).
STAR_CENTRE = (5.5, 5.5)
ARROW = [(11, 11), (11, 25), (14.5, 21.5), (17, 27), (19.5, 26), (17, 20.5), (22, 20.5)]


def cursor_shapes(x, y):
    """Whether a point of the design space lies inside the star or the arrow."""
    cx, cy = STAR_CENTRE
    return star_contains(x, y, cx, cy, 5.6, 2.4) or polygon_contains(x, y, ARROW)


def mono_cursor(size):
    """Rows of 'W' (white), 'B' (black outline) and '.' (transparent)."""
    scale = 32.0 / size
    inside = [[cursor_shapes((px + 0.5) * scale, (py + 0.5) * scale) for px in range(size)]
              for py in range(size)]
    ring = max(1, size // 32)  # the outline's width in pixels
    rows = []
    for py in range(size):
        row = ''
        for px in range(size):
            if inside[py][px]:
                row += 'W'
                continue
            near = any(inside[qy][qx]
                       for qy in range(max(0, py - ring), min(size, py + ring + 1))
                       for qx in range(max(0, px - ring), min(size, px + ring + 1)))
            row += 'B' if near else '.'
        rows.append(row)
    return rows


def mono_dib(rows):
    """BITMAPINFOHEADER, the black and white palette, the XOR mask then the AND mask, rows
    bottom-up: AND 0 / XOR 0 is black, AND 0 / XOR 1 white, AND 1 / XOR 0 transparent."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        xbits = bytearray(stride)
        abits = bytearray(stride)
        for x, c in enumerate(row):
            if c == 'W':
                xbits[x // 8] |= 0x80 >> (x % 8)
            elif c == '.':
                abits[x // 8] |= 0x80 >> (x % 8)
        xor += xbits
        mask += abits
    return header + palette + bytes(xor) + bytes(mask)


def write_mono_cursor(path, images):
    """images: list of (rows, hot spot x, hot spot y)."""
    out = struct.pack('<HHH', 0, 2, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for rows, hx, hy in images:
        blob = mono_dib(rows)
        size = len(rows)
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 2, 0, hx, hy, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(path, 'wb') as f:
        f.write(out + b''.join(blobs))


def main():
    write_group(os.path.join(HERE, 'Quorlin.ico'), 1,
                [(render(32, icon_shade), 1, 32), (render(16, icon_shade), 1, 32)])
    # The hot spot is the star's centre: the point that is dropped onto a search box.
    write_mono_cursor(os.path.join(HERE, 'DragStar.cur'),
                      [(mono_cursor(32), 5, 5), (mono_cursor(64), 10, 10)])


if __name__ == '__main__':
    main()
