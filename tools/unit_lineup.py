#!/usr/bin/python3
"""Renders every unit at game scale (the board camera at 1024 x 768, the class's own model
scale) for both teams and prints, per class, how tall it stands on screen and what share
of its visible pixels is in its team's colour.

A pixel counts as team-coloured when the same pixel of the same pose is clearly red in the
red unit and clearly blue in the blue unit. Both facings are measured: facing 1 turns the
unit towards the camera (as blue units start), facing 0 away from it (as red units start).

    /usr/bin/python3 tools/unit_lineup.py [--out lineup.png] [--clip 1 --u 0.25]
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

import preview_mesh as pm  # noqa: E402

CLASSES = ["General", "Warrior", "Knight", "Mage", "Sorcerer", "Dragon", "NovaDragon", "Crystal"]
SCREEN_W, SCREEN_H = 1024, 768
BOARD_HALF_WIDTH = 10.0          # world units from the screen centre to its edge
BACKGROUND = (0, 0, 0)
CELL_W, CELL_H = 120, 130       # crop of each unit in the line-up picture


def render(cls, team, facing, clip, u):
    """The unit alone on an empty screen; returns (rgb float image, coverage mask)."""
    _c, mesh_name, _stem, animset, scale = pm.unit_info(cls)
    mesh = pm.parse_mesh(os.path.join(pm.RES, "Meshes", mesh_name))
    t = pm.clip_time(animset, clip, u) if animset and mesh.vertex_type == 1 else 0.0
    scene = pm.Scene(SCREEN_W, SCREEN_H, pm.board_view(), BOARD_HALF_WIDTH, bg=BACKGROUND)
    scene.add_mesh(mesh, pm.load_tex(pm.tex_name(cls, team)),
                   pm.model_matrix((0, 0.5, 0), facing, scale), t)
    mask = np.isfinite(scene.canvas.depth)
    return scene.canvas.color, mask


def team_share(red, blue, mask):
    r = red[mask]
    b = blue[mask]
    reddish = r[:, 0] - np.maximum(r[:, 1], r[:, 2]) > 24
    bluish = b[:, 2] - np.maximum(b[:, 0], b[:, 1]) > 24
    changed = np.abs(r - b).max(axis=1) > 40
    return float(np.mean(reddish & bluish & changed)) if len(r) else 0.0


def extent(mask):
    rows = np.where(mask.any(axis=1))[0]
    cols = np.where(mask.any(axis=0))[0]
    if len(rows) == 0:
        return 0, 0, (0, 0)
    return rows[-1] - rows[0] + 1, cols[-1] - cols[0] + 1, (rows[-1], (cols[0] + cols[-1]) // 2)


def crop(color, foot):
    bottom, centre = foot
    x0 = int(centre) - CELL_W // 2
    y0 = int(bottom) + 12 - CELL_H
    img = Image.fromarray(np.clip(color, 0, 255).astype(np.uint8))
    return img.crop((x0, y0, x0 + CELL_W, y0 + CELL_H))


def measure(classes, clip=1, u=0.25, pictures=None):
    """Per class: (class, height px, width px, team share facing the camera, facing away)."""
    rows = []
    for cls in classes:
        shares = {}
        size = None
        for facing in (1, 0):
            red, red_mask = render(cls, "red", facing, clip, u)
            blue, blue_mask = render(cls, "blue", facing, clip, u)
            mask = red_mask & blue_mask
            shares[facing] = team_share(red, blue, mask)
            if facing == 1:
                size = extent(mask)
                if pictures is not None:
                    pictures.append((crop(red, size[2]), crop(blue, size[2])))
        rows.append((cls, size[0], size[1], shares[1], shares[0]))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", help="also write a picture of the line-up")
    ap.add_argument("--clip", type=int, default=1)
    ap.add_argument("--u", type=float, default=0.25)
    ap.add_argument("--classes", default=",".join(CLASSES))
    args = ap.parse_args()
    classes = args.classes.split(",")
    pictures = []
    rows = measure(classes, args.clip, args.u, pictures)
    print("%-11s %9s %9s %13s %13s" % ("class", "height px", "width px", "team px front",
                                        "team px back"))
    for cls, height, width, front, back in rows:
        print("%-11s %9d %9d %12.0f%% %12.0f%%" % (cls, height, width, 100 * front, 100 * back))
    humanoids = [r[1] for r in rows if r[0] in ("General", "Warrior", "Knight", "Mage", "Sorcerer")]
    if humanoids:
        mean_h = sum(humanoids) / len(humanoids)
        for cls, height, _w, _f, _b in rows:
            if "Dragon" in cls:
                print("%s stands %.2f times the humanoids' mean height (%.0f px)"
                      % (cls, height / mean_h, mean_h))
    if args.out:
        sheet = Image.new("RGB", (CELL_W * len(pictures), CELL_H * 2 + 16), (20, 20, 24))
        draw = ImageDraw.Draw(sheet)
        for i, (red, blue) in enumerate(pictures):
            sheet.paste(red, (i * CELL_W, 16))
            sheet.paste(blue, (i * CELL_W, 16 + CELL_H))
            draw.text((i * CELL_W + 4, 2), classes[i], fill=(255, 255, 255))
        sheet.save(args.out)


if __name__ == "__main__":
    main()
