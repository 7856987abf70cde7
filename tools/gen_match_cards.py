#!/usr/bin/python3
"""Paints the twelve cards of Resources/XML/prototype_cards.xml: for each card its face for
team 1 (img, red) and team 2 (img2, blue), 100 x 140 as the hand shows them, and its
description picture (desc_img, 280 x 190) shown while the card is hovered; and the
description picture of the swap button, "carddescription_swap.png".

Names, texts and costs are read from the card file, so a card's face always shows what it
costs. Summon and upgrade cards show the real unit models (see matchart.render_unit).
Deterministic; run with Debian's Python:

    /usr/bin/python3 tools/gen_match_cards.py [output_dir]
"""
import math
import os
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

import matchart as ma  # noqa: E402
from matchart import GOLD, GOLD_DARK, GOLD_LIGHT, PARCHMENT, TEAMS, font, save_png  # noqa: E402

CARD_SIZE = (100, 140)
DESC_SIZE = (280, 190)
S = 4  # supersampling of the vector parts
WHITE = (250, 246, 236)
ART_BOX = (6, 30, 94, 104)  # the picture field of a card face

# Short titles for the card face, where the full name does not fit 88 pixels.
FACE_TITLES = {
    "crown_long_sword": ("Crown of the", "Long Sword"),
    "crown_shield": ("Crown of the", "Shield"),
    "crown_sword_and_shield": ("Crown of", "Sword & Shield"),
    "summon_warrior": ("Summon", "Warrior"),
    "summon_mage": ("Summon", "Mage"),
    "summon_dragon": ("Summon", "Dragon"),
    "meteor_strike": ("Meteor", "Strike"),
}


def read_cards():
    path = os.path.join(ma.REPO, "Resources", "XML", "prototype_cards.xml")
    root = ET.parse(path).getroot()
    cards = []
    for c in root.find("cards").findall("card"):
        cards.append({k: c.get(k) for k in ("tag", "label", "desc", "img", "img2", "desc_img", "ap", "init")})
    return cards


# ---------------------------------------------------------------------------- art

def art_field(size, team, seed):
    """The picture field: the team's colour, lit from the middle."""
    w, h = size
    t = TEAMS[team]
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.clip(np.hypot((xx - w / 2) / (w * 0.65), (yy - h * 0.45) / (h * 0.7)), 0, 1)
    light = np.array(ma.mix(t["main"], (255, 255, 255), 0.12), np.float32)
    dark = np.array(ma.mix(t["dark"], (0, 0, 0), 0.35), np.float32)
    n = ma.fbm((h, w), (3, 3), 3, seed)
    arr = light * (1 - d[..., None]) + dark * d[..., None]
    arr *= (0.88 + 0.24 * n)[..., None]
    out = np.dstack([np.clip(arr, 0, 255), np.full((h, w), 255, np.float32)])
    return Image.fromarray(out.astype(np.uint8), "RGBA")


def vector_art(size, painter):
    return ma.supersampled(size, S, lambda d, s, big: painter(d, s, size[0] * s / 2, size[1] * s / 2))


def summon_circle(size, colour):
    def paint(d, s, cx, cy):
        ry = size[1] * s * 0.13
        rx = size[0] * s * 0.42
        y = size[1] * s * 0.84
        for k, a in ((0, 255), (1, 170)):
            r = 1.0 - 0.16 * k
            d.ellipse((cx - rx * r, y - ry * r, cx + rx * r, y + ry * r), outline=colour + (a,), width=int(1.2 * s))
        for i in range(8):
            ang = i * math.pi / 4
            px, py = cx + rx * 0.88 * math.cos(ang), y + ry * 0.88 * math.sin(ang)
            d.ellipse((px - 1.2 * s, py - 1.2 * s, px + 1.2 * s, py + 1.2 * s), fill=colour + (255,))
    glow = vector_art(size, paint)
    halo = glow.filter(ImageFilter.GaussianBlur(2))
    return Image.alpha_composite(halo, glow)


def unit_art(size, word, team, scale=0.9):
    w, h = size
    img, _boxes = ma.render_unit(word, team if team in ("red", "blue") else "neutral", 600)
    fig = ma.fit_into(img, w * scale, h * 0.92)
    fig = ma.outline_glow(fig, (255, 240, 200), radius=1.5, strength=0.6)
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    layer = ma.paste_at(layer, fig, (w - fig.size[0]) / 2, h - fig.size[1] - 2)
    return layer


def icon_layer(size, painter):
    art = vector_art(size, painter)
    shadow = ma.drop_shadow(art, radius=2, offset=(1, 2), opacity=0.7)
    return shadow


def art_for(tag, team, size):
    w, h = size
    field = art_field(size, team, 7 + len(tag))
    t = TEAMS[team]
    if tag.startswith("summon_"):
        word = tag.split("_", 1)[1]
        field = Image.alpha_composite(field, summon_circle(size, ma.mix(t["light"], (255, 255, 255), 0.4)))
        return Image.alpha_composite(field, unit_art(size, word, team, 1.0 if word == "dragon" else 0.8))
    if tag == "upgrade_unit":
        def arrow(d, s, cx, cy):
            ma.icon_arrow(d, cx + w * s * 0.22, cy - h * s * 0.12, h * s * 0.26, GOLD_LIGHT + (255,), True,
                          (60, 40, 10, 255))
        field = Image.alpha_composite(field, icon_layer(size, arrow))
        return Image.alpha_composite(field, unit_art(size, "knight", team, 0.7))
    if tag == "meteor_strike":
        def meteor(d, s, cx, cy):
            for i in range(9):
                tt = i / 8.0
                x0 = cx + (0.62 - 0.9 * tt) * w * s * 0.5 + w * s * 0.12
                y0 = cy - (0.62 - 0.9 * tt) * h * s * 0.5 - h * s * 0.06
                r = (3 + 9 * tt) * s
                col = ma.mix((255, 240, 160), (255, 110, 30), tt)
                d.ellipse((x0 - r, y0 - r, x0 + r, y0 + r), fill=col + (110 + int(100 * tt),))
            bx, by = cx - w * s * 0.12, cy + h * s * 0.14
            d.ellipse((bx - 13 * s, by - 13 * s, bx + 13 * s, by + 13 * s), fill=(90, 50, 30, 255),
                      outline=(255, 150, 60, 255), width=2 * s)
            d.ellipse((bx - 6 * s, by - 8 * s, bx + 2 * s, by), fill=(255, 210, 120, 255))
            gy = cy + h * s * 0.42
            for k in range(7):
                fx = cx + (k - 3) * 11 * s
                ma.icon_flame(d, fx, gy - 2 * s, (6 + (k % 3) * 2) * s, (240, 90, 30, 255), (255, 220, 120, 255))
        return Image.alpha_composite(field, icon_layer(size, meteor))
    if tag.startswith("crown_"):
        def crown(d, s, cx, cy):
            u = h * s * 0.5
            if tag == "crown_long_sword":
                ma.icon_sword(d, cx, cy + 0.18 * u, 0.8 * u, WHITE + (255,), (20, 20, 20, 255), blade=0.14)
            elif tag == "crown_shield":
                ma.icon_shield(d, cx, cy + 0.25 * u, 0.58 * u, (170, 200, 250, 255), (20, 20, 20, 255),
                               boss=WHITE + (255,))
            else:
                ma.icon_shield(d, cx + 0.22 * u, cy + 0.28 * u, 0.5 * u, (170, 200, 250, 255), (20, 20, 20, 255))
                ma.icon_sword(d, cx - 0.28 * u, cy + 0.2 * u, 0.72 * u, WHITE + (255,), (20, 20, 20, 255),
                              angle=-0.35, blade=0.14)
            ma.icon_crown(d, cx, cy - 0.55 * u, 0.4 * u, GOLD_LIGHT + (255,), (70, 40, 8, 255))
        return Image.alpha_composite(field, icon_layer(size, crown))
    if tag == "haste":
        def haste(d, s, cx, cy):
            u = h * s * 0.5
            ma.icon_wing(d, cx + 0.12 * u, cy - 0.05 * u, 0.72 * u, WHITE + (255,), (20, 20, 20, 255))
            for k in range(3):
                y = cy + (k - 1) * 0.28 * u + 0.1 * u
                d.line((cx - 0.95 * u, y, cx - 0.45 * u, y), fill=GOLD_LIGHT + (255,), width=int(0.09 * u))
            ma.icon_arrow(d, cx + 0.6 * u, cy + 0.55 * u, 0.28 * u, (110, 230, 140, 255), True, (10, 40, 20, 255))
        return Image.alpha_composite(field, icon_layer(size, haste))
    if tag == "disdain":
        def disdain(d, s, cx, cy):
            u = h * s * 0.5
            ma.icon_wing(d, cx, cy - 0.05 * u, 0.7 * u, (170, 160, 170, 255), (20, 20, 20, 255))
            # chains across the wing
            for k in range(5):
                x = cx - 0.7 * u + k * 0.35 * u
                y = cy + 0.15 * u - k * 0.12 * u
                d.ellipse((x - 0.16 * u, y - 0.1 * u, x + 0.16 * u, y + 0.1 * u), outline=(60, 60, 66, 255),
                          width=int(0.08 * u))
                d.ellipse((x - 0.16 * u, y - 0.1 * u, x + 0.16 * u, y + 0.1 * u), outline=(200, 200, 210, 255),
                          width=int(0.04 * u))
            ma.icon_arrow(d, cx + 0.62 * u, cy + 0.55 * u, 0.28 * u, (240, 90, 80, 255), False, (40, 10, 10, 255))
        return Image.alpha_composite(field, icon_layer(size, disdain))
    if tag == "weaken":
        def weaken(d, s, cx, cy):
            u = h * s * 0.5
            # a sword broken in two
            ma.icon_sword(d, cx - 0.1 * u, cy + 0.25 * u, 0.6 * u, (200, 200, 206, 255), (20, 20, 20, 255),
                          angle=0.25, blade=0.16)
            d.polygon([(cx - 0.25 * u, cy - 0.25 * u), (cx + 0.2 * u, cy - 0.1 * u), (cx - 0.1 * u, cy - 0.45 * u)],
                      fill=field_colour(team))
            ma.icon_sword(d, cx + 0.3 * u, cy - 0.55 * u, 0.35 * u, (200, 200, 206, 255), (20, 20, 20, 255),
                          angle=0.9, blade=0.28)
            ma.icon_arrow(d, cx + 0.62 * u, cy + 0.55 * u, 0.28 * u, (240, 90, 80, 255), False, (40, 10, 10, 255))
        return Image.alpha_composite(field, icon_layer(size, weaken))
    if tag == "dispel":
        def dispel(d, s, cx, cy):
            u = h * s * 0.5
            for i in range(12):
                a = i * math.pi / 6
                d.line((cx + 0.25 * u * math.cos(a), cy + 0.25 * u * math.sin(a),
                        cx + 0.85 * u * math.cos(a), cy + 0.85 * u * math.sin(a)),
                       fill=(230, 240, 255, 200), width=int(0.05 * u))
            ma.icon_star(d, cx, cy, 0.5 * u, WHITE + (255,), points=8, inner=0.5, outline=(40, 40, 60, 255))
            ma.icon_swirl(d, cx, cy, 0.22 * u, (120, 170, 255, 255), turns=1.4, width=0.35)
        return Image.alpha_composite(field, icon_layer(size, dispel))
    return field


def field_colour(team):
    return TEAMS[team]["main"] + (255,)


# ---------------------------------------------------------------------------- faces

def cost_row(img, ap, init, y, centre):
    """AP as gold marbles on the left, initiative as an hourglass and number on the right."""
    def paint(d, s, _big):
        n = max(0, int(ap))
        x0 = 8
        for k in range(n):
            cx, cy = (x0 + 6 + k * 11) * s, y * s
            d.ellipse((cx - 5 * s, cy - 5 * s, cx + 5 * s, cy + 5 * s), fill=(30, 20, 8, 255))
            d.ellipse((cx - 4 * s, cy - 4 * s, cx + 4 * s, cy + 4 * s), fill=(246, 200, 100, 255))
            d.ellipse((cx - 2.4 * s, cy - 2.8 * s, cx - 0.4 * s, cy - 0.8 * s), fill=(255, 248, 220, 255))
        ma.icon_hourglass(d, (centre * 2 - 26) * s, y * s, 5 * s, (200, 220, 240, 150), GOLD_LIGHT + (255,),
                          GOLD + (255,))
    img = Image.alpha_composite(img, ma.supersampled(img.size, S, paint))
    ma.draw_text(img, (centre * 2 - 10, y), str(init), font(ma.SANS_BOLD, 11), GOLD_LIGHT, anchor="mm",
                 shadow=(1, 1, (0, 0, 0)))
    return img


def card_face(card, team):
    w, h = CARD_SIZE
    t = TEAMS[team]
    body = ma.textured((w, h), (44, 36, 32), (22, 18, 18), 17 + len(card["tag"]), (4, 5), 0.8)
    body = ma.apply_mask(body, ma.rounded_mask((w, h), 8))
    img = ma.gold_frame(body, radius=8, width=2, diamonds=False)
    # title
    lines = FACE_TITLES.get(card["tag"], (card["label"],))
    if len(lines) == 1:
        f = ma.fit_font(lines[0], ma.SANS_COND_BOLD, 13, 86)
        ma.draw_text(img, (w / 2, 17), lines[0], f, GOLD_LIGHT, anchor="mm", shadow=(1, 1, (0, 0, 0)))
    else:
        f1 = ma.fit_font(lines[0], ma.SANS_COND_BOLD, 10, 86)
        f2 = ma.fit_font(lines[1], ma.SANS_COND_BOLD, 12, 86)
        ma.draw_text(img, (w / 2, 11), lines[0], f1, PARCHMENT, anchor="mm", shadow=(1, 1, (0, 0, 0)))
        ma.draw_text(img, (w / 2, 23), lines[1], f2, GOLD_LIGHT, anchor="mm", shadow=(1, 1, (0, 0, 0)))
    x0, y0, x1, y1 = ART_BOX
    art = art_for(card["tag"], team, (x1 - x0, y1 - y0))
    art = ma.apply_mask(art, ma.rounded_mask(art.size, 5))
    img = ma.paste_at(img, art, x0, y0)
    rim = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(rim).rounded_rectangle((x0 - 1, y0 - 1, x1, y1), radius=6, outline=GOLD + (255,), width=1)
    img = Image.alpha_composite(img, rim)
    # kind of card under the picture
    kind = card_kind(card["tag"])
    ma.draw_text(img, (w / 2, 112), kind, font(ma.SANS_BOLD, 9), t["light"], anchor="mm", shadow=(1, 1, (0, 0, 0)))
    d = ImageDraw.Draw(img)
    d.line((12, 120, w - 12, 120), fill=GOLD_DARK + (255,))
    return cost_row(img, card["ap"], card["init"], 129, w / 2)


def card_kind(tag):
    if tag.startswith("summon_"):
        return "SUMMON"
    if tag.startswith("crown_"):
        return "CROWN AURA"
    if tag in ("haste", "dispel"):
        return "BLESSING"
    if tag in ("disdain", "weaken"):
        return "CURSE"
    if tag == "upgrade_unit":
        return "UPGRADE"
    return "SPELL"


# ---------------------------------------------------------------------------- descriptions

def wrap(text, f, width):
    d = ImageDraw.Draw(Image.new("L", (4, 4)))
    words, lines, line = text.split(), [], ""
    for word in words:
        trial = (line + " " + word).strip()
        if d.textlength(trial, font=f) <= width:
            line = trial
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def description_picture(title, text, cost_line, art=None):
    w, h = DESC_SIZE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    t = ma.gold_text((w, 34), title, ma.fit_font(title, ma.SERIF_BOLD, 20, w - 20), stroke=2, glow=3)
    img = ma.paste_at(img, t, 0, 0)
    d = ImageDraw.Draw(img)
    d.line((30, 34, w - 30, 34), fill=GOLD_DARK + (255,), width=1)
    d.polygon([(w / 2, 30), (w / 2 + 4, 34), (w / 2, 38), (w / 2 - 4, 34)], fill=GOLD + (255,))
    text_x, text_w = 8, w - 16
    if art is not None:
        img = ma.paste_at(img, art, 8, 46)
        rim = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(rim).rounded_rectangle((7, 45, 8 + art.size[0], 46 + art.size[1]), radius=6,
                                              outline=GOLD + (255,), width=1)
        img = Image.alpha_composite(img, rim)
        text_x, text_w = 8 + art.size[0] + 10, w - art.size[0] - 26
    f = font(ma.SANS, 14)
    lines = wrap(text, f, text_w)
    while len(lines) > 7 and f.size > 10:
        f = font(ma.SANS, f.size - 1)
        lines = wrap(text, f, text_w)
    y = 48
    for line in lines:
        ma.draw_text(img, (text_x, y), line, f, PARCHMENT, shadow=(1, 1, (0, 0, 0)))
        y += f.size + 4
    ma.draw_text(img, (w / 2, h - 14), cost_line, font(ma.SANS_BOLD, 13), GOLD_LIGHT, anchor="mm",
                 shadow=(1, 1, (0, 0, 0)))
    return img


def cost_words(ap, init):
    ap = int(ap)
    return "Cost: %d AP  \u2022  %s initiative" % (ap, init)


def card_description(card):
    art = art_for(card["tag"], "grey", (84, 100))
    art = ma.apply_mask(art, ma.rounded_mask(art.size, 5))
    return description_picture(card["label"], card["desc"], cost_words(card["ap"], card["init"]), art)


def swap_description():
    def arrows(d, s, cx, cy):
        u = 38 * s
        d.arc((cx - u, cy - u, cx + u, cy + u), 200, 340, fill=GOLD_LIGHT + (255,), width=int(6 * s))
        d.arc((cx - u, cy - u, cx + u, cy + u), 20, 160, fill=GOLD_LIGHT + (255,), width=int(6 * s))
        d.polygon([(cx + u + 9 * s, cy - 6 * s), (cx + u - 9 * s, cy - 6 * s), (cx + u, cy + 8 * s)],
                  fill=GOLD_LIGHT + (255,))
        d.polygon([(cx - u + 9 * s, cy + 6 * s), (cx - u - 9 * s, cy + 6 * s), (cx - u, cy - 8 * s)],
                  fill=GOLD_LIGHT + (255,))
        for k, dx in enumerate((-11, 11)):
            x0, y0 = cx + (dx - 9) * s, cy - 13 * s
            d.rounded_rectangle((x0, y0, x0 + 18 * s, y0 + 26 * s), radius=3 * s, fill=(40, 30, 24, 255),
                                outline=GOLD + (255,), width=int(1.5 * s))
            ma.icon_star(d, x0 + 9 * s, y0 + 13 * s, 5 * s, GOLD + (255,))
    art = art_field((84, 100), "grey", 3)
    art = Image.alpha_composite(art, icon_layer((84, 100), arrows))
    art = ma.apply_mask(art, ma.rounded_mask(art.size, 5))
    return description_picture("Swap", "Put a card you do not want back under your deck. The empty slot "
                               "fills again at the start of your side's next turn.", "Cost: 1 AP per card", art)


def main():
    for card in read_cards():
        save_png(card_face(card, "red"), card["img"])
        save_png(card_face(card, "blue"), card["img2"])
        save_png(card_description(card), card["desc_img"])
    save_png(swap_description(), "carddescription_swap.png")


if __name__ == "__main__":
    main()
