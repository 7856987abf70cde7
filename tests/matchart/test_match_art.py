"""The match screen's layout and pictures, checked the way a player would meet them:

  - no view of the layout is drawn as a bare white box, and every picture the layout, the
    card file and the match code name exists, decodes and has the size it is shown at;
  - the HUD that stays up while a player picks tiles covers no tile of the board;
  - every label fits its view, and white labels sit on dark ground, black ones on light;
  - pictures that lie over text or tiles are transparent there;
  - each card's red face is red and its blue face blue;
  - the match generators reproduce the committed pictures byte for byte.

Run from the repository root: /usr/bin/python3 tests/matchart/test_match_art.py
"""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

RES = "Resources"
TEX = os.path.join(RES, "Textures")
LAYOUT = os.path.join(RES, "XML", "playinglevel_ui.xml")
WINDOW = (1024, 768)


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, ok, text):
        if not ok:
            print("FAIL " + text)
        self.failed += 0 if ok else 1
        return ok


def views():
    """Every element of the layout: (element, tag, absolute x, y, w, h, ancestors)."""
    out = []

    def walk(e, ox, oy, chain):
        x, y = ox + float(e.get("x", 0)), oy + float(e.get("y", 0))
        item = (e, e.get("tag"), x, y, float(e.get("width", 1)), float(e.get("height", 1)), list(chain))
        out.append(item)
        for child in e.findall("ui"):
            walk(child, x, y, chain + [item])
    walk(ET.parse(LAYOUT).getroot(), 0, 0, [])
    return out


def by_tag(all_views):
    return {v[1]: v for v in all_views if v[1]}


def picture(name):
    return Image.open(os.path.join(TEX, name)).convert("RGBA")


# ---------------------------------------------------------------------------- font

def glf_advances(path):
    data = open(path, "rb").read()
    _n, tw, th, first, last, _p = struct.unpack_from("<6i", data, 0)
    adv = {}
    for i, code in enumerate(range(first, last + 1)):
        dx, dy = struct.unpack_from("<2f", data, 24 + 24 * i)
        adv[chr(code)] = (dx * tw, dy * th)
    return adv


FONT = glf_advances(os.path.join(TEX, "font22.glf"))


def label_width(text, view_height):
    """Pixels a label takes: glyphs scaled so that "a" is (height - 4) high, from x + 2."""
    scale = (view_height - 4) / FONT["a"][1]
    return 2 + sum(FONT[c][0] for c in text if c in FONT) * scale


# ---------------------------------------------------------------------------- board

def board_top_faces(columns=13, rows=13):
    """Screen quads of the tiles' top faces under the match camera (yaw 45 degrees, pitch
    -31.5 degrees, orthographic -10..10 by -7.5..7.5, a 1024 x 768 window)."""
    a = 8192 * 2 * math.pi / 65536
    p = -0.5497787
    eye = np.array([math.sin(a) * math.cos(p), -math.sin(p), math.cos(a) * math.cos(p)])
    f = -eye / np.linalg.norm(eye)
    s = np.cross(f, [0, 1, 0])
    s /= np.linalg.norm(s)
    u = np.cross(s, f)
    quads = []
    for r in range(rows):
        for c in range(columns):
            x, z = c + 0.5 - columns / 2, r + 0.5 - rows / 2
            corners = []
            for dx, dz in ((-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)):
                w = np.array([x + dx, 0.5, z + dz]) - eye
                vx, vy = float(np.dot(w, s)), float(np.dot(w, u))
                corners.append((512 + 512 * vx / 10.0, 384 - 384 * vy / 7.5))
            quads.append(corners)
    return quads


def rect_meets_quad(rect, quad):
    """True when the rectangle and the convex quad overlap (separating axis test)."""
    x0, y0, x1, y1 = rect
    box = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    for shape in (box, quad):
        for i in range(4):
            ax, ay = shape[i]
            bx, by = shape[(i + 1) % 4]
            nx, ny = by - ay, ax - bx
            pa = [nx * px + ny * py for px, py in box]
            pb = [nx * px + ny * py for px, py in quad]
            if max(pa) <= min(pb) or max(pb) <= min(pa):
                return False
    return True


# ---------------------------------------------------------------------------- checks

# Views that show no picture of their own on purpose: buttons get their look from the
# match (clear or tinted over the picture behind), the card buttons get the card faces,
# and the health bar places are made clear and filled with the bars.
NO_PICTURE = {"close_cards", "swap_btn", "reset_btn", "mainmenu_btn", "cancel_btn", "confirm_yes",
              "confirm_no", "disconnect_to_main", "p1_general_health", "p1_crystal_health",
              "p2_general_health", "p2_crystal_health"} | {"card_%d" % i for i in range(6)}


def check_no_white_boxes(c, all_views):
    for e, tag, *_rest in all_views:
        if tag in NO_PICTURE:
            continue
        c.check(bool(e.get("image")), "view %s has a picture (a view without one is a white box)" % tag)


def check_layout_pictures(c, all_views):
    for e, tag, _x, _y, w, h, _chain in all_views:
        name = e.get("image")
        if not name:
            continue
        path = os.path.join(TEX, name)
        if not c.check(os.path.exists(path), "%s shows %s, which exists" % (tag, name)):
            continue
        img = Image.open(path)
        if name in ("hud_clear.png", "button_plate.png"):
            continue  # stretched on purpose: clear, or a plain plate
        c.check(img.size == (int(w), int(h)), "%s is %dx%d, the size %s shows it at (%dx%d)"
                % (name, img.size[0], img.size[1], tag, w, h))


# Pictures the match code shows in widgets it makes itself, and their sizes on screen.
CLASSES = ["general", "warrior", "mage", "dragon", "crystal", "knight", "sorcerer", "novadragon"]
STACK_CLASSES = ["general", "mage", "dragon", "knight", "sorcerer", "novadragon"]


def code_pictures():
    sizes = {
        "objectiveText.png": (1024, 303), "deployPhaseText.png": (1024, 384),
        "deployPhaseInstructions.png": (1024, 270), "redTurn.png": (1024, 300), "blueTurn.png": (1024, 300),
        "victoryText.png": (800, 300), "defeatText.png": (800, 300),
        "CG_Coin_Red.png": (256, 256), "CG_Coin_Blue.png": (256, 256),
        "marble-gold-icon.png": (20, 20), "marble-platinum-icon.png": (20, 20), "marble-red-icon.png": (20, 20),
        "arrow_red.png": (36, 52), "arrow_blue.png": (36, 52),
        "redturnsmall.png": (180, 44), "blueturnsmall.png": (180, 44),
        "statsRedBG.png": (177, 144), "statsBlueBG.png": (177, 144), "statsGreyBG.png": (177, 144),
        "profilestatspic_iceblock.png": (177, 144),
        "currentturnstack_red.png": (180, 96), "currentturnstack_blue.png": (180, 96),
        "stackRed.png": (120, 48), "stackBlue.png": (120, 48), "stack_warrior.png": (120, 48),
        "redarrow.png": (41, 34), "bluearrow.png": (41, 34),
        "carddescription_swap.png": (280, 190),
        "CG_Icon_CrownLongSword.png": (40, 40), "CG_Icon_CrownShield.png": (40, 40),
        "CG_Icon_CrownSwordAndShield.png": (40, 40),
    }
    for team in ("red", "blue"):
        for cls in CLASSES:
            sizes["profilestatspic_%s%s.png" % (team, cls)] = (177, 144)
        for cls in STACK_CLASSES:
            sizes["stack_%s%s.png" % (team, cls)] = (120, 48)
    for stat in ("Attack", "Shield", "Speed"):
        for way in ("Up", "Down"):
            sizes["CG_Icon_Stats_%s_%s.png" % (stat, way)] = (30, 30)
    return sizes


def card_entries():
    root = ET.parse(os.path.join(RES, "XML", "prototype_cards.xml")).getroot()
    return [c for c in root.find("cards").findall("card")]


def check_code_pictures(c):
    wanted = code_pictures()
    for card in card_entries():
        wanted[card.get("img")] = (100, 140)
        wanted[card.get("img2")] = (100, 140)
        wanted[card.get("desc_img")] = (280, 190)
    for name, size in sorted(wanted.items()):
        path = os.path.join(TEX, name)
        if not c.check(os.path.exists(path), "%s exists" % name):
            continue
        img = Image.open(path)
        img.load()
        c.check(img.size == size, "%s is %dx%d as shown (%dx%d)" % (name, img.size[0], img.size[1], *size))
    # every picture the match and its HUD widgets name literally is there
    for folder, _d, files in os.walk("src"):
        for f in files:
            if f.endswith((".cpp", ".h")) and f.startswith(MATCH_SOURCES):
                text = open(os.path.join(folder, f), encoding="utf-8", errors="replace").read()
                for name in set(re.findall(r'"([A-Za-z][A-Za-z0-9_\-]*\.png)"', text)):
                    c.check(os.path.exists(os.path.join(TEX, name)), "%s (named in %s) exists" % (name, f))


# The sources of the match screen and its HUD (the effects' sprite sheets are not drawn here).
MATCH_SOURCES = ("PlayingLevel", "UIPawn", "UIMarbles", "UIHealthBar", "Buffs", "MatchLayout", "MatchPresentation")


def check_board_clear(c, all_views):
    """The HUD that is up while a player picks tiles (the turn and the waiting side) covers
    no tile: team panels, timer, turn label, description bar, action points, commands,
    options button, waiting notice and the current unit's profile."""
    tags = by_tag(all_views)
    rects = {}
    for tag in ("red_panel", "blue_panel", "timer_text", "timer", "small_turn_label", "description_bar",
                "command_box", "options_btn", "waiting_text"):
        _e, _t, x, y, w, h, _c = tags[tag]
        rects[tag] = (x, y, x + w, y + h)
    _e, _t, x, _y, w, h, _c = tags["ap_bg"]
    rects["ap_bg at y 548"] = (x, 548, x + w, 548 + h)
    _e, _t, x, y, w, h, _c = tags["command_window"]
    longest_list = 7  # the General: six actions and "End Turn"
    rects["command_window rows"] = (x, y, x + w, y + h * longest_list)
    rects["current unit profile"] = (10, 584, 10 + 177, 584 + 144)
    quads = board_top_faces()
    for name, rect in rects.items():
        hits = sum(rect_meets_quad(rect, q) for q in quads)
        c.check(hits == 0, "%s %s covers %d tiles" % (name, tuple(int(v) for v in rect), hits))
    for name, rect in rects.items():
        c.check(rect[0] >= 0 and rect[1] >= 0 and rect[2] <= WINDOW[0] and rect[3] <= WINDOW[1],
                "%s lies inside the window" % name)
    # the test itself: the middle of the window is board, its corner is not
    c.check(any(rect_meets_quad((505, 380, 520, 395), q) for q in quads), "the middle of the window is board")
    c.check(not any(rect_meets_quad((0, 0, 5, 5), q) for q in quads), "the window's corner is not board")


def longest(texts, height):
    return max(texts, key=lambda t: label_width(t, height))


def check_labels_fit(c, all_views):
    tags = by_tag(all_views)
    for e, tag, _x, _y, w, h, _c in all_views:
        if e.get("label"):
            c.check(label_width(e.get("label"), h) <= w + 0.5, "label of %s fits (%.0f of %.0f pixels)"
                    % (tag, label_width(e.get("label"), h), w))
    actions = ET.parse(os.path.join(RES, "XML", "prototype_actions.xml")).getroot()
    labels = [a.get("label") for a in actions.iter("action") if a.get("label")] + ["End Turn"]
    descs = [a.get("desc") for a in actions.iter("action") if a.get("desc")]
    descs += [card.get("desc") for card in card_entries()]
    dynamic = [
        ("command_window", labels),
        ("description_text", descs),
        ("close_cards", ["End", "Back"]),
        # The summon line widens its plate to a long name at run time.
        ("summon_msg_txt", ["%s%02d is born!" % (n, 99) for n in ("Warrior", "Mage", "Dragon")]),
        ("cards_count_value", ["30"]),
        ("timer", ["60\n"]),
    ]
    for tag, texts in dynamic:
        _e, _t, _x, _y, w, h, _c = tags[tag]
        text = longest(texts, h)
        c.check(label_width(text, h) <= w + 0.5, "%r fits %s (%.0f of %.0f pixels)" % (text, tag, label_width(text, h), w))


def ground_under(view, all_views):
    """The pictures of the view's ancestors composed under the view's rectangle."""
    _e, _tag, x, y, w, h, chain = view
    canvas = Image.new("RGBA", WINDOW, (0, 0, 0, 255))
    canvas.alpha_composite(Image.open(os.path.join(TEX, "board_background.png")).convert("RGBA"))
    for anc in chain:
        ae, _t, ax, ay, aw, ah, _c = anc
        if ae.get("image"):
            pic = picture(ae.get("image")).resize((int(aw), int(ah)))
            canvas.alpha_composite(pic, (int(ax), int(ay)))
    box = canvas.crop((int(x), int(y), int(x + w), int(y + h)))
    arr = np.asarray(box.convert("RGB"), np.float32) / 255.0
    return float((0.299 * arr[..., 0] + 0.587 * arr[..., 1] + 0.114 * arr[..., 2]).mean())


# The match gives these labels white text on a clear ground, and these black text.
WHITE_TEXT = ["timer", "cards_count_value", "summon_msg_txt", "waiting_text", "confirm_qtn", "close_cards",
              "swap_btn", "reset_btn", "mainmenu_btn", "cancel_btn", "confirm_yes", "confirm_no",
              "disconnect_to_main"]
BLACK_TEXT = ["description_text", "disconnect_title", "disconnect_msg", "log_unsaved_txt"]


def check_contrast(c, all_views):
    tags = by_tag(all_views)
    for tag in WHITE_TEXT:
        lum = ground_under(tags[tag], all_views)
        c.check(lum < 0.35, "white label %s sits on dark ground (luminance %.2f)" % (tag, lum))
    for tag in BLACK_TEXT:
        lum = ground_under(tags[tag], all_views)
        c.check(lum > 0.6, "black label %s sits on light ground (luminance %.2f)" % (tag, lum))
    # the command rows: white labels on the row picture, which the list darkens by a fifth
    # while a row is hovered: both read, and the hovered row stands out
    row = np.asarray(picture("command_row.png").convert("L"), np.float32)[4:-4, 4:-4] / 255.0
    c.check(row.mean() < 0.35, "command rows are dark under their white labels (%.2f)" % row.mean())
    c.check(row.mean() * 0.2 > 0.05, "a hovered command row is visibly darker (%.2f)" % (row.mean() * 0.2))
    # a clear button shows its plate while hovered, with black text
    plate = np.asarray(picture("button_plate.png").convert("L"), np.float32) / 255.0
    c.check(plate[8:-8, 8:-8].mean() > 0.6, "the hovered button's plate is light (%.2f)" % plate.mean())
    # the "AP" caption is a white 30 x 20 label at (5, 3.5) of the action-point strip
    strip = np.asarray(picture("ap_bg.png").convert("L"), np.float32) / 255.0
    c.check(strip[5:22, 6:34].mean() < 0.35, "the AP caption's place is dark (%.2f)" % strip[5:22, 6:34].mean())
    c.check(strip[5:22, 40:140].mean() < 0.35, "the marbles sit on dark ground")


def alpha(name):
    return np.asarray(picture(name))[..., 3]


def check_transparency(c):
    c.check(alpha("hud_clear.png").max() == 0, "hud_clear.png is fully transparent")
    for team in ("red", "blue"):
        for cls in CLASSES:
            name = "profilestatspic_%s%s.png" % (team, cls)
            a = alpha(name)
            # the name row, the stat column and the health row stay uncovered
            c.check(a[:24, :].max() == 0 and a[:, 103:].max() == 0 and a[119:, :].max() == 0,
                    "%s paints only its picture window" % name)
            c.check((a[26:117, 7:100] == 255).mean() > 0.1, "%s shows its unit in the window" % name)
        for cls in STACK_CLASSES:
            name = "stack_%s%s.png" % (team, cls)
            a = alpha(name)
            c.check(a[:, 42:].max() == 0, "%s leaves the name part of the slot clear" % name)
            c.check((a[4:44, 4:40] == 255).mean() > 0.25, "%s shows a face" % name)
    a = alpha("stack_warrior.png")
    c.check(a[:, 42:].max() == 0, "stack_warrior.png leaves the name part clear")
    # the deployment notice is shown from y 50 while spawn tiles are picked: below its
    # strip (screen y 160 and lower) it must leave the board in view
    a = alpha("deployPhaseInstructions.png")
    c.check(a[110:, :].max() == 0, "deployPhaseInstructions.png is clear below its strip")
    c.check(a[60:100, 300:700].mean() > 200, "deployPhaseInstructions.png has its strip")


def hue_balance(name):
    arr = np.asarray(picture(name).convert("RGB"), np.float32)[30:104, 6:94]
    return float(arr[..., 0].mean() - arr[..., 2].mean())


def check_card_teams(c):
    faces = set()
    for card in card_entries():
        red, blue = card.get("img"), card.get("img2")
        c.check(hue_balance(red) > 0 and hue_balance(blue) < 0 and hue_balance(red) - hue_balance(blue) > 60,
                "%s is red and %s blue (%.0f, %.0f)" % (red, blue, hue_balance(red), hue_balance(blue)))
        faces.add(picture(red).tobytes())
    c.check(len(faces) == len(card_entries()), "every card has a face of its own")


GENERATORS = ["tools/gen_match_hud.py", "tools/gen_match_cards.py", "tools/gen_match_portraits.py"]


def check_reproducible(c):
    for script in GENERATORS:
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
            run = subprocess.run(["/usr/bin/python3", script, tmp], env=env, capture_output=True, text=True)
            if not c.check(run.returncode == 0, "%s runs (%s)" % (script, run.stderr.strip()[-300:])):
                continue
            names = sorted(os.listdir(tmp))
            c.check(len(names) > 0, "%s writes pictures" % script)
            for name in names:
                committed = os.path.join(TEX, name)
                same = os.path.exists(committed) and open(committed, "rb").read() == \
                    open(os.path.join(tmp, name), "rb").read()
                c.check(same, "%s reproduces %s" % (script, name))


def main():
    c = Checks()
    all_views = views()
    check_no_white_boxes(c, all_views)
    check_layout_pictures(c, all_views)
    check_code_pictures(c)
    check_board_clear(c, all_views)
    check_labels_fit(c, all_views)
    check_contrast(c, all_views)
    check_transparency(c)
    check_card_teams(c)
    if "--quick" not in sys.argv:
        check_reproducible(c)
    print("%d problems" % c.failed)
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
