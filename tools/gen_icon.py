#!/usr/bin/python3
"""Paints the desktop icon of Clan Gambit: a navy shield with a gold rim, a red and a blue
crystal facing each other across a small board, a gold rune between them.

Drawn at 1024 pixels from fixed shapes and scaled down for each size the desktop asks for,
so every run writes the same bytes. Run with Debian's /usr/bin/python3 from anywhere:

    /usr/bin/python3 tools/gen_icon.py [output_dir]

The default output directory is Resources/Icons of this repository; it gets
clangambit_<size>.png for the sizes 16, 32, 48, 64, 128 and 256.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (16, 32, 48, 64, 128, 256)
CANVAS = 1024

NAVY_DEEP = (10, 15, 28, 255)
NAVY = (24, 36, 62, 255)
GOLD = (224, 178, 88, 255)
GOLD_DARK = (128, 88, 34, 255)
RED = (200, 40, 44, 255)
RED_LIGHT = (255, 130, 120, 255)
BLUE = (40, 96, 210, 255)
BLUE_LIGHT = (140, 200, 255, 255)
STONE = (92, 96, 108, 255)
STONE_DARK = (58, 60, 70, 255)


def shield(inset):
    """The outline of a heater shield, as a polygon inset from the canvas edge."""
    left, right = 96 + inset, CANVAS - 96 - inset
    top = 72 + inset
    shoulder = 560
    tip = CANVAS - 56 - inset
    points = [(left, top), (right, top), (right, shoulder)]
    steps = 24
    for i in range(1, steps):  # the curved lower edges meet at the tip
        t = i / steps
        x = right + (CANVAS / 2 - right) * t
        y = shoulder + (tip - shoulder) * (t ** 0.7)
        points.append((x, y))
    points.append((CANVAS / 2, tip))
    for i in range(steps - 1, 0, -1):
        t = i / steps
        x = left + (CANVAS / 2 - left) * t
        y = shoulder + (tip - shoulder) * (t ** 0.7)
        points.append((x, y))
    points.append((left, shoulder))
    return points


def crystal(draw, cx, cy, scale, dark, light):
    """A faceted crystal standing on its point: a dark body and a light facet."""
    top = (cx, cy - 230 * scale)
    left = (cx - 90 * scale, cy - 40 * scale)
    right = (cx + 90 * scale, cy - 40 * scale)
    bottom = (cx, cy + 120 * scale)
    draw.polygon([top, right, bottom, left], fill=dark)
    draw.polygon([top, (cx + 20 * scale, cy - 40 * scale), bottom, left], fill=light)
    draw.line([top, bottom], fill=(255, 255, 255, 90), width=max(1, int(8 * scale)))


def board(draw):
    """A small checkered board seen from above at a slant."""
    rows, cols = 3, 5
    y0, y1 = 640, 820
    for r in range(rows):
        for c in range(cols):
            ya = y0 + (y1 - y0) * r / rows
            yb = y0 + (y1 - y0) * (r + 1) / rows
            half_a = 250 - 60 * r / rows
            half_b = 250 - 60 * (r + 1) / rows
            xa0 = CANVAS / 2 - half_a + 2 * half_a * c / cols
            xa1 = CANVAS / 2 - half_a + 2 * half_a * (c + 1) / cols
            xb0 = CANVAS / 2 - half_b + 2 * half_b * c / cols
            xb1 = CANVAS / 2 - half_b + 2 * half_b * (c + 1) / cols
            colour = STONE if (r + c) % 2 == 0 else STONE_DARK
            draw.polygon([(xb0, ya), (xb1, ya), (xa1, yb), (xa0, yb)], fill=colour)


def paint():
    image = Image.new("RGBA", (CANVAS, CANVAS), (0, 0, 0, 0))
    shadow = Image.new("RGBA", (CANVAS, CANVAS), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).polygon([(x + 12, y + 20) for x, y in shield(0)], fill=(0, 0, 0, 150))
    image = Image.alpha_composite(image, shadow.filter(ImageFilter.GaussianBlur(18)))
    draw = ImageDraw.Draw(image)
    draw.polygon(shield(0), fill=GOLD_DARK)
    draw.polygon(shield(22), fill=GOLD)
    draw.polygon(shield(56), fill=NAVY_DEEP)
    draw.polygon(shield(76), fill=NAVY)
    board(draw)
    crystal(draw, 340, 600, 1.0, RED, RED_LIGHT)
    crystal(draw, 684, 600, 1.0, BLUE, BLUE_LIGHT)
    cx, cy = CANVAS / 2, 300  # a gold rune between the two clans
    draw.polygon([(cx, cy - 90), (cx + 60, cy), (cx, cy + 90), (cx - 60, cy)], fill=GOLD)
    draw.polygon([(cx, cy - 40), (cx + 26, cy), (cx, cy + 40), (cx - 26, cy)], fill=NAVY)
    return image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "Resources", "Icons")
    os.makedirs(out, exist_ok=True)
    big = paint()
    for size in SIZES:
        path = os.path.join(out, "clangambit_%d.png" % size)
        big.resize((size, size), Image.LANCZOS).save(path, optimize=False)
        print("wrote", path)


if __name__ == "__main__":
    main()
