#!/usr/bin/env python3
"""Draws the message box icons (46 x 46 RGBA PNGs) into resources/dialogs.

questionicon: a white question mark on a blue disc; warningicon: a black exclamation mark on a yellow triangle;
informationicon: a white letter i on a blue page with a folded corner. Shapes are sampled 8 x 8 times per pixel.
Run from the repository root: python3 tools/dialog-icons/draw_dialog_icons.py
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 46
SAMPLES = 8


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                     + chunk(b"IEND", b""))


def render(layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b)); later layers cover earlier ones."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1.0
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring_arc(cx, cy, r_in, r_out, start_deg, end_deg):
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (r_in * r_in <= d2 <= r_out * r_out):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start_deg <= a <= end_deg if start_deg <= end_deg else (a >= start_deg or a <= end_deg)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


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


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


WHITE = (255, 255, 255)
BLACK = (20, 20, 20)
BLUE = (40, 100, 200)
DARK_BLUE = (25, 70, 150)
YELLOW = (250, 200, 30)


def question():
    # Angles grow clockwise on screen (y points down): the hook runs from the left over the top round to below.
    mark = union(ring_arc(23, 17, 4.5, 8.5, 180, 90), rect(21, 24, 25, 30), disc(23, 35.5, 2.8))
    return render([(disc(23, 23, 22), DARK_BLUE), (disc(23, 23, 20.5), BLUE), (mark, WHITE)])


def warning():
    outer = polygon([(23, 1.5), (45, 43), (1, 43)])
    inner = polygon([(23, 5), (42, 41.2), (4, 41.2)])
    mark = union(polygon([(20.5, 15), (25.5, 15), (24.3, 31), (21.7, 31)]), disc(23, 36, 2.6))
    return render([(outer, (120, 90, 0)), (inner, YELLOW), (mark, BLACK)])


def information():
    page = polygon([(6, 1), (31, 1), (40, 10), (40, 45), (6, 45)])
    fold = polygon([(31, 1), (31, 10), (40, 10)])
    letter = union(disc(23, 12.5, 3.2), rect(20, 19, 26, 37), rect(17, 35, 29, 39), rect(17, 19, 22, 22))
    return render([(page, BLUE), (fold, DARK_BLUE), (letter, WHITE)])


def main():
    folder = Path("resources/dialogs")
    folder.mkdir(parents=True, exist_ok=True)
    write_png(folder / "questionicon.png", question())
    write_png(folder / "warningicon.png", warning())
    write_png(folder / "informationicon.png", information())


if __name__ == "__main__":
    main()
