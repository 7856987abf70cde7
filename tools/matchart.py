"""Shared drawing kit of the match pictures (HUD, cards, portraits).

The palette and the gold-on-navy frames follow the front end (tools/gen_frontend_art.py);
unit pictures come from the game's own meshes and textures, posed and lit by the software
rasteriser of tools/preview_mesh.py, so they change whenever the units are regenerated.
Everything is deterministic: fixed seeds, no time, PNGs written without metadata.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
import numpy as np  # noqa: E402
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont  # noqa: E402

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
TEXTURES = os.path.join(REPO, "Resources", "Textures")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

NAVY_DEEP = (10, 15, 28)
NAVY = (17, 25, 43)
NAVY_LIGHT = (30, 42, 68)
GOLD = (224, 178, 88)
GOLD_LIGHT = (252, 226, 156)
GOLD_DARK = (128, 88, 34)
PARCHMENT = (236, 228, 210)
PARCHMENT_DARK = (196, 178, 140)
INK = (40, 28, 16)
MUTED = (176, 170, 158)
RED = (200, 54, 44)
RED_DARK = (110, 22, 20)
RED_LIGHT = (255, 120, 100)
BLUE = (54, 116, 210)
BLUE_DARK = (20, 44, 100)
BLUE_LIGHT = (130, 180, 255)
GREY = (120, 124, 132)
GREY_DARK = (52, 54, 60)
GREEN = (70, 190, 110)

SERIF_BOLD = "DejaVuSerif-Bold.ttf"
SERIF = "DejaVuSerif.ttf"
SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = "DejaVuSansCondensed-Bold.ttf"
SERIF_COND_BOLD = "DejaVuSerifCondensed-Bold.ttf"

TEAMS = {
    "red": {"main": RED, "dark": RED_DARK, "light": RED_LIGHT, "word": "Red"},
    "blue": {"main": BLUE, "dark": BLUE_DARK, "light": BLUE_LIGHT, "word": "Blue"},
    "grey": {"main": GREY, "dark": GREY_DARK, "light": (200, 204, 210), "word": "Grey"},
}


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def out_dir():
    return sys.argv[1] if len(sys.argv) > 1 else TEXTURES


def save_png(img, name, folder=None):
    """Writes a PNG without metadata so the bytes depend only on the pixels."""
    folder = folder or out_dir()
    os.makedirs(folder, exist_ok=True)
    img = img.copy()
    img.info.clear()
    img.save(os.path.join(folder, name), format="PNG", optimize=False, compress_level=9)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


# ---------------------------------------------------------------------------- noise

def value_noise(shape, cells, rng):
    h, w = shape
    ch, cw = max(2, int(cells[0])), max(2, int(cells[1]))
    grid = rng.random((ch + 3, cw + 3)).astype(np.float32)
    big = Image.fromarray(grid, mode="F").resize((w + (w * 3) // cw, h + (h * 3) // ch), Image.BICUBIC)
    arr = np.asarray(big, dtype=np.float32)
    oy, ox = h // ch, w // cw
    return np.clip(arr[oy:oy + h, ox:ox + w], 0.0, 1.0)


def fbm(shape, base_cells, octaves, seed, gain=0.5):
    rng = np.random.default_rng(seed)
    total = np.zeros(shape, np.float32)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        total += amp * value_noise(shape, (base_cells[0] * 2 ** o, base_cells[1] * 2 ** o), rng)
        norm += amp
        amp *= gain
    return total / norm


# ---------------------------------------------------------------------------- surfaces

def vertical_gradient(size, top, bottom):
    w, h = size
    t = np.linspace(0.0, 1.0, h, dtype=np.float32)[:, None, None]
    a = np.array(top, np.float32)[None, None, :]
    b = np.array(bottom, np.float32)[None, None, :]
    arr = np.broadcast_to(a + (b - a) * t, (h, w, len(top)))
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA" if len(top) == 4 else "RGB")


def textured(size, base, dark, seed, cells=(4, 6), strength=1.0):
    """A mottled surface between base and dark (leather, parchment, stone)."""
    w, h = size
    n = fbm((h, w), cells, 5, seed)
    n = (n - n.min()) / max(1e-6, float(n.max() - n.min()))
    n = 0.5 + (n - 0.5) * strength
    a = np.array(base, np.float32)[None, None, :3]
    b = np.array(dark, np.float32)[None, None, :3]
    arr = b + (a - b) * n[:, :, None]
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB").convert("RGBA")


def parchment(size, seed):
    w, h = size
    img = textured(size, PARCHMENT, PARCHMENT_DARK, seed, (5, 8), 0.75)
    # darker towards the edges, like old paper
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    dx = np.minimum(xx, w - 1 - xx) / max(1.0, w * 0.5)
    dy = np.minimum(yy, h - 1 - yy) / max(1.0, h * 0.5)
    edge = np.clip(np.minimum(dx, dy) * 4.0, 0, 1) ** 0.6
    arr = np.asarray(img, np.float32)
    arr[:, :, :3] *= (0.78 + 0.22 * edge)[:, :, None]
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA")


def navy_panel(size, seed, top=NAVY_LIGHT, bottom=NAVY_DEEP):
    w, h = size
    grad = np.asarray(vertical_gradient(size, top + (255,), bottom + (255,)), np.float32)
    n = fbm((h, w), (3, 5), 4, seed)
    grad[:, :, :3] *= (0.9 + 0.2 * n)[:, :, None]
    return Image.fromarray(np.clip(grad, 0, 255).astype(np.uint8), "RGBA")


def team_panel(size, team, seed):
    t = TEAMS[team]
    top = mix(t["main"], NAVY_DEEP, 0.45)
    bottom = mix(t["dark"], NAVY_DEEP, 0.55)
    return navy_panel(size, seed, top, bottom)


def rounded_mask(size, radius, inset=0, scale=4):
    w, h = size
    m = Image.new("L", (w * scale, h * scale), 0)
    ImageDraw.Draw(m).rounded_rectangle(
        (inset * scale, inset * scale, (w - inset) * scale - 1, (h - inset) * scale - 1),
        radius=radius * scale, fill=255)
    return m.resize((w, h), Image.LANCZOS)


def apply_mask(img, mask):
    out = img.copy()
    a = ImageChops.multiply(out.getchannel("A"), mask)
    out.putalpha(a)
    return out


def gold_frame(img, radius=8, width=3, inset=0, diamonds=True, scale=4):
    """Draws the front end's double gold rim (and corner diamonds) onto img, anti-aliased."""
    w, h = img.size
    layer = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    s = scale
    o = inset * s
    d.rounded_rectangle((o, o, w * s - 1 - o, h * s - 1 - o), radius=radius * s,
                        outline=GOLD_DARK + (255,), width=(width + 1) * s)
    d.rounded_rectangle((o + s, o + s, w * s - 1 - o - s, h * s - 1 - o - s), radius=max(1, radius - 1) * s,
                        outline=GOLD + (255,), width=max(1, width - 1) * s)
    inner = o + (width + 3) * s
    if w > 40 and h > 30:
        d.rounded_rectangle((inner, inner, w * s - 1 - inner, h * s - 1 - inner), radius=max(1, radius - 3) * s,
                            outline=GOLD_DARK + (200,), width=s)
    if diamonds and w > 60 and h > 40:
        r = 4 * s
        for cx, cy in ((o + 2 * s, o + 2 * s), (w * s - 1 - o - 2 * s, o + 2 * s),
                       (o + 2 * s, h * s - 1 - o - 2 * s), (w * s - 1 - o - 2 * s, h * s - 1 - o - 2 * s)):
            cx, cy = cx + (r if cx < w * s / 2 else -r) * 0.6, cy + (r if cy < h * s / 2 else -r) * 0.6
            d.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=GOLD_LIGHT + (255,),
                      outline=GOLD_DARK + (255,))
    layer = layer.resize((w, h), Image.LANCZOS)
    return Image.alpha_composite(img, layer)


def framed_panel(size, seed, team=None, radius=10, width=3, diamonds=True, alpha=255):
    w, h = size
    body = team_panel(size, team, seed) if team else navy_panel(size, seed)
    if alpha != 255:
        body.putalpha(alpha)
    body = apply_mask(body, rounded_mask(size, radius))
    return gold_frame(body, radius, width, diamonds=diamonds)


def parchment_panel(size, seed, radius=8, width=3, diamonds=True):
    body = apply_mask(parchment(size, seed), rounded_mask(size, radius))
    return gold_frame(body, radius, width, diamonds=diamonds)


# ---------------------------------------------------------------------------- text

def text_size(draw, text, f):
    l, t, r, b = draw.textbbox((0, 0), text, font=f)
    return r - l, b - t, l, t


def fit_font(text, name, size, max_width, min_size=8):
    d = ImageDraw.Draw(Image.new("L", (4, 4)))
    while size > min_size:
        f = font(name, size)
        if text_size(d, text, f)[0] <= max_width:
            return f
        size -= 1
    return font(name, min_size)


def draw_text(img, xy, text, f, fill, anchor="la", stroke=0, stroke_fill=None, shadow=None):
    d = ImageDraw.Draw(img)
    if shadow:
        ox, oy, col = shadow
        d.text((xy[0] + ox, xy[1] + oy), text, font=f, fill=col, anchor=anchor,
               stroke_width=stroke, stroke_fill=col)
    d.text(xy, text, font=f, fill=fill, anchor=anchor, stroke_width=stroke, stroke_fill=stroke_fill)


METAL_STOPS = [(0.0, (255, 246, 200)), (0.32, (246, 206, 110)), (0.5, (186, 126, 44)),
               (0.56, (250, 220, 140)), (0.8, (200, 140, 56)), (1.0, (120, 74, 26))]
SMALL_METAL_STOPS = [(0.0, (255, 248, 214)), (0.45, (250, 214, 128)), (1.0, (204, 146, 60))]


def metal_gradient(t, stops):
    out = np.zeros(t.shape + (3,), np.float32)
    for i in range(len(stops) - 1):
        p0, c0 = stops[i]
        p1, c1 = stops[i + 1]
        m = (t >= p0) & (t <= p1)
        u = ((t[m] - p0) / (p1 - p0))[:, None]
        out[m] = np.asarray(c0, np.float32) * (1 - u) + np.asarray(c1, np.float32) * u
    return out


def gold_text(size, text, f, stroke=2, glow=6, outline=(40, 26, 8), **_unused):
    """Bevelled gold lettering like the menu title, centred in an RGBA image of size.
    Small lettering gets a plain light-to-gold fill; the title's dark band would muddy it."""
    w, h = size
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).text((w / 2, h / 2), text, font=f, fill=255, anchor="mm")
    edge = Image.new("L", size, 0)
    ImageDraw.Draw(edge).text((w / 2, h / 2), text, font=f, fill=255, anchor="mm", stroke_width=stroke)
    bbox = mask.getbbox() or (0, 0, w, h)
    glyph_h = bbox[3] - bbox[1]
    t = np.clip((np.arange(h, dtype=np.float32)[:, None] - bbox[1]) / max(1, glyph_h), 0, 1)
    t = np.repeat(t, w, axis=1)
    stops = METAL_STOPS if glyph_h >= 30 else SMALL_METAL_STOPS
    col = metal_gradient(t, stops)
    if glyph_h >= 30:
        hgt = np.asarray(mask.filter(ImageFilter.GaussianBlur(max(1.0, glyph_h / 25.0))), np.float32) / 255.0
        gy, gx = np.gradient(hgt)
        shade = np.clip(0.5 + (-gx - gy) * glyph_h * 0.35, 0, 1)
        col = col * (0.7 + 0.55 * shade)[..., None]
    metal = Image.fromarray(np.clip(col, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    metal.putalpha(mask)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    if glow:
        g = edge.filter(ImageFilter.GaussianBlur(glow))
        glow_layer = Image.new("RGBA", size, (255, 200, 110, 0))
        glow_layer.putalpha(g.point(lambda v: int(v * 0.5)))
        out = Image.alpha_composite(out, glow_layer)
    outline_layer = Image.new("RGBA", size, outline + (0,))
    outline_layer.putalpha(edge)
    out = Image.alpha_composite(out, outline_layer)
    return Image.alpha_composite(out, metal)


def coloured_text(size, text, f, top, bottom, outline=(12, 10, 8), stroke=2, glow=0, glow_col=(255, 255, 255)):
    """Lettering filled with a vertical gradient, outlined, optionally glowing."""
    w, h = size
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).text((w / 2, h / 2), text, font=f, fill=255, anchor="mm")
    edge = Image.new("L", size, 0)
    ImageDraw.Draw(edge).text((w / 2, h / 2), text, font=f, fill=255, anchor="mm", stroke_width=stroke)
    bbox = mask.getbbox() or (0, 0, w, h)
    t = np.clip((np.arange(h, dtype=np.float32)[:, None] - bbox[1]) / max(1, bbox[3] - bbox[1]), 0, 1)
    tt, bb = np.array(top, np.float32), np.array(bottom, np.float32)
    col = np.broadcast_to(tt + (bb - tt) * t[:, :, None], (h, w, 3))
    fill = Image.fromarray(np.clip(col, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    fill.putalpha(mask)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    if glow:
        g = edge.filter(ImageFilter.GaussianBlur(glow))
        layer = Image.new("RGBA", size, glow_col + (0,))
        layer.putalpha(g.point(lambda v: int(v * 0.8)))
        out = Image.alpha_composite(out, layer)
    ol = Image.new("RGBA", size, outline + (0,))
    ol.putalpha(edge)
    out = Image.alpha_composite(out, ol)
    return Image.alpha_composite(out, fill)


def paste_centered(base, img, cx, cy):
    w, h = img.size
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(img, (int(round(cx - w / 2)), int(round(cy - h / 2))))
    return Image.alpha_composite(base, layer)


def paste_at(base, img, x, y):
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(img, (int(x), int(y)))
    return Image.alpha_composite(base, layer)


def drop_shadow(img, radius=4, offset=(2, 3), opacity=0.6):
    w, h = img.size
    pad = radius * 2 + max(abs(offset[0]), abs(offset[1]))
    big = Image.new("RGBA", (w + 2 * pad, h + 2 * pad), (0, 0, 0, 0))
    a = img.getchannel("A").point(lambda v: int(v * opacity))
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 255))
    shadow.putalpha(a)
    big.paste(shadow, (pad + offset[0], pad + offset[1]))
    big = big.filter(ImageFilter.GaussianBlur(radius))
    big = Image.alpha_composite(big, paste_at(Image.new("RGBA", big.size, (0, 0, 0, 0)), img, pad, pad))
    return big.crop((pad, pad, pad + w, pad + h))


def supersampled(size, scale, painter):
    """Calls painter(ImageDraw, scale) on an RGBA canvas scale times larger, then shrinks it."""
    w, h = size
    big = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    painter(ImageDraw.Draw(big), scale, big)
    return big.resize(size, Image.LANCZOS)


# ---------------------------------------------------------------------------- unit renders

def _preview():
    if TOOLS not in sys.path:
        sys.path.insert(0, TOOLS)
    import preview_mesh  # noqa: E402  (the game's mesh reader and rasteriser)
    return preview_mesh


UNIT_STEMS = {  # class word -> (preview class, animation clip, clip position)
    "general": ("General", 6, 0.25),
    "warrior": ("Warrior", 6, 0.25),
    "knight": ("Knight", 6, 0.25),
    "mage": ("Mage", 6, 0.25),
    "sorcerer": ("Sorcerer", 6, 0.25),
    "dragon": ("Dragon", 6, 0.25),
    "novadragon": ("NovaDragon", 6, 0.25),
    "crystal": ("Crystal", 1, 0.0),
    "iceblock": ("IceBlock", 1, 0.0),
}


def _team_neutral(red, blue):
    """The red texture with every team-coloured texel turned to steel grey."""
    diff = np.abs(red[..., :3] - blue[..., :3]).max(axis=-1)
    mask = np.clip((diff - 20.0) / 40.0, 0, 1)[..., None]
    lum = (0.3 * red[..., 0] + 0.59 * red[..., 1] + 0.11 * red[..., 2])[..., None]
    steel = np.concatenate([lum * 0.82 + 30, lum * 0.86 + 32, lum * 0.95 + 38], axis=-1)
    out = red.copy()
    out[..., :3] = red[..., :3] * (1 - mask) + steel * mask
    return out


_render_cache = {}


def _bone_weights(mesh, names):
    """Per vertex, the skin weight of the named bones together (0 for unskinned meshes)."""
    total = np.zeros(len(mesh.pos), np.float32)
    if mesh.vertex_type != 1:
        return total
    index = {b[0]: i for i, b in enumerate(mesh.bones)}
    for name in names:
        if name not in index:
            continue
        for k in range(4):
            total += np.where(mesh.bone_idx[:, k] == index[name], mesh.weights[:, k], 0.0)
    return total


def _joint_pixels(pm, mesh, t, model, scene, bbox):
    """Image position of every bone's joint in the posed skeleton, by bone name."""
    if mesh.vertex_type != 1:
        return {}
    skins = pm.skin_matrices(mesh, t)
    out = {}
    for i, (name, _parent, offset) in enumerate(mesh.bones):
        pose = skins[i] @ np.linalg.inv(np.asarray(offset, dtype=float))
        p = model @ np.append(pose[:3, 3], 1.0)
        sp, _d = scene.to_screen(p[None, :3])
        out[name] = (float(sp[0, 0] - bbox[0]), float(sp[0, 1] - bbox[1]))
    return out


def render_unit(word, team, pixels=720, pitch_deg=14.0, yaw_deg=45.0, facing=3, parts=None):
    """The unit, full figure, as an RGBA image about `pixels` tall on a transparent ground,
    and the pixel boxes (x0, y0, x1, y1) of the vertices that follow the named bone groups:
    parts = {"head": ("head",), ...}; a group with no such bone gives None.

    team is "red", "blue" or "neutral" (team colour replaced by steel)."""
    parts = parts or {}
    key = (word, team, pixels, pitch_deg, yaw_deg, facing, tuple(sorted((k, v) for k, v in parts.items())))
    if key in _render_cache:
        return _render_cache[key]
    pm = _preview()
    cls, clip, u = UNIT_STEMS[word]
    _c, mesh_name, stem, animset, scale = pm.unit_info(cls)
    mesh = pm.parse_mesh(os.path.join(pm.RES, "Meshes", mesh_name))
    t = pm.clip_time(animset, clip, u) if animset and mesh.vertex_type == 1 else 0.0
    if cls == "IceBlock":
        tex = pm.load_tex("RuneIceBlock.png")
    elif team == "neutral":
        tex = _team_neutral(pm.load_tex("%s_red.png" % stem), pm.load_tex("%s_blue.png" % stem))
    else:
        tex = pm.load_tex("%s_%s.png" % (stem, team))
    a = math.radians(yaw_deg)
    p = math.radians(pitch_deg)
    eye = (math.sin(a) * math.cos(p), math.sin(p), math.cos(a) * math.cos(p))
    view = pm.look_at(eye, (0, 0, 0))
    model = pm.model_matrix((0, 0, 0), facing, scale, 30.0 if cls == "Crystal" else 0.0)
    pos, _n = pm.skinned_vertices(mesh, t)
    world = (model @ np.hstack([pos, np.ones((len(pos), 1))]).T).T
    e = (view @ world.T).T
    lo, hi = e[:, :2].min(axis=0), e[:, :2].max(axis=0)
    span = float(max(hi[0] - lo[0], hi[1] - lo[1]))
    size = int(pixels * span / max(1e-6, float(hi[1] - lo[1])) * 1.06)
    centre = ((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2)
    scene = pm.Scene(size, size, view, span * 0.53, centre=centre, bg=(0, 0, 0))
    scene.add_mesh(mesh, tex, model, t, ambient=0.5)
    rgb = np.clip(scene.canvas.color, 0, 255)
    alpha = np.isfinite(scene.canvas.depth).astype(np.float32) * 255.0
    arr = np.concatenate([rgb, alpha[..., None]], axis=-1).astype(np.uint8)
    img = Image.fromarray(arr, "RGBA")
    bbox = img.getbbox()
    img = img.crop(bbox)
    screen, _depth = scene.to_screen(world[:, :3])
    boxes = {"joints": _joint_pixels(pm, mesh, t, model, scene, bbox)}
    for name, bones in parts.items():
        sel = _bone_weights(mesh, bones) > 0.5
        if not sel.any():
            boxes[name] = None
            continue
        pts = screen[sel]
        boxes[name] = (float(pts[:, 0].min() - bbox[0]), float(pts[:, 1].min() - bbox[1]),
                       float(pts[:, 0].max() - bbox[0]), float(pts[:, 1].max() - bbox[1]))
    _render_cache[key] = (img, boxes)
    return img, boxes


def crop_box(img, cx, top, width, height):
    """Cuts a width x height window whose top centre is (cx, top), padding with transparency."""
    box = (int(round(cx - width / 2)), int(round(top)), int(round(cx + width / 2)), int(round(top + height)))
    return img.crop(box)


def shrink(img, size):
    """Premultiplied resize, so the transparent ground does not darken the edges."""
    arr = np.asarray(img, np.float32)
    a = arr[..., 3:4] / 255.0
    pre = np.concatenate([arr[..., :3] * a, arr[..., 3:4]], axis=-1)
    chans = [Image.fromarray(pre[..., i], "F").resize(size, Image.LANCZOS) for i in range(4)]
    out = np.stack([np.asarray(c, np.float32) for c in chans], axis=-1)
    out = np.clip(out, 0, 255)
    al = out[..., 3:4] / 255.0
    rgb = np.where(al > 1e-4, out[..., :3] / np.maximum(al, 1e-4), 0)
    res = np.concatenate([np.clip(rgb, 0, 255), out[..., 3:4]], axis=-1).astype(np.uint8)
    return Image.fromarray(res, "RGBA")


def fit_into(img, box_w, box_h):
    w, h = img.size
    s = min(box_w / w, box_h / h)
    return shrink(img, (max(1, int(round(w * s))), max(1, int(round(h * s)))))


def outline_glow(img, colour, radius=3, strength=1.0):
    """A soft coloured halo around the opaque part of img (same size)."""
    a = img.getchannel("A").filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.GaussianBlur(radius))
    layer = Image.new("RGBA", img.size, colour + (0,))
    layer.putalpha(a.point(lambda v: int(min(255, v * strength))))
    return Image.alpha_composite(layer, img)


# ---------------------------------------------------------------------------- vector icons
# Each icon draws into an ImageDraw at centre (cx, cy) with half-size s (pixels of the
# canvas it is given, usually a supersampled one).

def poly(d, cx, cy, s, pts, fill, outline=None, width=1):
    d.polygon([(cx + x * s, cy + y * s) for x, y in pts], fill=fill, outline=outline, width=width)


def icon_crown(d, cx, cy, s, fill, outline=None):
    pts = [(-1.0, 0.55), (-1.0, -0.45), (-0.5, 0.02), (0.0, -0.72), (0.5, 0.02), (1.0, -0.45), (1.0, 0.55)]
    poly(d, cx, cy, s, pts, fill, outline, max(1, int(s * 0.08)))
    for x, y in ((-1.0, -0.58), (0.0, -0.86), (1.0, -0.58)):
        r = 0.15 * s
        d.ellipse((cx + x * s - r, cy + y * s - r, cx + x * s + r, cy + y * s + r), fill=fill, outline=outline)
    d.rectangle((cx - s, cy + 0.62 * s, cx + s, cy + 0.86 * s), fill=fill, outline=outline)


def icon_sword(d, cx, cy, s, fill, outline=None, angle=0.0, blade=0.13, pivot=0.0):
    w = blade
    pts = [(-w, 0.38), (-w, -0.78), (0, -1.0), (w, -0.78), (w, 0.38)]
    guard = [(-0.46, 0.34), (0.46, 0.34), (0.46, 0.34 + blade * 1.2), (-0.46, 0.34 + blade * 1.2)]
    g = blade * 0.65
    grip = [(-g, 0.5), (g, 0.5), (g, 0.86), (-g, 0.86)]
    ca, sa = math.cos(angle), math.sin(angle)

    def rot(p):
        return [(x * ca - (y - pivot) * sa, x * sa + (y - pivot) * ca) for x, y in p]
    for part in (pts, guard, grip):
        poly(d, cx, cy, s, rot(part), fill, outline, max(1, int(s * 0.06)))
    px, py = rot([(0, 0.95)])[0]
    r = 0.12 * s
    d.ellipse((cx + px * s - r, cy + py * s - r, cx + px * s + r, cy + py * s + r), fill=fill, outline=outline)


def icon_shield(d, cx, cy, s, fill, outline=None, boss=None):
    pts = [(-0.8, -0.85), (0.8, -0.85), (0.8, -0.1)]
    # rounded lower half
    for i in range(13):
        a = i / 12.0 * math.pi
        pts.append((0.8 * math.cos(a), -0.1 + 1.0 * math.sin(a)))
    pts.append((-0.8, -0.1))
    poly(d, cx, cy, s, pts, fill, outline, max(1, int(s * 0.09)))
    if boss:
        d.line((cx, cy - 0.7 * s, cx, cy + 0.75 * s), fill=boss, width=max(1, int(s * 0.12)))
        d.line((cx - 0.65 * s, cy - 0.25 * s, cx + 0.65 * s, cy - 0.25 * s), fill=boss, width=max(1, int(s * 0.12)))


def icon_boot(d, cx, cy, s, fill, outline=None):
    pts = [(-0.45, -0.9), (0.2, -0.9), (0.2, 0.25), (0.95, 0.45), (0.95, 0.85), (-0.45, 0.85)]
    poly(d, cx, cy, s, pts, fill, outline, max(1, int(s * 0.08)))
    # little wing at the heel: speed
    wing = [(-0.45, -0.55), (-1.0, -0.85), (-0.85, -0.55), (-1.05, -0.45), (-0.8, -0.25), (-1.0, -0.1), (-0.45, -0.1)]
    poly(d, cx, cy, s, wing, fill, outline, max(1, int(s * 0.06)))


def icon_arrow(d, cx, cy, s, fill, up=True, outline=None):
    pts = [(0, -1.0), (0.85, -0.05), (0.35, -0.05), (0.35, 0.95), (-0.35, 0.95), (-0.35, -0.05), (-0.85, -0.05)]
    if not up:
        pts = [(x, -y) for x, y in pts]
    poly(d, cx, cy, s, pts, fill, outline, max(1, int(s * 0.1)))


def icon_star(d, cx, cy, s, fill, points=5, inner=0.45, outline=None):
    pts = []
    for i in range(points * 2):
        ang = -math.pi / 2 + i * math.pi / points
        r = 1.0 if i % 2 == 0 else inner
        pts.append((r * math.cos(ang), r * math.sin(ang)))
    poly(d, cx, cy, s, pts, fill, outline)


def icon_gem(d, cx, cy, s, fill, facet=None, outline=None):
    poly(d, cx, cy, s, [(0, -1.0), (0.62, -0.1), (0, 1.0), (-0.62, -0.1)], fill, outline, max(1, int(s * 0.06)))
    if facet:
        poly(d, cx, cy, s, [(0, -1.0), (0.62, -0.1), (0, 0.05)], facet)


def icon_hourglass(d, cx, cy, s, glass, sand, frame):
    d.rectangle((cx - 0.75 * s, cy - 1.0 * s, cx + 0.75 * s, cy - 0.82 * s), fill=frame)
    d.rectangle((cx - 0.75 * s, cy + 0.82 * s, cx + 0.75 * s, cy + 1.0 * s), fill=frame)
    poly(d, cx, cy, s, [(-0.6, -0.82), (0.6, -0.82), (0.08, 0), (0.6, 0.82), (-0.6, 0.82), (-0.08, 0)], glass)
    poly(d, cx, cy, s, [(-0.38, -0.5), (0.38, -0.5), (0.05, -0.05), (-0.05, -0.05)], sand)
    poly(d, cx, cy, s, [(0, 0.3), (0.5, 0.82), (-0.5, 0.82)], sand)
    d.line((cx, cy - 0.05 * s, cx, cy + 0.5 * s), fill=sand, width=max(1, int(s * 0.06)))
    for sx in (-1, 1):
        d.line((cx + sx * 0.68 * s, cy - 0.85 * s, cx + sx * 0.68 * s, cy + 0.85 * s), fill=frame,
               width=max(1, int(s * 0.1)))


def icon_flame(d, cx, cy, s, outer, inner):
    pts = [(0, -1.0), (0.35, -0.45), (0.7, -0.1), (0.75, 0.4), (0.45, 0.85), (0, 1.0), (-0.45, 0.85),
           (-0.75, 0.4), (-0.6, -0.15), (-0.3, 0.1), (-0.25, -0.4)]
    poly(d, cx, cy, s, pts, outer)
    pts2 = [(0, -0.2), (0.35, 0.25), (0.4, 0.6), (0, 0.9), (-0.4, 0.6), (-0.3, 0.25)]
    poly(d, cx, cy, s, pts2, inner)


def icon_wing(d, cx, cy, s, fill, outline=None):
    pts = [(-1.0, 0.5), (-0.6, -0.2), (0.0, -0.85), (0.95, -0.95), (0.55, -0.55), (0.85, -0.45),
           (0.4, -0.1), (0.7, 0.0), (0.2, 0.3), (0.45, 0.45), (-0.2, 0.55)]
    poly(d, cx, cy, s, pts, fill, outline)


def icon_swirl(d, cx, cy, s, fill, turns=1.6, width=0.16):
    pts = []
    for i in range(60):
        t = i / 59.0
        a = t * turns * 2 * math.pi
        r = 0.15 + 0.85 * t
        pts.append((cx + r * s * math.cos(a), cy + r * s * math.sin(a)))
    d.line(pts, fill=fill, width=max(1, int(width * s)), joint="curve")


def icon_chain_break(d, cx, cy, s, fill):
    w = max(1, int(0.16 * s))
    d.ellipse((cx - 1.0 * s, cy - 0.45 * s, cx - 0.1 * s, cy + 0.45 * s), outline=fill, width=w)
    d.ellipse((cx + 0.1 * s, cy - 0.45 * s, cx + 1.0 * s, cy + 0.45 * s), outline=fill, width=w)


def badge(size, ring, face, scale=4):
    """A round gold-rimmed badge of size x size on transparent ground, as a supersampled
    (canvas, draw, S, centre, radius) for icons to be drawn on; finish with finish_badge."""
    S = scale
    big = Image.new("RGBA", (size * S, size * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = size * S / 2
    r = size * S / 2 - 1 * S
    d.ellipse((c - r, c - r, c + r, c + r), fill=(10, 10, 14, 255))
    r1 = r - 0.6 * S
    d.ellipse((c - r1, c - r1, c + r1, c + r1), fill=ring)
    r2 = r1 - max(1.4, size * 0.08) * S
    d.ellipse((c - r2, c - r2, c + r2, c + r2), fill=face)
    return big, d, S, c, r2


def finish(big, size):
    return big.resize(size, Image.LANCZOS)
