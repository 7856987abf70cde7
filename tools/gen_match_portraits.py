#!/usr/bin/python3
"""Paints the unit portraits of the match HUD from the real unit models:

  profilestatspic_<red|blue><class>.png and profilestatspic_iceblock.png (177 x 144): the
      picture of the unit profile, drawn over statsRedBG / statsBlueBG (gen_match_hud.py);
      only its picture window (x 7 to 100, y 26 to 117) is painted.
  stack_<red|blue><class>.png and stack_warrior.png (120 x 48, shown at 100 x 40 too): the
      face in the left slot of a turn-order entry (x 3 to 41), the rest transparent. The
      Warrior's face is shown for both teams, so its team colour is turned to steel.

Each unit is posed in its ready stance and rasterised in software from Resources/Meshes and
Resources/Textures (tools/preview_mesh.py), then framed on the vertices of its head (and
neck, for dragons) so the framing follows the meshes when they change. Re-run this script
after regenerating the units; it needs no display. Deterministic:

    /usr/bin/python3 tools/gen_match_portraits.py [output_dir]
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

import matchart as ma  # noqa: E402
from matchart import TEAMS, save_png  # noqa: E402

HUMANOIDS = ("general", "warrior", "knight", "mage", "sorcerer")
DRAGONS = ("dragon", "novadragon")
PARTS = {"head": ("head",)}
RENDER_PIXELS = 900

PROFILE_SIZE = (177, 144)
PROFILE_WINDOW = (7, 26, 100, 117)
STACK_SIZE = (120, 48)
STACK_SLOT = (4, 4, 40, 44)


def glow_backdrop(size, colour, strength=0.85):
    """A soft light behind the figure, brightest a little above the centre."""
    w, h = size
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.hypot((xx - w * 0.5) / (w * 0.62), (yy - h * 0.42) / (h * 0.62))
    a = np.clip(1.0 - d, 0, 1) ** 1.6 * 255 * strength
    arr = np.zeros((h, w, 4), np.float32)
    arr[..., :3] = colour
    arr[..., 3] = a
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def window_mask(size, radius):
    return ma.rounded_mask(size, radius)


def frame_figure(img, boxes, word, aspect, kind):
    """Crops the render around the part of the unit a picture of this kind shows: head and
    chest (or head and neck) for the profile, the head for the turn order. The sizes are
    measured on the skeleton (head to chest joints) so hats, horns and crests do not
    shrink the face."""
    w, h = img.size
    head = boxes.get("head")
    joints = boxes.get("joints", {})
    if word in HUMANOIDS and head and "head" in joints and "chest" in joints:
        jx, jy = joints["head"]
        neck = max(1.0, joints["chest"][1] - jy)
        top = max(head[1], jy - 3.2 * neck)
        if kind == "profile":
            ch = 5.2 * neck
            return ma.crop_box(img, jx, jy - 0.62 * ch, ch * aspect, ch)
        hh = jy - top
        ch = 1.22 * hh
        return ma.crop_box(img, jx, top - 0.04 * hh, ch * aspect, ch)
    if word in DRAGONS and head and "neck1" in joints:
        if kind == "profile":
            nx, ny = joints["neck1"]
            ch = (ny - head[1]) * 1.25
            cx = ((head[0] + head[2]) / 2 + nx) / 2
            return ma.crop_box(img, cx, head[1] - 0.1 * ch, ch * aspect, ch)
        hh = head[3] - head[1]
        ch = max(1.3 * hh, (head[2] - head[0]) * 1.1 / aspect)
        cx = (head[0] + head[2]) / 2
        return ma.crop_box(img, cx, head[1] - 0.12 * ch, ch * aspect, ch)
    # crystals and ice blocks: the whole thing, with a little room
    side = max(w / aspect, h) * 1.08
    return ma.crop_box(img, w / 2, h / 2 - side / 2, side * aspect, side)


def figure_in_window(word, team, window_size, kind, glow_colour, radius):
    render_team = team if team in ("red", "blue") else "neutral"
    img, boxes = ma.render_unit(word, render_team, RENDER_PIXELS, parts=PARTS)
    ww, wh = window_size
    crop = frame_figure(img, boxes, word, ww / wh, kind)
    fig = ma.shrink(crop, window_size)
    fig = ma.outline_glow(fig, glow_colour, radius=1.2, strength=0.55)
    base = glow_backdrop(window_size, glow_colour)
    pic = Image.alpha_composite(base, fig)
    return ma.apply_mask(pic, window_mask(window_size, radius))


def profile_picture(word, team):
    x0, y0, x1, y1 = PROFILE_WINDOW
    glow = TEAMS[team]["light"] if team in TEAMS else (170, 220, 255)
    pic = figure_in_window(word, team, (x1 - x0, y1 - y0), "profile", glow, 5)
    img = Image.new("RGBA", PROFILE_SIZE, (0, 0, 0, 0))
    img.paste(pic, (x0, y0))
    edge = Image.new("RGBA", PROFILE_SIZE, (0, 0, 0, 0))
    ImageDraw.Draw(edge).rounded_rectangle((x0 - 1, y0 - 1, x1, y1), radius=6, outline=ma.GOLD + (255,), width=1)
    return Image.alpha_composite(img, edge)


def stack_face(word, team):
    x0, y0, x1, y1 = STACK_SLOT
    glow = TEAMS[team]["light"] if team in ("red", "blue") else (210, 214, 222)
    pic = figure_in_window(word, team, (x1 - x0, y1 - y0), "stack", glow, 4)
    img = Image.new("RGBA", STACK_SIZE, (0, 0, 0, 0))
    img.paste(pic, (x0, y0))
    return img


def main():
    for team in ("red", "blue"):
        for word in HUMANOIDS + DRAGONS + ("crystal",):
            save_png(profile_picture(word, team), "profilestatspic_%s%s.png" % (team, word))
        for word in ("general", "mage", "dragon", "knight", "sorcerer", "novadragon"):
            save_png(stack_face(word, team), "stack_%s%s.png" % (team, word))
    save_png(profile_picture("iceblock", "ice"), "profilestatspic_iceblock.png")
    save_png(stack_face("warrior", "neutral"), "stack_warrior.png")


if __name__ == "__main__":
    main()
