#!/usr/bin/env python3
"""Draws the pictures of the updater's built-in skin and the program icon.

The pictures are committed; run this again only to change the artwork:

    python3 updater/skin/make_pictures.py

Writes logo.png (16 x 16), close.png (23 x 11: two 11 x 11 cells at x 0 and x 12), box_9.png
(21 x 15, nine-grid with 6-pixel edges) and menu_item.png (306 x 29: three 102 x 29 cells) beside
this script, and ../LumoraUpdate.ico (16, 32 and 48 pixels). Everything is 32-bit with alpha and
drawn from shapes with 4 x 4 supersampling, so the output is the same on every machine.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4

BLUE = (14, 151, 230)
DARK_BLUE = (11, 107, 166)
WHITE = (255, 255, 255)


class Canvas:
    """RGBA pixels, straight (not premultiplied) alpha, composited source-over."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b = color[:3]
        a = (color[3] / 255.0 if len(color) > 3 else 1.0) * min(coverage, 1.0)
        dr, dg, db, da = self.pixels[y][x]
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out_a
        self.pixels[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)

    def fill(self, inside, color, box=None):
        """Paints every pixel by the share of its sub-samples for which inside(x, y) holds."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                            hits += 1
                self.blend(px, py, color, hits / (SAMPLES * SAMPLES))

    def rgba_rows(self):
        for row in self.pixels:
            yield [(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row]


def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def segment(x0, y0, x1, y1, half_width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half_width
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def write_png(path, canvas):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in canvas.rgba_rows())

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def write_ico(path, canvases):
    """Icon file with one 32-bit DIB entry per canvas (bottom-up pixels plus the 1-bit AND mask)."""
    images = []
    for canvas in canvases:
        w, h = canvas.width, canvas.height
        rows = list(canvas.rgba_rows())
        xor = b"".join(bytes(v for r, g, b, a in row for v in (b, g, r, a)) for row in reversed(rows))
        mask_stride = ((w + 31) // 32) * 4
        mask = b""
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((w, h, info + xor + mask))
    offset = 6 + 16 * len(images)
    directory = b""
    for w, h, data in images:
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(images)) + directory + b"".join(d for _, _, d in images))


def draw_mark(canvas, size):
    """The product mark: a blue rounded tile with a white arrow pointing down onto a bar."""
    s = size / 16.0
    canvas.fill(rounded_rect(0.5 * s, 0.5 * s, 15.5 * s, 15.5 * s, 3.5 * s), BLUE)
    canvas.fill(segment(8 * s, 3.2 * s, 8 * s, 8.5 * s, 1.05 * s), WHITE)
    canvas.fill(polygon([(4.3 * s, 7.6 * s), (11.7 * s, 7.6 * s), (8 * s, 11.3 * s)]), WHITE)
    canvas.fill(segment(4.2 * s, 12.6 * s, 11.8 * s, 12.6 * s, 0.75 * s), WHITE)


def logo():
    canvas = Canvas(16, 16)
    draw_mark(canvas, 16)
    return canvas


def close_cells():
    # Normal at x 0 (grey cross), over and press at x 12 (blue cross on a pale disc); x 11 stays empty.
    canvas = Canvas(23, 11)
    for cell_left, color, disc in ((0, (140, 140, 140), None), (12, DARK_BLUE, (14, 151, 230, 40))):
        box = (cell_left, 0, cell_left + 11, 11)
        if disc:
            canvas.fill(lambda x, y, c=cell_left: (x - c - 5.5) ** 2 + (y - 5.5) ** 2 <= 5.5 ** 2, disc, box)
        canvas.fill(segment(cell_left + 2.6, 2.6, cell_left + 8.4, 8.4, 0.8), color, box)
        canvas.fill(segment(cell_left + 8.4, 2.6, cell_left + 2.6, 8.4, 0.8), color, box)
    return canvas


def box_9():
    # A white panel with rounded corners, a thin blue-grey outline and a soft shadow inside the
    # 6-pixel edges, so that the nine-grid stretches it to any size.
    canvas = Canvas(21, 15)
    canvas.fill(rounded_rect(0.0, 0.5, 21.0, 15.0, 5.0), (0, 0, 0, 28))
    canvas.fill(rounded_rect(0.5, 0.0, 20.5, 14.0, 4.5), (168, 190, 210))
    canvas.fill(rounded_rect(1.5, 1.0, 19.5, 13.0, 3.5), WHITE)
    return canvas


def menu_item():
    # Normal at x 0 (plain white), over at x 102 (pale blue), press and focus at x 204 (deeper blue).
    canvas = Canvas(306, 29)
    canvas.fill(lambda x, y: True, WHITE, (0, 0, 102, 29))
    canvas.fill(lambda x, y: True, (229, 243, 253), (102, 0, 204, 29))
    canvas.fill(lambda x, y: True, (204, 232, 250), (204, 0, 306, 29))
    return canvas


def main():
    write_png(os.path.join(HERE, "logo.png"), logo())
    write_png(os.path.join(HERE, "close.png"), close_cells())
    write_png(os.path.join(HERE, "box_9.png"), box_9())
    write_png(os.path.join(HERE, "menu_item.png"), menu_item())
    icons = []
    for size in (16, 32, 48):
        canvas = Canvas(size, size)
        draw_mark(canvas, size)
        icons.append(canvas)
    write_ico(os.path.join(HERE, "..", "LumoraUpdate.ico"), icons)


if __name__ == "__main__":
    main()
