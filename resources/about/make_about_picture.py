#!/usr/bin/env python3
"""Draws the About box picture (130 x 130 units): a plum branch in bloom over a ruled
note page, on a dusk-coloured ground, as an SVG file that the program shows at any scale
of the screen, and as a PNG at 100 % that the tests hold the SVG's rendering to. Standard
library only; run it again after a change:

    python3 resources/about/make_about_picture.py resources/about/plumaro-about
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
    return mix(GROUND_TOP, GROUND_BOTTOM, t)


GROUND_TOP, GROUND_BOTTOM = (46, 18, 58), (8, 8, 20)
PAGE_CENTRE, PAGE_TILT = (74.0, 78.0), -8
BRANCH_COLOUR = (92, 52, 36)
HEART, PETAL_INSIDE, PETAL_EDGE = (250, 214, 90), (255, 236, 244), (232, 96, 150)


def page(x, y):
    # A slightly tilted note page with ruled lines.
    (cx, cy), angle = PAGE_CENTRE, math.radians(PAGE_TILT)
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
    for bx, by, width in branch_discs():
        if math.hypot(x - bx, y - by) < width:
            return BRANCH_COLOUR
    return None


def branch_discs():
    """The branch as discs along its curve, each a centre and a radius."""
    for i in range(61):
        t = i / 60
        yield 6 + 116 * t, 118 - 96 * t - 30 * math.sin(math.pi * t), 5.0 - 3.5 * t


BLOSSOMS = [(30, 62, 13), (70, 36, 11), (104, 27, 9), (50, 52, 7)]


def blossom(x, y):
    for bx, by, r in BLOSSOMS:
        dx, dy = x - bx, y - by
        d = math.hypot(dx, dy)
        if d > r * 1.05:
            continue
        if d < r * 0.22:
            return HEART
        if d < petal_reach(r, math.atan2(dy, dx)):
            return mix(PETAL_INSIDE, PETAL_EDGE, d / r)
    return None


def petal_reach(r, angle):
    """How far from its heart a blossom of radius r reaches in the direction angle."""
    return r * (0.62 + 0.38 * abs(math.cos(2.5 * angle)))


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


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(round(v) for v in c)


def svg():
    """The same layers as colour() draws, bottom first, as SVG shapes."""
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        f'<defs><linearGradient id="ground" gradientUnits="userSpaceOnUse" x1="0" y1="0" '
        f'x2="0" y2="{SIZE}"><stop offset="0" stop-color="{hex_colour(GROUND_TOP)}"/>'
        f'<stop offset="1" stop-color="{hex_colour(GROUND_BOTTOM)}"/></linearGradient>',
    ]
    for i, (bx, by, r) in enumerate(BLOSSOMS):
        out.append(
            f'<radialGradient id="petals{i}" gradientUnits="userSpaceOnUse" cx="{bx}" '
            f'cy="{by}" r="{r}"><stop offset="0" stop-color="{hex_colour(PETAL_INSIDE)}"/>'
            f'<stop offset="1" stop-color="{hex_colour(PETAL_EDGE)}"/></radialGradient>')
    out.append("</defs>")
    out.append(f'<rect width="{SIZE}" height="{SIZE}" fill="url(#ground)"/>')
    cx, cy = PAGE_CENTRE
    out.append(f'<g transform="translate({cx} {cy}) rotate({PAGE_TILT})">')
    out.append('<rect x="-38" y="-44" width="76" height="88" fill="#b4aaa0"/>')
    out.append('<rect x="-36.5" y="-42.5" width="73" height="85" fill="#faf6e8"/>')
    out.append('<rect x="-28.5" y="-42.5" width="1" height="85" fill="#e17878"/>')
    for v in range(-44 + 9 * 2, 42, 9):
        out.append(f'<rect x="-30" y="{v}" width="62" height="1" fill="#96b4d7"/>')
    out.append("</g>")
    discs = "".join(f"M{bx - w:.2f} {by:.2f}a{w:.2f} {w:.2f} 0 1 0 {2 * w:.2f} 0"
                    f"a{w:.2f} {w:.2f} 0 1 0 {-2 * w:.2f} 0z"
                    for bx, by, w in branch_discs())
    out.append(f'<path fill="{hex_colour(BRANCH_COLOUR)}" fill-rule="nonzero" d="{discs}"/>')
    for i, (bx, by, r) in enumerate(BLOSSOMS):
        points = []
        for step in range(180):
            angle = 2 * math.pi * step / 180
            reach = petal_reach(r, angle)
            points.append(f"{bx + reach * math.cos(angle):.2f},{by + reach * math.sin(angle):.2f}")
        out.append(f'<polygon fill="url(#petals{i})" points="{" ".join(points)}"/>')
        out.append(f'<circle cx="{bx}" cy="{by}" r="{r * 0.22:.2f}" fill="{hex_colour(HEART)}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(stem):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(pixels(), 9)) + chunk(b"IEND", b"")
    with open(stem + ".png", "wb") as out:
        out.write(png)
    with open(stem + ".svg", "w") as out:
        out.write(svg())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "plumaro-about")
