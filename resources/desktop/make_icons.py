#!/usr/bin/env python3
"""Draws the program icon and the index-document icon as PNG and SVG files.

Run it from anywhere; it writes icons/<name>-<size>.png and icons/<name>.svg beside itself,
and desktop.qrc, which builds them into the program with the desktop entry and the MIME
type. Shapes are laid out on a 32-unit grid; each knows how to say whether a point is inside
it, for the PNGs (rendered with 4x4 supersampling), and how to write itself as SVG, so every
size and the scalable icon come from the same drawing. Needs nothing but the standard library.
"""
import os
import struct
import zlib

SIZES = (16, 32, 48, 128)
SAMPLES = 4
PLUM_TOP = (0x9B, 0x4F, 0x8F)
PLUM_BOTTOM = (0x62, 0x2A, 0x5B)
PLUM = (0x74, 0x33, 0x6B)
GOLD = (0xF2, 0xC1, 0x4E)
WHITE = (0xFF, 0xFF, 0xFF)
LAVENDER = (0xE6, 0xD3, 0xE3)
GREY = (0x80, 0x80, 0x80)
FOLD = (0xD8, 0xD8, 0xD8)
MAUVE = (0xB0, 0x8A, 0xAB)


def shape(inside, svg):
    """A point test that also carries its SVG element (without its fill)."""
    inside.svg = svg
    return inside


def rect(x0, y0, x1, y1):
    return shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1,
                 '<rect x="%g" y="%g" width="%g" height="%g"' % (x0, y0, x1 - x0, y1 - y0))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return shape(inside, '<rect x="%g" y="%g" width="%g" height="%g" rx="%g"'
                 % (x0, y0, x1 - x0, y1 - y0, r))


def polygon(*points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return shape(inside, '<polygon points="%s"' % " ".join("%g,%g" % p for p in points))


def gradient(top, bottom, y0, y1):
    def colour(_x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    # Named after its colours, so that drawing again writes the same file.
    name = "from%sto%s" % (hex_colour(top)[1:], hex_colour(bottom)[1:])
    colour.svg = ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%g" '
                  'x2="0" y2="%g"><stop offset="0" stop-color="%s"/><stop offset="1" '
                  'stop-color="%s"/></linearGradient>' % (name, y0, y1, hex_colour(top),
                                                          hex_colour(bottom)))
    colour.ref = "url(#%s)" % name
    return colour


def hex_colour(c):
    return "#%02x%02x%02x" % c


def tree_motif(left, top, unit, node, root, bar):
    """A root with two children, each followed by a line of text, as the tree pane shows it."""
    def at(x0, y0, x1, y1):
        return rect(left + x0 * unit, top + y0 * unit, left + x1 * unit, top + y1 * unit)
    return [
        (at(0, 0, 6, 6), root),      # root node
        (at(8, 2, 20, 4), bar),      # its name
        (at(2, 6, 4, 20), node),     # trunk
        (at(4, 10, 6, 12), node),    # branch to the first child
        (at(6, 8, 12, 14), node),    # first child
        (at(14, 10, 20, 12), bar),
        (at(4, 18, 6, 20), node),    # branch to the second child
        (at(6, 16, 12, 22), node),   # second child
        (at(14, 18, 20, 20), bar),
    ]


def program_icon(_size):
    background = (rounded_rect(1, 1, 31, 31, 6), gradient(PLUM_TOP, PLUM_BOTTOM, 1, 31))
    return [background] + tree_motif(6, 6, 1, WHITE, GOLD, LAVENDER)


def document_icon(size):
    # The page's outline stays about one pixel wide at every size.
    w = 32 / size
    page = ((5, 1), (20, 1), (27, 8), (27, 31), (5, 31))
    inner = ((5 + w, 1 + w), (20 - w / 2, 1 + w), (27 - w, 8 + w / 2), (27 - w, 31 - w),
             (5 + w, 31 - w))
    return [
        (polygon(*page), GREY),
        (polygon(*inner), WHITE),
        (polygon((20, 1), (20, 8), (27, 8)), GREY),
        (polygon((20 + w, 1 + 2 * w), (20 + w, 8 - w), (27 - 2 * w, 8 - w)), FOLD),
    ] + tree_motif(8, 10, 0.8, PLUM, GOLD, MAUVE)


def render(shapes, size):
    scale = 32 / size
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) * scale, (py + oy) * scale
                    colour = None
                    for inside, fill in shapes:
                        if inside(x, y):
                            colour = fill(x, y) if callable(fill) else fill
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3]:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                              round(acc[2] / acc[3]), round(255 * acc[3] / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def svg(shapes):
    """The drawing on its 32-unit grid, later shapes over earlier ones."""
    defs = [fill.svg for _inside, fill in shapes if callable(fill)]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    if defs:
        out.append("<defs>%s</defs>" % "".join(defs))
    for inside, fill in shapes:
        out.append('%s fill="%s"/>' % (inside.svg, fill.ref if callable(fill) else hex_colour(fill)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(here, "icons"), exist_ok=True)
    files = ["plumaro.desktop.in", "plumaro.xml"]
    for size in SIZES:
        for name, drawing in (("plumaro", program_icon),
                              ("application-x-plumaro-index", document_icon)):
            files.append("icons/%s-%d.png" % (name, size))
            with open(os.path.join(here, files[-1]), "wb") as out:
                out.write(png(render(drawing(size), size), size))
    for name, drawing in (("plumaro", program_icon),
                          ("application-x-plumaro-index", document_icon)):
        # The scalable icon's outlines are as wide as the 32-pixel one's.
        files.append("icons/%s.svg" % name)
        with open(os.path.join(here, files[-1]), "w") as out:
            out.write(svg(drawing(32)))
    with open(os.path.join(here, "desktop.qrc"), "w") as qrc:
        qrc.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/desktop">\n')
        qrc.writelines("    <file>%s</file>\n" % name for name in files)
        qrc.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
