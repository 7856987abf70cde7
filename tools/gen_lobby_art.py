#!/usr/bin/python3
"""Paints the network lobby's page in the style of the main menu: (over the menu backdrop
blurred and darkened, which the front-end generator paints) a navy panel with a gold border, the title "LAN Game", and the
frame of the list of waiting games with one slot per game button of the layout.

Deterministic like every generator here; run with Debian's /usr/bin/python3:

    /usr/bin/python3 tools/gen_lobby_art.py [output_dir]

The default output directory is Resources/Textures of this repository.
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_frontend_art as art  # noqa: E402

LAYOUT = "ui_hostjoin.xml"


def list_frame(d, rows):
    """The recess around the game buttons; each slot's outline is its button's box."""
    x0 = min(r[0] for r in rows) - 10
    x1 = max(r[0] + r[2] for r in rows) + 10
    y0 = min(r[1] for r in rows) - 10
    y1 = max(r[1] + r[3] for r in rows) + 8
    d.rectangle((x0, y0, x1, y1), fill=(6, 8, 14))
    d.rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), outline=art.GOLD_DARK, width=2)
    for x, y, w, h in rows:
        d.rectangle((x, y, x + w, y + h), fill=(14, 19, 32), outline=(40, 46, 62), width=1)
        art.diamond(d, x + 16, y + h // 2, 4, (70, 60, 40))
    return y0


# The page's place on the 1024 x 768 canvas (its view in the layout).
PANEL = (152, 8, 872, 760)


def lobby_page(title):
    """The page alone, see-through around it, the size of its view: it is drawn over the
    backdrop of tools/gen_frontend_art.py, which covers the whole window."""
    w, h = 1024, 768
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle(PANEL, radius=16, fill=art.NAVY_DEEP + (215,))
    d = ImageDraw.Draw(img)
    art.gold_border(d, (152, 8, 872, 760), width=2, inset=7, corner=24)
    img.alpha_composite(title.resize((440, 110), Image.LANCZOS), (292, 28))
    d = ImageDraw.Draw(img)
    status = art.layout_box(LAYOUT, "Status")
    art.gold_rule(d, 300, 724, status[1] - 6)
    rows = [art.layout_box(LAYOUT, "Game%d" % i) for i in range(10)]
    top = list_frame(d, rows)
    d.text((512, top - 14), "Games on your network", font=art.font(art.SANS_BOLD, 17),
           fill=art.GOLD_LIGHT, anchor="mm")
    # The outlines of Host (Cancel in its place) and Back are their hover boxes.
    for tag in ("Host", "Back"):
        x, y, bw, bh = art.layout_box(LAYOUT, tag)
        d.rectangle((x, y, x + bw, y + bh), outline=art.GOLD_DARK, width=2)
    x0, y0, x1, y1 = PANEL
    return img.crop((x0, y0, x1 + 1, y1 + 1))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(art.REPO, "Resources", "Textures")
    os.makedirs(out_dir, exist_ok=True)
    page = lobby_page(art.title_image(720, 180, "LAN Game", 110))
    art.save_png(page, os.path.join(out_dir, "lobby_page.png"))
    print("wrote lobby_page.png", page.size, page.mode)


if __name__ == "__main__":
    main()
