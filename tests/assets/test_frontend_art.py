"""The front-end art agrees with the layouts that put buttons over it, as a player sees it:
equal menu buttons with centred labels, the close button's drawn outline where its hover box
is, a marker for the selected tab, plain room around "Back", and the single-player panel with
an outline round each of its buttons and a marker that fits them.

Run from the repository root: /usr/bin/python3 tests/assets/test_frontend_art.py
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

from PIL import Image

RES = "Resources"
MAIN_BUTTONS = ["Continue", "Single", "Local", "LAN", "Replays", "help", "credits", "Quit"]
PANEL_BUTTONS = ["sp_easy", "sp_normal", "sp_hard", "sp_red", "sp_blue", "sp_coin", "sp_back", "sp_play"]
TABS = ["inst_controls", "inst_objective", "inst_ap", "inst_turns", "inst_cards"]
OUTLINE = (128, 88, 34)          # the dark gold the frame draws button outlines in
ROOM = 16                        # plain pixels wanted on every side of "Back"


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, ok, text):
        print("%s %s" % ("ok  " if ok else "FAIL", text))
        self.failed += 0 if ok else 1


def views(layout):
    """tag -> (element, absolute x, y, width, height), in document order."""
    out = {}

    def walk(e, ox, oy):
        x, y = ox + float(e.get("x", 0)), oy + float(e.get("y", 0))
        if e.get("tag"):
            out[e.get("tag")] = (e, x, y, float(e.get("width", 1)), float(e.get("height", 1)))
        for child in e.findall("ui"):
            walk(child, x, y)
    walk(ET.parse(os.path.join(RES, "XML", layout)).getroot(), 0, 0)
    return out


def glf_advances(path):
    data = open(path, "rb").read()
    _n, tw, th, first, last, _p = struct.unpack_from("<6i", data, 0)
    advances = {}
    for i, code in enumerate(range(first, last + 1)):
        dx, dy = struct.unpack_from("<2f", data, 24 + 24 * i)
        advances[chr(code)] = (dx * tw, dy * th)
    return advances


def label_margins(label, width, font):
    """Blank pixels left and right of the label's letters inside a view of this width."""
    lead = len(label) - len(label.lstrip(" "))
    text = label.strip(" ")
    left = 2 + sum(font[" "][0] for _ in range(lead))
    return left, width - left - sum(font[c][0] for c in text)


def near(colour, target, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(colour[:3], target))


def menu_buttons(checks, menu, font):
    sizes = {(menu[t][3], menu[t][4]) for t in MAIN_BUTTONS}
    checks.check(len(sizes) == 1, "the %d menu buttons share one size %s" % (len(MAIN_BUTTONS), sorted(sizes)))
    tops = sorted(menu[t][2] for t in MAIN_BUTTONS)
    checks.check(len({b - a for a, b in zip(tops, tops[1:])}) == 1 and tops[-1] + menu["Quit"][4] <= 768 - 80,
                 "they stand evenly spaced and end well above the bottom of 1024 x 768 (%s)" % tops)
    checks.check(len({menu[t][1] for t in MAIN_BUTTONS}) == 1, "and stand in one column")
    a_height = font["a"][1]
    for tag in MAIN_BUTTONS + ["close"] + PANEL_BUTTONS:
        element, _x, _y, w, h = menu[tag]
        left, right = label_margins(element.get("label"), w, font)
        checks.check(abs(left - right) <= font[" "][0],
                     "label of %s is centred (%.0f px left, %.0f px right)" % (tag, left, right))
        checks.check(h - 4 == a_height, "label of %s is drawn 1:1 (font %d px, view %d px)"
                     % (tag, a_height, h))


def close_outline(checks, menu):
    frame = Image.open(os.path.join(RES, "Textures", "instructions_frame.png")).convert("RGB")
    _e, fx, fy, _fw, _fh = menu["instructions"]
    _e, x, y, w, h = menu["close"]
    # the hover box covers the pixels x0 .. x1 and y0 .. y1
    x0, y0, x1, y1 = int(x - fx), int(y - fy), int(x - fx + w) - 1, int(y - fy + h) - 1

    def share(points):
        return sum(near(frame.getpixel(p), OUTLINE) for p in points) / float(len(points))
    edges = [(i, y0) for i in range(x0 + 4, x1 - 4)] + [(i, y1) for i in range(x0 + 4, x1 - 4)] + \
        [(x0, j) for j in range(y0 + 4, y1 - 4)] + [(x1, j) for j in range(y0 + 4, y1 - 4)]
    checks.check(share(edges) > 0.9, "the close button's outline runs along its hover box "
                 "(%.0f%% of the edge)" % (100 * share(edges)))
    inner = [(i, y0 + 8) for i in range(x0 + 10, x1 - 10)] + [(x0 + 8, j) for j in range(y0 + 10, y1 - 10)]
    checks.check(share(inner) < 0.1, "and no outline is drawn inside the box")
    outside = [(i, y1 + 1) for i in range(x0, x1 + 1)] + [(x1 + 1, j) for j in range(y0, y1 + 1)] + \
        [(i, y0 - 1) for i in range(x0, x1 + 1)] + [(x0 - 1, j) for j in range(y0, y1 + 1)]
    checks.check(share(outside) < 0.1, "nor beside it, where the hover box would leave it showing")


def panel_outlines(checks, menu):
    """Every button of the single-player panel has its outline drawn along its hover box,
    the panel is opaque, and its choice markers fit the buttons they mark."""
    panel = Image.open(os.path.join(RES, "Textures", "single_player_frame.png")).convert("RGBA")
    _e, px, py, pw, ph = menu["single_player"]
    checks.check(panel.size == (pw, ph), "the panel's picture is its view's size")
    alpha = panel.getchannel("A")
    checks.check(alpha.getpixel((pw // 2, ph // 2)) == 255 and alpha.getpixel((40, ph // 2)) == 255,
                 "the panel is opaque, so the menu buttons under it do not show through")
    rgb = panel.convert("RGB")
    for tag in PANEL_BUTTONS:
        _e, x, y, w, h = menu[tag]
        x0, y0, x1, y1 = int(x - px), int(y - py), int(x - px + w) - 1, int(y - py + h) - 1
        edge = [(i, y0) for i in range(x0 + 4, x1 - 4)] + [(i, y1) for i in range(x0 + 4, x1 - 4)]
        share = sum(near(rgb.getpixel(p), OUTLINE) for p in edge) / float(len(edge))
        checks.check(share > 0.9, "the outline of %s runs along its hover box (%.0f%%)" % (tag, 100 * share))
    for marker, first in (("sp_strength_marker", "sp_normal"), ("sp_side_marker", "sp_red")):
        element, x, y, w, h = menu[marker]
        picture = Image.open(os.path.join(RES, "Textures", element.get("image")))
        checks.check(picture.size == (w, h) and picture.mode == "RGBA" and (w, h) == menu[first][3:5],
                     "%s is a see-through picture the size of the choices" % marker)
        checks.check((x, y) == menu[first][1:3], "%s starts on %s" % (marker, first))


def tab_marker(checks, menu):
    element, x, y, w, h = menu["inst_tab_marker"]
    marker = Image.open(os.path.join(RES, "Textures", element.get("image")))
    checks.check(marker.size == (w, h) and marker.mode == "RGBA",
                 "the selected-tab marker is a see-through picture of its view's size")
    _e, tx, ty, tw, th = menu[TABS[0]]
    checks.check((x, y, w, h) == (tx, ty, tw, th), "it starts on the first tab, the page shown first")
    checks.check(all((menu[t][3], menu[t][4]) == (w, h) for t in TABS), "and fits every tab")
    order = [e.get("tag") for e in ET.parse(os.path.join(RES, "XML", "MainMenu.xml")).iter("ui")]
    checks.check(order.index("inst_tab_marker") < order.index(TABS[0]),
                 "it is drawn under the tab buttons")


def composed_page(layout, backdrop_tag, page_tag):
    """A page as the 1024 x 768 canvas shows it: its panel over the backdrop, where the
    layout puts them."""
    found = views(layout)
    backdrop = Image.open(os.path.join(RES, "Textures", found[backdrop_tag][0].get("image"))).convert("RGBA")
    element, x, y, _w, _h = found[page_tag]
    panel = Image.open(os.path.join(RES, "Textures", element.get("image"))).convert("RGBA")
    backdrop.alpha_composite(panel, (int(x), int(y)))
    return backdrop.convert("RGB")


def back_room(checks, credits):
    page = composed_page("CreditsScreen.xml", "credits", "credits_page")
    _e, x, y, w, h = credits["Back"]
    box = (int(x), int(y), int(x + w), int(y + h))
    busy = []
    for j in range(box[1] - ROOM, box[3] + ROOM):
        for i in range(box[0] - ROOM, box[2] + ROOM):
            if box[0] <= i < box[2] and box[1] <= j < box[3]:
                continue
            r, g, b = page.getpixel((i, j))
            if max(r, g, b) > 90:       # lettering and the gold frame are bright on the panel
                busy.append((i, j))
    checks.check(not busy, "'Back' has %d plain pixels on every side (%d busy pixels, first %s)"
                 % (ROOM, len(busy), busy[:1]))


def main():
    checks = Checks()
    menu = views("MainMenu.xml")
    font = glf_advances(os.path.join(RES, "Textures", "font33.glf"))
    menu_buttons(checks, menu, font)
    close_outline(checks, menu)
    tab_marker(checks, menu)
    panel_outlines(checks, menu)
    back_room(checks, views("CreditsScreen.xml"))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
