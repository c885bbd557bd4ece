#!/usr/bin/env python3
"""Draws the toolbar's eight pictures (40 x 19 pixels, 16 colours) as PNG files.

Each picture is drawn below as character art, one character per pixel, and centred in
its 40 x 19 frame. Run from anywhere; it writes resources/toolbar/*.png next to itself:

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
        (folder / f"{name}.png").write_bytes(png(centred(rows_of(art))))


if __name__ == "__main__":
    main()
