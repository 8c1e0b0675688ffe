#!/usr/bin/env python3
"""Draws the crash reporter's artwork: res/report.png (the 32 x 32 badge with alpha shown at the top
left of the dialog, PNG resource 131) and res/LumoraBugReport.ico (the program icon, group icon 128,
holding the same picture). Needs only the Python standard library; run it from any folder:

    python3 crashreport/make_artwork.py

The badge is a red disc with a white exclamation mark and a translucent halo. The reporter's pixel
tests rely on four of its pixels (x, y): (0, 0) fully transparent, (9, 16) the disc colour, opaque,
(16, 12) white, opaque (the mark's bar), (16, 1) the disc colour at the halo's alpha. The script
checks them before it writes the files.
"""
import os
import struct
import zlib

SIZE = 32
DISC = (222, 74, 56)
HALO_ALPHA = 112
WHITE = (255, 255, 255)
CENTRE = 16.0
DISC_RADIUS = 13.0
HALO_RADIUS = 15.5
SUBSAMPLES = 4  # per axis: edges get 16 coverage levels


def inside_mark(x, y):
    bar = 14.5 <= x <= 17.5 and 7.0 <= y <= 19.0
    dot = (x - 16.0) ** 2 + (y - 23.0) ** 2 <= 1.9 ** 2
    return bar or dot


def sample(x, y):
    """Colour and alpha (0..1) of one sub-sample point."""
    distance = ((x - CENTRE) ** 2 + (y - CENTRE) ** 2) ** 0.5
    if distance <= DISC_RADIUS:
        return (WHITE if inside_mark(x, y) else DISC), 1.0
    if distance <= HALO_RADIUS:
        return DISC, HALO_ALPHA / 255.0
    return (0, 0, 0), 0.0


def render():
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            alpha = 0.0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    colour, a = sample(px + (sx + 0.5) / SUBSAMPLES, py + (sy + 0.5) / SUBSAMPLES)
                    alpha += a
                    for i in range(3):
                        acc[i] += colour[i] * a
            n = SUBSAMPLES * SUBSAMPLES
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                # Straight (not premultiplied) colour, as PNG stores it.
                row.append(tuple(int(round(acc[i] / alpha)) for i in range(3)) + (int(round(alpha / n * 255)),))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico_bytes(png):
    # One 32 x 32 entry holding the PNG itself (icons may carry PNG data since Windows Vista).
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(png), 6 + 16)
    return directory + entry + png


def main():
    pixels = render()
    expected = {(0, 0): (0, 0, 0, 0), (9, 16): DISC + (255,), (16, 12): WHITE + (255,), (16, 1): DISC + (HALO_ALPHA,)}
    for (x, y), value in expected.items():
        assert pixels[y][x] == value, f"pixel ({x}, {y}) is {pixels[y][x]}, the tests expect {value}"
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res")
    os.makedirs(folder, exist_ok=True)
    png = png_bytes(pixels)
    with open(os.path.join(folder, "report.png"), "wb") as f:
        f.write(png)
    with open(os.path.join(folder, "LumoraBugReport.ico"), "wb") as f:
        f.write(ico_bytes(png))


if __name__ == "__main__":
    main()
