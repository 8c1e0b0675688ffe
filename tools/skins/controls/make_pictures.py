#!/usr/bin/env python3
"""Writes the pictures of the controls demo skin (PNG and one animated GIF) into this folder.

Plain Python, no imaging library: shapes are sampled 4x4 per pixel for smooth edges and written
with zlib. Run it again after changing a shape; the pictures are committed beside config.xml.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # per axis


def write_png(name, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight alpha."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) or None at a sample point; averaged with premultiplied alpha."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if colour:
                        r, g, b, a = colour
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(alpha)),))
        rows.append(row)
    return rows


def side_by_side(cells):
    return [sum((cell[y] for cell in cells), []) for y in range(len(cells[0]))]


def in_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def button_face(width, height, top_colour, bottom_colour, border):
    def shade(x, y):
        if not in_round_rect(x, y, 0, 0, width, height, 5):
            return None
        if not in_round_rect(x, y, 1, 1, width - 1, height - 1, 4):
            return border + (255,)
        return mix(top_colour, bottom_colour, y / height) + (255,)

    return render(width, height, shade)


def box_cell(checked, hot, round_shape):
    size = 16
    edge = (60, 120, 220) if hot or checked else (150, 158, 170)
    fill = ((40, 110, 220) if not hot else (70, 140, 240)) if checked else (255, 255, 255)

    def inside(x, y, inset):
        if round_shape:
            return (x - 8) ** 2 + (y - 8) ** 2 <= (7.5 - inset) ** 2
        return in_round_rect(x, y, 0.5 + inset, 0.5 + inset, 15.5 - inset, 15.5 - inset, 3 - inset * 0.5)

    def shade(x, y):
        if not inside(x, y, 0):
            return None
        if not inside(x, y, 1.2):
            return edge + (255,)
        if checked and round_shape and (x - 8) ** 2 + (y - 8) ** 2 <= 3.2 ** 2:
            return (255, 255, 255, 255)
        if checked and not round_shape and near_check_mark(x, y):
            return (255, 255, 255, 255)
        return fill + (255,)

    return render(size, size, shade)


def distance_to_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def near_check_mark(x, y):
    return min(distance_to_segment(x, y, 4, 8.5, 7, 11.5), distance_to_segment(x, y, 7, 11.5, 12, 5)) <= 1.1


def play_icon(colour=(255, 255, 255)):
    def shade(x, y):
        # A right-pointing triangle (3,2)-(14,8)-(3,14).
        if x < 3 or y < 2 + (x - 3) * 6 / 11 or y > 14 - (x - 3) * 6 / 11:
            return None
        return colour + (255,)

    return render(16, 16, shade)


def badge():
    def shade(x, y):
        d = math.hypot(x - 5, y - 5)
        if d > 5:
            return None
        return (255, 255, 255, 255) if d > 3.8 else (230, 50, 40, 255)

    return render(10, 10, shade)


# Seven segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
DIGIT_SEGMENTS = {
    "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
    "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg", "0": "abcdef",
}


def led_cell(glyph):
    width, height = 10, 16
    on, off = (90, 255, 120), (25, 60, 35)
    lit = DIGIT_SEGMENTS.get(glyph, "g" if glyph == "-" else "")
    segments = {
        "a": (2.5, 2, 7.5, 2), "b": (8, 2.5, 8, 7.5), "c": (8, 8.5, 8, 13.5), "d": (2.5, 14, 7.5, 14),
        "e": (2, 8.5, 2, 13.5), "f": (2, 2.5, 2, 7.5), "g": (2.5, 8, 7.5, 8),
    }

    def shade(x, y):
        if glyph == ":":
            if math.hypot(x - 5, y - 5.5) <= 1.3 or math.hypot(x - 5, y - 10.5) <= 1.3:
                return on + (255,)
            return (15, 25, 18, 255)
        for name, (ax, ay, bx, by) in segments.items():
            if distance_to_segment(x, y, ax, ay, bx, by) <= 1.0:
                return (on if name in lit else off) + (255,)
        return (15, 25, 18, 255)

    return render(width, height, shade)


def spinner_frame(index, frames=8):
    def shade(x, y):
        for dot in range(frames):
            angle = 2 * math.pi * dot / frames - math.pi / 2
            cx, cy = 12 + 8 * math.cos(angle), 12 + 8 * math.sin(angle)
            if math.hypot(x - cx, y - cy) <= 2.4:
                age = (index - dot) % frames
                level = max(0.15, 1.0 - age / frames)
                return (40, 110, 220, int(255 * level))
        return None

    return render(24, 24, shade)


def write_gif(name, size, palette, frames, delay):
    """frames: lists of palette indexes (0..3), size x size each; delay in hundredths of a second."""
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", size, size, 0x91, 0, 0)  # global table of 4 colours
    for colour in palette:
        out += bytes(colour)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for indexes in frames:
        out += b"\x21\xf9\x04\x04" + struct.pack("<H", delay) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHH", 0, 0, size, size) + b"\x00\x02"
        # 3-bit codes with a clear code before every two pixels: the code size never grows.
        data, bits, count = bytearray(), 0, 0
        codes = []
        for i, index in enumerate(indexes):
            if i % 2 == 0:
                codes.append(4)
            codes.append(index)
        codes.append(5)
        for code in codes:
            bits |= code << count
            count += 3
            while count >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        if count:
            data.append(bits & 0xFF)
        for start in range(0, len(data), 255):
            block = data[start:start + 255]
            out += bytes((len(block),)) + block
        out += b"\x00"
    out += b"\x3b"
    with open(os.path.join(HERE, name), "wb") as target:
        target.write(out)


def bouncing_ball_frames(size=24, count=6):
    frames = []
    for f in range(count):
        cy = 6 + 12 * (1 - abs(2 * f / count - 1))  # down and up again
        pixels = []
        for y in range(size):
            for x in range(size):
                d = math.hypot(x + 0.5 - 12, y + 0.5 - cy)
                pixels.append(1 if d <= 4.5 else (3 if y >= size - 2 else 0))
        frames.append(pixels)
    return frames


def slider_thumb(fill, edge):
    def shade(x, y):
        d = math.hypot(x - 7, y - 7)
        if d > 6.8:
            return None
        return edge + (255,) if d > 5.2 else fill + (255,)

    return render(14, 14, shade)


def landscape(width=320, height=220):
    """A sky, a sun and two hills: a picture larger than its scroll view."""
    def shade(x, y):
        if math.hypot(x - 250, y - 50) <= 22:
            return (255, 214, 90, 255)
        far = 150 + 25 * math.sin(x / 37.0)
        near = 175 + 18 * math.sin(x / 23.0 + 1.7)
        if y >= near:
            return mix((90, 160, 80), (50, 110, 50), (y - near) / (height - near + 1)) + (255,)
        if y >= far:
            return (120, 150, 175, 255)
        return mix((110, 170, 235), (205, 228, 250), y / far) + (255,)

    rows = []
    for py in range(height):  # one sample per pixel: the shapes are large
        rows.append([shade(px + 0.5, py + 0.5) for px in range(width)])
    return rows


def arrow(pointing_left, size=20):
    """A small triangle in the middle of a cell, pointing left or right."""
    def shade(x, y):
        u = (size - x) if pointing_left else x  # distance from the blunt side
        half = (u - 7) * 4 / 6  # the triangle spans x 7..13 and y 6..14 in a right-pointing cell
        if 7 <= u <= 13 and abs(y - size / 2) <= 4 - half:
            return (60, 70, 90, 255)
        return None

    return render(size, size, shade)


def menu_arrow(colour, width=8, height=10):
    """The sub-menu arrow of a menu item: a small right-pointing triangle."""
    def shade(x, y):
        if 2 <= x <= 6 and abs(y - height / 2) <= (6 - x) * 4 / 4:
            return colour + (255,)
        return None

    return render(width, height, shade)


def triangle(pointing_down, width, height, colour):
    """A small filled triangle in the middle of a cell, pointing down or up."""
    def shade(x, y):
        u = (y - 2) if pointing_down else (height - 2 - y)  # distance from the flat side
        if 0 <= u <= height - 4 and abs(x - width / 2) <= (height - 4 - u) * 0.9 + 0.5:
            return colour + (255,)
        return None

    return render(width, height, shade)


def header_check(state, size=16):
    """The header's check box: unchecked, checked, or the third state (a bar)."""
    def shade(x, y):
        if not (1 <= x <= size - 1 and 1 <= y <= size - 1):
            return None
        if x < 2 or y < 2 or x > size - 2 or y > size - 2:
            return (120, 140, 180, 255)
        if state == 1 and (distance_to_segment(x, y, 4, 8, 7, 11) < 1.1 or distance_to_segment(x, y, 7, 11, 12, 5) < 1.1):
            return (40, 90, 170, 255)
        if state == 2 and 4 <= x <= size - 4 and 7 <= y <= 9:
            return (40, 90, 170, 255)
        return (255, 255, 255, 255)

    return render(size, size, shade)


def separator(height=24):
    """A one-pixel line with a lighter line beside it, between two column cells."""
    rows = []
    for y in range(height):
        inside = 4 <= y < height - 4
        rows.append([(150, 165, 190, 255) if inside else (0, 0, 0, 0), (250, 252, 255, 255) if inside else (0, 0, 0, 0)])
    return rows


def main():
    faces = [
        button_face(24, 28, (86, 150, 240), (44, 104, 205), (30, 80, 170)),   # normal
        button_face(24, 28, (120, 175, 250), (70, 130, 230), (40, 100, 200)),  # over
        button_face(24, 28, (40, 95, 190), (60, 120, 215), (25, 70, 150)),     # press
    ]
    write_png("button.png", 72, 28, side_by_side(faces))
    write_png("check.png", 64, 16, side_by_side([box_cell(c, h, False) for c in (0, 1) for h in (0, 1)]))
    write_png("radio.png", 64, 16, side_by_side([box_cell(c, h, True) for c in (0, 1) for h in (0, 1)]))
    write_png("play.png", 16, 16, play_icon())
    write_png("badge.png", 10, 10, badge())
    write_png("digits.png", 120, 16, side_by_side([led_cell(g) for g in "1234567890:-"]))
    write_png("spinner.png", 192, 24, side_by_side([spinner_frame(i) for i in range(8)]))
    write_png("thumb.png", 42, 14, side_by_side([
        slider_thumb((255, 255, 255), (40, 110, 220)),   # normal
        slider_thumb((225, 238, 255), (60, 140, 240)),   # over
        slider_thumb((40, 110, 220), (30, 80, 170)),     # press
    ]))
    write_png("arrows.png", 40, 20, side_by_side([arrow(True), arrow(False)]))
    write_png("landscape.png", 320, 220, landscape())
    write_png("menuplay.png", 16, 16, play_icon((40, 110, 220)))
    write_png("menuarrow.png", 16, 10, side_by_side([menu_arrow((60, 70, 90)), menu_arrow((255, 255, 255))]))
    write_png("dropdown.png", 12, 8, triangle(True, 12, 8, (60, 70, 90)))
    write_png("sortmarks.png", 20, 8, side_by_side([triangle(False, 10, 8, (255, 255, 255)),
                                                    triangle(True, 10, 8, (255, 255, 255))]))
    write_png("headercheck.png", 48, 16, side_by_side([header_check(s) for s in (0, 1, 2)]))
    write_png("separator.png", 2, 24, separator())
    write_gif("ball.gif", 24, [(255, 255, 255), (240, 120, 30), (0, 0, 0), (120, 120, 130)],
              bouncing_ball_frames(), 8)


if __name__ == "__main__":
    main()
