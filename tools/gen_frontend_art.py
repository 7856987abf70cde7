#!/usr/bin/python3
"""Paints the front-end pictures of Clan Gambit: splash logos, menu backdrop and title,
the instructions frame with its five pages, the single-player panel, and the credits page.

Everything is drawn procedurally with numpy and PIL from fixed seeds, so every run writes
the same bytes. Run with Debian's /usr/bin/python3 from anywhere:

    /usr/bin/python3 tools/gen_frontend_art.py [output_dir]

The default output directory is Resources/Textures of this repository.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# Shared palette of every front-end screen.
NAVY_DEEP = (10, 15, 28)
NAVY = (17, 25, 43)
NAVY_LIGHT = (30, 42, 68)
CHARCOAL = (34, 36, 42)
GOLD = (224, 178, 88)
GOLD_LIGHT = (252, 226, 156)
GOLD_DARK = (128, 88, 34)
PARCHMENT = (236, 228, 210)
MUTED = (176, 170, 158)
RED = (200, 54, 44)
RED_DARK = (110, 22, 20)
BLUE = (54, 116, 210)
BLUE_DARK = (20, 44, 100)
GREEN = (70, 190, 110)


# ----------------------------------------------------------------------------------------
# Small helpers
# ----------------------------------------------------------------------------------------

def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


SERIF_BOLD = "DejaVuSerif-Bold.ttf"
SERIF = "DejaVuSerif.ttf"
SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = "DejaVuSansCondensed-Bold.ttf"


def save_png(img, path):
    """Writes a PNG without any metadata chunk so the bytes only depend on the pixels."""
    img.info.clear()
    img.save(path, format="PNG", optimize=False, compress_level=9)


def value_noise(shape, cells, rng):
    """Smooth noise in [0, 1]: a random grid of cells upsampled bicubically."""
    h, w = shape
    ch, cw = max(2, int(cells[0])), max(2, int(cells[1]))
    grid = rng.random((ch + 3, cw + 3)).astype(np.float32)
    img = Image.fromarray(grid, mode="F")
    big = img.resize((w + (w * 3) // cw, h + (h * 3) // ch), Image.BICUBIC)
    arr = np.asarray(big, dtype=np.float32)
    oy, ox = h // ch, w // cw
    return np.clip(arr[oy:oy + h, ox:ox + w], 0.0, 1.0)


def fbm(shape, base_cells, octaves, rng, gain=0.5):
    total = np.zeros(shape, np.float32)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        c = (base_cells[0] * 2 ** o, base_cells[1] * 2 ** o)
        total += amp * value_noise(shape, c, rng)
        norm += amp
        amp *= gain
    return total / norm


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    a = np.asarray(a, np.float32)
    b = np.asarray(b, np.float32)
    t = np.asarray(t, np.float32)
    if t.ndim and t.shape[-1] != 1 and a.ndim:
        t = t[..., None]
    return a + (b - a) * t


def to_image(arr):
    return Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8))


def gradient_v(w, h, stops):
    """Vertical gradient through (position 0..1, rgb) stops, as float array h x w x 3."""
    ys = np.linspace(0.0, 1.0, h, dtype=np.float32)
    out = np.zeros((h, 3), np.float32)
    for i in range(len(stops) - 1):
        p0, c0 = stops[i]
        p1, c1 = stops[i + 1]
        m = (ys >= p0) & (ys <= p1)
        t = ((ys[m] - p0) / max(1e-6, p1 - p0))[:, None]
        out[m] = np.asarray(c0, np.float32) * (1 - t) + np.asarray(c1, np.float32) * t
    return np.repeat(out[:, None, :], w, axis=1)


def alpha_over(dst, src_rgb, src_a):
    """dst, src_rgb: float h x w x 3; src_a: float h x w in 0..1."""
    a = src_a[..., None]
    return dst * (1 - a) + src_rgb * a


def text_mask(size, xy, text, fnt, anchor="la", stroke=0):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, text, font=fnt, fill=255, anchor=anchor, stroke_width=stroke,
                           stroke_fill=255)
    return m


def blur(img, r):
    return img.filter(ImageFilter.GaussianBlur(r))


def mask_arr(m):
    return np.asarray(m, np.float32) / 255.0


def shadowed_text(img, xy, text, fnt, fill, anchor="la", shadow=(0, 0, 0), offset=2,
                  shadow_alpha=170, glow=0):
    """Draws text with a soft drop shadow onto an RGBA or RGB image."""
    base = img.convert("RGBA")
    sh = text_mask(base.size, (xy[0] + offset, xy[1] + offset), text, fnt, anchor)
    sh = blur(sh, max(1, offset))
    layer = Image.new("RGBA", base.size, shadow + (0,))
    layer.putalpha(sh.point(lambda v: v * shadow_alpha // 255))
    base = Image.alpha_composite(base, layer)
    if glow:
        g = blur(text_mask(base.size, xy, text, fnt, anchor), glow)
        gl = Image.new("RGBA", base.size, fill[:3] + (0,))
        gl.putalpha(g.point(lambda v: v * 110 // 255))
        base = Image.alpha_composite(base, gl)
    ImageDraw.Draw(base).text(xy, text, font=fnt, fill=fill, anchor=anchor)
    return base.convert(img.mode)


# ----------------------------------------------------------------------------------------
# Shared ornaments: panels, borders, tokens and icons
# ----------------------------------------------------------------------------------------

def panel_background(w, h, seed, top=NAVY_LIGHT, bottom=NAVY_DEEP):
    rng = np.random.RandomState(seed)
    base = gradient_v(w, h, [(0.0, top), (1.0, bottom)])
    tex = fbm((h, w), (h / 60.0, w / 60.0), 4, rng)
    fine = rng.random((h, w)).astype(np.float32)
    base *= (0.86 + 0.22 * tex)[..., None]
    base += ((fine - 0.5) * 5.0)[..., None]
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((xx - w / 2) / (w / 2)) ** 2 + ((yy - h / 2) / (h / 2)) ** 2)
    base *= (1.0 - 0.30 * smoothstep(0.6, 1.45, d))[..., None]
    return base


def gold_border(draw, box, width=3, inset=6, corner=18):
    x0, y0, x1, y1 = box
    draw.rectangle(box, outline=GOLD_DARK, width=width + 2)
    draw.rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), outline=GOLD, width=width)
    draw.rectangle((x0 + inset, y0 + inset, x1 - inset, y1 - inset), outline=GOLD_DARK, width=1)
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        pts = [(cx, cy), (cx + sx * corner, cy), (cx + sx * corner * 0.55, cy + sy * corner * 0.2),
               (cx + sx * corner * 0.2, cy + sy * corner * 0.55), (cx, cy + sy * corner)]
        draw.polygon(pts, fill=GOLD)
        r = 4
        gx, gy = cx + sx * (inset + 7), cy + sy * (inset + 7)
        draw.polygon([(gx, gy - r), (gx + r, gy), (gx, gy + r), (gx - r, gy)], fill=GOLD_LIGHT)


def diamond(draw, cx, cy, r, fill, outline=None):
    draw.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=fill,
                 outline=outline)


def gold_rule(draw, x0, x1, y, gem=True):
    draw.line((x0, y, x1, y), fill=GOLD_DARK, width=3)
    draw.line((x0, y, x1, y), fill=GOLD, width=1)
    if gem:
        diamond(draw, x0, y, 5, GOLD)
        diamond(draw, x1, y, 5, GOLD)


def icon_crown(draw, cx, cy, s, fill):
    pts = [(-1.0, 0.6), (-1.0, -0.45), (-0.5, 0.05), (0.0, -0.75), (0.5, 0.05), (1.0, -0.45),
           (1.0, 0.6)]
    draw.polygon([(cx + x * s, cy + y * s) for x, y in pts], fill=fill)
    for x, y in ((-1.0, -0.55), (0.0, -0.88), (1.0, -0.55)):
        r = 0.14 * s
        draw.ellipse((cx + x * s - r, cy + y * s - r, cx + x * s + r, cy + y * s + r), fill=fill)
    draw.rectangle((cx - s, cy + 0.66 * s, cx + s, cy + 0.86 * s), fill=fill)


def icon_gem(draw, cx, cy, s, fill, facet=None):
    pts = [(0, -1.0), (0.62, -0.1), (0, 1.0), (-0.62, -0.1)]
    draw.polygon([(cx + x * s, cy + y * s) for x, y in pts], fill=fill)
    if facet:
        draw.polygon([(cx, cy - s), (cx + 0.62 * s, cy - 0.1 * s), (cx, cy + 0.05 * s)], fill=facet)
        draw.line((cx - 0.62 * s, cy - 0.1 * s, cx + 0.62 * s, cy - 0.1 * s), fill=facet, width=1)


def icon_sword(draw, cx, cy, s, fill):
    w = max(2, int(0.16 * s))
    draw.polygon([(cx - w / 2, cy + 0.35 * s), (cx - w / 2, cy - 0.8 * s), (cx, cy - 1.0 * s),
                  (cx + w / 2, cy - 0.8 * s), (cx + w / 2, cy + 0.35 * s)], fill=fill)
    draw.rectangle((cx - 0.45 * s, cy + 0.35 * s, cx + 0.45 * s, cy + 0.48 * s), fill=fill)
    draw.rectangle((cx - w / 2, cy + 0.48 * s, cx + w / 2, cy + 0.85 * s), fill=fill)
    r = 0.12 * s
    draw.ellipse((cx - r, cy + 0.85 * s, cx + r, cy + 0.85 * s + 2 * r), fill=fill)


def icon_star(draw, cx, cy, s, fill, points=5, inner=0.45):
    pts = []
    for i in range(points * 2):
        ang = -math.pi / 2 + i * math.pi / points
        r = s if i % 2 == 0 else s * inner
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    draw.polygon(pts, fill=fill)


def icon_wing(draw, cx, cy, s, fill):
    pts = [(-1.0, 0.5), (-0.6, -0.2), (0.0, -0.85), (0.95, -0.95), (0.55, -0.55), (0.85, -0.45),
           (0.4, -0.1), (0.7, 0.0), (0.2, 0.3), (0.45, 0.45), (-0.2, 0.55)]
    draw.polygon([(cx + x * s, cy + y * s) for x, y in pts], fill=fill)


def icon_arrow_up(draw, cx, cy, s, fill):
    pts = [(0, -1.0), (0.8, -0.1), (0.35, -0.1), (0.35, 0.9), (-0.35, 0.9), (-0.35, -0.1),
           (-0.8, -0.1)]
    draw.polygon([(cx + x * s, cy + y * s) for x, y in pts], fill=fill)


def icon_meteor(draw, cx, cy, s, fill, core):
    for i in range(5):
        t = i / 4.0
        w = 0.15 + 0.2 * (1 - t)
        x0, y0 = cx + (0.9 - 1.2 * t) * s, cy - (0.9 - 1.2 * t) * s
        draw.line((x0, y0, x0 - 0.6 * s, y0 + 0.6 * s), fill=fill, width=max(1, int(w * s * 0.5)))
    r = 0.42 * s
    draw.ellipse((cx - 0.35 * s - r, cy + 0.35 * s - r, cx - 0.35 * s + r, cy + 0.35 * s + r),
                 fill=fill)
    r2 = 0.22 * s
    draw.ellipse((cx - 0.35 * s - r2, cy + 0.35 * s - r2, cx - 0.35 * s + r2, cy + 0.35 * s + r2),
                 fill=core)


def icon_hourglass(draw, cx, cy, s, fill):
    draw.polygon([(cx - 0.6 * s, cy - s), (cx + 0.6 * s, cy - s), (cx, cy)], fill=fill)
    draw.polygon([(cx - 0.6 * s, cy + s), (cx + 0.6 * s, cy + s), (cx, cy)], fill=fill)


def token(img, cx, cy, r, team, kind):
    """A unit counter as used in the diagrams: team disc, gold ring, white class icon."""
    d = ImageDraw.Draw(img)
    col = RED if team == 1 else BLUE
    dark = RED_DARK if team == 1 else BLUE_DARK
    d.ellipse((cx - r - 2, cy - r + 1, cx + r + 2, cy + r + 5), fill=(0, 0, 0))
    d.ellipse((cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), fill=GOLD_DARK)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=GOLD)
    d.ellipse((cx - r + 3, cy - r + 3, cx + r - 3, cy + r - 3), fill=dark)
    d.ellipse((cx - r + 4, cy - r + 4, cx + r - 5, cy + r - 6), fill=col)
    white = (248, 244, 236)
    s = r * 0.55
    if kind == "general":
        icon_crown(d, cx, cy + 1, s, white)
    elif kind == "crystal":
        icon_gem(d, cx, cy, s * 1.15, white, facet=(200, 210, 230))
    elif kind == "warrior":
        icon_sword(d, cx, cy - 1, s * 1.1, white)
    elif kind == "mage":
        icon_star(d, cx, cy, s, white)
    elif kind == "dragon":
        icon_wing(d, cx, cy + 1, s, white)
    elif kind == "knight":
        icon_sword(d, cx - s * 0.35, cy, s, white)
        icon_sword(d, cx + s * 0.35, cy, s, white)


def marble(img, cx, cy, r, state):
    """An action-point marble: 'full' (gold), 'preview' (marked cost) or 'spent' (empty)."""
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), fill=(8, 10, 16))
    if state == "spent":
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(40, 44, 54), outline=(90, 92, 100), width=2)
        return
    if state == "full":
        outer, inner, hi = (170, 120, 40), (246, 200, 100), (255, 246, 214)
    else:
        outer, inner, hi = (150, 40, 30), (236, 96, 60), (255, 214, 190)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=outer)
    d.ellipse((cx - r * 0.8, cy - r * 0.85, cx + r * 0.75, cy + r * 0.7), fill=inner)
    d.ellipse((cx - r * 0.5, cy - r * 0.6, cx - r * 0.05, cy - r * 0.2), fill=hi)


def iso_board(img, cx, cy, n, tw, tiles=None, seed=5, thickness=None):
    """A small diamond-shaped board like the match camera shows it. tiles maps (col, row)
    to an RGBA highlight colour. Returns a function giving a tile's centre on the image."""
    d = ImageDraw.Draw(img, "RGBA")
    rng = np.random.RandomState(seed)
    th = tw * 0.5
    thickness = tw * 0.28 if thickness is None else thickness

    def centre(c, r):
        return (cx + (c - r) * tw / 2.0, cy + (c + r - (n - 1)) * th / 2.0)

    top = centre(0, 0)
    left = centre(0, n - 1)
    right = centre(n - 1, 0)
    bottom = centre(n - 1, n - 1)
    L = (left[0] - tw / 2, left[1])
    R = (right[0] + tw / 2, right[1])
    B = (bottom[0], bottom[1] + th / 2)
    d.polygon([L, B, (B[0], B[1] + thickness), (L[0], L[1] + thickness)], fill=(52, 50, 56))
    d.polygon([B, R, (R[0], R[1] + thickness), (B[0], B[1] + thickness)], fill=(34, 34, 40))
    for r in range(n):
        for c in range(n):
            x, y = centre(c, r)
            v = 96 + int(rng.randint(0, 26))
            base = (v, v - 4, v - 12)
            pts = [(x, y - th / 2 + 1), (x + tw / 2 - 1, y), (x, y + th / 2 - 1), (x - tw / 2 + 1, y)]
            d.polygon(pts, fill=base)
            d.line([pts[3], pts[0], pts[1]], fill=(v + 34, v + 30, v + 22), width=1)
            d.line([pts[1], pts[2], pts[3]], fill=(v - 40, v - 42, v - 46), width=1)
            if tiles and (c, r) in tiles:
                d.polygon(pts, fill=tiles[(c, r)])
    return centre


def cursor_arrow(img, x, y, s=1.0):
    d = ImageDraw.Draw(img)
    pts = [(0, 0), (0, 22), (6, 17), (10, 26), (14, 24), (10, 16), (17, 16)]
    pts = [(x + px * s, y + py * s) for px, py in pts]
    d.polygon(pts, fill=(255, 255, 255), outline=(0, 0, 0))


# ----------------------------------------------------------------------------------------
# Rich text: **bold** runs, [r]red[/], [b]blue[/], [g]gold[/], word-wrapped.
# ----------------------------------------------------------------------------------------

def parse_runs(text):
    runs = []
    bold = False
    colour = None
    i = 0
    word = ""
    while i < len(text):
        if text.startswith("**", i):
            if word:
                runs.append((word, bold, colour))
                word = ""
            bold = not bold
            i += 2
            continue
        if text[i] == "[" and text[i:i + 3] in ("[r]", "[b]", "[g]"):
            if word:
                runs.append((word, bold, colour))
                word = ""
            colour = {"[r]": (236, 104, 90), "[b]": (110, 166, 246), "[g]": GOLD_LIGHT}[text[i:i + 3]]
            i += 3
            continue
        if text.startswith("[/]", i):
            if word:
                runs.append((word, bold, colour))
                word = ""
            colour = None
            i += 3
            continue
        word += text[i]
        i += 1
    if word:
        runs.append((word, bold, colour))
    return runs


def draw_rich(img, x, y, width, text, size=17, line_h=None, fill=PARCHMENT, bullet=False):
    """Draws wrapped rich text; returns the y below it."""
    d = ImageDraw.Draw(img)
    reg = font(SANS, size)
    bld = font(SANS_BOLD, size)
    line_h = line_h or int(size * 1.42)
    indent = 18 if bullet else 0
    if bullet:
        diamond(d, x + 5, y + size * 0.62, 4, GOLD)
    words = []
    for run, b, col in parse_runs(text):
        parts = run.split(" ")
        for k, p in enumerate(parts):
            words.append((p, b, col, k < len(parts) - 1))
    cx = x + indent
    cy = y
    space = reg.getlength(" ")
    pending_space = False
    for w, b, col, trailing in words:
        f = bld if b else reg
        wl = f.getlength(w)
        if pending_space:
            if cx + space + wl > x + width and cx > x + indent:
                cx = x + indent
                cy += line_h
            elif cx > x + indent:
                cx += space
        elif cx + wl > x + width and cx > x + indent:
            cx = x + indent
            cy += line_h
        c = col if col else (GOLD_LIGHT if b else fill)
        if w:
            d.text((cx + 1, cy + 1), w, font=f, fill=(0, 0, 0))
            d.text((cx, cy), w, font=f, fill=c)
        cx += wl
        pending_space = trailing
    return cy + line_h


# ----------------------------------------------------------------------------------------
# Splash logos (on the white splash screen)
# ----------------------------------------------------------------------------------------

def kestrel_logo():
    S = 4
    W, H = 512 * S, 384 * S
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    cx, cy = W / 2, 148 * S
    scale = 216 * S

    def P(x, y):
        return (cx + x * scale, cy + y * scale)

    # A hovering kestrel seen from the front: long pointed wings, a fanned tail, slate head.
    lead = [(0.05, -0.24), (0.16, -0.31), (0.30, -0.37), (0.46, -0.42), (0.62, -0.45),
            (0.78, -0.45), (0.92, -0.42), (1.0, -0.38)]
    trail = [(1.0, -0.38)]
    feathers = 10
    for k in range(feathers + 1):
        t = k / feathers
        x = 0.97 - t * 0.84
        y = -0.34 + t * 0.30 + 0.05 * math.sin(t * math.pi)
        trail.append((x, y + 0.018))
        if k < feathers:
            trail.append((x - 0.042, y + 0.004))
    trail.append((0.10, 0.06))
    tail = [(0.075, 0.10), (0.10, 0.28), (0.14, 0.44), (0.10, 0.475), (0.05, 0.49), (0.0, 0.495)]
    right = lead + trail + tail

    def full(pts):
        r = [P(x, y) for x, y in pts]
        l = [P(-x, y) for x, y in reversed(pts)]
        return r + l

    body_mask = Image.new("L", (W, H), 0)
    bd = ImageDraw.Draw(body_mask)
    bd.polygon(full(right), fill=255)
    bd.ellipse((cx - 0.085 * scale, cy - 0.27 * scale, cx + 0.085 * scale, cy + 0.16 * scale), fill=255)
    bm = mask_arr(body_mask)

    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    ux = np.abs(xx - cx) / scale
    uy = (yy - cy) / scale
    rust = lerp((214, 112, 52), (160, 66, 28), smoothstep(-0.45, 0.1, uy))
    col = rust
    # Dark primaries toward the wing tips, soft-edged, kept inside the bird.
    tips = smoothstep(0.62, 0.74, ux)
    col = lerp(col, np.asarray((56, 42, 40), np.float32), tips[..., None])
    # Tail: a dark band near the end and a pale tip.
    band = smoothstep(0.36, 0.375, uy) * (1 - smoothstep(0.425, 0.44, uy)) * (ux < 0.2)
    col = lerp(col, np.asarray((36, 30, 34), np.float32), band[..., None])
    tipz = smoothstep(0.45, 0.46, uy) * (ux < 0.2)
    col = lerp(col, np.asarray((232, 200, 160), np.float32), tipz[..., None])
    # Pale breast.
    breast = np.exp(-((ux / 0.05) ** 2 + ((uy + 0.05) / 0.16) ** 2))
    col = lerp(col, np.asarray((236, 186, 124), np.float32), (breast * 0.9)[..., None])
    rgba = np.dstack([col, bm * 255])
    img = Image.fromarray(np.clip(rgba + 0.5, 0, 255).astype(np.uint8), "RGBA")
    d = ImageDraw.Draw(img)
    # Spots on the wings.
    rng = np.random.RandomState(11)
    for sx in (1, -1):
        for k in range(10):
            t = 0.18 + 0.045 * k
            x = cx + sx * t * scale
            y = cy + (-0.25 - 0.3 * (t - 0.18) + 0.02 * rng.randn()) * scale
            r = (4 + rng.randint(0, 3)) * S
            d.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=(104, 44, 22, 255))
        for k in range(5):
            x = cx + sx * (0.03 + 0.02 * (k % 2)) * scale
            y = cy + (-0.12 + 0.05 * k) * scale
            r = 2.5 * S
            d.ellipse((x - r, y - r, x + r, y + r), fill=(140, 70, 36, 255))
    # Head: slate grey, dark eyes with the kestrel's "moustache" stripe, yellow beak.
    hr = 0.088 * scale
    hx, hy = cx, cy - 0.31 * scale
    slate = (82, 98, 128, 255)
    d.ellipse((hx - hr, hy - hr, hx + hr, hy + hr * 1.02), fill=slate)
    d.polygon([(hx - hr * 0.95, hy + hr * 0.2), (hx + hr * 0.95, hy + hr * 0.2),
               (hx + hr * 0.7, hy + hr * 1.5), (hx - hr * 0.7, hy + hr * 1.5)], fill=slate)
    d.ellipse((hx - hr * 0.55, hy + hr * 0.25, hx + hr * 0.55, hy + hr * 1.25), fill=(240, 222, 196, 255))
    for sx in (1, -1):
        ex, ey = hx + sx * hr * 0.46, hy - hr * 0.08
        er = hr * 0.27
        d.ellipse((ex - er * 1.2, ey - er * 1.2, ex + er * 1.2, ey + er * 1.2), fill=(236, 200, 80, 255))
        d.ellipse((ex - er, ey - er, ex + er, ey + er), fill=(18, 14, 14, 255))
        d.ellipse((ex - er * 0.45 + sx * er * 0.2, ey - er * 0.6, ex + er * 0.05 + sx * er * 0.2, ey - er * 0.1),
                  fill=(255, 255, 255, 255))
        d.polygon([(ex - sx * er * 0.3, ey + er * 1.0), (ex + sx * er * 0.7, ey + er * 0.8),
                   (ex + sx * er * 0.5, ey + er * 3.4), (ex - sx * er * 0.15, ey + er * 3.2)], fill=(34, 30, 40, 255))
    d.polygon([(hx - hr * 0.24, hy + hr * 0.28), (hx + hr * 0.24, hy + hr * 0.28), (hx, hy + hr * 0.9)],
              fill=(236, 190, 60, 255))
    d.polygon([(hx - hr * 0.1, hy + hr * 0.62), (hx + hr * 0.1, hy + hr * 0.62), (hx, hy + hr * 0.95)],
              fill=(40, 34, 40, 255))

    # Wordmark.
    fw = font(SANS_BOLD, 66 * S)
    text = "KESTREL"
    spacing = 16 * S
    widths = [fw.getlength(ch) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x = cx - total / 2
    ty = 318 * S
    ink = (36, 40, 50, 255)
    for ch, wch in zip(text, widths):
        d.text((x, ty), ch, font=fw, fill=ink, anchor="ls")
        x += wch + spacing
    accent = (186, 84, 36, 255)
    d.rectangle((cx - total / 2, ty + 16 * S, cx - 30 * S, ty + 19 * S), fill=accent)
    d.rectangle((cx + 30 * S, ty + 16 * S, cx + total / 2, ty + 19 * S), fill=accent)
    diamond(d, cx, ty + 17.5 * S, 8 * S, accent)
    fs = font(SANS, 18 * S)
    d.text((cx, ty + 50 * S), "G  A  M  E  S", font=fs, fill=(96, 100, 112, 255), anchor="ms")
    return img.resize((512, 384), Image.LANCZOS)


RUNES = {
    # Simple rune-like strokes on a unit cell (x 0..1, y 0..1), in the spirit of old staves.
    "a": [((0.3, 0), (0.3, 1)), ((0.3, 0.1), (0.75, 0.3)), ((0.3, 0.35), (0.75, 0.55))],
    "b": [((0.3, 0), (0.3, 1)), ((0.3, 0), (0.75, 0.25)), ((0.75, 0.25), (0.3, 0.5)),
          ((0.3, 0.5), (0.75, 0.75)), ((0.75, 0.75), (0.3, 1))],
    "k": [((0.35, 0), (0.35, 1)), ((0.35, 0.45), (0.75, 0.05)), ((0.35, 0.45), (0.75, 0.85))],
    "t": [((0.5, 0), (0.5, 1)), ((0.5, 0), (0.15, 0.35)), ((0.5, 0), (0.85, 0.35))],
    "i": [((0.5, 0), (0.5, 1))],
    "x": [((0.2, 0), (0.8, 1)), ((0.8, 0), (0.2, 1))],
    "m": [((0.2, 0), (0.2, 1)), ((0.8, 0), (0.8, 1)), ((0.2, 0), (0.8, 0.5)), ((0.8, 0), (0.2, 0.5))],
    "o": [((0.5, 0), (0.85, 0.35)), ((0.85, 0.35), (0.5, 0.7)), ((0.5, 0.7), (0.15, 0.35)),
          ((0.15, 0.35), (0.5, 0)), ((0.5, 0.7), (0.2, 1)), ((0.5, 0.7), (0.8, 1))],
    "r": [((0.3, 0), (0.3, 1)), ((0.3, 0), (0.75, 0.25)), ((0.75, 0.25), (0.3, 0.5)), ((0.3, 0.5), (0.8, 1))],
    "s": [((0.7, 0), (0.3, 0.4)), ((0.3, 0.4), (0.7, 0.6)), ((0.7, 0.6), (0.3, 1))],
    "e": [((0.2, 0), (0.2, 1)), ((0.8, 0), (0.8, 1)), ((0.2, 0), (0.5, 0.35)), ((0.5, 0.35), (0.8, 0))],
    "n": [((0.5, 0), (0.5, 1)), ((0.25, 0.3), (0.75, 0.6))],
}


def draw_rune(d, key, x, y, w, h, fill, width):
    for (ax, ay), (bx, by) in RUNES[key]:
        d.line((x + ax * w, y + ay * h, x + bx * w, y + by * h), fill=fill, width=width)
    for (ax, ay), (bx, by) in RUNES[key]:
        for px, py in ((ax, ay), (bx, by)):
            r = width / 2
            d.ellipse((x + px * w - r, y + py * h - r, x + px * w + r, y + py * h + r), fill=fill)


def runecasters_logo():
    S = 4
    W, H = 512 * S, 384 * S
    cx, cy = W / 2, 150 * S
    navy = (22, 34, 64)
    ink = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(ink)
    R = 118 * S
    d.ellipse((cx - R, cy - R, cx + R, cy + R), outline=255, width=7 * S)
    R2 = 86 * S
    d.ellipse((cx - R2, cy - R2, cx + R2, cy + R2), outline=255, width=3 * S)
    # Ring of small runes between the two circles.
    keys = "akbtiomrsen" * 2
    count = 18
    for k in range(count):
        ang = 2 * math.pi * k / count - math.pi / 2
        rr = (R + R2) / 2
        g = Image.new("L", (40 * S, 40 * S), 0)
        draw_rune(ImageDraw.Draw(g), keys[k], 13 * S, 10 * S, 14 * S, 20 * S, 255, int(2.6 * S))
        g = g.rotate(-math.degrees(ang) - 90, resample=Image.BICUBIC)
        px, py = cx + rr * math.cos(ang), cy + rr * math.sin(ang)
        ink.paste(255, (int(px - 20 * S), int(py - 20 * S)), g)
    # The central bind-rune: a stave with branches and a diamond, the team's sigil.
    st = 11 * S
    top, bot = cy - 64 * S, cy + 64 * S
    d.line((cx, top, cx, bot), fill=255, width=st)
    d.line((cx, cy - 10 * S, cx - 46 * S, cy - 52 * S), fill=255, width=st)
    d.line((cx, cy - 10 * S, cx + 46 * S, cy - 52 * S), fill=255, width=st)
    d.line((cx, cy + 24 * S, cx - 40 * S, cy + 58 * S), fill=255, width=st)
    d.line((cx, cy + 24 * S, cx + 40 * S, cy + 58 * S), fill=255, width=st)
    for px, py in ((cx, top), (cx, bot), (cx - 46 * S, cy - 52 * S), (cx + 46 * S, cy - 52 * S),
                   (cx - 40 * S, cy + 58 * S), (cx + 40 * S, cy + 58 * S)):
        d.ellipse((px - st / 2, py - st / 2, px + st / 2, py + st / 2), fill=255)

    gem = Image.new("L", (W, H), 0)
    diamond(ImageDraw.Draw(gem), cx, cy + 6 * S, 17 * S, 255)

    # Word.
    fw = font(SERIF_BOLD, 50 * S)
    text = "RUNECASTERS"
    spacing = 6 * S
    widths = [fw.getlength(ch) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x = cx - total / 2
    ty = 332 * S
    word = Image.new("L", (W, H), 0)
    wd = ImageDraw.Draw(word)
    for ch, wch in zip(text, widths):
        wd.text((x, ty), ch, font=fw, fill=255, anchor="ls")
        x += wch + spacing

    out = np.zeros((H, W, 4), np.float32)
    ink_a = mask_arr(ink)
    # Soft golden halo behind the sigil.
    halo = mask_arr(blur(ink, 14 * S)) * 0.55
    gold = np.asarray(GOLD, np.float32)
    out[..., :3] = gold
    out[..., 3] = halo
    # Navy ink with a faint vertical sheen.
    yy = np.linspace(0, 1, H, dtype=np.float32)[:, None]
    navy_col = np.asarray(navy, np.float32) * (1.15 - 0.3 * yy)[..., None]
    rgb = out[..., :3] * (1 - ink_a[..., None]) + navy_col * ink_a[..., None]
    a = ink_a + out[..., 3] * (1 - ink_a)
    gem_a = mask_arr(gem)
    gem_col = lerp((255, 214, 120), (196, 130, 40), np.repeat(yy, W, axis=1))
    rgb = rgb * (1 - gem_a[..., None]) + gem_col * gem_a[..., None]
    a = np.maximum(a, gem_a)
    word_a = mask_arr(word)
    rgb = rgb * (1 - word_a[..., None]) + np.asarray((30, 40, 66), np.float32) * word_a[..., None]
    a = np.maximum(a, word_a)
    safe = np.where(a > 1e-4, a, 1.0)
    # rgb currently is premultiplied-ish against the halo colour; keep it straight colour.
    res = np.dstack([rgb, a * 255.0])
    res[..., :3] = np.where(a[..., None] > 1e-4, rgb, 0)
    del safe
    img = Image.fromarray(np.clip(res + 0.5, 0, 255).astype(np.uint8), "RGBA")
    img = img.resize((512, 384), Image.LANCZOS)
    d2 = ImageDraw.Draw(img)
    d2.line((146, 348, 366, 348), fill=GOLD + (255,), width=2)
    diamond(d2, 256, 348, 5, GOLD + (255,))
    return img


# ----------------------------------------------------------------------------------------
# Menu backdrop: a stone board at dusk between the two sides' banners
# ----------------------------------------------------------------------------------------

class Camera:
    def __init__(self, W, H, pos, target, fov_scale):
        self.W, self.H = W, H
        self.pos = np.asarray(pos, np.float64)
        fwd = np.asarray(target, np.float64) - self.pos
        fwd /= np.linalg.norm(fwd)
        right = np.cross((0, 1, 0), fwd)
        right /= np.linalg.norm(right)
        up = np.cross(fwd, right)
        self.fwd, self.right, self.up = fwd, right, up
        self.f = fov_scale * W

    def rays(self):
        ys, xs = np.mgrid[0:self.H, 0:self.W].astype(np.float64)
        px = (xs + 0.5 - self.W / 2) / self.f
        py = -(ys + 0.5 - self.H / 2) / self.f
        d = (self.fwd[None, None, :] + px[..., None] * self.right[None, None, :]
             + py[..., None] * self.up[None, None, :])
        return d / np.linalg.norm(d, axis=-1, keepdims=True)

    def project(self, p):
        v = np.asarray(p, np.float64) - self.pos
        z = v.dot(self.fwd)
        return (self.W / 2 + self.f * v.dot(self.right) / z, self.H / 2 - self.f * v.dot(self.up) / z)


def sky_layer(W, H, horizon, rng):
    sky = gradient_v(W, H, [(0.0, (8, 12, 30)), (0.25, (22, 28, 62)), (0.45, (62, 46, 92)),
                            (horizon - 0.05, (196, 98, 78)), (horizon, (250, 170, 96)),
                            (1.0, (250, 170, 96))])
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    # Afterglow of the sun, set just behind the far hills right of centre.
    sx, sy = 0.58 * W, horizon * H
    dist = np.sqrt(((xx - sx) / (0.55 * W)) ** 2 + ((yy - sy) / (0.32 * H)) ** 2)
    glow = np.exp(-dist * 2.2)
    sky += glow[..., None] * np.asarray((110, 60, 20), np.float32)
    # Stars above the warm band, fading towards it.
    star = np.zeros((H, W), np.float32)
    n = 900
    px = rng.randint(0, W, n)
    py = (rng.random(n) ** 1.7 * horizon * H * 0.7).astype(int)
    br = rng.random(n) ** 3
    star[py, px] = br
    star = np.asarray(blur(Image.fromarray((star * 255).astype(np.uint8)), 1.1), np.float32) / 255.0 * 4
    fade = (1 - smoothstep(0.15, horizon * 0.75, yy / H))
    sky += (star * fade)[..., None] * np.asarray((255, 246, 220), np.float32)
    # Streaks of cloud lit from below by the sunset.
    n1 = fbm((H, W), (10, 3), 5, rng)
    n2 = fbm((H, W), (22, 5), 4, rng)
    band = np.exp(-((yy / H - 0.33) / 0.09) ** 2) * 0.8 + np.exp(-((yy / H - horizon + 0.1) / 0.05) ** 2)
    cloud = smoothstep(0.5, 0.75, n1 * 0.7 + n2 * 0.3) * band
    lit = smoothstep(0.2, horizon, yy / H)
    ccol = lerp((48, 36, 70), (236, 124, 90), lit[..., None])
    ccol = ccol + (glow[..., None] * np.asarray((90, 60, 30), np.float32))
    sky = alpha_over(sky, ccol, np.clip(cloud, 0, 0.85))
    return sky


def ridge(W, rng, cells, amp, base):
    n = fbm((1, W), (1, cells), 5, rng)[0]
    return base - amp * n


def mountains(img, W, H, horizon, rng):
    yy = np.arange(H, dtype=np.float32)[:, None]
    layers = [
        (ridge(W, rng, 5, 0.16 * H, horizon * H + 0.01 * H), (118, 72, 96), 0.15),
        (ridge(W, rng, 7, 0.10 * H, horizon * H + 0.03 * H), (74, 48, 78), 0.35),
        (ridge(W, rng, 11, 0.06 * H, horizon * H + 0.06 * H), (40, 30, 52), 0.7),
    ]
    haze = np.asarray((220, 130, 100), np.float32)
    for k, (line, col, dens) in enumerate(layers):
        a = smoothstep(-1.5, 1.5, yy - line[None, :])
        col = np.asarray(col, np.float32)
        # Lighter toward the ridge top (haze), darker below.
        depth = np.clip((yy - line[None, :]) / (0.12 * H), 0, 1)
        c = lerp(lerp(col, haze, 0.35 * (1 - dens)), col * 0.8, depth[..., None])
        img = alpha_over(img, c, a)
        if k == 1:
            img = twin_towers(img, W, H, line, rng)
    return img


def twin_towers(img, W, H, line, rng):
    """Two distant keep towers on the middle ridge (the title track's namesake)."""
    sil = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(sil)
    lights = []
    towers = ((0.745, 0.085, 0.016), (0.79, 0.07, 0.014))
    ground = max(float(line[int(t[0] * W)]) for t in towers) + 8
    for tx, th, tw in towers:
        x = tx * W
        top = ground - th * H
        w = tw * W
        # Slightly tapering shaft, a wider gallery, a steep cone roof with a spire.
        d.polygon([(x - w * 0.5, ground + 30), (x - w * 0.42, top), (x + w * 0.42, top),
                   (x + w * 0.5, ground + 30)], fill=255)
        d.rectangle((x - w * 0.62, top - w * 0.35, x + w * 0.62, top + w * 0.12), fill=255)
        for i in range(5):
            cx0 = x - w * 0.62 + i * w * 0.31
            d.rectangle((cx0, top - w * 0.62, cx0 + w * 0.16, top - w * 0.3), fill=255)
        d.polygon([(x - w * 0.5, top - w * 0.3), (x + w * 0.5, top - w * 0.3), (x, top - w * 2.4)], fill=255)
        d.line((x, top - w * 2.4, x, top - w * 3.0), fill=255, width=3)
        lights.append((x, top + th * H * 0.22, w))
        lights.append((x + w * 0.12, top + th * H * 0.5, w))
    # A low curtain wall between them.
    x0, x1 = towers[0][0] * W, towers[1][0] * W
    d.rectangle((x0, ground - 0.028 * H, x1, ground + 30), fill=255)
    for i in range(int((x1 - x0) / 14)):
        if i % 2 == 0:
            d.rectangle((x0 + i * 7 * 2, ground - 0.028 * H - 8, x0 + i * 14 + 7, ground - 0.028 * H), fill=255)
    a = mask_arr(sil)
    img = alpha_over(img, np.asarray((58, 40, 66), np.float32), a)
    glow = Image.new("L", (W, H), 0)
    gd = ImageDraw.Draw(glow)
    for x, y, w in lights:
        gd.rectangle((x - w * 0.07, y - w * 0.2, x + w * 0.07, y + w * 0.2), fill=255)
    g = mask_arr(glow) + mask_arr(blur(glow, 6)) * 1.5
    img = img + g[..., None] * np.asarray((255, 190, 90), np.float32) * 0.9
    return img


def board_layer(img, W, H, cam, rng):
    rays = cam.rays()
    o = cam.pos
    half = 6.5
    thick = 0.35
    inf = np.full((H, W), np.inf)

    def plane_hit(normal_axis, value):
        dcomp = rays[..., normal_axis]
        with np.errstate(divide="ignore", invalid="ignore"):
            s = (value - o[normal_axis]) / dcomp
        s[~np.isfinite(s) | (s <= 0)] = np.inf
        return s

    # Board coordinates: the board is turned 45 degrees like the match camera sees it.
    c45 = math.cos(math.pi / 4)

    def to_board(px, pz):
        u = (px + pz) * c45
        v = (pz - px) * c45
        return u, v

    s_top = plane_hit(1, thick)
    p = o + rays * np.where(np.isfinite(s_top), s_top, 0.0)[..., None]
    u_top, v_top = to_board(p[..., 0], p[..., 2])
    on_top = np.isfinite(s_top) & (np.abs(u_top) <= half) & (np.abs(v_top) <= half)

    s_ground = plane_hit(1, 0.0)
    # Side walls: the two edges facing the camera (u = -half and v = -half).
    side_s = inf.copy()
    side_u = np.zeros((H, W))
    side_y = np.zeros((H, W))
    side_id = np.zeros((H, W), np.int8)
    for idx, (axis_u, sign) in enumerate(((True, -1), (False, -1))):
        # Solve along the ray for u (or v) = sign*half: u = ((x+z) c45).
        if axis_u:
            du = (rays[..., 0] + rays[..., 2]) * c45
            ou = (o[0] + o[2]) * c45
        else:
            du = (rays[..., 2] - rays[..., 0]) * c45
            ou = (o[2] - o[0]) * c45
        with np.errstate(divide="ignore", invalid="ignore"):
            s = (sign * half - ou) / du
        s[~np.isfinite(s) | (s <= 0)] = np.inf
        q = o + rays * np.where(np.isfinite(s), s, 0.0)[..., None]
        uu, vv = to_board(q[..., 0], q[..., 2])
        other = vv if axis_u else uu
        ok = np.isfinite(s) & (np.abs(other) <= half) & (q[..., 1] >= 0) & (q[..., 1] <= thick)
        better = ok & (s < side_s)
        side_s[better] = s[better]
        side_u[better] = other[better]
        side_y[better] = q[..., 1][better]
        side_id[better] = idx + 1

    use_top = on_top & (s_top <= np.minimum(side_s, s_ground))
    use_side = (~use_top) & np.isfinite(side_s) & (side_s <= s_ground)
    use_ground = (~use_top) & (~use_side) & np.isfinite(s_ground)

    # Stone texture, sampled by board coordinates.
    tex_n = 1024
    stone = fbm((tex_n, tex_n), (40, 40), 5, rng)
    speck = rng.random((tex_n, tex_n)).astype(np.float32)

    def sample(tex, a, b, scale):
        ia = (np.floor(a * scale).astype(np.int64)) % tex_n
        ib = (np.floor(b * scale).astype(np.int64)) % tex_n
        return tex[ib, ia]

    out = img.copy()
    fog_col = np.asarray((96, 62, 74), np.float32)

    # Top face.
    tu, tv = u_top + half, v_top + half
    ci = np.clip(np.floor(tu), 0, 12).astype(int)
    ri = np.clip(np.floor(tv), 0, 12).astype(int)
    fu, fv = tu - np.floor(tu), tv - np.floor(tv)
    tile_rand = rng.random((13, 13)).astype(np.float32)
    tile_hue = rng.random((13, 13)).astype(np.float32)
    tr = tile_rand[ri, ci]
    th = tile_hue[ri, ci]
    base = lerp((112, 104, 100), (150, 140, 124), tr[..., None])
    base = lerp(base, base * np.asarray((0.92, 0.98, 1.08), np.float32), th[..., None])
    sn = sample(stone, tu, tv, 60.0)
    sp = sample(speck, tu, tv, 240.0)
    col = base * (0.72 + 0.5 * sn)[..., None] + ((sp - 0.5) * 14)[..., None]
    edge = np.minimum(np.minimum(fu, 1 - fu), np.minimum(fv, 1 - fv))
    grout = 1 - smoothstep(0.02, 0.05, edge)
    # Bevel: the far edges of each tile catch the sunset light, the near ones fall in shade.
    lit_edge = smoothstep(0.09, 0.0, np.minimum(1 - fu, 1 - fv)) * (1 - grout)
    shade_edge = smoothstep(0.09, 0.0, np.minimum(fu, fv)) * (1 - grout)
    col = col * (1 - 0.35 * shade_edge)[..., None] + lit_edge[..., None] * np.asarray((70, 44, 20), np.float32)
    col = lerp(col, np.asarray((26, 22, 26), np.float32), (grout * 0.9)[..., None])
    # Warm sky reflection at grazing angles, stronger far away.
    dist = s_top
    graze = smoothstep(8.0, 30.0, dist)
    col = col * (0.78 + 0.3 * graze)[..., None] + (graze ** 2)[..., None] * np.asarray((70, 40, 24), np.float32)
    # Cool fill from the night sky on the near tiles, warm afterglow on the far ones.
    col = col * lerp(np.asarray((0.86, 0.9, 1.08), np.float32), np.asarray((1.1, 0.95, 0.85), np.float32),
                     smoothstep(6.0, 26.0, dist)[..., None])
    # A few highlighted tiles, like a move (blue) and an attack (red) preview.
    hl = np.zeros((H, W, 3), np.float32)
    hl_a = np.zeros((H, W), np.float32)
    blue_tiles = [(9, 2), (10, 2), (9, 1), (9, 3), (8, 2), (10, 3), (8, 1), (11, 2)]
    red_tiles = [(2, 9), (2, 10), (3, 9)]
    inner = smoothstep(0.02, 0.08, edge)
    for tiles, c in ((blue_tiles, (70, 140, 255)), (red_tiles, (255, 70, 50))):
        m = np.zeros((H, W), bool)
        for (cc, rr) in tiles:
            m |= (ci == cc) & (ri == rr)
        m &= on_top
        a = m * inner * (0.35 + 0.25 * smoothstep(0.3, 0.0, edge))
        hl[m] = np.asarray(c, np.float32)
        hl_a = np.maximum(hl_a, a)
    col = col * (1 - hl_a[..., None] * 0.5) + hl * hl_a[..., None] * 0.9
    fog = smoothstep(10.0, 40.0, dist)
    col = lerp(col, fog_col, (fog * 0.8)[..., None])
    out[use_top] = col[use_top]

    # Side walls: cut stone blocks, darker, with joints at every tile.
    su = side_u + half
    fs = su - np.floor(su)
    joint = 1 - smoothstep(0.015, 0.04, np.minimum(fs, 1 - fs))
    sn2 = sample(stone, su, side_y * 3, 60.0)
    wall = np.where((side_id == 1)[..., None], np.asarray((84, 76, 78), np.float32),
                    np.asarray((58, 52, 58), np.float32))
    wall = wall * (0.75 + 0.4 * sn2)[..., None]
    wall *= (0.55 + 0.45 * (side_y / thick))[..., None]
    top_lip = smoothstep(thick - 0.05, thick, side_y)
    wall = wall + top_lip[..., None] * 40
    wall = lerp(wall, np.asarray((22, 18, 22), np.float32), (joint * 0.8)[..., None])
    wall = lerp(wall, fog_col, (smoothstep(10.0, 40.0, side_s) * 0.8)[..., None])
    out[use_side] = wall[use_side]

    # Ground around the board: dark heath with the sunset's last light far away.
    pg = o + rays * np.where(np.isfinite(s_ground), s_ground, 0)[..., None]
    gn = sample(stone, pg[..., 0] * 0.3, pg[..., 2] * 0.3, 30.0)
    gn2 = sample(stone, pg[..., 0] * 2.0, pg[..., 2] * 2.0, 30.0)
    ground = lerp((20, 24, 26), (62, 52, 48), (gn * 0.6 + gn2 * 0.4)[..., None])
    tuft = smoothstep(0.55, 0.75, sample(speck, pg[..., 0] * 0.5, pg[..., 2] * 0.5, 120.0) * 0.3 + gn2 * 0.7)
    ground = lerp(ground, np.asarray((46, 54, 40), np.float32), (tuft * 0.6)[..., None])
    gd = np.where(np.isfinite(s_ground), s_ground, 1e3)
    # Contact shadow around the board.
    ug, vg = to_board(pg[..., 0], pg[..., 2])
    outside = np.maximum(np.abs(ug), np.abs(vg)) - half
    ground *= (0.45 + 0.55 * smoothstep(0.0, 1.6, outside))[..., None]
    ground = lerp(ground, fog_col * 1.05, (smoothstep(12.0, 60.0, gd) * 0.92)[..., None])
    out[use_ground] = ground[use_ground]
    return out, cam


def crystal(img, W, H, cam, pos, team, scale):
    """A glowing crystal standing on the board, with a pool of coloured light."""
    cx, cy = cam.project(pos)
    top = cam.project((pos[0], pos[1] + 1.6, pos[2]))
    hpx = cy - top[1]
    col = np.asarray((255, 70, 60) if team == 1 else (70, 150, 255), np.float32)
    light = Image.new("L", (W, H), 0)
    ImageDraw.Draw(light).ellipse((cx - hpx * 1.3, cy - hpx * 0.35, cx + hpx * 1.3, cy + hpx * 0.35), fill=255)
    pool = mask_arr(blur(light, hpx * 0.35))
    img = img + pool[..., None] * col * 0.35
    # Gem body: a long octahedron in four shaded facets.
    w = hpx * 0.28 * scale
    mid = cy - hpx * 0.55
    tip = cy - hpx * 1.15
    base_y = cy - hpx * 0.05
    facets = [
        ([(cx, tip), (cx - w, mid), (cx, mid + w * 0.25)], 1.25),
        ([(cx, tip), (cx + w, mid), (cx, mid + w * 0.25)], 0.85),
        ([(cx - w, mid), (cx, mid + w * 0.25), (cx, base_y)], 0.75),
        ([(cx + w, mid), (cx, mid + w * 0.25), (cx, base_y)], 0.5),
    ]
    gem_mask = Image.new("L", (W, H), 0)
    for pts, shade in facets:
        m = Image.new("L", (W, H), 0)
        ImageDraw.Draw(m).polygon(pts, fill=255)
        ImageDraw.Draw(gem_mask).polygon(pts, fill=255)
        a = mask_arr(m)
        c = np.clip(col * shade + 40 * shade, 0, 255)
        img = alpha_over(img, c, a)
    halo = mask_arr(blur(gem_mask, w * 1.2))
    img = img + halo[..., None] * col * 0.8
    core = Image.new("L", (W, H), 0)
    ImageDraw.Draw(core).line((cx, tip + w * 0.4, cx, base_y - w * 0.4), fill=255, width=max(1, int(w * 0.12)))
    img = img + mask_arr(blur(core, w * 0.15))[..., None] * 200
    return img


def banner(img, W, H, x0, x1, y_top, y_bottom, team, rng):
    """A tall hanging cloth banner with folds, gold trim, a swallowtail and an emblem."""
    bw = x1 - x0
    cloth = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(cloth)
    notch = bw * 0.35
    d.polygon([(x0, y_top), (x1, y_top), (x1, y_bottom), (x0 + bw / 2, y_bottom - notch),
               (x0, y_bottom)], fill=255)
    a = mask_arr(blur(cloth, 1.2))
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    u = (xx - x0) / bw
    v = (yy - y_top) / (y_bottom - y_top)
    folds = (0.5 + 0.5 * np.sin(u * 2 * math.pi * 2.3 + 0.8 + v * 2.0)) ** 1.5
    folds = 0.55 + 0.45 * folds
    base = np.asarray((170, 32, 30) if team == 1 else (34, 72, 170), np.float32)
    weave = fbm((H, W), (H / 16.0, W / 16.0), 2, rng)
    colr = base[None, None, :] * (folds * (0.85 + 0.3 * weave))[..., None]
    # Darker toward the top (under the pole) and a warm rim from the sunset behind.
    colr *= (0.7 + 0.3 * smoothstep(0.0, 0.15, v))[..., None]
    rim = smoothstep(0.12, 0.0, np.minimum(u, 1 - u))
    colr += rim[..., None] * np.asarray((90, 50, 20), np.float32)
    # Gold trim inside the edge.
    trim = Image.new("L", (W, H), 0)
    td = ImageDraw.Draw(trim)
    inset = bw * 0.07
    wid = max(2, int(bw * 0.035))
    td.line([(x0 + inset, y_top + inset * 2), (x0 + inset, y_bottom - inset * 1.5),
             (x0 + bw / 2, y_bottom - notch - inset * 1.2), (x1 - inset, y_bottom - inset * 1.5),
             (x1 - inset, y_top + inset * 2)], fill=255, width=wid)
    td.line([(x0 + inset, y_top + inset * 2), (x1 - inset, y_top + inset * 2)], fill=255, width=wid)
    # Emblem: a crown for red, a crystal for blue, on a gold ring.
    ecx, ecy = x0 + bw / 2, y_top + (y_bottom - y_top) * 0.38
    er = bw * 0.3
    td.ellipse((ecx - er, ecy - er, ecx + er, ecy + er), outline=255, width=wid)
    if team == 1:
        icon_crown(td, ecx, ecy + er * 0.05, er * 0.55, 255)
    else:
        icon_gem(td, ecx, ecy, er * 0.7, 255)
    tr = mask_arr(blur(trim, 0.8))
    gold = lerp(np.asarray((150, 100, 40), np.float32), np.asarray((250, 210, 130), np.float32),
                (folds - 0.55) / 0.45)
    colr = alpha_over(colr, gold, tr * 0.95)
    img = alpha_over(img, colr, a)
    # Pole with gold finials.
    pole = Image.new("L", (W, H), 0)
    pd = ImageDraw.Draw(pole)
    ph = bw * 0.07
    pd.rounded_rectangle((x0 - bw * 0.12, y_top - ph, x1 + bw * 0.12, y_top + ph * 0.6), radius=int(ph), fill=255)
    img = alpha_over(img, np.asarray((58, 36, 24), np.float32), mask_arr(pole))
    for fx in (x0 - bw * 0.14, x1 + bw * 0.14):
        fm = Image.new("L", (W, H), 0)
        r = ph * 1.3
        ImageDraw.Draw(fm).ellipse((fx - r, y_top - ph * 0.2 - r, fx + r, y_top - ph * 0.2 + r), fill=255)
        img = alpha_over(img, np.asarray(GOLD, np.float32), mask_arr(fm))
    # Cords down from the pole ends.
    return img


def menu_background():
    S = 2
    W, H = 1024 * S, 768 * S
    rng = np.random.RandomState(2024)
    # A low camera a little way off the board, the horizon just under the title.
    pitch = math.atan(84.0 / (0.85 * 1024))
    pos = (0.0, 3.4, -16.0)
    cam = Camera(W, H, pos=pos, target=(0.0, pos[1] - 10 * math.tan(pitch), pos[2] + 10), fov_scale=0.85)
    horizon = cam.project((0.0, pos[1], 1e7))[1] / H
    img = sky_layer(W, H, horizon, rng)
    img = mountains(img, W, H, horizon, rng)
    img, cam = board_layer(img, W, H, cam, rng)
    # Where the board meets the sky, add a faint mist.
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    mist = np.exp(-((yy / H - horizon - 0.05) / 0.045) ** 2) * 0.25
    img = alpha_over(img, np.asarray((190, 110, 100), np.float32), mist)
    c45 = math.cos(math.pi / 4)

    def board_pos(c, r):
        u, v = c - 6.0, r - 6.0
        return ((u - v) * c45, 0.35, (u + v) * c45)

    img = crystal(img, W, H, cam, board_pos(1, 8), 1, 1.0)
    img = crystal(img, W, H, cam, board_pos(8, 1), 2, 1.0)
    img = crystal(img, W, H, cam, board_pos(4, 11), 1, 1.0)
    img = crystal(img, W, H, cam, board_pos(11, 4), 2, 1.0)
    # Foreground banners framing the scene: red on the left, blue on the right.
    img = banner(img, W, H, 26 * S, 138 * S, 34 * S, 500 * S, 1, rng)
    img = banner(img, W, H, 886 * S, 998 * S, 34 * S, 500 * S, 2, rng)
    # Calm, darker column behind the menu buttons so white text reads everywhere.
    col_mask = np.exp(-((xx / W - 0.5) / 0.17) ** 2) * smoothstep(0.26, 0.33, yy / H) \
        * (1 - smoothstep(0.86, 0.95, yy / H))
    img *= (1.0 - 0.5 * col_mask)[..., None]
    # Vignette and a little grain.
    d = np.sqrt(((xx - W / 2) / (W / 2)) ** 2 + ((yy - H * 0.45) / (H * 0.62)) ** 2)
    img *= (1.0 - 0.55 * smoothstep(0.55, 1.35, d))[..., None]
    img += ((rng.random((H, W)).astype(np.float32) - 0.5) * 6)[..., None]
    out = to_image(img).resize((1024, 768), Image.LANCZOS)
    return out


# ----------------------------------------------------------------------------------------
# Title lettering
# ----------------------------------------------------------------------------------------

def title_image(w=720, h=180, text="Clan Gambit", size=104):
    S = 2
    W, H = w * S, h * S
    f = font("DejaVuSerifCondensed-Bold.ttf", size * S)
    centre = (W / 2, H / 2 - 8 * S)
    bbox = text_mask((W, H), centre, text, f, anchor="mm").getbbox()
    orn_y = bbox[3] + 16 * S

    def letters(stroke=0, dx=0, dy=0):
        m = text_mask((W, H), (centre[0] + dx, centre[1] + dy), text, f, anchor="mm", stroke=stroke)
        d = ImageDraw.Draw(m)
        y = orn_y + dy
        th = 2.5 * S + stroke
        for x0, x1 in ((W * 0.2, W * 0.455), (W * 0.545, W * 0.8)):
            d.polygon([(x0 + dx, y), (x0 + dx + 10 * S, y - th), (x1 + dx, y - th), (x1 + dx, y + th),
                       (x0 + dx + 10 * S, y + th)], fill=255)
        r = 9 * S + stroke
        diamond(d, W / 2 + dx, y, r, 255)
        for sx in (-1, 1):
            diamond(d, W / 2 + dx + sx * (W * 0.045 - 4 * S), y, 4 * S + stroke, 255)
        return m

    m = letters()
    a = mask_arr(m)
    # Bevel from the blurred letter shape: light from the top-left.
    hgt = np.asarray(blur(m, 4 * S), np.float32) / 255.0
    gy, gx = np.gradient(hgt)
    shade = np.clip(0.5 + (-gx - gy) * 18.0, 0, 1)
    t = np.clip((np.arange(H, dtype=np.float32)[:, None] - bbox[1]) / max(1, bbox[3] - bbox[1]), 0, 1)
    t = np.repeat(t, W, axis=1)
    # The ornament under the word gets its own bright band of the gradient.
    rows = np.arange(H)[:, None] > bbox[3] + 4 * S
    t = np.where(rows, 0.2 + 0.5 * np.clip((np.arange(H)[:, None] - orn_y + 10 * S) / (20.0 * S), 0, 1), t)
    metal = gradient_metal(t)
    metal = metal * (0.62 + 0.7 * shade)[..., None]
    metal = np.clip(metal, 0, 255)
    outline = mask_arr(letters(stroke=4 * S))
    glow = mask_arr(blur(letters(stroke=6 * S), 14 * S))
    shadow = mask_arr(blur(letters(stroke=4 * S, dx=3 * S, dy=6 * S), 5 * S))
    rgb = np.zeros((H, W, 3), np.float32)
    alpha = np.zeros((H, W), np.float32)
    rgb, alpha = over(rgb, alpha, np.asarray((255, 180, 80), np.float32), glow * 0.55)
    rgb, alpha = over(rgb, alpha, np.asarray((0, 0, 0), np.float32), shadow * 0.75)
    rgb, alpha = over(rgb, alpha, np.asarray((40, 24, 8), np.float32), outline)
    rgb, alpha = over(rgb, alpha, metal, a)
    res = np.dstack([rgb, alpha * 255])
    img = Image.fromarray(np.clip(res + 0.5, 0, 255).astype(np.uint8), "RGBA")
    return img.resize((w, h), Image.LANCZOS)


def gradient_metal(t):
    stops = [(0.0, (255, 246, 200)), (0.32, (246, 206, 110)), (0.5, (186, 126, 44)),
             (0.56, (250, 220, 140)), (0.8, (200, 140, 56)), (1.0, (120, 74, 26))]
    out = np.zeros(t.shape + (3,), np.float32)
    for i in range(len(stops) - 1):
        p0, c0 = stops[i]
        p1, c1 = stops[i + 1]
        m = (t >= p0) & (t <= p1)
        u = ((t[m] - p0) / (p1 - p0))[:, None]
        out[m] = np.asarray(c0, np.float32) * (1 - u) + np.asarray(c1, np.float32) * u
    return out


def over(rgb, alpha, col, a):
    """Straight-alpha 'over' of a colour layer onto an RGBA float pair."""
    col = np.broadcast_to(np.asarray(col, np.float32), rgb.shape)
    out_a = a + alpha * (1 - a)
    safe = np.where(out_a > 1e-6, out_a, 1.0)
    out_rgb = (col * a[..., None] + rgb * (alpha * (1 - a))[..., None]) / safe[..., None]
    return out_rgb, out_a


# ----------------------------------------------------------------------------------------
# Instructions frame and pages
# ----------------------------------------------------------------------------------------

TAB_LABELS = ["Controls", "Objective", "Action Points", "Turns", "Cards"]


def layout_box(layout, tag):
    """(x, y, width, height) of a tagged view of a layout, relative to its parent: the art
    draws outlines and keeps places clear exactly where the layout puts the buttons."""
    import xml.etree.ElementTree as ET
    for element in ET.parse(os.path.join(REPO, "Resources", "XML", layout)).getroot().iter("ui"):
        if element.get("tag") == tag:
            return tuple(int(float(element.get(k))) for k in ("x", "y", "width", "height"))
    raise KeyError(tag)


def instructions_tab_selected():
    """Laid over the tab whose page is shown: a bright gold rim, a warm glow inside it and a
    notch pointing down at the page."""
    w, h = 164, 44
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    glow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(glow).rounded_rectangle((3, 3, w - 4, h - 4), radius=6, fill=70)
    img.paste((255, 214, 120), (0, 0), glow)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=8, outline=GOLD_LIGHT + (255,), width=3)
    d.polygon([(w // 2 - 8, h - 3), (w // 2 + 8, h - 3), (w // 2, h + 5)], fill=GOLD_LIGHT + (255,))
    return img


def instructions_frame():
    w, h = 900, 620
    bg = panel_background(w, h, 31, top=(26, 36, 60), bottom=(12, 17, 30))
    img = to_image(bg).convert("RGBA")
    # Rounded outer shape, a little transparent at the very edge for a soft look.
    shape = Image.new("L", (w, h), 0)
    ImageDraw.Draw(shape).rounded_rectangle((0, 0, w - 1, h - 1), radius=14, fill=248)
    img.putalpha(shape)
    d = ImageDraw.Draw(img)
    gold_border(d, (4, 4, w - 5, h - 5), width=2, inset=6, corner=22)
    # Tabs along the top.
    ft = font(SANS_BOLD, 17)
    for i, label in enumerate(TAB_LABELS):
        x, y = 20 + 172 * i, 14
        box = (x, y, x + 163, y + 43)
        d.rounded_rectangle(box, radius=8, fill=(14, 20, 34), outline=GOLD_DARK, width=2)
        d.rounded_rectangle((x + 3, y + 3, x + 160, y + 40), radius=6, fill=(38, 50, 80))
        # Sheen on the upper half of the tab.
        sheen = Image.new("L", (w, h), 0)
        ImageDraw.Draw(sheen).rounded_rectangle((x + 4, y + 4, x + 159, y + 20), radius=5, fill=40)
        img.paste((255, 255, 255), (0, 0), sheen)
        d = ImageDraw.Draw(img)
        d.rounded_rectangle(box, radius=8, outline=GOLD, width=1)
        tx = x + 82
        d.text((tx + 1, y + 23), label, font=ft, fill=(0, 0, 0), anchor="mm")
        d.text((tx, y + 22), label, font=ft, fill=GOLD_LIGHT, anchor="mm")
    # Recess for the pages (the pages cover the content area exactly).
    d.rectangle((16, 66, 883, 553), fill=(6, 8, 14))
    d.rectangle((17, 67, 882, 552), outline=GOLD_DARK, width=2)
    d.rectangle((19, 69, 880, 550), outline=(0, 0, 0), width=1)
    # Bottom strip: a hint on the left, the close button's place on the right stays plain.
    fh = font(SANS, 15)
    d.text((30, 584), "Click a tab to read about it.", font=fh, fill=MUTED, anchor="lm")
    gold_rule(d, 260, 720, 584)
    # The close button's outline is its hover box: the same place and size.
    x, y, bw, bh = layout_box("MainMenu.xml", "close")
    d.rectangle((x, y, x + bw - 1, y + bh - 1), outline=GOLD_DARK, width=2)
    return img


def single_player_selected():
    """Laid under the strength and the side chosen on the single-player panel: a gold rim
    and a warm glow the size of a choice button."""
    w, h = layout_box("MainMenu.xml", "sp_easy")[2:]
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    glow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(glow).rounded_rectangle((3, 3, w - 4, h - 4), radius=6, fill=90)
    img.paste((255, 200, 96), (0, 0), glow)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, w - 1, h - 1), radius=8, outline=GOLD_LIGHT + (255,), width=3)
    return img


SINGLE_PLAYER_CHOICES = ["sp_easy", "sp_normal", "sp_hard", "sp_red", "sp_blue", "sp_coin", "sp_back", "sp_play"]


def single_player_frame():
    """The single-player panel: its title, the captions of the two rows of choices, a line on
    what the choices mean, and the outline of every button exactly where its hover box is.
    Opaque, so the menu's buttons under it do not show through."""
    w, h = layout_box("MainMenu.xml", "single_player")[2:]
    bg = panel_background(w, h, 37, top=(26, 36, 60), bottom=(12, 17, 30))
    img = to_image(bg).convert("RGBA")
    shape = Image.new("L", (w, h), 0)
    ImageDraw.Draw(shape).rounded_rectangle((0, 0, w - 1, h - 1), radius=14, fill=255)
    img.putalpha(shape)
    d = ImageDraw.Draw(img)
    gold_border(d, (4, 4, w - 5, h - 5), width=2, inset=6, corner=22)
    img = shadowed_text(img, (w // 2, 48), "Single Player", font(SERIF_BOLD, 34), GOLD_LIGHT, anchor="mm",
                        offset=2, glow=6)
    d = ImageDraw.Draw(img)
    gold_rule(d, w // 2 - 150, w // 2 + 150, 78)
    fc = font(SANS_BOLD, 17)
    for tag, text in (("sp_easy", "The computer plays"), ("sp_red", "You play")):
        x, y = layout_box("MainMenu.xml", tag)[:2]
        d.text((x + 1, y - 12), text, font=fc, fill=(0, 0, 0), anchor="lm")
        d.text((x, y - 13), text, font=fc, fill=GOLD, anchor="lm")
    fh = font(SANS, 15)
    for i, line in enumerate(("The computer takes the other side.",
                              "Coin: a coin decides which side is yours.")):
        d.text((w // 2, 296 + 22 * i), line, font=fh, fill=MUTED, anchor="mm")
    for tag in SINGLE_PLAYER_CHOICES:
        x, y, bw, bh = layout_box("MainMenu.xml", tag)
        d.rectangle((x, y, x + bw - 1, y + bh - 1), outline=GOLD_DARK, width=2)
    return img


def page_base(title, seed):
    w, h = 860, 480
    bg = panel_background(w, h, seed, top=(24, 32, 52), bottom=(14, 19, 32))
    img = to_image(bg)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w - 1, h - 1), outline=(50, 56, 72), width=1)
    fh = font(SERIF_BOLD, 30)
    img = shadowed_text(img, (28, 18), title, fh, GOLD_LIGHT, offset=2, glow=6)
    d = ImageDraw.Draw(img)
    tw = fh.getlength(title)
    gold_rule(d, 28, 28 + tw + 60, 62, gem=False)
    diamond(d, 28 + tw + 66, 62, 5, GOLD)
    return img


def caption(img, x, y, text, size=14, fill=MUTED, anchor="mm", bold=False):
    d = ImageDraw.Draw(img)
    f = font(SANS_BOLD if bold else SANS, size)
    d.text((x + 1, y + 1), text, font=f, fill=(0, 0, 0), anchor=anchor)
    d.text((x, y), text, font=f, fill=fill, anchor=anchor)


def diagram_panel(img, box):
    d = ImageDraw.Draw(img, "RGBA")
    d.rounded_rectangle(box, radius=10, fill=(8, 11, 20, 200), outline=GOLD_DARK + (255,), width=1)


def draw_mouse(img, mx, my):
    w, h = 80, 120
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    body = Image.new("L", img.size, 0)
    ImageDraw.Draw(body).rounded_rectangle((mx - w / 2, my - h / 2, mx + w / 2, my + h / 2), radius=38, fill=255)
    ba = np.asarray(body)
    for x0, x1, col in ((mx - w / 2, mx, GOLD), (mx, mx + w / 2, (170, 84, 74))):
        m = Image.new("L", img.size, 0)
        ImageDraw.Draw(m).rectangle((x0, my - h / 2, x1, my - 10), fill=255)
        m = Image.fromarray(np.minimum(np.asarray(m), ba))
        layer.paste(col + (255,), (0, 0), m)
    rest = Image.new("L", img.size, 0)
    ImageDraw.Draw(rest).rectangle((mx - w / 2, my - 10, mx + w / 2, my + h / 2), fill=255)
    rest = Image.fromarray(np.minimum(np.asarray(rest), ba))
    layer.paste((70, 76, 92, 255), (0, 0), rest)
    d = ImageDraw.Draw(layer)
    d.rounded_rectangle((mx - w / 2, my - h / 2, mx + w / 2, my + h / 2), radius=38, outline=(10, 12, 16, 255), width=3)
    d.line((mx, my - h / 2, mx, my - 10), fill=(10, 12, 16, 255), width=3)
    d.line((mx - w / 2 + 2, my - 10, mx + w / 2 - 2, my - 10), fill=(10, 12, 16, 255), width=3)
    d.rounded_rectangle((mx - 5, my - 44, mx + 5, my - 22), radius=4, fill=(40, 42, 50, 255))
    d.line((mx, my + h / 2, mx, my + h / 2 + 20), fill=(90, 92, 100, 255), width=3)
    img.paste(layer, (0, 0), layer)


# The match's keys, as the match lists them (MatchShortcuts) and the manual page tells them.
MATCH_KEYS = [
    ("1 - 9", "choose that command row, or that card"),
    ("E", "end the turn (in the deployment: end it)"),
    ("C", "open the cards"),
    ("Escape", "cancel the aim, or go back from the cards"),
    ("Space", "skip a banner, the coin toss or the result"),
    ("Enter", "open the chat"),
]


def key_cap(img, x, y, text, f):
    """A key cap with its text, left edge x, vertical middle y; returns its right edge."""
    d = ImageDraw.Draw(img)
    w = max(30, int(f.getlength(text)) + 16)
    d.rounded_rectangle((x, y - 12, x + w, y + 12), radius=5, fill=(46, 54, 76), outline=GOLD_DARK, width=1)
    d.line((x + 4, y + 10, x + w - 4, y + 10), fill=(20, 24, 36), width=2)
    d.text((x + w / 2, y - 1), text, font=f, fill=GOLD_LIGHT, anchor="mm")
    return x + w


def page_controls():
    img = page_base("Controls", 41)
    y = 82
    x, wdt = 30, 440
    items = [
        "**Left click** a command, a card in your hand, or a highlighted tile or unit to pick it.",
        "**Right click** cancels a selection and goes back a step. Nothing is spent.",
        "**Hover** over a unit for its name, health and stats; over a command or card for its description and cost.",
    ]
    for t in items:
        y = draw_rich(img, x, y, wdt, t, size=16, bullet=True) + 5
    caption(img, x, y + 12, "Keys in a match", 17, GOLD_LIGHT, anchor="lm", bold=True)
    y += 36
    fk = font(SANS_BOLD, 14)
    for keys, does in MATCH_KEYS:
        key_cap(img, x + 2, y + 10, keys, fk)
        draw_rich(img, x + 92, y, wdt - 92, does, size=15)
        y += 31
    # Diagram: a mouse and a mini board with a move preview.
    diagram_panel(img, (492, 84, 836, 462))
    draw_mouse(img, 664, 164)
    caption(img, 604, 130, "left click", 13, MUTED, anchor="rm")
    caption(img, 604, 148, "select", 15, GOLD_LIGHT, anchor="rm", bold=True)
    caption(img, 724, 130, "right click", 13, MUTED, anchor="lm")
    caption(img, 724, 148, "cancel", 15, (240, 150, 140), anchor="lm", bold=True)
    tiles = {}
    sel = (3, 3)
    for c in range(7):
        for r in range(7):
            dd = abs(c - sel[0]) + abs(r - sel[1])
            if 0 < dd <= 2:
                tiles[(c, r)] = (255, 108, 82, 120)
    tiles[(5, 3)] = (255, 150, 120, 210)
    centre = iso_board(img, 664, 340, 7, 40, tiles)
    x0, y0 = centre(*sel)
    token(img, int(x0), int(y0 - 12), 15, 1, "warrior")
    x1, y1 = centre(6, 1)
    token(img, int(x1), int(y1 - 12), 15, 2, "mage")
    cx, cy = centre(5, 3)
    cursor_arrow(img, cx - 2, cy - 4)
    caption(img, 664, 444, "tiles in its side's colour: where the unit may move", 13, (240, 160, 140))
    return img


def page_objective():
    img = page_base("Objective", 42)
    x, wdt = 30, 460
    y = 82
    sz = 16
    y = draw_rich(img, x, y, wdt, "Two sides, [r]Red[/] and [b]Blue[/], fight on a board of 13 by 13 tiles. Each starts with a **General** and its **Crystals**.", size=sz) + 6
    y = draw_rich(img, x, y, wdt, "A side **loses** when its General dies or its **last Crystal** is destroyed. If both sides lose at once, the match is a draw.", size=sz, bullet=True) + 3
    y = draw_rich(img, x, y, wdt, "Guard your own General and Crystals; break through to the enemy's.", size=sz, bullet=True) + 12
    caption(img, x, y + 8, "How a match begins", 17, GOLD_LIGHT, anchor="lm", bold=True)
    y += 24
    steps = [
        "**Deployment:** each side plays summon cards from its opening hand onto its spawn tiles, then clicks **End** (or its 60 s run out).",
        "**Coin toss:** decides which side goes first when initiative is tied.",
        "Then the units take turns until one side has lost.",
    ]
    for t in steps:
        y = draw_rich(img, x, y, wdt, t, size=sz, bullet=True) + 3
    diagram_panel(img, (506, 84, 836, 462))
    # Red side against blue side: general and crystals, with the losing conditions.
    token(img, 580, 150, 26, 1, "general")
    token(img, 650, 150, 20, 1, "crystal")
    token(img, 700, 150, 20, 1, "crystal")
    caption(img, 640, 192, "Red General and Crystals", 14, (236, 140, 130))
    token(img, 580, 250, 26, 2, "general")
    token(img, 650, 250, 20, 2, "crystal")
    token(img, 700, 250, 20, 2, "crystal")
    caption(img, 640, 292, "Blue General and Crystals", 14, (150, 190, 255))
    d = ImageDraw.Draw(img)
    # "Lost" illustration: a fallen general or an empty crystal row.
    bx, by = 600, 352
    d.rounded_rectangle((526, 322, 816, 446), radius=8, fill=(30, 14, 16), outline=(120, 40, 36), width=1)
    caption(img, 671, 338, "A side has lost when", 15, (240, 170, 150), bold=True)
    token(img, bx - 40, by + 30, 17, 2, "general")
    d.line((bx - 56, by + 14, bx - 24, by + 46), fill=(255, 80, 60), width=4)
    d.line((bx - 24, by + 14, bx - 56, by + 46), fill=(255, 80, 60), width=4)
    caption(img, bx + 2, by + 30, "or", 15, PARCHMENT, bold=True)
    for k in range(2):
        cx = bx + 50 + 44 * k
        token(img, cx, by + 30, 17, 2, "crystal")
        d.line((cx - 16, by + 14, cx + 16, by + 46), fill=(255, 80, 60), width=4)
        d.line((cx + 16, by + 14, cx - 16, by + 46), fill=(255, 80, 60), width=4)
    caption(img, 671, 433, "its General falls  /  its last Crystal breaks", 13, MUTED)
    return img


def page_ap():
    img = page_base("Action Points", 43)
    x, wdt = 30, 455
    y = 84
    texts = [
        "When a unit's turn comes it has **action points** (AP), shown as up to five marbles.",
        "Moving, attacking, special abilities and cards each **cost AP** (and some initiative). A command or card you cannot pay for is greyed out.",
        "Hover over a command to see its cost marked on the marbles before you choose it.",
        "The turn lasts until the unit's AP are spent, you choose **End Turn**, or the **60 second** timer runs out.",
        "When no unit has AP left, the **round** ends and every unit's AP are refilled.",
        "A freshly summoned unit arrives with no AP and acts from the next round.",
    ]
    for t in texts:
        y = draw_rich(img, x, y, wdt, t, bullet=True) + 6
    diagram_panel(img, (506, 84, 836, 462))
    caption(img, 671, 110, "A Mage with 2 AP left hovers \"Move\"", 15, GOLD_LIGHT, bold=True)
    states = ["full", "preview", "spent", "spent", "spent"]
    for i, s in enumerate(states):
        marble(img, 571 + 50 * i, 158, 17, s)
    caption(img, 571, 196, "left", 13, MUTED)
    caption(img, 621, 196, "cost", 13, (240, 150, 120))
    caption(img, 721, 196, "spent", 13, MUTED)
    # A command list.
    d = ImageDraw.Draw(img)
    lx, ly = 560, 226
    d.rounded_rectangle((lx, ly, lx + 222, ly + 206), radius=8, fill=(18, 24, 40), outline=GOLD_DARK, width=2)
    items = [("Move", "hover"), ("Attack", "normal"), ("Heal", "normal"), ("Plasma Bolt", "grey"),
             ("Cards", "normal"), ("End Turn", "normal")]
    f = font(SANS_BOLD, 16)
    for i, (label, st) in enumerate(items):
        iy = ly + 10 + 32 * i
        if st == "hover":
            d.rounded_rectangle((lx + 8, iy - 2, lx + 214, iy + 26), radius=5, fill=(236, 230, 214))
            d.text((lx + 24, iy + 12), label, font=f, fill=(10, 10, 14), anchor="lm")
            cursor_arrow(img, lx + 170, iy + 6, 0.9)
            d = ImageDraw.Draw(img)
        else:
            col = (128, 128, 128) if st == "grey" else PARCHMENT
            d.text((lx + 24, iy + 12), label, font=f, fill=col, anchor="lm")
    caption(img, 671, 448, "grey: costs more AP than are left", 13, MUTED)
    return img


def page_turns():
    img = page_base("Turns", 44)
    x, wdt = 30, 455
    y = 82
    texts = [
        "Turns go to **one unit at a time**, not to a whole side. The **turn-order strip** shows who acts now and who is next.",
        "The **highest initiative** acts first. Commands and cards cost initiative, so a busy unit slips back.",
        "Each new round adds every unit's **initiative recovery**.",
        "Ties go to the side that won the **coin toss**.",
        "Hovering a command previews the new order.",
    ]
    for t in texts:
        y = draw_rich(img, x, y, wdt, t, size=16, bullet=True) + 5
    diagram_panel(img, (30, 352, 836, 466))
    caption(img, 48, 366, "The turn-order strip for the example", 14, GOLD_LIGHT, anchor="lm", bold=True)
    # Worked example: A (initiative 10, recovery 2) and B (8, recovery 5).
    entries = [("A", 1, "warrior", 10), ("B", 2, "mage", 8), ("B", 2, "mage", 13),
               ("A", 1, "warrior", 12), ("B", 2, "mage", 18), ("A", 1, "warrior", 14),
               ("B", 2, "mage", 23), ("A", 1, "warrior", 16)]
    xs = [120, 196, 300, 376, 480, 556, 660, 736]
    d = ImageDraw.Draw(img)
    for i, (name, team, kind, val) in enumerate(entries):
        cx = xs[i]
        token(img, cx, 422, 21 if i == 0 else 17, team, kind)
        caption(img, cx, 454, "%s  %d" % (name, val), 14, PARCHMENT, bold=(i == 0))
    d = ImageDraw.Draw(img)
    for xdiv, lab in ((248, "round 2"), (428, "round 3"), (608, "round 4")):
        d.line((xdiv, 380, xdiv, 460), fill=GOLD_DARK, width=2)
        caption(img, xdiv + 52, 388, lab, 12, GOLD, anchor="mm")
    caption(img, 158, 388, "round 1", 12, GOLD, anchor="mm")
    caption(img, 48, 422, "now", 12, GOLD_LIGHT, anchor="lm", bold=True)
    caption(img, 800, 414, "...", 16, MUTED)
    ex_x = 520
    d.rounded_rectangle((ex_x - 14, 84, 836, 338), radius=10, fill=(8, 11, 20), outline=GOLD_DARK, width=1)
    caption(img, ex_x, 106, "Example", 17, GOLD_LIGHT, anchor="lm", bold=True)
    lines = [
        "[r]Warrior A[/]: initiative **10**, recovery **2**",
        "[b]Mage B[/]: initiative **8**, recovery **5**",
        "Round 1: A (10), then B (8).",
        "Round 2: B (13) before A (12).",
        "Round 3: B (18) before A (14).",
        "Spending initiative on a command pushes a unit further back.",
    ]
    yy = 130
    for t in lines:
        yy = draw_rich(img, ex_x, yy, 300, t, size=15) + 5
    return img


def card_shape(img, x, y, w, h, title, icon, cost, team=1, grey=False, tilt=0):
    layer = Image.new("RGBA", (w + 40, h + 40), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    ox, oy = 20, 20
    d.rounded_rectangle((ox + 4, oy + 6, ox + w + 4, oy + h + 6), radius=10, fill=(0, 0, 0, 150))
    frame = GOLD if not grey else (120, 118, 110)
    d.rounded_rectangle((ox, oy, ox + w, oy + h), radius=10, fill=(28, 24, 22), outline=frame, width=3)
    inner = (RED_DARK if team == 1 else BLUE_DARK) if not grey else (50, 50, 54)
    d.rounded_rectangle((ox + 8, oy + 30, ox + w - 8, oy + h - 40), radius=6, fill=inner)
    white = (248, 242, 230) if not grey else (150, 150, 150)
    icx, icy, s = ox + w / 2, oy + 30 + (h - 70) / 2, w * 0.24
    if icon == "sword":
        icon_sword(d, icx, icy, s, white)
    elif icon == "up":
        icon_arrow_up(d, icx, icy, s, white)
    elif icon == "meteor":
        icon_meteor(d, icx, icy, s, (255, 150, 60) if not grey else white, (255, 240, 200))
    elif icon == "crown":
        icon_crown(d, icx, icy, s, white)
    elif icon == "wing":
        icon_wing(d, icx, icy, s, white)
    f = font(SANS_BOLD, 14)
    d.text((ox + w / 2, oy + 16), title, font=f, fill=white, anchor="mm")
    for k in range(cost):
        mx = ox + w / 2 - (cost - 1) * 10 + 20 * k
        my = oy + h - 20
        col = (246, 200, 100) if not grey else (110, 110, 110)
        d.ellipse((mx - 7, my - 7, mx + 7, my + 7), fill=(90, 60, 20) if not grey else (60, 60, 60))
        d.ellipse((mx - 5, my - 5, mx + 5, my + 5), fill=col)
    if tilt:
        layer = layer.rotate(tilt, resample=Image.BICUBIC, expand=True)
    img.paste(layer, (int(x - layer.width / 2), int(y - layer.height / 2)), layer)


def page_cards():
    img = page_base("Cards", 45)
    x, wdt = 30, 480
    y = 80
    texts = [
        "Each side holds a **hand of six cards** from its deck. Choose **Cards** in the command list to open it. A card costs AP; one you cannot pay for is greyed.",
        "**Summon** a Warrior, Mage or Dragon onto one of your spawn tiles.",
        "**Upgrade** a Warrior to a Knight, a Mage to a Sorcerer or a Dragon to a Nova Dragon.",
        "**Meteor Strike** hits every unit within 5 tiles of the chosen spot, your own included!",
        "**Crowns** raise an aura that boosts nearby allies' attack or defence. **Haste**, **Disdain**, **Weaken** and **Dispel** change one unit's speed or attack.",
        "**Swap** returns a card to the bottom of the deck for 1 AP. Empty slots refill at the start of your side's next turn.",
    ]
    for t in texts:
        y = draw_rich(img, x, y, wdt, t, size=16, bullet=True) + 5
    diagram_panel(img, (530, 80, 836, 462))
    cw, ch = 108, 154
    card_shape(img, 600, 220, cw, ch, "Summon", "sword", 2, team=1, tilt=12)
    card_shape(img, 766, 220, cw, ch, "Meteor", "meteor", 4, team=1, tilt=-12)
    card_shape(img, 683, 205, cw, ch, "Upgrade", "up", 2, team=1)
    card_shape(img, 622, 366, cw, ch, "Crown", "crown", 1, team=2)
    card_shape(img, 744, 366, cw, ch, "Summon", "wing", 3, team=2, grey=True)
    return img


# ----------------------------------------------------------------------------------------
# Credits page
# ----------------------------------------------------------------------------------------

def page_backdrop(backdrop):
    """The menu backdrop blurred and darkened, behind the lobby's and the credits' pages. It
    covers the whole window, cut to the window's shape, so it holds nothing that must line up
    with the layout."""
    bg = np.asarray(backdrop.filter(ImageFilter.GaussianBlur(6)), np.float32)
    bg = bg * 0.35 + np.asarray(NAVY_DEEP, np.float32) * 0.4
    return to_image(bg)


# The credits panel's place on the 1024 x 768 canvas (its view in CreditsScreen.xml).
CREDITS_PANEL = (162, 40, 862, 736)


def credits_page(title):
    """The credits panel alone, see-through around it, the size of its view."""
    w, h = 1024, 768
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    pd = ImageDraw.Draw(img)
    pd.rounded_rectangle(CREDITS_PANEL, radius=16, fill=NAVY_DEEP + (215,))
    d = ImageDraw.Draw(img)
    gold_border(d, (162, 40, 862, 736), width=2, inset=7, corner=24)
    t = title.resize((560, 140), Image.LANCZOS)
    img.alpha_composite(t, (232, 56))
    d = ImageDraw.Draw(img)
    fs = font(SERIF, 21)
    d.text((512, 214), "A Kestrel game by the Runecasters", font=fs, fill=PARCHMENT, anchor="mm")
    gold_rule(d, 300, 724, 244)
    roles = [("Game design", "rules, units, cards, board"),
             ("Programming", "engine, match, network play"),
             ("Art", "units, tiles and screens"),
             ("Music and sound", "menu theme and effects")]
    fr = font(SANS_BOLD, 19)
    fn = font(SANS, 18)
    y = 272
    for role, who in roles:
        d.text((462, y), role, font=fr, fill=GOLD_LIGHT, anchor="rm")
        diamond(d, 478, y, 4, GOLD)
        d.text((494, y), who, font=fn, fill=PARCHMENT, anchor="lm")
        y += 32
    gold_rule(d, 300, 724, y - 6)
    y += 22
    d.text((512, y), "Built with", font=font(SERIF_BOLD, 22), fill=GOLD_LIGHT, anchor="mm")
    y += 34
    libs = [("SDL", "windows, input and the frame loop"), ("SDL_net", "local network play"),
            ("SDL_mixer", "sound and music"), ("GLEW", "OpenGL extensions"),
            ("DevIL", "image loading"), ("tinyxml2", "data and layout files"),
            ("Dear ImGui", "debug overlay"), ("DejaVu fonts", "lettering")]
    fl = font(SANS_BOLD, 17)
    fd = font(SANS, 15)
    for i, (name, what) in enumerate(libs):
        col = i % 2
        row = i // 2
        cx = 340 + col * 344
        cy = y + row * 40
        d.text((cx, cy), name, font=fl, fill=PARCHMENT, anchor="mm")
        d.text((cx, cy + 19), what, font=fd, fill=MUTED, anchor="mm")
    # "Back" keeps at least 20 pixels of plain panel around it.
    bx, by, bw, bh = layout_box("CreditsScreen.xml", "Back")
    d.text((512, by - 34), "Thank you for playing!", font=font(SERIF, 17), fill=GOLD, anchor="mm")
    x0, y0, x1, y1 = CREDITS_PANEL
    return img.crop((x0, y0, x1 + 1, y1 + 1))


# ----------------------------------------------------------------------------------------

def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "Resources", "Textures")
    os.makedirs(out_dir, exist_ok=True)

    def put(name, img):
        save_png(img, os.path.join(out_dir, name))
        print("wrote", name, img.size, img.mode)

    put("kestrel_logo.png", kestrel_logo())
    put("runecasters_logo.png", runecasters_logo())
    backdrop = menu_background()
    put("menu_background.png", backdrop)
    title = title_image()
    put("menu_title.png", title)
    put("instructions_frame.png", instructions_frame())
    put("instructions_tab_selected.png", instructions_tab_selected())
    put("single_player_frame.png", single_player_frame())
    put("single_player_selected.png", single_player_selected())
    put("instructions_controls.png", page_controls())
    put("instructions_objectives.png", page_objective())
    put("instructions_AP.png", page_ap())
    put("instructions_turns.png", page_turns())
    put("instructions_cards.png", page_cards())
    put("page_backdrop.png", page_backdrop(backdrop))
    put("credits_page.png", credits_page(title_image(720, 180)))


if __name__ == "__main__":
    main()
