#!/usr/bin/env python3
"""Draws the About box picture (130 x 130 pixels): a plum branch in bloom over a ruled
note page, on a dusk-coloured ground. Standard library only; run it again after a change:

    python3 resources/about/make_about_picture.py resources/about/plumaro-about.png
"""
import math
import struct
import sys
import zlib

SIZE = 130
SAMPLES = 4  # per axis, for smooth edges


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ground(x, y):
    t = y / SIZE
    return mix((46, 18, 58), (8, 8, 20), t)


def page(x, y):
    # A slightly tilted note page with ruled lines.
    cx, cy, angle = 74.0, 78.0, math.radians(-8)
    dx, dy = x - cx, y - cy
    u = dx * math.cos(angle) + dy * math.sin(angle)
    v = -dx * math.sin(angle) + dy * math.cos(angle)
    if abs(u) > 38 or abs(v) > 44:
        return None
    if abs(u) > 36.5 or abs(v) > 42.5:
        return (180, 170, 160)
    if -30 < u < 32 and (v + 44) % 9 < 1.0 and v > -32:
        return (150, 180, 215)
    if -28.5 < u < -27.5:
        return (225, 120, 120)
    return (250, 246, 232)


def branch(x, y):
    # A curved branch from lower left to upper right, thinning as it goes.
    best = None
    for i in range(61):
        t = i / 60
        bx = 6 + 116 * t
        by = 118 - 96 * t - 30 * math.sin(math.pi * t)
        width = 5.0 - 3.5 * t
        d = math.hypot(x - bx, y - by)
        if d < width and (best is None or d < best):
            best = d
    return (92, 52, 36) if best is not None else None


BLOSSOMS = [(30, 62, 13), (70, 36, 11), (104, 27, 9), (50, 52, 7)]


def blossom(x, y):
    for bx, by, r in BLOSSOMS:
        dx, dy = x - bx, y - by
        d = math.hypot(dx, dy)
        if d > r * 1.05:
            continue
        if d < r * 0.22:
            return (250, 214, 90)
        angle = math.atan2(dy, dx)
        petal = r * (0.62 + 0.38 * abs(math.cos(2.5 * angle)))
        if d < petal:
            return mix((255, 236, 244), (232, 96, 150), d / r)
    return None


def colour(x, y):
    for layer in (blossom, branch, page):
        c = layer(x, y)
        if c is not None:
            return c
    return ground(x, y)


def pixels():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # no filter
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(round(v / SAMPLES**2) for v in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main(path):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(pixels(), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "plumaro-about.png")
