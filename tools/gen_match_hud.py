#!/usr/bin/python3
"""Paints the match screen's HUD pictures: team panels, timer, turn labels and banners,
the hand's tray and buttons, the command box, option and notice panels, action-point
marbles, coins, arrows, stat and crown icons, profile and turn-order backgrounds, and the
victory and defeat titles.

Sizes are those the match layout (Resources/XML/playinglevel_ui.xml) and the HUD widgets
show them at, so no picture is scaled on screen. Deterministic; run with Debian's Python:

    /usr/bin/python3 tools/gen_match_hud.py [output_dir]
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

import matchart as ma  # noqa: E402
from matchart import (GOLD, GOLD_DARK, GOLD_LIGHT, NAVY, NAVY_DEEP, NAVY_LIGHT, PARCHMENT,  # noqa: E402
                      TEAMS, font, save_png)

WHITE = (250, 246, 236)


# ---------------------------------------------------------------------------- small parts

def clear_image():
    save_png(Image.new("RGBA", (4, 4), (0, 0, 0, 0)), "hud_clear.png")


def bar_slot(img, box):
    """A recessed slot a health bar is drawn into."""
    x0, y0, x1, y1 = box

    def paint(d, S, _big):
        d.rounded_rectangle((x0 * S, y0 * S, x1 * S - 1, y1 * S - 1), radius=3 * S, fill=(6, 8, 14, 255),
                            outline=GOLD_DARK + (255,), width=S)
        d.line((x0 * S + 3 * S, y1 * S - 2 * S, x1 * S - 3 * S, y1 * S - 2 * S), fill=(60, 50, 36, 255), width=S)
    return Image.alpha_composite(img, ma.supersampled(img.size, 4, paint))


def team_panel_image(team):
    w, h = 250, 92
    img = ma.framed_panel((w, h), 11 if team == "red" else 12, team=team, radius=10)
    t = TEAMS[team]
    title = ma.gold_text((w, 30), "%s ARMY" % t["word"].upper(), font(ma.SERIF_BOLD, 18), stroke=2, glow=3)
    img = ma.paste_at(img, title, 0, 3)
    f = font(ma.SANS_BOLD, 13)

    def icons(d, S, _big):
        ma.icon_crown(d, 20 * S, 47 * S, 6 * S, GOLD + (255,), (60, 40, 10, 255))
        ma.icon_gem(d, 20 * S, 74 * S, 7 * S, t["light"] + (255,), facet=WHITE + (255,),
                    outline=(20, 16, 20, 255))
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, icons))
    ma.draw_text(img, (31, 47), "General", f, PARCHMENT, anchor="lm", shadow=(1, 1, (0, 0, 0)))
    ma.draw_text(img, (31, 74), "Crystals", f, PARCHMENT, anchor="lm", shadow=(1, 1, (0, 0, 0)))
    img = bar_slot(img, (92, 37, 240, 57))
    img = bar_slot(img, (92, 64, 240, 84))
    save_png(img, "hud_team_%s.png" % team)


def timer_plaque():
    w, h = 120, 48
    img = ma.framed_panel((w, h), 21, radius=12, diamonds=False)

    def glass(d, S, _big):
        ma.icon_hourglass(d, 27 * S, 24 * S, 13 * S, (200, 220, 240, 140), GOLD_LIGHT + (255,), GOLD + (255,))
        d.line((46 * S, 10 * S, 46 * S, 38 * S), fill=GOLD_DARK + (255,), width=S)
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, glass))
    save_png(img, "timer_plaque.png")


def small_turn_label(team):
    w, h = 180, 44
    t = TEAMS[team]
    img = ma.framed_panel((w, h), 31 if team == "red" else 32, team=team, radius=8, diamonds=False)
    txt = ma.coloured_text((w, h), "%s'S TURN" % t["word"].upper(), font(ma.SERIF_BOLD, 20),
                           top=(255, 250, 240), bottom=ma.mix(t["light"], (255, 255, 255), 0.2), stroke=2,
                           outline=ma.mix(t["dark"], (0, 0, 0), 0.5), glow=3, glow_col=t["main"])
    img = Image.alpha_composite(img, txt)
    save_png(img, "%sturnsmall.png" % team)


def button_plate():
    """Shown behind a clear button while the pointer is over it (black text on parchment)."""
    w, h = 224, 40
    save_png(ma.parchment_panel((w, h), 41, radius=7, width=2, diamonds=False), "button_plate.png")


def options_button():
    w, h = 110, 30
    img = ma.framed_panel((w, h), 42, radius=8, width=2, diamonds=False)

    def gear(d, S, _big):
        cx, cy, r = 17 * S, 15 * S, 8 * S
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            rr = r if i % 2 == 0 else r * 0.72
            for da in (-0.12, 0.12):
                pts.append((cx + rr * math.cos(a + da), cy + rr * math.sin(a + da)))
        d.polygon(pts, fill=GOLD + (255,), outline=GOLD_DARK + (255,))
        d.ellipse((cx - 3 * S, cy - 3 * S, cx + 3 * S, cy + 3 * S), fill=NAVY + (255,))
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, gear))
    ma.draw_text(img, (66, 15), "Options", font(ma.SANS_BOLD, 14), GOLD_LIGHT, anchor="mm",
                 shadow=(1, 1, (0, 0, 0)))
    save_png(img, "options_button.png")


def titled_panel(size, title, seed, name, parchment=False, dark_band=None, rule_y=None):
    w, h = size
    img = ma.parchment_panel(size, seed) if parchment else ma.framed_panel(size, seed, radius=12)
    if title:
        t = ma.gold_text((w, 50), title, font(ma.SERIF_BOLD, 26), stroke=2, glow=4)
        img = ma.paste_at(img, t, 0, 10)
        rule = Image.new("RGBA", size, (0, 0, 0, 0))
        d = ImageDraw.Draw(rule)
        d.line((w * 0.18, 58, w * 0.82, 58), fill=GOLD_DARK + (255,), width=2)
        d.polygon([(w / 2, 53), (w / 2 + 5, 58), (w / 2, 63), (w / 2 - 5, 58)], fill=GOLD + (255,))
        img = Image.alpha_composite(img, rule)
    if rule_y is not None:
        img = ornament(img, rule_y, w * 0.3)
    if dark_band:
        x0, y0, x1, y1 = dark_band
        band = ma.framed_panel((x1 - x0, y1 - y0), seed + 1, radius=8, width=2, diamonds=False)
        img = ma.paste_at(img, band, x0, y0)
    save_png(img, name)


def description_bar():
    """The parchment the description and the notice line are written on; to its right the
    picture stays clear, where the hand's End / Back button shows on its own plate."""
    w, h = 820, 40
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    scroll = ma.parchment_panel((704, h), 51, radius=6, width=2, diamonds=False)
    img = ma.paste_at(img, scroll, 0, 0)
    save_png(img, "description_bar.png")


def notice_plate():
    """A parchment strip for a one-line notice under the victory or defeat title."""
    save_png(ma.parchment_panel((420, 40), 53, radius=6, width=2, diamonds=False), "notice_plate.png")


def card_tray():
    w, h = 680, 152
    img = ma.framed_panel((w, h), 61, radius=12, alpha=215)
    # a faint slot under each card
    slots = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(slots)
    for i in range(6):
        x = 10 + 110 * i
        d.rounded_rectangle((x - 2, 4, x + 102, 148), radius=8, fill=(0, 0, 0, 90), outline=GOLD_DARK + (120,))
    save_png(Image.alpha_composite(img, slots), "card_tray.png")


def cards_count():
    w, h = 110, 40
    img = ma.framed_panel((w, h), 62, radius=8, width=2, diamonds=False)

    def backs(d, S, _big):
        for k, (dx, dy) in enumerate(((6, 9), (10, 6))):
            x0, y0 = dx * S, dy * S
            d.rounded_rectangle((x0, y0, x0 + 18 * S, y0 + 26 * S), radius=3 * S, fill=(40, 30, 24, 255),
                                outline=GOLD + (255,), width=S)
            ma.icon_star(d, x0 + 9 * S, y0 + 13 * S, 5 * S, GOLD_DARK + (255,) if k == 0 else GOLD + (255,))
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, backs))
    ma.draw_text(img, (33, 20), "Deck", font(ma.SANS_BOLD, 12), GOLD_LIGHT, anchor="lm", shadow=(1, 1, (0, 0, 0)))
    d = ImageDraw.Draw(img)
    d.line((66, 8, 66, 32), fill=GOLD_DARK + (255,), width=1)
    save_png(img, "cards_count.png")


def swap_plate():
    w, h = 110, 44
    save_png(ma.framed_panel((w, h), 63, radius=8, width=2, diamonds=False), "swap_plate.png")


def swap_overlay():
    w, h = 680, 40
    img = ma.framed_panel((w, h), 64, radius=8, width=2, diamonds=False, alpha=235)
    f = font(ma.SANS_BOLD, 16)
    ma.draw_text(img, (w / 2, h / 2), "Swap: click the cards to put back under your deck (1 AP each)",
                 f, GOLD_LIGHT, anchor="mm", shadow=(1, 1, (0, 0, 0)))
    save_png(img, "swap_overlay.png")


def carddesc_frame():
    w, h = 300, 210
    save_png(ma.framed_panel((w, h), 65, radius=10), "carddesc_frame.png")


def ap_bg():
    """The action-point strip: "AP" sits on its left, five 20-pixel marbles from x 36."""
    w, h = 150, 27
    img = ma.framed_panel((w, h), 71, radius=7, width=2, diamonds=False)
    d = ImageDraw.Draw(img)
    # the "AP" caption (white, 30 x 20 at x 5) sits in its own dark setting
    d.rounded_rectangle((3, 3, 35, 24), radius=3, fill=(8, 12, 22, 255), outline=GOLD_DARK + (255,), width=1)
    save_png(img, "ap_bg.png")


def command_box():
    w, h = 226, 196
    img = ma.framed_panel((w, h), 72, radius=10)
    f = font(ma.SERIF_BOLD, 14)
    t = ma.gold_text((w, 24), "ACTIONS", f, stroke=1, glow=2)
    img = ma.paste_at(img, t, 0, 2)
    d = ImageDraw.Draw(img)
    d.line((40, 24, w - 40, 24), fill=GOLD_DARK + (255,), width=1)
    save_png(img, "command_box.png")


def command_row():
    """One row of the command list; the list tints it darker while hovered and pressed."""
    w, h = 210, 22
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))

    def paint(d, S, big):
        d.rounded_rectangle((1 * S, 1 * S, (w - 1) * S, (h - 1) * S), radius=4 * S, fill=(62, 82, 124, 245),
                            outline=(150, 116, 56, 255), width=S)
        d.line((5 * S, 3 * S, (w - 5) * S, 3 * S), fill=(104, 124, 166, 255), width=S)
        d.line((5 * S, (h - 3) * S, (w - 5) * S, (h - 3) * S), fill=(40, 52, 80, 255), width=S)
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, paint))
    save_png(img, "command_row.png")


def summon_msg_bg():
    w, h = 260, 44
    img = ma.framed_panel((w, h), 81, radius=10, width=2, diamonds=False, alpha=235)

    def sparkle(d, S, _big):
        for x in (11, w - 11):
            ma.icon_star(d, x * S, 22 * S, 6 * S, GOLD_LIGHT + (255,), points=4, inner=0.3)
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, sparkle))
    save_png(img, "summon_msg_bg.png")


# ---------------------------------------------------------------------------- arrows

def current_arrow(team):
    """The arrow that floats over the unit whose turn it is (tip at the bottom centre)."""
    w, h = 36, 52
    t = TEAMS[team]

    def paint(d, S, big):
        pts = [(18, 51), (2, 29), (11, 29), (11, 3), (25, 3), (25, 29), (34, 29)]
        d.polygon([(x * S, y * S) for x, y in pts], fill=(0, 0, 0, 255))
        inner = [(18, 46), (6, 31), (13.5, 31), (13.5, 5.5), (22.5, 5.5), (22.5, 31), (30, 31)]
        d.polygon([(x * S, y * S) for x, y in inner], fill=GOLD + (255,))
        core = [(18, 42), (10, 32.5), (15.5, 32.5), (15.5, 8), (20.5, 8), (20.5, 32.5), (26, 32.5)]
        d.polygon([(x * S, y * S) for x, y in core], fill=t["main"] + (255,))
        d.polygon([(x * S, y * S) for x, y in [(15.5, 8), (18, 8), (18, 42), (10, 32.5), (15.5, 32.5)]],
                  fill=t["light"] + (255,))
    img = ma.supersampled((w, h), 4, paint)
    img = ma.outline_glow(img, t["light"], radius=1.5, strength=0.7)
    save_png(img, "arrow_%s.png" % team)


def stack_arrow(team):
    """Marks a later slot of the turn order that is the current unit again."""
    w, h = 41, 34
    t = TEAMS[team]

    def paint(d, S, _big):
        # a curved arrow coming round to point right
        cx, cy, r = 19 * S, 19 * S, 11 * S
        d.arc((cx - r, cy - r, cx + r, cy + r), 150, 360, fill=(0, 0, 0, 255), width=8 * S)
        d.arc((cx - r, cy - r, cx + r, cy + r), 150, 360, fill=t["main"] + (255,), width=5 * S)
        tip = [(30 * S, 12 * S), (40 * S, 22 * S), (24 * S, 25 * S)]
        d.polygon(tip, fill=(0, 0, 0, 255))
        tip2 = [(30.5 * S, 14.5 * S), (37 * S, 21.5 * S), (26 * S, 23.5 * S)]
        d.polygon(tip2, fill=t["light"] + (255,))
        d.arc((cx - r, cy - r, cx + r, cy + r), 190, 300, fill=t["light"] + (255,), width=2 * S)
    save_png(ma.supersampled((w, h), 4, paint), "%sarrow.png" % team)


# ---------------------------------------------------------------------------- marbles

def marble_image(name, outer, inner, hi, spent=False):
    size = 20

    def paint(d, S, _big):
        c = size * S / 2
        r = c - 0.5 * S
        d.ellipse((c - r, c - r, c + r, c + r), fill=(8, 10, 16, 255))
        r -= 1.2 * S
        if spent:
            d.ellipse((c - r, c - r, c + r, c + r), fill=(44, 48, 58, 255), outline=(120, 122, 130, 255), width=S)
            d.ellipse((c - r * 0.55, c - r * 0.6, c - r * 0.05, c - r * 0.2), fill=(86, 90, 100, 255))
            return
        d.ellipse((c - r, c - r, c + r, c + r), fill=outer + (255,))
        d.ellipse((c - r * 0.82, c - r * 0.86, c + r * 0.74, c + r * 0.7), fill=inner + (255,))
        d.ellipse((c - r * 0.52, c - r * 0.62, c - r * 0.02, c - r * 0.18), fill=hi + (255,))
    save_png(ma.supersampled((size, size), 6, paint), name)


def marbles():
    marble_image("marble-gold-icon.png", (170, 120, 40), (246, 200, 100), (255, 248, 220))
    marble_image("marble-red-icon.png", (150, 36, 28), (236, 90, 56), (255, 214, 190))
    marble_image("marble-platinum-icon.png", None, None, None, spent=True)


# ---------------------------------------------------------------------------- coins

def coin(team):
    size = 256
    t = TEAMS[team]
    S = 3
    W = size * S
    big = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = W / 2
    R = W / 2 - 3 * S
    # rim: gold with a milled edge
    d.ellipse((c - R, c - R, c + R, c + R), fill=(70, 46, 14, 255))
    for i in range(120):
        a = i * 2 * math.pi / 120
        r0, r1 = R - 2 * S, R - 13 * S
        d.line((c + r0 * math.cos(a), c + r0 * math.sin(a), c + r1 * math.cos(a), c + r1 * math.sin(a)),
               fill=GOLD_LIGHT + (255,) if i % 2 else GOLD + (255,), width=2 * S)
    r = R - 14 * S
    d.ellipse((c - r, c - r, c + r, c + r), fill=GOLD_DARK + (255,))
    r -= 5 * S
    d.ellipse((c - r, c - r, c + r, c + r), fill=t["dark"] + (255,))
    # face: radial team colour
    face = np.zeros((W, W, 4), np.float32)
    yy, xx = np.mgrid[0:W, 0:W].astype(np.float32)
    dist = np.hypot(xx - c + 0.25 * r, yy - c + 0.3 * r) / r
    col0 = np.array(ma.mix(t["main"], (255, 255, 255), 0.25), np.float32)
    col1 = np.array(t["dark"], np.float32)
    tt = np.clip(dist / 1.6, 0, 1)[..., None]
    face[..., :3] = col0 * (1 - tt) + col1 * tt
    inside = (np.hypot(xx - c, yy - c) <= r - 2 * S)
    face[..., 3] = inside * 255.0
    big = Image.alpha_composite(big, Image.fromarray(face.astype(np.uint8), "RGBA"))
    d = ImageDraw.Draw(big)
    ri = r * 0.86
    d.ellipse((c - ri, c - ri, c + ri, c + ri), outline=GOLD + (255,), width=2 * S)
    # emblem: red crown over crossed swords, blue crown over a shield
    if team == "red":
        for a in (-0.62, 0.62):
            ma.icon_sword(d, c, c + 0.12 * r, 0.5 * r, GOLD_LIGHT + (255,), (60, 30, 10, 255), angle=a,
                          blade=0.16, pivot=-0.2)
    else:
        ma.icon_shield(d, c, c + 0.16 * r, 0.36 * r, GOLD_LIGHT + (255,), (40, 30, 10, 255), boss=GOLD_DARK + (255,))
    ma.icon_crown(d, c, c - 0.42 * r, 0.26 * r, GOLD_LIGHT + (255,), (60, 30, 10, 255))
    f = font(ma.SERIF_BOLD, int(0.16 * r))
    word = t["word"].upper()
    d.text((c, c + 0.66 * r), word, font=f, fill=GOLD_LIGHT + (255,), anchor="mm", stroke_width=S,
           stroke_fill=(40, 20, 8, 255))
    # a sheen across the metal
    sheen = np.zeros((W, W, 4), np.float32)
    band = np.exp(-(((xx - yy) / W + 0.25) / 0.12) ** 2)
    sheen[..., :3] = 255
    sheen[..., 3] = band * 50 * (np.hypot(xx - c, yy - c) <= R)
    big = Image.alpha_composite(big, Image.fromarray(sheen.astype(np.uint8), "RGBA"))
    save_png(big.resize((size, size), Image.LANCZOS), "CG_Coin_%s.png" % t["word"])


# ---------------------------------------------------------------------------- stat and crown icons

STAT_ICONS = {"Attack": "sword", "Shield": "shield", "Speed": "boot"}


def draw_stat_symbol(d, kind, cx, cy, s, fill, outline):
    if kind == "sword":
        ma.icon_sword(d, cx, cy, s * 1.05, fill, outline, angle=0.6, blade=0.22)
    elif kind == "shield":
        ma.icon_shield(d, cx, cy, s * 0.85, fill, outline)
    else:
        ma.icon_wing(d, cx + s * 0.1, cy, s * 0.9, fill, outline)
        for k in range(3):
            y = cy + (k - 1) * s * 0.38 + s * 0.2
            d.line((cx - s * 1.05, y, cx - s * 0.55, y), fill=fill, width=max(1, int(s * 0.14)))


def stat_icon(stat, up):
    size = 30
    ring = (64, 200, 100, 255) if up else (214, 60, 60, 255)
    face = (20, 60, 34, 255) if up else (70, 16, 20, 255)
    big, d, S, c, r = ma.badge(size, ring, face, scale=6)
    draw_stat_symbol(d, STAT_ICONS[stat], c - 0.12 * r, c + 0.05 * r, 0.62 * r, WHITE + (255,), (10, 10, 10, 255))
    # the small arrow in the lower right
    ax, ay, s = c + 0.55 * r, c + 0.5 * r, 0.42 * r
    ma.icon_arrow(d, ax, ay, s * 1.15, (0, 0, 0, 255), up=up)
    ma.icon_arrow(d, ax, ay, s, ring, up=up)
    save_png(ma.finish(big, (size, size)), "CG_Icon_Stats_%s_%s.png" % (stat, "Up" if up else "Down"))


def crown_icon(name, kinds):
    size = 40
    big, d, S, c, r = ma.badge(size, GOLD + (255,), (28, 22, 40, 255), scale=6)
    if kinds == ("sword",):
        ma.icon_sword(d, c, c + 0.22 * r, 0.62 * r, WHITE + (255,), (10, 10, 10, 255))
    elif kinds == ("shield",):
        ma.icon_shield(d, c, c + 0.28 * r, 0.5 * r, (150, 190, 250, 255), (10, 10, 10, 255), boss=WHITE + (255,))
    else:
        ma.icon_shield(d, c + 0.18 * r, c + 0.3 * r, 0.45 * r, (150, 190, 250, 255), (10, 10, 10, 255))
        ma.icon_sword(d, c - 0.25 * r, c + 0.22 * r, 0.6 * r, WHITE + (255,), (10, 10, 10, 255), angle=-0.35)
    ma.icon_crown(d, c, c - 0.5 * r, 0.36 * r, GOLD_LIGHT + (255,), (70, 40, 8, 255))
    save_png(ma.finish(big, (size, size)), name)


# ---------------------------------------------------------------------------- profile and stack

def stats_bg(team):
    """Panel of the unit profile (177 x 144): name row, picture window on the left, three
    stat rows at y 30, 60 and 90 from x 108, and the health row along the bottom."""
    w, h = 177, 144
    img = ma.framed_panel((w, h), 91 + len(team), team=team, radius=8, width=2, diamonds=False)
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.rectangle((3, 2, w - 4, 19), fill=(0, 0, 0, 120))
    d.line((4, 20, w - 5, 20), fill=GOLD_DARK + (255,))
    d.rectangle((3, 123, w - 4, h - 3), fill=(0, 0, 0, 120))
    d.line((4, 122, w - 5, 122), fill=GOLD_DARK + (255,))
    # picture window
    d.rounded_rectangle((5, 24, 102, 119), radius=6, fill=(0, 0, 0, 90), outline=GOLD_DARK + (255,), width=1)
    for y in (30, 60, 90):
        d.rounded_rectangle((106, y - 1, w - 6, y + 20), radius=4, fill=(0, 0, 0, 130), outline=(120, 90, 40, 200))
        d.line((139, y + 2, 139, y + 17), fill=(120, 90, 40, 200))
    img = Image.alpha_composite(img, layer)
    save_png(img, "stats%sBG.png" % TEAMS[team]["word"])


def stack_entry_bg(team):
    """Background of one slot of the turn order: the face sits in the left 35 %, the name
    to its right. Drawn at the current slot's 120 x 48; later slots show it at 100 x 40."""
    w, h = 120, 48
    t = TEAMS[team]

    def paint(d, S, _big):
        d.rounded_rectangle((0, 0, w * S - 1, h * S - 1), radius=7 * S, fill=(6, 6, 10, 255))
        d.rounded_rectangle((1 * S, 1 * S, (w - 1) * S, (h - 1) * S), radius=6 * S,
                            fill=ma.mix(t["dark"], NAVY_DEEP, 0.25) + (255,), outline=GOLD_DARK + (255,), width=S)
        d.rounded_rectangle((3 * S, 3 * S, 41 * S, (h - 3) * S), radius=5 * S, fill=t["main"] + (255,),
                            outline=GOLD + (255,), width=S)
        d.line((44 * S, (h - 8) * S, (w - 6) * S, (h - 8) * S), fill=ma.mix(t["main"], GOLD, 0.3) + (255,), width=S)
    save_png(ma.supersampled((w, h), 4, paint), "stack%s.png" % t["word"])


def current_stack_panel(team):
    """The top of the turn order (180 x 96): a caption over the current unit's slot, which
    the strip places at x 40, y 24, 120 x 48."""
    w, h = 180, 96
    t = TEAMS[team]
    img = ma.framed_panel((w, h), 95 + len(team), team=team, radius=10, width=2)
    cap = ma.gold_text((w, 22), "NOW PLAYING", font(ma.SERIF_BOLD, 12), stroke=1, glow=2)
    img = ma.paste_at(img, cap, 0, 2)

    def paint(d, S, _big):
        d.rounded_rectangle((37 * S, 21 * S, 163 * S, 75 * S), radius=8 * S, outline=GOLD_LIGHT + (255,), width=2 * S)
        # the team's pennant on the left
        d.polygon([(12 * S, 24 * S), (30 * S, 24 * S), (30 * S, 70 * S), (21 * S, 62 * S), (12 * S, 70 * S)],
                  fill=t["main"] + (255,), outline=GOLD + (255,))
        ma.icon_crown(d, 21 * S, 38 * S, 5 * S, GOLD_LIGHT + (255,))
        d.line((16 * S, 84 * S, 164 * S, 84 * S), fill=GOLD_DARK + (255,), width=S)
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, paint))
    nxt = ma.gold_text((w, 14), "NEXT", font(ma.SANS_BOLD, 9), stroke=1, glow=0)
    img = ma.paste_at(img, nxt, 0, 78)
    save_png(img, "currentturnstack_%s.png" % team)


# ---------------------------------------------------------------------------- banners

def ribbon(size, y0, y1, seed, tint=None, alpha=215):
    """A translucent band across the picture, fading out at both ends, with gold rules."""
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    band = ma.navy_panel((w, y1 - y0), seed,
                         top=ma.mix(tint, NAVY_DEEP, 0.55) if tint else NAVY_LIGHT,
                         bottom=ma.mix(tint, NAVY_DEEP, 0.8) if tint else NAVY_DEEP)
    arr = np.asarray(band, np.float32).copy()
    x = np.linspace(-1, 1, w, dtype=np.float32)
    fade = np.clip((1 - np.abs(x)) * 4.0, 0, 1) ** 0.8
    arr[..., 3] = alpha * fade[None, :]
    img.paste(Image.fromarray(arr.astype(np.uint8), "RGBA"), (0, y0))
    rules = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(rules)
    for y in (y0 + 3, y1 - 4):
        for i in range(w):
            a = int(255 * fade[i])
            if a:
                d.point((i, y), fill=GOLD + (a,))
                d.point((i, y + 1), fill=GOLD_DARK + (a,))
    return Image.alpha_composite(img, rules)


def ornament(img, cy, half):
    w = img.size[0]

    def paint(d, S, _big):
        c = w / 2
        for sx in (-1, 1):
            d.line(((c + sx * 18) * S, cy * S, (c + sx * half) * S, cy * S), fill=GOLD + (255,), width=2 * S)
            d.polygon([((c + sx * half) * S, (cy - 4) * S), ((c + sx * (half + 7)) * S, cy * S),
                       ((c + sx * half) * S, (cy + 4) * S)], fill=GOLD + (255,))
        d.polygon([(c * S, (cy - 9) * S), ((c + 9) * S, cy * S), (c * S, (cy + 9) * S), ((c - 9) * S, cy * S)],
                  fill=GOLD_LIGHT + (255,), outline=GOLD_DARK + (255,))
    return Image.alpha_composite(img, ma.supersampled(img.size, 4, paint))


def banner_text(img, y, text, size, width=None):
    w = img.size[0]
    f = ma.fit_font(text, ma.SERIF_COND_BOLD, size, width or w - 80)
    t = ma.gold_text((w, int(size * 1.6)), text, f, stroke=3, glow=8)
    return ma.paste_at(img, t, 0, y - t.size[1] // 2)


def body_text(img, y, text, size, fill=PARCHMENT, bold=False):
    f = font(ma.SANS_BOLD if bold else ma.SANS, size)
    ma.draw_text(img, (img.size[0] / 2, y), text, f, fill, anchor="mm", shadow=(2, 2, (0, 0, 0)))
    return img


def leaf(d, S, x, y, angle, length, width, fill, edge):
    pts = []
    for i in range(13):
        t = i / 12.0
        pts.append((t * length, math.sin(t * math.pi) * width / 2))
    for i in range(11, 0, -1):
        t = i / 12.0
        pts.append((t * length, -math.sin(t * math.pi) * width / 2))
    ca, sa = math.cos(angle), math.sin(angle)
    d.polygon([((x + px * ca - py * sa) * S, (y + px * sa + py * ca) * S) for px, py in pts], fill=fill + (255,),
              outline=edge + (255,))


def laurel_branch(d, S, cx, cy, r, side, fill, edge):
    """Half a laurel wreath: a stem curving up on one side of (cx, cy) with paired leaves."""
    stem = [(cx + side * r * math.sin(th), cy + r * math.cos(th))
            for th in (0.15 + (2.5 - 0.15) * i / 20.0 for i in range(21))]
    d.line([(x * S, y * S) for x, y in stem], fill=edge + (255,), width=2 * S)
    for i in range(2, 20, 3):
        (x0, y0), (x1, y1) = stem[i], stem[i + 1]
        ang = math.atan2(y1 - y0, x1 - x0)
        for off in (-0.9, 0.9):
            leaf(d, S, x0, y0, ang + off * side, 15, 7, fill, edge)


def objective_banner():
    w, h = 1024, 303
    img = ribbon((w, h), 18, h - 18, 101)
    img = banner_text(img, 78, "OBJECTIVE", 60)
    img = ornament(img, 124, 220)

    def icons(d, S, _big):
        ma.icon_crown(d, 322 * S, 176 * S, 16 * S, GOLD_LIGHT + (255,), (60, 40, 10, 255))
        ma.icon_gem(d, 322 * S, 226 * S, 18 * S, (120, 190, 255, 255), facet=WHITE + (255,), outline=(10, 10, 20, 255))
    img = Image.alpha_composite(img, ma.supersampled((w, h), 3, icons))
    f = font(ma.SANS, 24)
    fb = font(ma.SANS_BOLD, 24)
    inline(img, 548, 176, [("Defeat the enemy ", f, PARCHMENT), ("General", fb, GOLD_LIGHT)], anchor_left=352)
    inline(img, 548, 226, [("or shatter all of their ", f, PARCHMENT), ("Crystals", fb, GOLD_LIGHT)],
           anchor_left=352)
    body_text(img, 266, "Guard your own.  Click to continue.", 16, (196, 190, 176))
    save_png(img, "objectiveText.png")


def deploy_banner():
    w, h = 1024, 384
    img = ribbon((w, h), 60, h - 60, 102)
    img = banner_text(img, 150, "DEPLOYMENT", 76)
    img = ornament(img, 204, 250)
    body_text(img, 250, "Summon your starting army onto your spawn tiles", 24)
    body_text(img, 292, "Click to begin", 16, (196, 190, 176))
    save_png(img, "deployPhaseText.png")


def deploy_instructions():
    """Shown at y 50 over the top of the board while a side deploys: only a slim strip
    near the top is painted, so the spawn tiles stay in view."""
    w, h = 1024, 270
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    strip = ma.framed_panel((520, 46), 103, radius=10, width=2, diamonds=False, alpha=225)
    img = ma.paste_at(img, strip, (w - 520) // 2, 56)
    f = font(ma.SANS, 15)
    fb = font(ma.SANS_BOLD, 15)
    y = 56 + 15
    parts = [("Click a ", f, PARCHMENT), ("Summon", fb, GOLD_LIGHT), (" card, then one of your glowing ", f, PARCHMENT),
             ("spawn tiles", fb, GOLD_LIGHT), (".", f, PARCHMENT)]
    inline(img, w / 2, y, parts)
    parts2 = [("Right click cancels.  Press ", f, PARCHMENT), ("End", fb, GOLD_LIGHT),
              (" when your army is ready.", f, PARCHMENT)]
    inline(img, w / 2, y + 18, parts2)
    save_png(img, "deployPhaseInstructions.png")


def inline(img, cx, cy, parts, anchor_left=None):
    """Draws runs of text in different fonts on one line, centred on cx (or from anchor_left)."""
    d = ImageDraw.Draw(img)
    widths = [d.textlength(t, font=f) for t, f, _c in parts]
    x = cx - sum(widths) / 2 if anchor_left is None else anchor_left
    for (t, f, c), wd in zip(parts, widths):
        ma.draw_text(img, (x, cy), t, f, c, anchor="lm", shadow=(1, 1, (0, 0, 0)))
        x += wd


def turn_banner(team):
    w, h = 1024, 300
    t = TEAMS[team]
    img = ribbon((w, h), 70, h - 70, 104 + len(team), tint=t["main"], alpha=225)
    f = ma.fit_font("%s'S TURN" % t["word"].upper(), ma.SERIF_COND_BOLD, 88, 900)
    txt = ma.coloured_text((w, 150), "%s'S TURN" % t["word"].upper(), f, top=(255, 252, 244),
                           bottom=ma.mix(t["light"], (255, 255, 255), 0.15), outline=ma.mix(t["dark"], (0, 0, 0), 0.6),
                           stroke=4, glow=10, glow_col=t["main"])
    img = ma.paste_at(img, txt, 0, 62)
    img = ornament(img, 206, 230)
    save_png(img, "%sTurn.png" % t["word"].lower())


def outcome_title(name, word, good):
    w, h = 800, 300
    img = ribbon((w, h), 40, h - 40, 110 if good else 111, tint=None if good else (90, 30, 30), alpha=225)
    if good:
        f = ma.fit_font(word, ma.SERIF_COND_BOLD, 110, 700)
        t = ma.gold_text((w, 170), word, f, stroke=4, glow=12)
    else:
        f = ma.fit_font(word, ma.SERIF_COND_BOLD, 110, 700)
        t = ma.coloured_text((w, 170), word, f, top=(236, 226, 220), bottom=(150, 60, 56), outline=(30, 8, 8),
                             stroke=4, glow=10, glow_col=(120, 20, 20))
    img = ma.paste_at(img, t, 0, 38)

    def laurel(d, S, _big):
        col = GOLD if good else (160, 150, 140)
        edge = GOLD_DARK if good else (70, 60, 60)
        for sx in (-1, 1):
            laurel_branch(d, S, w / 2 + sx * 296, 124, 64, sx, col, edge)
    img = Image.alpha_composite(img, ma.supersampled((w, h), 4, laurel))
    img = ornament(img, 212, 200)
    body_text(img, 240, "Click to return to the main menu", 18, (220, 212, 196))
    save_png(img, name)


def main():
    clear_image()
    for team in ("red", "blue"):
        team_panel_image(team)
        small_turn_label(team)
        current_arrow(team)
        stack_arrow(team)
        coin(team)
        stack_entry_bg(team)
        current_stack_panel(team)
        turn_banner(team)
    for team in ("red", "blue", "grey"):
        stats_bg(team)
    timer_plaque()
    button_plate()
    options_button()
    titled_panel((300, 300), "OPTIONS", 121, "options_panel.png")
    titled_panel((400, 200), None, 122, "confirm_panel.png", rule_y=100)
    titled_panel((500, 300), None, 123, "disconnect_panel.png", parchment=True, dark_band=(74, 204, 426, 260),
                 rule_y=102)
    description_bar()
    notice_plate()
    card_tray()
    cards_count()
    swap_plate()
    swap_overlay()
    carddesc_frame()
    ap_bg()
    command_box()
    command_row()
    summon_msg_bg()
    marbles()
    for stat in ("Attack", "Shield", "Speed"):
        for up in (True, False):
            stat_icon(stat, up)
    crown_icon("CG_Icon_CrownLongSword.png", ("sword",))
    crown_icon("CG_Icon_CrownShield.png", ("shield",))
    crown_icon("CG_Icon_CrownSwordAndShield.png", ("sword", "shield"))
    objective_banner()
    deploy_banner()
    deploy_instructions()
    outcome_title("victoryText.png", "VICTORY", True)
    outcome_title("defeatText.png", "DEFEAT", False)


if __name__ == "__main__":
    main()
