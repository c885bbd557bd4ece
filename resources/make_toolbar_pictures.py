#!/usr/bin/env python3
"""Draws the toolbar's eight pictures (40 x 19 units, 16 colours) as SVG and PNG files.

Each picture is drawn below as character art, one character per unit, and centred in
its 40 x 19 frame. The SVG files are what the program shows: each unit a square, so the
picture is as sharp at any scale of the screen as at 100 %. Beside each one,
NAME-dark.svg is the same picture ringed by a light line, for a dark palette, where the
black outlines would vanish into the button face. The PNG files are the pictures at
100 %, which the tests hold the SVG renderings to. Run from anywhere; it writes
resources/toolbar/* next to itself:

    python3 resources/make_toolbar_pictures.py
"""

import pathlib
import struct
import zlib

WIDTH, HEIGHT = 40, 19

# The classic 16-colour palette; "." is transparent, so the button face shows through.
PALETTE = {
    ".": (192, 192, 192, 0),
    "K": (0, 0, 0, 255),
    "R": (128, 0, 0, 255),
    "G": (0, 128, 0, 255),
    "Y": (128, 128, 0, 255),
    "N": (0, 0, 128, 255),
    "P": (128, 0, 128, 255),
    "T": (0, 128, 128, 255),
    "g": (128, 128, 128, 255),
    "s": (192, 192, 192, 255),
    "r": (255, 0, 0, 255),
    "l": (0, 255, 0, 255),
    "y": (255, 255, 0, 255),
    "b": (0, 0, 255, 255),
    "c": (0, 255, 255, 255),
    "W": (255, 255, 255, 255),
}

PICTURES = {
    # A blank page with a small tree on it.
    "new-tree": """
        KKKKKKKKKKK.....
        KWWWWWWWWWKK....
        KWWWWWWWWWKWK...
        KWlGWWWWWWKWWK..
        KWGGWWWWWWKKKKK.
        KWWKWWWWWWWWWWK.
        KWWKWWWWWWWWWWK.
        KWWKKKlGWWWWWWK.
        KWWKWWGGWWWWWWK.
        KWWKWWWKWWWWWWK.
        KWWKWWWKKKlGWWK.
        KWWKWWWWWWGGWWK.
        KWWKKKlGWWWWWWK.
        KWWWWWGGWWWWWWK.
        KWWWWWWWWWWWWWK.
        KWWWWWWWWWWWWWK.
        KKKKKKKKKKKKKKK.
    """,
    # An open folder with a small tree in front.
    "open-tree": """
        ..................
        .KKKKK............
        KyWyWyK...........
        KWyWyWyKKKKKKKK...
        KyWyWyWyWyWyWyK...
        KWyWyWyWyWyWyWK...
        KyWyWyWKKKKKKKKKKK
        KWyWyWKYYYYYYYYYYK
        KyWyWKYYlGYYYYYYK.
        KWyWKYYYGGYYYYYYK.
        KyWKYYYYKKKlGYYK..
        KWKYYYYYYYYGGYYK..
        KyKYYYYYYYYYYYK...
        KKYYYYYYYYYYYYK...
        KKKKKKKKKKKKKK....
    """,
    # A disk whose label holds a small tree.
    "save-tree": """
        KKKKKKKKKKKKKKKK
        KNKWWWWWWWWWWKNK
        KNKWlGWWWWWWWKNK
        KNKWGGWWWWWWWKNK
        KNKWWKKKlGWWWKNK
        KNKWWKWWGGWWWKNK
        KNKWWKKKlGWWWKNK
        KNKWWWWWGGWWWKNK
        KNNKKKKKKKKKKNNK
        KNNNNNNNNNNNNNNK
        KNNNKKKKKKKKKNNK
        KNNNKssssKssKNNK
        KNNNKssssKssKNNK
        KNNNKssssKssKNNK
        .KKKKKKKKKKKKKKK
    """,
    # A disk whose label holds lines of text: the note.
    "save-node": """
        KKKKKKKKKKKKKKKK
        KTKWWWWWWWWWWKTK
        KTKWNNNNNNNWWKTK
        KTKWWWWWWWWWWKTK
        KTKWNNNNNWWWWKTK
        KTKWWWWWWWWWWKTK
        KTKWNNNNNNNNWKTK
        KTKWWWWWWWWWWKTK
        KTTKKKKKKKKKKTTK
        KTTTTTTTTTTTTTTK
        KTTTKKKKKKKKKTTK
        KTTTKssssKssKTTK
        KTTTKssssKssKTTK
        KTTTKssssKssKTTK
        .KKKKKKKKKKKKKKK
    """,
    # Scissors.
    "cut": """
        ..K.......K..
        ..K.......K..
        ..K.......K..
        ..KK.....KK..
        ...K.....K...
        ...KK...KK...
        ....K...K....
        ....KK.KK....
        .....KgK.....
        ......K......
        .....NgN.....
        ...NNN.NNN...
        ..N..N.N..N..
        .N...N.N...N.
        .N...N.N...N.
        .N...N.N...N.
        ..NNN...NNN..
    """,
    # Two pages, the copy in front.
    "copy": """
        KKKKKKKK.........
        KWWWWWWKK........
        KWNNNNWKWK.......
        KWWWWWWKKKK......
        KWNNNNNKKKKKKKK..
        KWWWWWWKWWWWWWKK.
        KWNNNNNKWNNNNWKWK
        KWWWWWWKWWWWWWKKK
        KWNNNNNKWNNNNNNWK
        KWWWWWWKWWWWWWWWK
        KKKKKKKKWNNNNNNWK
        .......KWWWWWWWWK
        .......KWNNNNNNWK
        .......KWWWWWWWWK
        .......KKKKKKKKKK
    """,
    # A round sign with an "i": about the program.
    "about": """
        .....NNNNNNN.....
        ...NNbbbbbbbNN...
        ..NbbbbbbbbbbbN..
        .NbbbbbWWWbbbbbN.
        .NbbbbbWWWbbbbbN.
        NbbbbbbbbbbbbbbbN
        NbbbbbWWWWbbbbbbN
        NbbbbbbWWWbbbbbbN
        NbbbbbbWWWbbbbbbN
        NbbbbbbWWWbbbbbbN
        NbbbbbbWWWbbbbbbN
        .NbbbbbWWWbbbbbN.
        .NbbbbWWWWWbbbbN.
        ..NbbbbbbbbbbbN..
        ...NNbbbbbbbNN...
        .....NNNNNNN.....
    """,
    # An open door with an arrow leading out.
    "exit": """
        KKKKKKKKKK..........
        KgggggggRK..........
        KgggggRRRK..........
        KggggRYYYK..........
        KggggRYYYK.....r....
        KggggRYYYK.....rr...
        KggggRYYYK.rrrrrrr..
        KggggRYyYK.rrrrrrrr.
        KggggRYYYK.rrrrrrr..
        KggggRYYYK.....rr...
        KggggRYYYK.....r....
        KggggRYYYK..........
        KggggRYYYK..........
        KggggRYYYK..........
        KgggggRYYK..........
        KggggggRRK..........
        KKKKKKKKKK..........
    """,
}


def rows_of(art):
    rows = [line.strip() for line in art.splitlines() if line.strip()]
    if len({len(row) for row in rows}) != 1:
        raise ValueError("rows of different length")
    return rows


def centred(rows):
    """The picture's 40 x 19 palette indexes, with the art in the middle."""
    keys = list(PALETTE)
    height, width = len(rows), len(rows[0])
    if height > HEIGHT or width > WIDTH:
        raise ValueError("picture larger than 40 x 19")
    top, left = (HEIGHT - height) // 2, (WIDTH - width) // 2
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    for y, row in enumerate(rows):
        for x, key in enumerate(row):
            pixels[top + y][left + x] = keys.index(key)
    return pixels


# The ring drawn around a picture for dark palettes, on the transparent units that touch it.
HALO = (208, 208, 208)


def with_halo(pixels):
    """The picture's indexes with -1 on every transparent unit next to a drawn one."""
    ringed = [row[:] for row in pixels]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if pixels[y][x] != 0:
                continue
            near = [pixels[j][i] for j in range(max(y - 1, 0), min(y + 2, HEIGHT))
                    for i in range(max(x - 1, 0), min(x + 2, WIDTH))]
            if any(index != 0 for index in near):
                ringed[y][x] = -1
    return ringed


def svg(pixels):
    """One path per colour, each run of a row's units one rectangle of it."""
    colours = list(PALETTE.values())
    runs = {}
    for y, row in enumerate(pixels):
        x = 0
        while x < WIDTH:
            end = x
            while end < WIDTH and row[end] == row[x]:
                end += 1
            if row[x] != 0:
                runs.setdefault(row[x], []).append(f"M{x} {y}h{end - x}v1h-{end - x}z")
            x = end
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
        f'viewBox="0 0 {WIDTH} {HEIGHT}" shape-rendering="crispEdges">'
    ]
    for index in sorted(runs):
        colour = HALO if index < 0 else colours[index][:3]
        lines.append('<path fill="#%02x%02x%02x" d="%s"/>' % (*colour, "".join(runs[index])))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(pixels):
    """An indexed PNG, 4 bits per pixel, with the transparent entry in tRNS."""
    colours = list(PALETTE.values())
    raw = b""
    for row in pixels:
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, WIDTH, 2))
        raw += b"\0" + packed
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 4, 3, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"PLTE", b"".join(bytes(c[:3]) for c in colours))
        + chunk(b"tRNS", bytes(c[3] for c in colours))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def main():
    folder = pathlib.Path(__file__).resolve().parent / "toolbar"
    folder.mkdir(exist_ok=True)
    for name, art in PICTURES.items():
        pixels = centred(rows_of(art))
        (folder / f"{name}.png").write_bytes(png(pixels))
        (folder / f"{name}.svg").write_text(svg(pixels))
        (folder / f"{name}-dark.svg").write_text(svg(with_halo(pixels)))


if __name__ == "__main__":
    main()
