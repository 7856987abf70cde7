#!/usr/bin/python3
"""Bakes the game's bitmap fonts (.glf) from the DejaVu faces.

A .glf file is a 24-byte header (texture name, texture width and height, first and last
character code, a pointer placeholder; little-endian 32-bit integers), one 24-byte record
of six floats per glyph (dx, dy, tx1, ty1, tx2, ty2) and the texture's pixels as
luminance-alpha byte pairs, top row first.

Every glyph cell is as tall as the face's line (ascent + descent), so the glyph "a" gives
the font's line height. Output is the same bit for bit on every run.

The game also bakes the interface's labels itself at the size they are drawn in the window
(any window size): the two faces it bakes from are copied beside the fonts.

Usage: /usr/bin/python3 tools/gen_font.py [output-directory]
"""
import os
import shutil
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu"
FIRST_CHAR, LAST_CHAR = 32, 126
PADDING = 2  # empty texels around each cell so linear filtering never bleeds

# (output file, face, pixel size, texture width, cell height or None for the face's line)
FONTS = [
    ("font22.glf", "DejaVuSans.ttf", 22, 512, None),
    ("console.glf", "DejaVuSansMono.ttf", 14, 256, None),
    # The labels of the 44-pixel buttons: the interface draws a label with its "a" as tall
    # as the view less 4 pixels, so 40-pixel cells are drawn 1:1.
    ("font33.glf", "DejaVuSans.ttf", 33, 1024, 40),
]


# Faces the game draws its labels and its console from at the size a window shows them.
FACES_BAKED_BY_THE_GAME = ["DejaVuSans.ttf", "DejaVuSansMono.ttf"]


def cell_sizes(face, cell_height=None):
    ascent, descent = face.getmetrics()
    height = max(ascent + descent, cell_height or 0)
    widths = {}
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        widths[code] = max(1, int(round(face.getlength(chr(code)))))
    return widths, height, ascent


def pack_cells(widths, cell_height, texture_width):
    """Places cells in rows; returns {code: (x, y)} and the texture height (power of two)."""
    x, y = PADDING, PADDING
    places = {}
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        w = widths[code]
        if x + w + PADDING > texture_width:
            x = PADDING
            y += cell_height + PADDING
        places[code] = (x, y)
        x += w + PADDING
    needed = y + cell_height + PADDING
    height = 16
    while height < needed:
        height *= 2
    return places, height


def render(face, places, widths, cell_height, texture_width, texture_height):
    coverage = Image.new("L", (texture_width, texture_height), 0)
    for code, (x, y) in places.items():
        # Each glyph drawn into its own cell, clipped to it.
        cell = Image.new("L", (widths[code], cell_height), 0)
        ImageDraw.Draw(cell).text((0, 0), chr(code), font=face, fill=255)
        coverage.paste(cell, (x, y))
    return coverage


def glyph_records(places, widths, cell_height, texture_width, texture_height):
    records = b""
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        x, y = places[code]
        w = widths[code]
        records += struct.pack("<6f", w / texture_width, cell_height / texture_height,
                               x / texture_width, y / texture_height,
                               (x + w) / texture_width, (y + cell_height) / texture_height)
    return records


def build_font(face_file, size, texture_width, cell_height=None):
    face = ImageFont.truetype(os.path.join(DEJAVU, face_file), size)
    widths, cell_height, _ = cell_sizes(face, cell_height)
    places, texture_height = pack_cells(widths, cell_height, texture_width)
    coverage = render(face, places, widths, cell_height, texture_width, texture_height)
    header = struct.pack("<6i", 0, texture_width, texture_height, FIRST_CHAR, LAST_CHAR, 0)
    records = glyph_records(places, widths, cell_height, texture_width, texture_height)
    pixels = bytearray()
    for alpha in coverage.tobytes():
        pixels += bytes((255, alpha))
    return header + records + bytes(pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Resources", "Textures")
    os.makedirs(out_dir, exist_ok=True)
    for name, face_file, size, texture_width, cell_height in FONTS:
        data = build_font(face_file, size, texture_width, cell_height)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (name, len(data)))
    for face_file in FACES_BAKED_BY_THE_GAME:
        shutil.copyfile(os.path.join(DEJAVU, face_file), os.path.join(out_dir, face_file))
        print("%s copied" % face_file)


if __name__ == "__main__":
    main()
