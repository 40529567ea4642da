#!/usr/bin/env python3
"""Draws the main icon (Quorlin.ico) and the drag cursor (DragStar.cur) of Quorlin.

Run from anywhere: python3 make-icons.py  (writes both files beside this script).
Both are 32-bit images with an alpha channel and a matching AND mask; the shapes are
drawn with 4 x 4 supersampling for smooth edges.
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


def star_shade(x, y):
    cx, cy = 15.5, 16.5
    if star_contains(x, y, cx, cy, 10.5, 4.3):
        return (255, 215, 0, 255)         # yellow star
    if star_contains(x, y, cx, cy, 13.0, 5.6):
        return (0, 0, 0, 255)             # black outline
    return None


def main():
    write_group(os.path.join(HERE, 'Quorlin.ico'), 1,
                [(render(32, icon_shade), 1, 32), (render(16, icon_shade), 1, 32)])
    # The hot spot is the star's centre: the point that is dropped onto a search box.
    write_group(os.path.join(HERE, 'DragStar.cur'), 2, [(render(32, star_shade), 15, 16)])


if __name__ == '__main__':
    main()
