#!/usr/bin/python3
"""Paints the unit team textures, the board tiles and the board's backdrop.

Outputs under Resources/Textures/ (deterministic: fixed seeds, no metadata):
  <Class>_red.png / <Class>_blue.png  unit atlases laid out as tools/unitatlas.py says
  RuneIceBlock.png                    the ice block
  tile_*.png                          tile faces and top-face stickers
  board_background.png                1024 x 768 backdrop behind the board
  shadowhack.png                      soft round shadow (RGBA)
  test_direction.png                  direction arrow (RGBA), pointing to the top of the image
and Resources/XML/default_tiles.xml naming the tiles.
Run with Debian's /usr/bin/python3 (PIL + numpy). An optional argument names another
resources folder to write into (its Textures/ and XML/), as the reproducibility test does.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

import unitatlas  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEX_DIR = os.path.join(ROOT, "Resources", "Textures")
XML_DIR = os.path.join(ROOT, "Resources", "XML")

CELL = unitatlas.ATLAS_SIZE // unitatlas.GRID


# ------------------------------------------------------------------ helpers

def value_noise(h, w, scale, seed, octaves=3):
    """Smooth tileable-enough value noise in 0..1."""
    rng = np.random.RandomState(seed)
    out = np.zeros((h, w))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        cells = max(1, int(scale * (2 ** o)))
        grid = rng.rand(cells + 1, cells + 1)
        ys = np.linspace(0, cells, h, endpoint=False)
        xs = np.linspace(0, cells, w, endpoint=False)
        y0 = ys.astype(int)
        x0 = xs.astype(int)
        fy = ys - y0
        fx = xs - x0
        fy = fy * fy * (3 - 2 * fy)
        fx = fx * fx * (3 - 2 * fx)
        a = grid[y0][:, x0]
        b = grid[y0][:, x0 + 1]
        c = grid[y0 + 1][:, x0]
        d = grid[y0 + 1][:, x0 + 1]
        top = a + (b - a) * fx[None, :]
        bot = c + (d - c) * fx[None, :]
        out += amp * (top + (bot - top) * fy[:, None])
        total += amp
        amp *= 0.5
    return out / total


def grid_uv(h, w):
    v, u = np.mgrid[0:h, 0:w].astype(float)
    return (u + 0.5) / w, (v + 0.5) / h


def col(c):
    return np.array(c, dtype=float)


def fill(h, w, c):
    return np.ones((h, w, 3)) * col(c)


def shade(img, f):
    return img * f[..., None]


def mix(a, b, t):
    t = np.clip(t, 0.0, 1.0)
    if np.ndim(t) == 2:
        t = t[..., None]
    return a * (1 - t) + b * t


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def to_image(arr, alpha=None):
    arr = np.clip(arr, 0, 255).astype(np.uint8)
    if alpha is not None:
        a = np.clip(alpha, 0, 255).astype(np.uint8)
        return Image.fromarray(np.dstack([arr, a]), "RGBA")
    return Image.fromarray(arr, "RGB")


def save(img, name):
    path = os.path.join(TEX_DIR, name)
    img.save(path, format="PNG", optimize=False)
    return path


# ------------------------------------------------------------------ palettes

TEAMS = {
    "red": dict(cloth=(168, 26, 30), light=(222, 64, 52), dark=(84, 10, 14),
                glow=(255, 120, 60), glow_core=(255, 236, 190), accent=(240, 196, 80),
                scales=(176, 34, 28), scales_dark=(92, 14, 12), membrane=(120, 22, 26),
                emblem_field=(170, 24, 28), emblem_mark=(246, 200, 84),
                crystal_core=(255, 200, 190), crystal=(214, 30, 44), crystal_dark=(96, 0, 14)),
    "blue": dict(cloth=(30, 70, 176), light=(70, 130, 230), dark=(12, 28, 92),
                 glow=(70, 190, 255), glow_core=(220, 248, 255), accent=(226, 236, 250),
                 scales=(34, 84, 190), scales_dark=(12, 30, 96), membrane=(24, 52, 130),
                 emblem_field=(28, 64, 170), emblem_mark=(236, 240, 255),
                 crystal_core=(214, 242, 255), crystal=(40, 120, 234), crystal_dark=(8, 26, 110)),
}

CLASS_LOOK = {
    "General": dict(hair=(96, 62, 36), skin=(232, 188, 150), steel=(196, 200, 210)),
    "Warrior": dict(hair=(150, 74, 30), skin=(222, 170, 128), steel=(170, 172, 180)),
    "Knight": dict(hair=(60, 40, 30), skin=(230, 186, 150), steel=(214, 218, 228)),
    "Mage": dict(hair=(228, 228, 232), skin=(236, 196, 160), steel=(180, 184, 196),
                 cloth_lift=1.12),
    "Sorcerer": dict(hair=(14, 10, 18), skin=(200, 170, 150), steel=(150, 150, 170),
                     cloth_lift=0.78),
    "Dragon": dict(hair=(30, 20, 20), skin=(200, 170, 140), steel=(170, 170, 180)),
    "NovaDragon": dict(hair=(30, 20, 20), skin=(200, 170, 140), steel=(200, 200, 210)),
    "Crystal": dict(hair=(30, 20, 20), skin=(200, 170, 140), steel=(120, 124, 136)),
}


# ------------------------------------------------------------------ materials

def paint_cloth(team, look, seed, trim):
    h = w = CELL
    u, v = grid_uv(h, w)
    lift = look.get("cloth_lift", 1.0)
    base = fill(h, w, team["cloth"]) * lift
    weave = 0.92 + 0.08 * (np.sin(u * 2 * math.pi * 48) * np.sin(v * 2 * math.pi * 48) > 0)
    folds = 0.86 + 0.14 * (0.5 + 0.5 * np.sin(u * 2 * math.pi * 6 + 2 * value_noise(h, w, 3, seed)))
    n = 0.9 + 0.2 * value_noise(h, w, 6, seed + 1)
    img = shade(base, weave * folds * n)
    if trim:
        band = (v > 0.88)
        gold = paint_gold_array(h, w, seed + 2)
        img[band] = gold[band]
        edge = (v > 0.86) & (v <= 0.88)
        img[edge] = col(team["dark"])
        # little diamonds along the hem
        d = np.abs(((u * 8) % 1.0) - 0.5) + np.abs((v - 0.94) * 10)
        img[(d < 0.28) & band] = col(team["dark"]) * 1.2
        top = v < 0.05
        img[top] = col(team["dark"])
    return img


def paint_gold_array(h, w, seed):
    u, v = grid_uv(h, w)
    base = fill(h, w, (222, 176, 64))
    n = value_noise(h, w, 5, seed)
    engr = 0.5 + 0.5 * np.sin((u + v) * 2 * math.pi * 10)
    f = 0.78 + 0.22 * n + 0.12 * engr
    spec = smoothstep(0.6, 0.95, value_noise(h, w, 3, seed + 9))
    img = shade(base, f)
    img = mix(img, fill(h, w, (255, 246, 200)), spec * 0.6)
    return img


def paint_steel(look, seed, dark=False):
    h = w = CELL
    u, v = grid_uv(h, w)
    c = col(look["steel"]) * (0.45 if dark else 1.0)
    brushed = 0.9 + 0.1 * value_noise(h, 1, 40, seed)[:, :1] * np.ones((1, w))
    grad = 0.82 + 0.3 * (1 - np.abs(u - 0.5) * 2) ** 2
    img = np.ones((h, w, 3)) * c * (brushed * grad)[..., None]
    if dark:
        # chain-mail rings
        ring = np.sin(u * 2 * math.pi * 20) * np.sin(v * 2 * math.pi * 20 + (u * 20 // 1) * math.pi)
        img = shade(img, 0.8 + 0.35 * (ring > 0.3))
    else:
        for lv in (0.33, 0.66):
            line = np.abs(v - lv) < 0.012
            img[line] = c * 0.45
            rivets = (np.abs(v - lv - 0.04) < 0.02) & (np.abs(((u * 6) % 1.0) - 0.5) < 0.06)
            img[rivets] = col((250, 246, 230))
        spec = smoothstep(0.35, 0.5, 1 - np.abs(u - 0.42) * 2) * 0.35
        img = mix(img, fill(h, w, (255, 255, 255)), spec)
    return img


def paint_skin(look, seed):
    h = w = CELL
    n = value_noise(h, w, 4, seed)
    return shade(fill(h, w, look["skin"]), 0.93 + 0.1 * n)


def paint_hair(look, seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    strands = 0.75 + 0.25 * np.sin(u * 2 * math.pi * 30 + 3 * value_noise(h, w, 4, seed))
    return shade(fill(h, w, look["hair"]), strands * (0.85 + 0.2 * value_noise(h, w, 8, seed + 1)))


def paint_leather(seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    n = value_noise(h, w, 8, seed)
    img = shade(fill(h, w, (112, 70, 38)), 0.8 + 0.35 * n)
    stitch = ((np.abs(v - 0.08) < 0.01) | (np.abs(v - 0.92) < 0.01)) & (((u * 24) % 1.0) < 0.5)
    img[stitch] = col((220, 196, 150))
    return img


def paint_wood(seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    n = value_noise(h, w, 3, seed)
    grain = 0.5 + 0.5 * np.sin(u * 2 * math.pi * 14 + 6 * n)
    return shade(fill(h, w, (122, 82, 46)), 0.7 + 0.35 * grain)


def paint_emblem(team, seed, cls):
    """Heraldic field: red bears a golden sun-crown, blue a white star."""
    h = w = CELL
    u, v = grid_uv(h, w)
    img = paint_cloth(team, {}, seed, False)
    img = mix(img, fill(h, w, team["emblem_field"]), 0.6)
    x, y = u - 0.5, v - 0.45
    r = np.sqrt(x * x + y * y)
    a = np.arctan2(y, x)
    mark = col(team["emblem_mark"])
    if team is TEAMS["red"]:
        rays = (r < 0.30) & (np.cos(a * 12) > 0.2) & (r > 0.16)
        disc = r < 0.15
        shape = rays | disc
    else:
        star = r < 0.12 + 0.2 * np.maximum(0, np.cos(a * 2.5 + math.pi / 2)) ** 3
        shape = star | (np.abs(r - 0.30) < 0.02)
    img[shape] = mark
    inner = (r < 0.07)
    img[inner] = col(team["dark"])
    border = (u < 0.06) | (u > 0.94) | (v < 0.05) | (v > 0.95)
    img[border] = paint_gold_array(h, w, seed + 5)[border]
    return img


def paint_glow(team, seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    r = np.sqrt((u - 0.5) ** 2 + (v - 0.5) ** 2) * 2
    n = value_noise(h, w, 5, seed)
    core = col(team["glow_core"])
    outer = col(team["glow"])
    t = np.clip(r * 1.1 + 0.3 * (n - 0.5), 0, 1)
    img = mix(fill(h, w, core), fill(h, w, outer), t)
    streak = 0.85 + 0.3 * smoothstep(0.6, 0.9, value_noise(h, w, 10, seed + 3))
    return shade(img, streak)


def paint_scales(team, seed, base_key="scales", dark_key="scales_dark", glow_rim=False):
    h = w = CELL
    u, v = grid_uv(h, w)
    rows = 14
    cols = 12
    vv = v * rows
    row = np.floor(vv)
    uu = u * cols + 0.5 * (row % 2)
    cx = uu - np.floor(uu) - 0.5
    cy = vv - row
    d = np.sqrt(cx * cx + (cy * 0.9) ** 2)
    edge = smoothstep(0.32, 0.5, d)
    base = col(team[base_key])
    darkc = col(team[dark_key])
    n = value_noise(h, w, 6, seed)
    img = mix(np.ones((h, w, 3)) * base * (0.9 + 0.2 * n)[..., None], np.ones((h, w, 3)) * darkc,
              edge * 0.75)
    hi = smoothstep(0.25, 0.0, np.sqrt(cx * cx + (cy - 0.3) ** 2)) * 0.35
    img = mix(img, fill(h, w, (255, 240, 220)), hi)
    if glow_rim:
        # every third row of scales edged in the team's glow
        rim = (d > 0.40) & (d < 0.5) & (cy < 0.7) & (row % 3 == 0)
        img[rim] = col(team["glow"])
    return img


def paint_belly(seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    bands = (v * 12) % 1.0
    f = 0.8 + 0.25 * smoothstep(0.0, 0.25, bands) * smoothstep(1.0, 0.75, bands)
    n = value_noise(h, w, 5, seed)
    return shade(fill(h, w, (226, 200, 150)), f * (0.92 + 0.1 * n))


def paint_membrane(team, seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    n = value_noise(h, w, 4, seed)
    img = np.ones((h, w, 3)) * col(team["membrane"]) * (0.85 + 0.3 * n)[..., None]
    veins = np.abs(np.sin((u * 3.0 + v * 0.6) * math.pi * 2 + 2 * n)) < 0.08
    img[veins] = col(team["dark"]) * 0.8
    lighter = smoothstep(0.2, 1.0, v) * 0.25
    return mix(img, np.ones((h, w, 3)) * col(team["light"]), lighter)


def paint_horn(seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    rings = 0.88 + 0.12 * np.sin(v * 2 * math.pi * 9)
    img = mix(fill(h, w, (236, 226, 196)), fill(h, w, (150, 130, 100)), v * 0.6)
    return shade(img, rings * (0.9 + 0.15 * value_noise(h, w, 6, seed)))


def paint_face(look, team, seed):
    """Skin sphere map: face centred at u = 0.5, v = 0 is the top of the head."""
    h = w = CELL
    u, v = grid_uv(h, w)
    img = paint_skin(look, seed)
    # hair on the crown and the back of the head
    hair = (v < 0.28) | (np.abs(u - 0.5) > 0.26) & (v < 0.62)
    img[hair] = paint_hair(look, seed + 1)[hair]
    for s in (-1, 1):
        ex, ey = 0.5 + s * 0.07, 0.47
        eye = ((u - ex) / 0.028) ** 2 + ((v - ey) / 0.045) ** 2 < 1
        white = ((u - ex) / 0.04) ** 2 + ((v - ey) / 0.05) ** 2 < 1
        img[white] = col((245, 245, 240))
        img[eye] = col((30, 24, 30))
        brow = (np.abs(v - 0.405) < 0.014) & (np.abs(u - ex) < 0.045)
        img[brow] = col(look["hair"]) * 0.7
    mouth = (np.abs(v - 0.64) < 0.012) & (np.abs(u - 0.5) < 0.045)
    img[mouth] = col((120, 50, 50))
    cheeks = ((u - 0.5) ** 2 / 0.02 + (v - 0.56) ** 2 / 0.004) < 1
    img = mix(img, fill(h, w, (230, 140, 130)), cheeks * 0.15)
    return img


def unit_atlas(cls, team_name):
    team = TEAMS[team_name]
    look = CLASS_LOOK[cls]
    seed = sum(ord(c) for c in cls) * 7 + (0 if team_name == "red" else 1)
    atlas = np.zeros((unitatlas.ATLAS_SIZE, unitatlas.ATLAS_SIZE, 3))
    cells = {
        "cloth_trim": paint_cloth(team, look, seed, True),
        "cloth": paint_cloth(team, look, seed + 10, False),
        "steel": paint_steel(look, seed + 20),
        "iron": paint_steel(look, seed + 30, dark=True),
        "gold": paint_gold_array(CELL, CELL, seed + 40),
        "skin": paint_skin(look, seed + 50),
        "hair": paint_hair(look, seed + 60),
        "leather": paint_leather(seed + 70),
        "wood": paint_wood(seed + 80),
        "emblem": paint_emblem(team, seed + 90, cls),
        "glow": paint_glow(team, seed + 100),
        "scales": paint_scales(team, seed + 110),
        "belly": paint_belly(seed + 120),
        "membrane": paint_membrane(team, seed + 130),
        "horn": paint_horn(seed + 140),
        "face": paint_face(look, team, seed + 150),
    }
    if cls == "NovaDragon":
        # scales and wings with glowing accents in the team's colour
        cells["scales"] = paint_scales(team, seed + 110, glow_rim=True)
        mem = cells["membrane"]
        u, v = grid_uv(CELL, CELL)
        n = value_noise(CELL, CELL, 4, seed + 131)
        veins = np.abs(np.sin((u * 3.0 + v * 0.6) * math.pi * 2 + 2 * n)) < 0.07
        mem = mix(mem, np.ones_like(mem) * col(team["light"]), 0.2)
        mem[veins] = col(team["glow"])
        edge = v > 0.92
        mem[edge] = col(team["glow_core"]) * 0.5 + col(team["glow"]) * 0.5
        cells["membrane"] = mem
    if cls == "Crystal":
        cells["glow"] = paint_crystal(team, seed + 200)
    for name, arr in cells.items():
        x0, y0, x1, y1 = unitatlas.cell_pixels(name)
        atlas[y0:y1, x0:x1] = arr
    return to_image(atlas)


def paint_crystal(team, seed):
    h = w = CELL
    u, v = grid_uv(h, w)
    facets = (np.floor(u * 6) % 2) * 0.12
    n = value_noise(h, w, 4, seed)
    t = np.clip(0.35 + 0.5 * np.abs(v - 0.5) * 2 + 0.3 * (n - 0.5) + facets, 0, 1)
    img = mix(fill(h, w, team["crystal_core"]), fill(h, w, team["crystal"]), smoothstep(0.1, 0.55, t))
    img = mix(img, fill(h, w, team["crystal_dark"]), smoothstep(0.6, 1.0, t) * 0.7)
    edges = np.abs(((u * 6) % 1.0) - 0.5) > 0.46
    img[edges] = col(team["crystal_core"])
    return img


def ice_texture():
    seed = 99
    atlas = np.zeros((unitatlas.ATLAS_SIZE, unitatlas.ATLAS_SIZE, 3))
    h = w = unitatlas.ATLAS_SIZE
    u, v = grid_uv(h, w)
    n = value_noise(h, w, 6, seed)
    n2 = value_noise(h, w, 20, seed + 1)
    base = mix(fill(h, w, (196, 232, 250)), fill(h, w, (90, 160, 210)), n * 0.9)
    cracks = np.abs(n2 - 0.5) < 0.015
    atlas[:] = base
    atlas[cracks] = col((250, 255, 255))
    frost = smoothstep(0.55, 0.8, value_noise(h, w, 12, seed + 2)) * 0.4
    atlas = mix(atlas, fill(h, w, (250, 254, 255)), frost)
    alpha = np.full((h, w), 236.0)
    return to_image(atlas, alpha)


# ------------------------------------------------------------------ tiles

TILE = 256


def stone_face(seed, color, var=0.18, cracks=0.0, bevel=True, moss=0.0):
    h = w = TILE
    u, v = grid_uv(h, w)
    n = value_noise(h, w, 6, seed, octaves=4)
    img = shade(fill(h, w, color), 1 - var + 2 * var * n)
    speck = smoothstep(0.82, 0.95, value_noise(h, w, 40, seed + 1))
    img = mix(img, fill(h, w, color) * 0.6, speck * 0.5)
    if cracks > 0:
        dark, lit = crack_masks(seed + 2, cracks)
        img = shade(img, 1 - 0.62 * dark)
        img = mix(img, np.minimum(img * 1.25 + 12, 255), lit * 0.6)
    if moss > 0:
        m = smoothstep(0.55, 0.75, value_noise(h, w, 5, seed + 3)) * moss
        img = mix(img, fill(h, w, (70, 110, 50)) * (0.8 + 0.4 * n)[..., None], m)
    if bevel:
        d = np.minimum(np.minimum(u, 1 - u), np.minimum(v, 1 - v))
        light = np.where((u < v) & (u < 1 - v), 0.85, 1.0)    # left edge darker
        light = np.where((v < u) & (v < 1 - u), 1.18, light)  # top edge lit
        light = np.where((1 - u < v) & (1 - u < 1 - v), 0.92, light)
        light = np.where((1 - v < u) & (1 - v < 1 - u), 0.75, light)
        rim = d < 0.045
        img[rim] = img[rim] * light[rim][..., None]
        grout = d < 0.012
        img[grout] = col((30, 28, 30))
    return img


SUPER = 4   # supersampling of drawn strokes, so they come out anti-aliased


def _stroke_canvas():
    from PIL import ImageDraw
    img = Image.new("L", (TILE * SUPER, TILE * SUPER), 0)
    return img, ImageDraw.Draw(img)


def _downsample(img):
    return np.asarray(img.resize((TILE, TILE), Image.BOX), dtype=float) / 255.0


def _tapered_polyline(draw, pts, w0, w1, fill=255):
    """Quads along the polyline whose width runs from w0 to w1 (pixels of the big canvas)."""
    n = len(pts) - 1
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        a = w0 + (w1 - w0) * i / n
        b = w0 + (w1 - w0) * (i + 1) / n
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        draw.polygon([(x0 + nx * a / 2, y0 + ny * a / 2), (x1 + nx * b / 2, y1 + ny * b / 2),
                      (x1 - nx * b / 2, y1 - ny * b / 2), (x0 - nx * a / 2, y0 - ny * a / 2)],
                     fill=fill)
        draw.ellipse((x1 - b / 2, y1 - b / 2, x1 + b / 2, y1 + b / 2), fill=fill)


def _crack_path(rng, start, heading, length, step):
    pts = [start]
    x, y = start
    for _ in range(int(length / step)):
        heading += rng.uniform(-0.55, 0.55)
        x += math.cos(heading) * step
        y += math.sin(heading) * step
        pts.append((x, y))
    return pts, heading


def crack_masks(seed, amount):
    """Cracks running in from the tile's edge: jagged, tapering to a point, with a branch
    or two, and broken into pieces where the stone held. Returns (dark, lit) masks: the
    crack itself and a faint lit lip beside it."""
    rng = np.random.RandomState(seed)
    dark_img, dark = _stroke_canvas()
    lit_img, lit = _stroke_canvas()
    size = TILE * SUPER
    for _ in range(max(1, int(round(2 * amount + 0.5)))):
        side = rng.randint(4)
        t = rng.uniform(0.2, 0.8) * size
        start, heading = [((t, 0), math.pi / 2), ((size, t), math.pi), ((t, size), -math.pi / 2),
                          ((0, t), 0.0)][side]
        heading += rng.uniform(-0.5, 0.5)
        length = rng.uniform(0.45, 0.75) * size * (0.6 + 0.4 * amount)
        pts, _h = _crack_path(rng, start, heading, length, size / 28.0)
        width = rng.uniform(6.5, 9.0) * SUPER
        # broken: leave out a short stretch or two
        keep = np.ones(len(pts) - 1, dtype=bool)
        for _g in range(rng.randint(1, 3)):
            k = rng.randint(2, max(3, len(keep) - 1))
            keep[k:k + 1] = False
        n = len(pts) - 1
        for i in range(n):
            if not keep[i]:
                continue
            w_a = width * (1 - i / n) + 0.4 * SUPER
            w_b = width * (1 - (i + 1) / n) + 0.4 * SUPER
            seg = [pts[i], pts[i + 1]]
            _tapered_polyline(dark, seg, w_a, w_b)
            off = [(x + 2.0 * SUPER, y + 2.0 * SUPER) for x, y in seg]
            _tapered_polyline(lit, off, w_a * 0.5, w_b * 0.5)
        for _b in range(rng.randint(1, 3)):
            k = rng.randint(1, max(2, n - 2))
            bpts, _h = _crack_path(rng, pts[k], _h + rng.choice([-1.0, 1.0]) * rng.uniform(0.6, 1.1),
                                   length * rng.uniform(0.2, 0.4), size / 34.0)
            _tapered_polyline(dark, bpts, width * (1 - k / n) * 0.7 + 0.3 * SUPER, 0.2 * SUPER)
    d = _downsample(dark_img)
    l_mask = np.clip(_downsample(lit_img) - d, 0, 1)
    return d, l_mask


def sticker_rgba(draw):
    h = w = TILE
    u, v = grid_uv(h, w)
    rgb = np.zeros((h, w, 3))
    alpha = np.zeros((h, w))
    draw(u, v, rgb, alpha)
    return to_image(rgb, alpha * 255)


def diamond_sticker(u, v, rgb, alpha):
    # The board is seen corner-on, so a square inlay reads as a diamond on screen.
    x, y = u - 0.5, v - 0.5
    d = np.abs(x) + np.abs(y)
    m = np.maximum(np.abs(x), np.abs(y))
    g = paint_gold_array(TILE, TILE, 3)
    outer = (d < 0.46) & (d > 0.42)
    rgb[outer] = g[outer]
    alpha[outer] = 1.0
    frame = (m < 0.3) & (m > 0.24)
    gem = m <= 0.24
    # four facets lit from the top-left
    facet = np.where(np.abs(x) > np.abs(y), np.where(x < 0, 1.12, 0.72),
                     np.where(y < 0, 1.0, 0.82))
    rgb[gem] = (col((150, 220, 255)) * facet[..., None])[gem]
    alpha[gem] = 0.96
    core = m < 0.08
    rgb[core] = col((236, 250, 255))
    rgb[frame] = g[frame]
    alpha[frame] = 1.0
    for cx, cy in ((0.5, 0.1), (0.5, 0.9), (0.1, 0.5), (0.9, 0.5)):
        dot = (u - cx) ** 2 + (v - cy) ** 2 < 0.03 ** 2
        rgb[dot] = g[dot]
        alpha[dot] = 1.0


def spawn_sticker(team):
    t = TEAMS[team]

    def draw(u, v, rgb, alpha):
        x, y = u - 0.5, v - 0.5
        r = np.sqrt(x * x + y * y)
        a = np.arctan2(y, x)
        ring = (np.abs(r - 0.36) < 0.035)
        inner = (np.abs(r - 0.25) < 0.015)
        glyphs = (np.abs(r - 0.305) < 0.022) & (np.cos(a * 8) > 0.6)
        star = r < 0.07 + 0.13 * np.maximum(0, np.cos(a * 2)) ** 4 + 0.13 * np.maximum(0, np.cos(a * 2 + math.pi)) ** 4 \
            + 0.09 * np.maximum(0, np.sin(a * 2)) ** 4 + 0.09 * np.maximum(0, -np.sin(a * 2)) ** 4
        shape = ring | inner | glyphs | star
        glow = np.clip(1 - np.abs(r - 0.36) / 0.12, 0, 1) * 0.45
        rgb[:] = col(t["crystal"])
        alpha[:] = glow
        rgb[shape] = col(t["crystal_core"]) * 0.45 + col(t["crystal"]) * 0.55
        alpha[shape] = 1.0
        fieldm = r < 0.34
        alpha[fieldm & ~shape] = np.maximum(alpha[fieldm & ~shape], 0.35)
        rgb[fieldm & ~shape] = col(t["cloth"])
    return draw


def rune_sticker(u, v, rgb, alpha):
    """A carved rune glowing in the stone: a stave with two pairs of branches and a
    diamond eye, inside a ring broken into three arcs."""
    from PIL import ImageDraw
    big = TILE * SUPER
    glyph = Image.new("L", (big, big), 0)
    d = ImageDraw.Draw(glyph)
    c = big / 2
    sw = int(0.05 * big)

    def line(p, q):
        d.line([(c + p[0] * big, c + p[1] * big), (c + q[0] * big, c + q[1] * big)], fill=255,
               width=sw)
        for x, y in (p, q):
            d.ellipse((c + x * big - sw / 2, c + y * big - sw / 2, c + x * big + sw / 2,
                       c + y * big + sw / 2), fill=255)
    line((0, -0.24), (0, 0.24))                       # the stave
    line((0, -0.08), (-0.14, -0.22))                  # upper branches, reaching up
    line((0, -0.08), (0.14, -0.22))
    line((0, 0.1), (-0.13, 0.22))                     # lower branches, reaching down
    line((0, 0.1), (0.13, 0.22))
    d.polygon([(c, c - 0.05 * big), (c + 0.045 * big, c + 0.01 * big), (c, c + 0.07 * big),
               (c - 0.045 * big, c + 0.01 * big)], outline=255, width=int(sw * 0.6))
    r0, r1 = 0.33 * big, 0.36 * big
    for k in range(3):
        a0 = 120 * k + 20
        d.arc((c - r1, c - r1, c + r1, c + r1), a0, a0 + 95, fill=255, width=int(r1 - r0))
    mark = np.asarray(glyph.resize((TILE, TILE), Image.BOX), dtype=float) / 255.0
    halo = np.asarray(glyph.resize((TILE, TILE), Image.BOX).filter(
        __import__("PIL.ImageFilter", fromlist=["GaussianBlur"]).GaussianBlur(6)), dtype=float) / 255.0
    core = col((200, 250, 255))
    glow = col((70, 200, 230))
    rgb[:] = glow
    t = np.clip(mark * 1.4, 0, 1)[..., None]
    rgb[:] = glow * (1 - t) + core * t
    alpha[:] = np.clip(np.maximum(mark * 0.95, halo * 0.55), 0, 1)


def tiles():
    specs = [
        ("Default", "tile_default.png", stone_face(11, (128, 124, 118), cracks=0.6), None),
        ("Tile2", "tile_2.png", stone_face(12, (98, 100, 108), var=0.22, cracks=0.45), None),
        ("Tile3", "tile_3.png", stone_face(13, (120, 118, 104), moss=0.8), None),
        ("Tile4", "tile_4.png", stone_face(14, (166, 138, 100), var=0.14), None),
        ("TileA", "tile_a.png", tile_border(15), None),
        ("TileB", "tile_b.png", tile_flagstone(16), None),
        ("TileC", "tile_c.png", stone_face(17, (70, 72, 84), var=0.2), "tile_rune_inlay.png"),
        ("TileD", "tile_d.png", tile_slate(18), None),
        ("TileDiamond", "tile_diamond.png", stone_face(19, (140, 136, 128), cracks=0.2),
         "tile_diamond_inlay.png"),
        ("RedSpawn", "tile_spawn_red.png", team_stone(20, "red"), "tile_spawn_red_sigil.png"),
        ("BlueSpawn", "tile_spawn_blue.png", team_stone(21, "blue"), "tile_spawn_blue_sigil.png"),
    ]
    for _name, fname, arr, _sticker in specs:
        save(to_image(arr), fname)
        save(to_image(side_face(arr, sum(map(ord, fname)))), side_name(fname))
    save(sticker_rgba(rune_sticker), "tile_rune_inlay.png")
    save(sticker_rgba(diamond_sticker), "tile_diamond_inlay.png")
    save(sticker_rgba(spawn_sticker("red")), "tile_spawn_red_sigil.png")
    save(sticker_rgba(spawn_sticker("blue")), "tile_spawn_blue_sigil.png")
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<tiles>"]
    for name, fname, _arr, sticker in specs:
        extra = ' sticker="%s"' % sticker if sticker else ""
        lines.append('    <tile name="%s" top="%s" top_side="%s" side="%s"%s/>'
                     % (name, fname, fname, side_name(fname), extra))
    lines.append("</tiles>")
    lines.append('<background src="board_background.png"/>')
    with open(os.path.join(XML_DIR, "default_tiles.xml"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def tile_border(seed):
    img = stone_face(seed, (132, 128, 120))
    u, v = grid_uv(TILE, TILE)
    d = np.minimum(np.minimum(u, 1 - u), np.minimum(v, 1 - v))
    inlay = (d > 0.09) & (d < 0.115)
    img[inlay] = paint_gold_array(TILE, TILE, seed)[inlay] * 0.85
    return img


def side_name(face_file):
    return face_file.replace(".png", "_side.png")


def side_face(face, seed):
    """The block's side below a face: the same stone, darker and in layers, a lit lip where
    it meets the top and shadow towards the ground. Top edge at the first row."""
    h, w = TILE // 2, TILE
    u, v = grid_uv(h, w)
    base = face.reshape(-1, 3).mean(axis=0) * 0.58
    n = value_noise(h, w, 5, seed, octaves=4)
    layers = 0.9 + 0.1 * np.sin(v * math.pi * 2 * 3.0 + 3.0 * value_noise(h, w, 3, seed + 1))
    img = np.ones((h, w, 3)) * base * (0.85 + 0.3 * n)[..., None] * layers[..., None]
    seams = np.abs(((v * 3.0 + 0.15 * value_noise(h, w, 4, seed + 2)) % 1.0) - 0.5) > 0.48
    img[seams] = img[seams] * 0.6
    img = shade(img, 1.0 - 0.45 * smoothstep(0.3, 1.0, v))
    lip = v < 0.06
    img[lip] = np.minimum(img[lip] * 1.6, 255)
    edge = (u < 0.01) | (u > 0.99)
    img[edge] = img[edge] * 0.55
    return img


def tile_flagstone(seed):
    """One worn sandstone slab: warm, rounded wear at the corners, a crack or two."""
    img = stone_face(seed, (150, 128, 98), var=0.16, cracks=0.7)
    u, v = grid_uv(TILE, TILE)
    d = np.minimum(np.minimum(u, 1 - u), np.minimum(v, 1 - v))
    worn = smoothstep(0.12, 0.0, d) * (0.5 + 0.5 * value_noise(TILE, TILE, 8, seed + 4))
    return shade(img, 1 - 0.25 * worn)


def tile_slate(seed):
    """One polished slab of dark slate with pale veins and a carved groove near its rim."""
    u, v = grid_uv(TILE, TILE)
    img = stone_face(seed, (66, 66, 76), var=0.1)
    veins, _lit = crack_masks(seed + 2, 0.5)
    img = mix(img, fill(TILE, TILE, (168, 168, 182)), veins * 0.75)
    d = np.minimum(np.minimum(u, 1 - u), np.minimum(v, 1 - v))
    groove = smoothstep(0.012, 0.0, np.abs(d - 0.1))
    return shade(img, 1 - 0.45 * groove)


def team_stone(seed, team):
    img = stone_face(seed, (120, 116, 112), var=0.12)
    tint = col(TEAMS[team]["cloth"])
    return mix(img, np.ones_like(img) * tint, 0.35)


# ------------------------------------------------------------------ backdrop etc.

def project(x, y, z):
    """World point to pixel on the 1024 x 768 board view."""
    a = math.pi / 4
    p = -0.5497787
    eye = np.array([math.sin(a) * math.cos(p), -math.sin(p), math.cos(a) * math.cos(p)])
    f = -eye / np.linalg.norm(eye)
    s = np.cross(f, [0, 1, 0])
    s /= np.linalg.norm(s)
    up = np.cross(s, f)
    rel = np.array([x, y, z]) - eye
    ex, ey = np.dot(s, rel), np.dot(up, rel)
    return 512 + ex / 10.0 * 512, 384 - ey / 7.5 * 384


def board_background():
    w, h = 1024, 768
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    top = col((18, 20, 38))
    bottom = col((6, 6, 12))
    t = (yy / h)[..., None]
    img = top * (1 - t) + bottom * t
    # distant ridge of mountains against a faint dusk
    n1 = value_noise(1, w, 6, 5, octaves=4)[0]
    ridge = 210 + 90 * n1
    dusk = np.exp(-((yy - 200) / 120.0) ** 2)[..., None] * col((70, 40, 70)) * 0.6
    img = img + dusk
    mountains = yy > ridge[None, :]
    img[mountains] = img[mountains] * 0.45 + col((10, 10, 20)) * 0.3
    # stars in the sky
    rng = np.random.RandomState(42)
    for _ in range(220):
        x = rng.randint(0, w)
        y = rng.randint(0, 260)
        if y < ridge[x] - 4:
            b = rng.uniform(90, 230)
            img[y, x] = np.maximum(img[y, x], (b, b, b * 1.05))
    # glow beneath the board: a soft diamond following its projected outline
    corners = [project(-6.5, 0, -6.5), project(6.5, 0, -6.5), project(6.5, 0, 6.5),
               project(-6.5, 0, 6.5)]
    cx = sum(c[0] for c in corners) / 4
    cy = sum(c[1] for c in corners) / 4
    hx = max(abs(c[0] - cx) for c in corners)
    hy = max(abs(c[1] - cy) for c in corners)
    dd = np.abs(xx - cx) / hx + np.abs(yy - cy - 20) / hy
    glow = np.exp(-np.maximum(dd - 0.85, 0) ** 2 / 0.05)
    img = img + glow[..., None] * col((40, 52, 70)) * 0.9
    # swirling mist
    mist = value_noise(h, w, 5, 77, octaves=4)
    img = img + (smoothstep(0.5, 0.9, mist) * 30)[..., None] * col((0.8, 0.9, 1.1))
    # floating rock shards drifting in the abyss around the board
    img = floating_rocks(img, rng)
    # vignette
    r = np.sqrt(((xx - w / 2) / (w / 2)) ** 2 + ((yy - h / 2) / (h / 2)) ** 2)
    img = img * (1 - 0.55 * smoothstep(0.6, 1.45, r))[..., None]
    # faint embers rising
    for _ in range(90):
        x = rng.randint(0, w)
        y = rng.randint(300, h)
        rad = rng.uniform(1.0, 2.6)
        y0, y1 = max(0, int(y - 4)), min(h, int(y + 5))
        x0, x1 = max(0, int(x - 4)), min(w, int(x + 5))
        sub_y, sub_x = np.mgrid[y0:y1, x0:x1]
        dist = np.sqrt((sub_x - x) ** 2 + (sub_y - y) ** 2)
        k = np.clip(1 - dist / rad, 0, 1)[..., None] * 0.8
        img[y0:y1, x0:x1] = img[y0:y1, x0:x1] * (1 - k) + col((255, 150, 70)) * k
    save(to_image(img), "board_background.png")


def floating_rocks(img, rng):
    from PIL import ImageDraw
    h, w = img.shape[:2]
    spots = [(90, 600, 70), (930, 610, 60), (200, 700, 40), (820, 715, 45), (40, 470, 30),
             (985, 470, 28), (330, 655, 22), (690, 668, 26), (512, 735, 34)]
    for cx, cy, size in spots:
        mask = Image.new("L", (w, h), 0)
        top = Image.new("L", (w, h), 0)
        n = 9
        pts = []
        for k in range(n):
            a = 2 * math.pi * k / n
            rr = size * rng.uniform(0.7, 1.1)
            # flat top, jagged bottom point: a shard of the board's foundations
            y = math.sin(a) * rr * (0.35 if math.sin(a) < 0 else 1.1)
            pts.append((cx + math.cos(a) * rr * 1.2, cy + y))
        ImageDraw.Draw(mask).polygon(pts, fill=255)
        lid = [(x, min(y, cy - size * 0.05)) for x, y in pts if y <= cy]
        if len(lid) >= 3:
            ImageDraw.Draw(top).polygon(lid + [(cx + size * 1.1, cy), (cx - size * 1.1, cy)], fill=255)
        m = np.asarray(mask, dtype=float)[..., None] / 255.0
        t = np.asarray(top, dtype=float)[..., None] / 255.0
        rock = np.ones_like(img) * col((22, 22, 30))
        rock = rock * (1 - t) + col((58, 62, 78)) * t
        img = img * (1 - m) + rock * m
    return img


def shadow():
    s = 128
    u, v = grid_uv(s, s)
    r = np.sqrt((u - 0.5) ** 2 + (v - 0.5) ** 2) * 2
    a = np.clip(1 - smoothstep(0.25, 1.0, r), 0, 1) * 0.62
    save(to_image(np.zeros((s, s, 3)), a * 255), "shadowhack.png")


def arrow():
    s = 128
    u, v = grid_uv(s, s)
    x, y = u - 0.5, v - 0.5
    head = (y < 0.0) & (y > -0.42) & (np.abs(x) < (y + 0.42) * 0.85)
    shaft = (y >= -0.02) & (y < 0.40) & (np.abs(x) < 0.11)
    shape = head | shaft
    # outline: shape grown by a few pixels
    grown = np.zeros_like(shape)
    for dy in range(-4, 5):
        for dx in range(-4, 5):
            if dx * dx + dy * dy <= 16:
                grown |= np.roll(np.roll(shape, dy, 0), dx, 1)
    rgb = np.zeros((s, s, 3))
    alpha = np.zeros((s, s))
    rgb[grown] = col((30, 20, 10))
    alpha[grown] = 200
    fillc = mix(np.ones((s, s, 3)) * col((255, 230, 120)), np.ones((s, s, 3)) * col((250, 170, 40)),
                (v - 0.08) / 0.84)
    rgb[shape] = fillc[shape]
    alpha[shape] = 255
    save(to_image(rgb, alpha), "test_direction.png")


UNIT_CLASSES = ["General", "Warrior", "Knight", "Mage", "Sorcerer", "Dragon", "NovaDragon",
                "Crystal"]


def main():
    os.makedirs(TEX_DIR, exist_ok=True)
    os.makedirs(XML_DIR, exist_ok=True)
    for cls in UNIT_CLASSES:
        for team in ("red", "blue"):
            save(unit_atlas(cls, team), "%s_%s.png" % (cls, team))
    save(ice_texture(), "RuneIceBlock.png")
    tiles()
    board_background()
    shadow()
    arrow()


if __name__ == "__main__":
    if len(sys.argv) > 1:
        TEX_DIR = os.path.join(sys.argv[1], "Textures")
        XML_DIR = os.path.join(sys.argv[1], "XML")
    main()
