#!/usr/bin/python3
"""Software preview of the unit meshes (numpy rasteriser).

Reads the binary .mesh files back (which doubles as a check of the writer),
poses a clip frame with the skin matrices exactly as the game does, and
writes PNGs:

  preview_mesh.py --check
      parses every mesh, validates it and its animation-set file
  preview_mesh.py --mesh General.mesh --texture General_red.png --clip 3 --u 0.5
                  [--view board|side|front|top] [--size 384] --out shot.png
  preview_mesh.py --sheet sheet.png [--clips 1,3,4,5,7] [--classes General,Mage]
  preview_mesh.py --board board.png [--clip 1 --u 0.3]
      a 13 x 13 board with every unit, through the game's board camera
"""
import argparse
import math
import re
import os
import struct
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RES = os.path.join(ROOT, "Resources")

UNITS = [  # class, mesh, texture stem, animset, scale
    ("General", "General.mesh", "General", "Humanoid_anim.xml", 0.018),
    ("Warrior", "Warrior.mesh", "Warrior", "humanoid_anim.xml", 0.018),
    ("Knight", "Knight.mesh", "Knight", "humanoid_anim.xml", 0.02),
    ("Mage", "Mage.mesh", "Mage", "humanoid_anim.xml", 0.018),
    ("Sorcerer", "Sorcerer.mesh", "Sorcerer", "humanoid_anim.xml", 0.02),
    ("Dragon", "Dragon.mesh", "Dragon", "Dragon_anim.xml", 0.02),
    ("NovaDragon", "NovaDragon.mesh", "NovaDragon", "Dragon_anim.xml", 0.02),
    ("Crystal", "Crystal.mesh", "Crystal", None, 0.02),
    ("IceBlock", "IceBlock.mesh", None, None, 0.02),
]


# ------------------------------------------------------------------ parsing

class ParseError(Exception):
    pass


class Mesh:
    pass


def parse_mesh(path):
    data = open(path, "rb").read()
    pos = 0
    problems = []

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        if pos + size > len(data):
            raise ParseError("%s: truncated at byte %d" % (path, pos))
        vals = struct.unpack_from(fmt, data, pos)
        pos += size
        return vals

    m = Mesh()
    mark, size = take("<II")
    if mark != 0x64706D32:
        problems.append("FileMark failed")
    if size == 0:
        problems.append("Invalid size read")
    mark, mesh_size = take("<II")
    if mark != 0x6D657368:
        problems.append("MarkMesh failed")
    if mesh_size == 0:
        problems.append("Invalid meshSize read")
    m.vertex_type, n = take("<II")
    m.indices = np.array(take("<%dI" % n), dtype=np.int64)
    (v,) = take("<I")
    stride = 52 if m.vertex_type == 1 else 32
    if pos + stride * v > len(data):
        raise ParseError("%s: vertex data truncated" % path)
    raw = np.frombuffer(data, dtype=np.uint8, count=stride * v, offset=pos).reshape(v, stride)
    pos += stride * v
    f = raw[:, :32].copy().view(np.float32).reshape(v, 8)
    m.pos = f[:, 0:3].astype(float)
    m.nrm = f[:, 3:6].astype(float)
    m.uv = f[:, 6:8].astype(float)
    m.bones = []
    m.tracks = []
    m.max_keys = 0
    m.duration = 0.0
    if m.vertex_type == 1:
        m.weights = raw[:, 32:48].copy().view(np.float32).reshape(v, 4).astype(float)
        m.bone_idx = raw[:, 48:52].astype(np.int64)
        mark, skel_size = take("<II")
        if mark != 0x736B656C:
            problems.append("SkelMark Failed")
        if skel_size == 0:
            problems.append("invalid skelSize")
        (b,) = take("<I")
        if b == 0:
            problems.append("invalid boneSize")
        for _ in range(b):
            (length,) = take("<B")
            name = data[pos:pos + length].decode("ascii", "replace")
            pos += length
            (parent,) = take("<i")
            take("<iii")
            take("<4f")
            off_t = np.array(take("<3f"))
            ox, oy, oz, ow = take("<4f")
            off = np.eye(4)
            off[:3, :3] = quat_matrix((ow, ox, oy, oz))
            off[:3, 3] = off_t
            m.bones.append((name, parent, off))
        mark, anim_size = take("<II")
        if mark != 0x616E696D:
            problems.append("animMark failed")
        if anim_size == 0:
            problems.append("invalid animSize")
        m.duration, t = take("<fI")
        for _ in range(t):
            (k,) = take("<I")
            keys = np.frombuffer(data, dtype=np.float32, count=8 * k, offset=pos).reshape(k, 8)
            pos += 32 * k
            m.tracks.append(keys.astype(float))
            m.max_keys = max(m.max_keys, k)
    m.trailing = len(data) - pos
    m.problems = problems
    m.path = path
    return m


def quat_matrix(q):
    w, x, y, z = q
    return np.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
        [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
        [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)],
    ])


def skin_matrices(m, t):
    """The game's pose: key index from the time, no interpolation."""
    if m.vertex_type != 1:
        return None
    d = m.duration
    if t < 0:
        t += d
    elif t > d:
        t -= d
    frame = int((t / d) * m.max_keys) & 0xFFFF
    if frame > m.max_keys:
        frame -= m.max_keys
    locals_ = []
    for track in m.tracks:
        key = track[min(frame, len(track) - 1)]
        mat = np.eye(4)
        qx, qy, qz, qw = key[4:8]
        mat[:3, :3] = quat_matrix((qw, qx, qy, qz))
        mat[:3, 3] = key[1:4]
        locals_.append(mat)
    skins = []
    for i, (_name, parent, off) in enumerate(m.bones):
        pose = locals_[i]
        p = parent
        while p >= 0:
            pose = locals_[p] @ pose
            p = m.bones[p][1]
        skins.append(pose @ off)
    return np.array(skins)


def skinned_vertices(m, t):
    if m.vertex_type != 1:
        return m.pos.copy(), m.nrm.copy()
    S = skin_matrices(m, t)
    P = np.hstack([m.pos, np.ones((len(m.pos), 1))])
    out_p = np.zeros((len(m.pos), 3))
    out_n = np.zeros((len(m.pos), 3))
    for k in range(4):
        M = S[m.bone_idx[:, k]]                       # V x 4 x 4
        w = m.weights[:, k:k + 1]
        out_p += w * np.einsum("vij,vj->vi", M, P)[:, :3]
        out_n += w * np.einsum("vij,vj->vi", M[:, :3, :3], m.nrm)
    out_n /= np.maximum(np.linalg.norm(out_n, axis=1, keepdims=True), 1e-9)
    return out_p, out_n


def read_animset(name):
    root = ET.parse(os.path.join(RES, "XML", name)).getroot()
    frames = int(root.get("frames"))
    clips = [(float(c.get("start")), float(c.get("end"))) for c in root]
    return frames, clips


def clip_time(animset, clip, u):
    frames, clips = read_animset(animset)
    s, e = clips[clip]
    return (s + (e - s) * u) / 30.0 + 1e-4


# ------------------------------------------------------------------ checks

LOOP_CLIPS = (1, 6, 7, 12, 14)


def check_all():
    ok = True
    for cls, mesh_name, tex, animset, _scale in UNITS:
        m = parse_mesh(os.path.join(RES, "Meshes", mesh_name))
        msgs = list(m.problems)
        if m.trailing:
            msgs.append("%d trailing bytes" % m.trailing)
        v = len(m.pos)
        if len(m.indices) % 3 or (len(m.indices) and m.indices.max() >= v):
            msgs.append("bad indices")
        if not np.all(np.isfinite(m.pos)) or not np.all(np.isfinite(m.nrm)):
            msgs.append("non-finite vertex data")
        if m.vertex_type == 1:
            wsum = m.weights.sum(axis=1)
            if np.abs(wsum - 1).max() > 1e-4:
                msgs.append("weights do not sum to 1 (max error %g)" % np.abs(wsum - 1).max())
            if m.bone_idx.max() >= len(m.bones):
                msgs.append("bone index out of range")
            if len(m.tracks) != len(m.bones):
                msgs.append("track count differs from bone count")
            frames, clips = read_animset(animset)
            if len(clips) != 17:
                msgs.append("animset has %d clips" % len(clips))
            if m.max_keys != frames:
                msgs.append("keys %d != animset frames %d" % (m.max_keys, frames))
            if abs(m.duration - frames / 30.0) > 1e-4:
                msgs.append("duration %g != frames / 30" % m.duration)
            for c in LOOP_CLIPS:
                s, e = int(clips[c][0]), int(clips[c][1])
                for tr in m.tracks:
                    if np.abs(tr[s, 1:] - tr[e, 1:]).max() > 1e-4:
                        msgs.append("clip %d does not loop seamlessly" % c)
                        break
            for i, (_n, parent, _o) in enumerate(m.bones):
                if parent >= i:
                    msgs.append("bone %d parent %d not before it" % (i, parent))
            # the rest pose (identity locals at rest offsets) must give identity skins
        if tex:
            for team in ("red", "blue"):
                path = os.path.join(RES, "Textures", "%s_%s.png" % (tex, team))
                if not os.path.exists(path):
                    msgs.append("missing " + path)
        lo, hi = m.pos.min(axis=0), m.pos.max(axis=0)
        print("%-11s type %d  %5d tris  %2d bones  %4d keys  bbox %s .. %s  %s" % (
            cls, m.vertex_type, len(m.indices) // 3, len(m.bones), m.max_keys,
            np.round(lo, 1), np.round(hi, 1), "OK" if not msgs else "; ".join(msgs)))
        ok = ok and not msgs
    return ok


# ------------------------------------------------------------------ raster

class Canvas:
    def __init__(self, w, h, bg=(40, 44, 52)):
        self.w, self.h = w, h
        self.color = np.ones((h, w, 3)) * np.array(bg, dtype=float)
        self.depth = np.full((h, w), np.inf)

    def draw(self, sp, depth, uv, shade, tex, cull=True, alpha_tex=False, depth_test=True):
        """sp: T x 3 x 2 screen points, depth: T x 3, uv: T x 3 x 2, shade: T x 3."""
        th, tw = tex.shape[:2]
        for t in range(len(sp)):
            (x0, y0), (x1, y1), (x2, y2) = sp[t]
            area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
            if cull and area >= 0:       # screen y points down: front faces are clockwise here
                continue
            if abs(area) < 1e-9:
                continue
            minx = max(int(math.floor(min(x0, x1, x2))), 0)
            maxx = min(int(math.ceil(max(x0, x1, x2))), self.w - 1)
            miny = max(int(math.floor(min(y0, y1, y2))), 0)
            maxy = min(int(math.ceil(max(y0, y1, y2))), self.h - 1)
            if minx > maxx or miny > maxy:
                continue
            ys, xs = np.mgrid[miny:maxy + 1, minx:maxx + 1]
            px, py = xs + 0.5, ys + 0.5
            w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area
            w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area
            w2 = 1 - w0 - w1
            inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
            if not inside.any():
                continue
            z = w0 * depth[t, 0] + w1 * depth[t, 1] + w2 * depth[t, 2]
            if depth_test:
                inside &= z < self.depth[miny:maxy + 1, minx:maxx + 1]
            if not inside.any():
                continue
            u = w0 * uv[t, 0, 0] + w1 * uv[t, 1, 0] + w2 * uv[t, 2, 0]
            v = w0 * uv[t, 0, 1] + w1 * uv[t, 1, 1] + w2 * uv[t, 2, 1]
            tx = np.clip((u * tw).astype(int), 0, tw - 1)
            ty = np.clip((v * th).astype(int), 0, th - 1)
            texel = tex[ty, tx]
            s = w0 * shade[t, 0] + w1 * shade[t, 1] + w2 * shade[t, 2]
            rgb = texel[..., :3] * s[..., None]
            region = self.color[miny:maxy + 1, minx:maxx + 1]
            if texel.shape[-1] == 4 and alpha_tex:
                a = texel[..., 3:4] / 255.0
                rgb = rgb * a + region * (1 - a)
            region[inside] = rgb[inside]
            if depth_test:
                self.depth[miny:maxy + 1, minx:maxx + 1][inside] = z[inside]

    def image(self):
        return Image.fromarray(np.clip(self.color, 0, 255).astype(np.uint8))


def look_at(eye, centre, up=(0, 1, 0)):
    eye, centre, up = (np.asarray(x, dtype=float) for x in (eye, centre, up))
    f = centre - eye
    f /= np.linalg.norm(f)
    s = np.cross(f, up)
    s /= np.linalg.norm(s)
    u = np.cross(s, f)
    m = np.eye(4)
    m[0, :3], m[1, :3], m[2, :3] = s, u, -f
    m[:3, 3] = -m[:3, :3] @ eye
    return m


def board_view():
    a = 8192 * 2 * math.pi / 65536
    p = -0.5497787
    eye = (math.sin(a) * math.cos(p), -math.sin(p), math.cos(a) * math.cos(p))
    return look_at(eye, (0, 0, 0))


def quat_axis(axis, deg):
    h = math.radians(deg) / 2
    ax = np.asarray(axis, dtype=float)
    return (math.cos(h), *(ax * math.sin(h)))


def quat_mul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
            w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)


FACING_YAW = {0: 90.0, 1: -90.0, 2: -180.0, 3: 0.0}


def model_matrix(position, facing, scale, spin=0.0):
    q = quat_mul(quat_axis((0, 1, 0), FACING_YAW[facing]), quat_axis((1, 0, 0), -90.0))
    m = np.eye(4)
    m[:3, :3] = quat_matrix(q) * scale
    if spin:
        r = np.eye(4)
        r[:3, :3] = quat_matrix(quat_axis((0, 0, 1), spin))
        m = m @ r
    m[:3, 3] = position
    return m


LIGHT = np.array([0.45, 0.8, 0.35])
LIGHT /= np.linalg.norm(LIGHT)


class Scene:
    def __init__(self, w, h, view, half_w, centre=(0.0, 0.0), bg=(40, 44, 52)):
        self.canvas = Canvas(w, h, bg)
        self.view = view
        self.half_w = half_w
        self.half_h = half_w * h / w
        self.centre = centre

    def to_screen(self, world):
        e = (self.view @ np.hstack([world, np.ones((len(world), 1))]).T).T
        x = (e[:, 0] - self.centre[0]) / self.half_w
        y = (e[:, 1] - self.centre[1]) / self.half_h
        sx = (x * 0.5 + 0.5) * self.canvas.w
        sy = (0.5 - y * 0.5) * self.canvas.h
        return np.stack([sx, sy], axis=1), -e[:, 2]

    def add_mesh(self, m, tex, model, t=0.0, ambient=0.42):
        p, n = skinned_vertices(m, t)
        world = (model @ np.hstack([p, np.ones((len(p), 1))]).T).T[:, :3]
        nw = (model[:3, :3] @ n.T).T
        nw /= np.maximum(np.linalg.norm(nw, axis=1, keepdims=True), 1e-9)
        shade = ambient + (1 - ambient) * np.clip(nw @ LIGHT, 0, 1)
        sp, depth = self.to_screen(world)
        idx = m.indices.reshape(-1, 3)
        self.canvas.draw(sp[idx], depth[idx], m.uv[idx], shade[idx], tex)

    def add_quad(self, corners, uvs, tex, shade=1.0, alpha=False, depth_test=True, offset=0.0):
        corners = np.asarray(corners, dtype=float)
        sp, depth = self.to_screen(corners)
        depth = depth - offset
        tris = [(0, 1, 2), (0, 2, 3)]
        for tri in tris:
            idx = np.array(tri)
            s = sp[idx][None]
            # draw both windings: quads here are decorations, not culled
            self.canvas.draw(s, depth[idx][None], np.asarray(uvs, dtype=float)[idx][None],
                             np.full((1, 3), shade), tex, cull=False, alpha_tex=alpha,
                             depth_test=depth_test)


def load_tex(name):
    if name is None:
        return np.full((4, 4, 3), 200.0)
    img = Image.open(os.path.join(RES, "Textures", name))
    return np.asarray(img.convert("RGBA" if img.mode == "RGBA" else "RGB"), dtype=float)


def unit_info(cls):
    for u in UNITS:
        if u[0] == cls:
            return u
    raise KeyError(cls)


def tex_name(cls, team):
    _c, _m, stem, _a, _s = unit_info(cls)
    if cls == "IceBlock":
        return "RuneIceBlock.png"
    return "%s_%s.png" % (stem, team)


VIEWS = {
    "board": None,
    "side": look_at((0, 0.2, 1), (0, 0.2, 0)),
    "front": look_at((1, 0.2, 0), (0, 0.2, 0)),
    "top": look_at((0, 1, 0.0001), (0, 0, 0), up=(1, 0, 0)),
}


def render_unit(cls, team, clip, u, view="board", size=384, facing=1, half=0.85, bg=(40, 44, 52)):
    _c, mesh_name, _stem, animset, scale = unit_info(cls)
    m = parse_mesh(os.path.join(RES, "Meshes", mesh_name))
    t = clip_time(animset, clip, u) if animset and m.vertex_type == 1 else 0.0
    v = board_view() if view == "board" else VIEWS[view]
    centre_world = np.array([0.0, 0.5 + 0.55 * (scale / 0.02) * (1.3 if 'Dragon' in cls else 1), 0.0])
    c = v @ np.append(centre_world, 1.0)
    scene = Scene(size, size, v, half, centre=(c[0], c[1]), bg=bg)
    # a ground tile for scale
    tile = load_tex("tile_default.png")
    scene.add_quad([(-0.5, 0.5, -0.5), (-0.5, 0.5, 0.5), (0.5, 0.5, 0.5), (0.5, 0.5, -0.5)],
                   [(0, 0), (0, 1), (1, 1), (1, 0)], tile, 0.8)
    scene.add_mesh(m, load_tex(tex_name(cls, team)), model_matrix((0, 0.5, 0), facing, scale), t)
    return scene.canvas.image()


def label(img, text):
    from PIL import ImageDraw
    d = ImageDraw.Draw(img)
    d.text((4, 2), text, fill=(255, 255, 255))
    return img


def sheet(out, classes, clips, us, teams, size=192, view="board", wrap=0):
    cells = []
    for cls in classes:
        for team in teams:
            row = []
            for clip in clips:
                for u in us:
                    anim = unit_info(cls)[3]
                    if anim is None and (clip, u) != (clips[0], us[0]):
                        continue
                    img = render_unit(cls, team, clip, u, view, size)
                    row.append(label(img, "%s %s c%d %.2f" % (cls, team, clip, u)))
            cells.append(row)
    if wrap:
        flat = [img for row in cells for img in row]
        cells = [flat[i:i + wrap] for i in range(0, len(flat), wrap)]
    cols = max(len(r) for r in cells)
    sheet_img = Image.new("RGB", (cols * size, len(cells) * size), (20, 20, 24))
    for r, row in enumerate(cells):
        for c, img in enumerate(row):
            sheet_img.paste(img, (c * size, r * size))
    sheet_img.save(out)


def board(out, clip=1, u=0.3):
    """A 13 x 13 board with all units, through the game's camera at 1024 x 768."""
    scene = Scene(1024, 768, board_view(), 10.0, bg=(0, 0, 0))
    bgimg = load_tex("board_background.png")
    scene.canvas.color[:] = bgimg[:, :, :3]
    # the tile set holds two top-level elements ("tiles", then "background")
    text = open(os.path.join(RES, "XML", "default_tiles.xml")).read()
    text = re.sub(r"<\?xml[^>]*\?>", "", text)
    tiles_xml = ET.fromstring("<doc>" + text + "</doc>")
    kinds = {}
    for t in tiles_xml.iter("tile"):
        face = load_tex(t.get("top_side") or t.get("top"))
        kinds[t.get("name")] = (face, load_tex(t.get("sticker")) if t.get("sticker") else None,
                                load_tex(t.get("side")) if t.get("side") else face)
    names = ["Default", "Tile2", "Tile3", "Tile4", "TileA", "TileB", "TileC", "TileD",
             "TileDiamond", "RedSpawn", "BlueSpawn"]
    W = H = 13
    layout = np.zeros((H, W), dtype=int)
    level_path = os.path.join(RES, "XML", "level_13x13.xml")
    level_units = []
    if os.path.exists(level_path):
        level = ET.parse(level_path).getroot()
        codes = {"TILE2": 1, "TILE3": 2, "TILE4": 3, "TILEA": 4, "TILEB": 5, "TILEC": 6,
                 "TILED": 7, "TILEDIAMOND": 8, "REDSPAWN": 9, "BLUESPAWN": 10}
        tiles_el = level.find("tiles")
        keys = {l.get("key"): codes.get(l.get("val"), 0) for l in tiles_el.findall("label")}
        rows = [line.strip() for line in tiles_el.find("data").text.split("\n") if line.strip()]
        for r, line in enumerate(rows[:H]):
            for c, ch in enumerate(line[:W]):
                layout[r, c] = keys.get(ch, 0)
        units_el = level.find("units")
        ukeys = {l.get("key"): l.get("val") for l in units_el.findall("label")}
        rows = [line.strip() for line in units_el.find("data").text.split("\n") if line.strip()]
        for r, line in enumerate(rows[:H]):
            for c, ch in enumerate(line[:W]):
                if ch in ukeys:
                    level_units.append((ukeys[ch], c, r))
    # sides first (only the two faces towards the camera show), then tops
    for r in range(H):
        for c in range(W):
            x, z = c + 0.5 - W / 2, r + 0.5 - H / 2
            face, sticker, side = kinds[names[layout[r, c]]]
            for corners in (
                [(x + 0.5, 0.5, z - 0.5), (x + 0.5, 0.5, z + 0.5), (x + 0.5, 0, z + 0.5), (x + 0.5, 0, z - 0.5)],
                [(x + 0.5, 0.5, z + 0.5), (x - 0.5, 0.5, z + 0.5), (x - 0.5, 0, z + 0.5), (x + 0.5, 0, z + 0.5)],
            ):
                scene.add_quad(corners, [(0, 0), (1, 0), (1, 1), (0, 1)], side,
                               0.62 if side is face else 1.0)
            top = [(x - 0.5, 0.5, z - 0.5), (x - 0.5, 0.5, z + 0.5), (x + 0.5, 0.5, z + 0.5),
                   (x + 0.5, 0.5, z - 0.5)]
            uvs = [(0, 0), (0, 1), (1, 1), (1, 0)]
            scene.add_quad(top, uvs, face, 1.0)
            if sticker is not None:
                scene.add_quad(top, uvs, sticker, 1.0, alpha=True, offset=0.001)
    # team 1 (red) faces decreasing rows (facing 0), team 2 (blue) increasing rows (facing 1)
    placements = [(("General" if "GENERAL" in v else "Crystal"), ("red" if v.startswith("RED") else "blue"),
                   c, r, 0 if v.startswith("RED") else 1) for v, c, r in level_units]
    placements += [("Warrior", "red", 4, 9, 0), ("Knight", "red", 5, 8, 0),
                   ("Mage", "red", 7, 9, 0), ("Sorcerer", "red", 8, 8, 0),
                   ("Dragon", "red", 2, 7, 0), ("NovaDragon", "red", 10, 7, 2),
                   ("Warrior", "blue", 8, 3, 1), ("Knight", "blue", 7, 4, 1),
                   ("Mage", "blue", 5, 3, 1), ("Sorcerer", "blue", 4, 4, 1),
                   ("Dragon", "blue", 10, 5, 1), ("NovaDragon", "blue", 2, 5, 3),
                   ("IceBlock", "red", 6, 5, 0)]
    shadow = load_tex("shadowhack.png")
    for cls, team, c, r, facing in placements:
        x, z = c + 0.5 - W / 2, r + 0.5 - H / 2
        scene.add_quad([(x - 0.5, 0.5, z - 0.5), (x - 0.5, 0.5, z + 0.5), (x + 0.5, 0.5, z + 0.5),
                        (x + 0.5, 0.5, z - 0.5)], [(0, 0), (1, 0), (1, 1), (0, 1)], shadow, 1.0,
                       alpha=True, depth_test=False)
    for cls, team, c, r, facing in placements:
        _c, mesh_name, _stem, animset, scale = unit_info(cls)
        m = parse_mesh(os.path.join(RES, "Meshes", mesh_name))
        t = clip_time(animset, clip, (u + 0.13 * c) % 1.0) if animset else 0.0
        x, z = c + 0.5 - W / 2, r + 0.5 - H / 2
        spin = 30.0 * c if cls == "Crystal" else 0.0
        scene.add_mesh(m, load_tex(tex_name(cls, team)), model_matrix((x, 0.5, z), facing, scale, spin), t)
    scene.canvas.image().save(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--mesh")
    ap.add_argument("--texture")
    ap.add_argument("--cls")
    ap.add_argument("--team", default="red")
    ap.add_argument("--clip", type=int, default=1)
    ap.add_argument("--u", type=float, default=0.0)
    ap.add_argument("--view", default="board")
    ap.add_argument("--size", type=int, default=384)
    ap.add_argument("--half", type=float, default=0.85)
    ap.add_argument("--facing", type=int, default=1)
    ap.add_argument("--out")
    ap.add_argument("--wrap", type=int, default=0)
    ap.add_argument("--sheet")
    ap.add_argument("--board")
    ap.add_argument("--clips", default="1,3,4,5,7")
    ap.add_argument("--us", default="0.5")
    ap.add_argument("--classes", default="General,Warrior,Knight,Mage,Sorcerer,Dragon,NovaDragon,Crystal,IceBlock")
    ap.add_argument("--teams", default="red,blue")
    args = ap.parse_args()
    if args.check:
        sys.exit(0 if check_all() else 1)
    if args.sheet:
        sheet(args.sheet, args.classes.split(","), [int(c) for c in args.clips.split(",")],
              [float(x) for x in args.us.split(",")], args.teams.split(","), args.size, args.view, args.wrap)
        return
    if args.board:
        board(args.board, args.clip, args.u)
        return
    cls = args.cls
    if cls is None and args.mesh:
        cls = next(u[0] for u in UNITS if u[1] == os.path.basename(args.mesh))
    img = render_unit(cls, args.team, args.clip, args.u, args.view, args.size, args.facing, args.half)
    img.save(args.out)


if __name__ == "__main__":
    main()
