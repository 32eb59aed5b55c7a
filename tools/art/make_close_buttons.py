#!/usr/bin/env python3
"""Draws the three 29 x 29 window close-button pictures of the look and feel (normal, over, down) as PNG files.

Pure Python (zlib only); shapes are supersampled 4 x 4 for smooth edges. Run from the repository root:
    python3 tools/art/make_close_buttons.py
"""
import struct
import zlib

SIZE = 29
SUPER = 4


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(sum((list(p) for p in row), [])) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def draw(disc, cross):
    """disc: (r, g, b) or None; cross: (r, g, b). Returns rows of RGBA tuples."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    px = x + (sx + 0.5) / SUPER
                    py = y + (sy + 0.5) / SUPER
                    colour, alpha = None, 0.0
                    if disc is not None and ((px - 14.5) ** 2 + (py - 14.5) ** 2) ** 0.5 <= 12.5:
                        colour, alpha = disc, 1.0
                    d = min(distance_to_segment(px, py, 9.5, 9.5, 19.5, 19.5),
                            distance_to_segment(px, py, 19.5, 9.5, 9.5, 19.5))
                    if d <= 1.6:
                        colour, alpha = cross, 1.0
                    if colour is not None:
                        for i in range(3):
                            acc[i] += colour[i] * alpha
                        acc[3] += alpha
            n = SUPER * SUPER
            a = acc[3] / n
            if acc[3] > 0:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(a * 255)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


if __name__ == "__main__":
    png("resources/lookandfeel/close_button_normal.png", draw(None, (1, 1, 1)))
    png("resources/lookandfeel/close_button_over.png", draw((237, 36, 61), (255, 255, 255)))
    png("resources/lookandfeel/close_button_down.png", draw((153, 27, 32), (255, 255, 255)))
