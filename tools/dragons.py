"""The two dragons: a four-legged winged skeleton, body, wings and animation."""
import math

import numpy as np

from meshlib import MeshBuilder, Skeleton, rigid, blend
import animclips
from humanoids import keyed, add, to_pose, smooth, ZERO


# How much bigger than the modelling units each dragon is built: a dragon stands about 1.4
# times a humanoid's height on the board, the nova dragon taller still.
SIZE = {False: 1.27, True: 1.32}

# One cell of the scale texture covers this much surface (model units around x along), so
# scales keep their size on the thick body and the thin neck alike.
SCALE_PATCH_AROUND = 2 * math.pi * 7.8
SCALE_PATCH_ALONG = SCALE_PATCH_AROUND * 0.95


def size_factor(nova):
    return SIZE[bool(nova)]


def make_skeleton(k):
    """k scales the whole creature (the nova dragon is bigger)."""
    sk = Skeleton()

    def P(x, y, z):
        return (x * k, y * k, z * k)
    sk.add("root", None, (0, 0, 0))
    sk.add("hips", "root", P(-5, 0, 17))
    sk.add("chest", "hips", P(6, 0, 19))
    sk.add("neck1", "chest", P(11, 0, 23))
    sk.add("neck2", "neck1", P(15, 0, 30))
    sk.add("head", "neck2", P(19, 0, 36))
    sk.add("jaw", "head", P(21, 0, 34.5))
    sk.add("tail1", "hips", P(-12, 0, 16))
    sk.add("tail2", "tail1", P(-19, 0, 13.5))
    sk.add("tail3", "tail2", P(-26, 0, 10))
    sk.add("tail4", "tail3", P(-32, 0, 7))
    for side, s in (("l", 1.0), ("r", -1.0)):
        sk.add(side + "_wing1", "chest", P(4, 4 * s, 25))
        sk.add(side + "_wing2", side + "_wing1", P(2, 15 * s, 34))
        sk.add(side + "_wing3", side + "_wing2", P(-1, 26 * s, 38))
    for side, s in (("l", 1.0), ("r", -1.0)):
        sk.add(side + "_arm1", "chest", P(8, 5 * s, 15))
        sk.add(side + "_arm2", side + "_arm1", P(9.5, 6 * s, 7.5))
        sk.add(side + "_leg1", "hips", P(-6, 6 * s, 15))
        sk.add(side + "_leg2", side + "_leg1", P(-9, 7 * s, 7.5))
    return sk


def surface_uv(length, radius_a, radius_b, k):
    """Texture spans of a tube so the texture keeps one size on every tube: the share of
    the cell used around and along it. The seam of the wrap lies underneath."""
    around = 2 * math.pi * max(radius_a, radius_b) / k
    return (0.0, min(1.0, around / SCALE_PATCH_AROUND)), \
        (0.0, min(1.0, length / k / SCALE_PATCH_ALONG))


def chain_loft(mb, points, radii, bones, material, sides=8, up=(0, 0, 1), smooth_=True, k=1.0,
               caps=(True, True)):
    """Tube through several joints; each ring rigid to its bone, blended at joints.
    caps: whether the first and the last end are closed."""
    for i in range(len(points) - 1):
        wa = rigid(bones[i]) if not isinstance(bones[i], list) else bones[i]
        wb = rigid(bones[i + 1]) if not isinstance(bones[i + 1], list) else bones[i + 1]
        ra, rb = radii[i], radii[i + 1]
        length = float(np.linalg.norm(np.asarray(points[i + 1]) - np.asarray(points[i])))
        u_range, v_range = surface_uv(length, max(ra), max(rb), k)
        mb.loft(points[i], points[i + 1], [(0, ra[0], ra[1]), (1, rb[0], rb[1])], sides, material,
                [wa, wb], smooth=smooth_, up=up, cap0=caps[0] and i == 0,
                cap1=caps[1] and i == len(points) - 2,
                angle=-90.0, u_range=u_range, v_range=v_range)


def scaled_loft(mb, p0, p1, profile, sides, material, weights, k, **kw):
    """A loft whose texture keeps the scale texture's size (see surface_uv)."""
    length = float(np.linalg.norm(np.asarray(p1, dtype=float) - np.asarray(p0, dtype=float)))
    radius = max(max(r[1], r[2]) for r in profile)
    u_range, v_range = surface_uv(length, radius, radius, k)
    mb.loft(p0, p1, profile, sides, material, weights, u_range=u_range, v_range=v_range, **kw)


def build(nova=False):
    k = size_factor(nova)
    sk = make_skeleton(k)
    mb = MeshBuilder(skinned=True)
    B = sk.index

    def P(x, y, z):
        return np.array([x * k, y * k, z * k])
    # body: tail root -> hips -> chest -> shoulders, along +X
    body_pts = [P(-14, 0, 16), P(-5, 0, 17.5), P(5, 0, 19.5), P(11, 0, 22.5)]
    body_r = [(4.5 * k, 4.5 * k), (7.0 * k, 7.2 * k), (7.2 * k, 7.8 * k), (4.6 * k, 4.8 * k)]
    body_b = [rigid(B["tail1"]), rigid(B["hips"]), blend(B["hips"], B["chest"], 0.7),
              rigid(B["chest"])]
    chain_loft(mb, body_pts, body_r, body_b, "scales", sides=8, k=k)
    # belly plates
    belly_pts = [P(-9, 0, 12.5), P(-2, 0, 11.2), P(6, 0, 12.8), P(11, 0, 18.5)]
    belly_r = [(3.5 * k, 2.2 * k), (5.0 * k, 2.6 * k), (5.0 * k, 2.6 * k), (3.2 * k, 2.0 * k)]
    chain_loft(mb, belly_pts, belly_r, body_b, "belly", sides=6, k=k)
    # neck and head
    neck_pts = [P(10, 0, 22), P(13, 0, 26.5), P(15.5, 0, 31), P(18.5, 0, 35)]
    neck_r = [(4.6 * k, 4.6 * k), (3.8 * k, 3.8 * k), (3.2 * k, 3.4 * k), (3.2 * k, 3.4 * k)]
    neck_b = [rigid(B["chest"]), blend(B["neck1"], B["neck2"], 0.3), rigid(B["neck2"]),
              rigid(B["head"])]
    chain_loft(mb, neck_pts, neck_r, neck_b, "scales", sides=6, k=k, caps=(False, False))
    hb = rigid(B["head"])
    jb = rigid(B["jaw"])
    h = P(19, 0, 36)
    # skull and snout
    scaled_loft(mb, h + P(-3.0, 0, 0.5), h + P(8.5, 0, -1.0),
                [(0, 3.4 * k, 3.6 * k), (0.35, 3.8 * k, 3.3 * k), (0.75, 2.6 * k, 2.1 * k),
                 (1.0, 1.8 * k, 1.4 * k)], 8, "scales", hb, k, smooth=True, up=(0, 0, 1),
                angle=-90.0)
    # lower jaw
    j = P(21, 0, 34.5)
    mb.loft(j + P(-3.5, 0, 0), j + P(6.0, 0, -0.8),
            [(0, 2.6 * k, 1.6 * k), (0.7, 1.9 * k, 1.0 * k), (1, 1.3 * k, 0.7 * k)], 6, "belly", jb,
            up=(0, 0, 1), angle=90.0, cap0=False)
    # teeth
    for s in (1.0, -1.0):
        for t in range(3):
            p = j + P(1.0 + 1.6 * t, 1.1 * s, 0.6)
            mb.loft(p, p + P(0.2, 0, 1.2), [(0, 0.35 * k, 0.35 * k), (1, 0.03, 0.03)], 3, "horn", jb,
                    cap0=False)
    # eyes
    for s in (1.0, -1.0):
        mb.sphere(h + P(2.2, 2.4 * s, 1.6), (0.9 * k, 0.7 * k, 0.7 * k), "glow", hb, sides=4,
                  rings=2, smooth=False)
        mb.box(h + P(2.0, 2.4 * s, 2.6), (3.2 * k, 1.0 * k, 0.8 * k), "scales", hb,
               rot=(0, -12, 0))   # brow ridge
    # horns sweeping back
    horn_sets = [(1.0, 6.5, 0.0)]
    if nova:
        horn_sets = [(1.0, 8.5, 0.0), (0.75, 6.0, 20.0), (0.6, 4.5, -18.0)]
    for scale, length, lift in horn_sets:
        for s in (1.0, -1.0):
            a = h + P(-1.0, 2.0 * s, 2.4)
            bpt = a + P(-length * 0.55, 1.5 * s * scale, length * 0.35 + lift * 0.08)
            c = bpt + P(-length * 0.5, 0.8 * s, length * 0.25 + lift * 0.1)
            mb.loft(a, bpt, [(0, 1.2 * k * scale, 1.2 * k * scale), (1, 0.75 * k * scale, 0.75 * k * scale)],
                    4, "horn", hb, cap0=False)
            mb.loft(bpt, c, [(0, 0.75 * k * scale, 0.75 * k * scale), (1, 0.05, 0.05)], 4, "horn", hb,
                    cap0=False)
    if nova:
        # gold circlet and a brow gem
        mb.loft(h + P(-1.5, 0, 1.0), h + P(-0.5, 0, 4.0), [(0, 3.6 * k, 3.5 * k), (1, 3.3 * k, 3.1 * k)],
                8, "gold", hb, up=(0, 0, 1), angle=90.0, cap0=False, cap1=False)
        mb.sphere(h + P(3.4, 0, 3.2), (1.0 * k, 1.0 * k, 1.2 * k), "glow", hb, sides=4, rings=2,
                  smooth=False)
        # horn on the snout
        mb.loft(h + P(6.0, 0, 0.6), h + P(7.0, 0, 3.6), [(0, 0.9 * k, 0.9 * k), (1, 0.05, 0.05)], 4,
                "horn", hb, cap0=False)
    # tail
    tail_pts = [P(-12, 0, 16), P(-19, 0, 13.5), P(-26, 0, 10), P(-32, 0, 7), P(-38, 0, 5)]
    tail_r = [(4.4 * k, 4.4 * k), (3.3 * k, 3.3 * k), (2.3 * k, 2.3 * k), (1.4 * k, 1.4 * k),
              (0.4 * k, 0.4 * k)]
    tail_b = [B["tail1"], B["tail2"], B["tail3"], B["tail4"], B["tail4"]]
    chain_loft(mb, tail_pts, tail_r, tail_b, "scales", sides=6, k=k, caps=(False, True))
    # spade at the tail tip
    tip = P(-37, 0, 5.2)
    fin = [tip + P(2.5, 0, 0), tip + P(-1.0, 0, 3.8), tip + P(-5.5, 0, 0.3), tip + P(-1.0, 0, -3.2)]
    mb.quad_sheet(fin, [(0.5, 0.0), (1.0, 0.5), (0.5, 1.0), (0.0, 0.5)],
                  "membrane" if not nova else "gold", rigid(B["tail4"]))
    # spikes along the spine
    spine_line = [(P(17.0, 0, 34.5 + 3.2), "head"), (P(14.5, 0, 30.0 + 3.6), "neck2"),
                  (P(12.0, 0, 25.8 + 4.3), "neck1"), (P(6.0, 0, 27.0), "chest"),
                  (P(0.0, 0, 25.8), "hips"), (P(-6.0, 0, 24.5), "hips"),
                  (P(-12.0, 0, 20.2), "tail1"), (P(-18.5, 0, 16.7), "tail2"),
                  (P(-25.0, 0, 12.4), "tail3"), (P(-31.0, 0, 8.5), "tail4")]
    for i, (p, bone) in enumerate(spine_line):
        size = (2.6 if nova else 2.0) * k * (1.0 if 2 < i < 7 else 0.7)
        mat = "gold" if nova else "horn"
        mb.loft(p + P(0.8, 0, -1.2), p + P(-1.6, 0, size * 1.3 / k),
                [(0, size * 0.35, size * 0.7), (1, 0.05, 0.05)], 3, mat, rigid(B[bone]),
                up=(1, 0, 0), angle=90.0, cap0=False)
    if nova:
        crest(mb, B, spine_line[:5], k)
    # legs
    for side, s in (("l", 1.0), ("r", -1.0)):
        for pre, upper, lower, foot_dx in (("arm", (8, 5, 15), (9.5, 6, 7.5), 1.5),
                                           ("leg", (-6, 6, 15), (-9, 7, 7.5), 0.5)):
            a = P(upper[0], upper[1] * s, upper[2] + 3)
            b = P(lower[0], lower[1] * s, lower[2])
            c = P(lower[0] + foot_dx, lower[1] * s, 1.4)
            b1 = B[side + "_" + pre + "1"]
            b2 = B[side + "_" + pre + "2"]
            thick = 3.4 if pre == "leg" else 2.7
            scaled_loft(mb, a, b, [(0, thick * k, thick * 1.15 * k), (1, 1.9 * k, 1.9 * k)], 6,
                        "scales", [rigid(b1), rigid(b1)], k, smooth=True, cap0=False, cap1=False)
            mb.sphere(b, (2.0 * k, 2.0 * k, 2.0 * k), "scales", rigid(b2), sides=6, rings=2)
            scaled_loft(mb, b, c, [(0, 1.9 * k, 1.9 * k), (1, 1.5 * k, 1.5 * k)], 5, "scales",
                        rigid(b2), k, smooth=True, cap0=False, cap1=False)
            mb.box(c + P(1.2, 0, -0.6), (4.6 * k, 3.6 * k, 1.8 * k), "scales", rigid(b2), taper=0.8)
            for t in (-1, 0, 1):
                cp = c + P(3.6, 1.1 * t, -1.0)
                mb.loft(cp, cp + P(1.6, 0.3 * t, -0.4), [(0, 0.5 * k, 0.5 * k), (1, 0.05, 0.05)], 3,
                        "horn", rigid(b2), cap0=False)
    for side, s in (("l", 1.0), ("r", -1.0)):
        wing_mesh(mb, B, side, s, k, nova)
    if nova:
        # glowing chest gem in a gold setting
        mb.loft(P(9.0, 0, 17.0), P(10.5, 0, 17.5), [(0, 2.6 * k, 2.6 * k), (1, 2.3 * k, 2.3 * k)], 6,
                "gold", rigid(B["chest"]), up=(0, 0, 1), cap0=False)
        mb.sphere(P(10.8, 0, 17.6), (1.2 * k, 1.8 * k, 1.8 * k), "glow", rigid(B["chest"]), sides=6,
                  rings=3, axis=(1, 0, 0), smooth=False)
    return sk, mb


def crest(mb, B, line, k):
    """The nova dragon's crest: a sail of membrane on tall gold spines from the crown of
    the head down the neck, tallest behind the head."""
    heights = [10.0, 13.0, 11.0, 8.0, 4.5]
    tops = []
    for (p, bone), h in zip(line, heights):
        top = p + np.array([-2.5, 0.0, h]) * k
        tops.append(top)
        mb.loft(p + np.array([0.0, 0.0, -0.8]) * k, top + np.array([-0.6, 0.0, 1.6]) * k,
                [(0, 0.55 * k, 0.55 * k), (1, 0.05, 0.05)], 3, "gold", rigid(B[bone]), cap0=False)
    for i in range(len(line) - 1):
        (pa, ba), (pb, bb) = line[i], line[i + 1]
        wa, wb = rigid(B[ba]), rigid(B[bb])
        quad = [pa, pb, tops[i + 1], tops[i]]
        uvs = [(0.1, 1.0), (0.9, 1.0), (0.9, 0.0), (0.1, 0.0)]
        for tri in ((0, 1, 2), (0, 2, 3)):
            mb.add_tri([quad[n] for n in tri], [uvs[n] for n in tri],
                       tuple([wa, wb, wb, wa][n] for n in tri), "membrane", double=True)


# ------------------------------------------------------------------ wings

def _joint_weights(anchors):
    """Skin weights blended by distance to a few (point, bone) anchors."""
    def weights(p):
        ws = []
        for q, bone in anchors:
            d = float(np.linalg.norm(np.asarray(p) - q))
            ws.append((bone, 1.0 / (d * d + 4.0)))
        ws.sort(key=lambda bw: -bw[1])
        ws = ws[:3]
        total = sum(x for _b, x in ws)
        return [(b, x / total) for b, x in ws]
    return weights


def _membrane_panel(mb, inner, outer_a, outer_b, weights, scallop, billow, normal, uv_of,
                    rows=4, cols=4):
    """A sheet from the curve `inner` (a function of t in 0..1) out to a trailing edge that
    runs from outer_a to outer_b and is drawn in towards the inner curve between them."""
    grid = []
    for i in range(rows + 1):
        sr = i / rows
        row = []
        for j in range(cols + 1):
            t = j / cols
            edge = outer_a + (outer_b - outer_a) * t
            base = inner(t)
            edge = edge + (base - edge) * scallop * math.sin(math.pi * t)
            p = base + (edge - base) * sr
            p = p + normal * billow * math.sin(math.pi * sr) * (0.35 + 0.65 * math.sin(math.pi * t))
            row.append(p)
        grid.append(row)
    for i in range(rows):
        for j in range(cols):
            q = [grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i + 1][j]]
            for tri in ((0, 1, 2), (0, 2, 3)):
                ps = [q[n] for n in tri]
                mb.add_tri(ps, [uv_of(x) for x in ps], tuple(weights(x) for x in ps), "membrane",
                           double=True)


def wing_mesh(mb, B, side, s, k, nova):
    """A bat wing: arm bones to the wrist, finger spars fanning out from it and a cambered
    membrane between them with scalloped trailing edges."""
    w1, w2, w3 = B[side + "_wing1"], B[side + "_wing2"], B[side + "_wing3"]

    def P(x, y, z):
        return np.array([x * k, y * s * k, z * k])
    A, Bp, C = P(4, 4, 25), P(2, 15, 34), P(-1, 26, 38)
    G = P(-12, 5, 20)                         # where the membrane meets the flank
    if nova:
        tips = [P(-2, 44, 38), P(-8, 42, 27), P(-13, 35, 20), P(-16, 25, 16)]
    else:
        tips = [P(-3, 40, 34), P(-9, 35, 24), P(-13, 26, 18)]
    rigid3 = rigid(w3)
    inner_w = _joint_weights([((A + Bp) * 0.5, w1), ((Bp + C) * 0.5, w2), (C + P(-3, 3, -2), w3),
                              (G, B["hips"]), (P(-6, 8, 21), B["hips"])])
    # arm: upper arm and forearm in scales, fingers in horn
    scaled_loft(mb, A, Bp, [(0, 1.6 * k, 1.6 * k), (1, 1.2 * k, 1.2 * k)], 5, "scales",
                [rigid(w1), rigid(w2)], k, cap0=False)
    scaled_loft(mb, Bp, C, [(0, 1.2 * k, 1.2 * k), (1, 0.9 * k, 0.9 * k)], 5, "scales",
                [rigid(w2), rigid(w3)], k, cap0=False)
    for n, tip in enumerate(tips):
        thick = (0.85 if n == 0 else 0.6) * k
        mb.loft(C, tip, [(0, thick, thick), (0.7, thick * 0.6, thick * 0.6), (1, 0.12, 0.12)], 3,
                "horn", rigid3, cap0=False)
    # wrist claw, a long spike on the nova dragon
    claw = 7.5 if nova else 3.2
    mb.loft(C, C + P(1.5, 0.5, claw), [(0, 0.8 * k, 0.8 * k), (1, 0.05, 0.05)], 4,
            "gold" if nova else "horn", rigid3, cap0=False)
    normal = np.array([0.0, 0.0, -1.0])       # the membrane sags below its spars

    def uv(p):
        q = p / k
        return (min(max(abs(q[1]) / 46.0, 0.0), 1.0), min(max(1.0 - (q[2] - 14.0) / 28.0, 0.0), 1.0))
    # panels between neighbouring fingers, all on the wrist bone
    for a, b in zip(tips, tips[1:]):
        _membrane_panel(mb, lambda t, a=a, b=b: C, a, b, lambda p: rigid3, 0.28, 1.6 * k, normal,
                        uv, rows=2, cols=4)
    # the inner panel: from the arm (wrist, elbow, shoulder) to the flank
    arm = [C, Bp, A + (G - A) * 0.15]

    def along_arm(t):
        x = t * (len(arm) - 1)
        i = min(int(x), len(arm) - 2)
        return arm[i] + (arm[i + 1] - arm[i]) * (x - i)
    _membrane_panel(mb, along_arm, tips[-1], G, inner_w, 0.22, 2.2 * k, normal, uv, rows=3, cols=4)
    if nova:
        # glowing knuckles along the leading finger and spikes at the finger tips
        for n, tip in enumerate(tips):
            mb.sphere(C + (tip - C) * 0.55, (0.7 * k, 0.7 * k, 0.7 * k), "glow", rigid3, sides=4,
                      rings=2, smooth=False)
            d = (tip - C) / np.linalg.norm(tip - C)
            mb.loft(tip - d * 0.5 * k, tip + d * 3.0 * k, [(0, 0.6 * k, 0.6 * k), (1, 0.05, 0.05)],
                    3, "gold", rigid3, cap0=False)
        mb.sphere(C, (1.4 * k, 1.4 * k, 1.4 * k), "gold", rigid3, sides=4, rings=3)


# ------------------------------------------------------------------ animation

def wing(side, raise_, fold, twist=0.0, elbow=0.0):
    s = 1.0 if side == "l" else -1.0
    return {side + "_wing1": [s * raise_, twist, s * fold * 0.4, 0, 0, 0],
            side + "_wing2": [s * elbow, 0, s * fold, 0, 0, 0],
            side + "_wing3": [s * elbow * 0.5, 0, s * fold * 0.8, 0, 0, 0]}


def wings(raise_, fold, twist=0.0, elbow=0.0):
    return add(wing("l", raise_, fold, twist, elbow), wing("r", raise_, fold, twist, elbow))


def base_pose():
    return add({"neck1": [0, -5, 0, 0, 0, 0], "head": [0, 8, 0, 0, 0, 0]},
               wings(15, 35, 0, 10))


def tail_sway(u, amp, phase=0.0, cycles=1):
    a = 2 * math.pi * u * cycles
    return {"tail1": [0, 0, amp * math.sin(a + phase), 0, 0, 0],
            "tail2": [0, 0, amp * 1.3 * math.sin(a + phase - 0.7), 0, 0, 0],
            "tail3": [0, -2, amp * 1.6 * math.sin(a + phase - 1.4), 0, 0, 0],
            "tail4": [0, -3, amp * 2.0 * math.sin(a + phase - 2.1), 0, 0, 0]}


def idle_motion(u):
    s = math.sin(2 * math.pi * u)
    c1 = 1 - math.cos(2 * math.pi * u)
    return add({"chest": [0, -2.0 * s, 0, 0, 0, 0.5 * s], "hips": [0, 0, 0, 0, 0, 0.3 * s],
                "neck1": [0, 3 * s, 0, 0, 0, 0],
                "neck2": [0, 0, 6 * math.sin(2 * math.pi * u), 0, 0, 0],
                "head": [0, -3 * s, 5 * math.sin(4 * math.pi * u), 0, 0, 0],
                "jaw": [0, 4 * c1, 0, 0, 0, 0]},
               tail_sway(u, 6.0), wings(4 * s, -4 * s, 0, 3 * s))


def walk_motion(u):
    a = 2 * math.pi * u
    s = math.sin(a)
    bob = 0.5 * (1 - math.cos(2 * a))
    out = {"root": [0, 0, 0, 0, 0, 0.9 * bob], "hips": [0, 0, 4 * s, 0, 0, 0],
           "chest": [0, 0, -6 * s, 0, 0, 0], "neck1": [0, 4 * math.sin(2 * a), 3 * s, 0, 0, 0],
           "head": [0, -4 * math.sin(2 * a), 0, 0, 0, 0]}
    for side, limb, ph in (("l", "arm", 0.0), ("r", "leg", 0.0), ("r", "arm", math.pi),
                           ("l", "leg", math.pi)):
        sw = math.sin(a + ph)
        lift = max(0.0, math.sin(a + ph + 1.2))
        out[side + "_" + limb + "1"] = [0, -28 * sw, 0, 0, 0, 0]
        out[side + "_" + limb + "2"] = [0, (30 if limb == "arm" else -30) * lift * -1 + 10 * sw, 0, 0, 0, 0]
    return add(out, tail_sway(u, 10.0), wings(3 * math.sin(2 * a), 4 * s, 0, 0))


def hover_motion(u):
    beat = math.sin(4 * math.pi * u)
    lift = 6.0 + 1.5 * math.sin(4 * math.pi * u - 1.2)
    out = {"root": [0, -6, 0, 0, 0, lift], "neck1": [0, -8, 0, 0, 0, 0],
           "l_arm1": [0, -30, 0, 0, 0, 0], "r_arm1": [0, -30, 0, 0, 0, 0],
           "l_arm2": [0, 50, 0, 0, 0, 0], "r_arm2": [0, 50, 0, 0, 0, 0],
           "l_leg1": [0, 35, 0, 0, 0, 0], "r_leg1": [0, 35, 0, 0, 0, 0],
           "l_leg2": [0, -30, 0, 0, 0, 0], "r_leg2": [0, -30, 0, 0, 0, 0]}
    return add(out, tail_sway(u, 8.0, cycles=1), wings(10 + 45 * beat, -30, 0, -15 * beat))


def oneshot_keys(name):
    if name == "spawn":
        high = add({"root": [0, -10, 0, 0, 0, 14]}, wings(60, -30, 0, 0))
        flap = add({"root": [0, -5, 0, 0, 0, 7]}, wings(-25, -30, 0, -10))
        land = add({"root": [0, 0, 0, 0, 0, -2.5], "l_arm1": [0, -10, 0, 0, 0, 0],
                    "r_arm1": [0, -10, 0, 0, 0, 0]}, wings(40, -35, 0, 0))
        return [(0, high), (0.3, flap), (0.55, high), (0.75, land), (1.0, {})]
    if name == "bite":
        back = {"neck1": [0, -20, 0, 0, 0, 0], "neck2": [0, -15, 0, 0, 0, 0],
                "head": [0, -10, 0, 0, 0, 0], "jaw": [0, 35, 0, 0, 0, 0],
                "root": [0, 0, 0, -1.5, 0, 0]}
        snap = {"neck1": [0, 30, 0, 0, 0, 0], "neck2": [0, 15, 0, 0, 0, 0],
                "head": [0, 10, 0, 0, 0, 0], "jaw": [0, 0, 0, 0, 0, 0],
                "root": [0, 0, 0, 4.0, 0, -0.5], "hips": [0, 6, 0, 0, 0, 0]}
        return [(0, {}), (0.3, back), (0.5, snap), (0.65, snap), (1.0, {})]
    if name == "breath":
        rear = add({"hips": [0, -22, 0, 0, 0, 1.0], "neck1": [0, -25, 0, 0, 0, 0],
                    "neck2": [0, -15, 0, 0, 0, 0], "head": [0, -10, 0, 0, 0, 0],
                    "l_arm1": [0, -40, 0, 0, 0, 0], "r_arm1": [0, -40, 0, 0, 0, 0],
                    "l_arm2": [0, 60, 0, 0, 0, 0], "r_arm2": [0, 60, 0, 0, 0, 0],
                    "jaw": [0, 10, 0, 0, 0, 0]}, wings(45, -25, 0, 0))
        blast = add({"hips": [0, 2, 0, 0, 0, 0], "neck1": [0, 20, 0, 0, 0, 0],
                     "neck2": [0, 10, 0, 0, 0, 0], "head": [0, 12, 0, 0, 0, 0],
                     "jaw": [0, 45, 0, 0, 0, 0], "root": [0, 0, 0, 2.0, 0, 0]},
                    wings(25, -20, 0, 0))
        return [(0, {}), (0.3, rear), (0.45, blast), (0.8, blast), (1.0, {})]
    if name == "hit":
        recoil = add({"root": [0, 0, 0, -3.0, 0, 0.5], "hips": [0, -8, 0, 0, 0, 0],
                      "neck1": [0, -25, 10, 0, 0, 0], "head": [0, -15, 10, 0, 0, 0],
                      "jaw": [0, 20, 0, 0, 0, 0]}, wings(35, -10, 0, 0))
        return [(0, {}), (0.18, recoil), (0.35, recoil), (1.0, {})]
    if name == "death":
        stagger = add({"root": [0, 0, 0, -2, 0, 0], "neck1": [0, -25, 0, 0, 0, 0],
                       "jaw": [0, 30, 0, 0, 0, 0]}, wings(50, -20, 0, 0))
        slump = add({"root": [0, 0, 0, 0, 0, -7.0], "l_arm1": [0, -40, 0, 0, 0, 0],
                     "r_arm1": [0, -40, 0, 0, 0, 0], "l_arm2": [0, 70, 0, 0, 0, 0],
                     "r_arm2": [0, 70, 0, 0, 0, 0], "l_leg1": [0, 50, 0, 0, 0, 0],
                     "r_leg1": [0, 50, 0, 0, 0, 0], "l_leg2": [0, -70, 0, 0, 0, 0],
                     "r_leg2": [0, -70, 0, 0, 0, 0], "neck1": [0, 20, 0, 0, 0, 0]},
                    wings(10, 0, 0, 0))
        down = add({"root": [75, 0, 0, 0, 7.0, 5.0], "l_arm1": [-20, -30, 0, 0, 0, 0],
                    "r_arm1": [-20, -30, 0, 0, 0, 0], "l_leg1": [-20, 20, 0, 0, 0, 0],
                    "r_leg1": [-20, 20, 0, 0, 0, 0], "neck1": [-20, 15, -20, 0, 0, 0],
                    "neck2": [0, 10, -10, 0, 0, 0], "head": [0, 10, 0, 0, 0, 0],
                    "jaw": [0, 20, 0, 0, 0, 0], "tail1": [0, 0, 15, 0, 0, 0],
                    "tail2": [0, 0, 15, 0, 0, 0]},
                   wing("l", 15, -40, 0, 10), wing("r", -60, -10, 0, 0))
        return [(0, {}), (0.12, stagger), (0.35, slump), (0.6, down), (1.0, down)]
    if name == "swipe":
        rear = add({"hips": [0, -18, 0, 0, 0, 0.5], "chest": [0, 0, 15, 0, 0, 0],
                    "l_arm1": [0, -90, 0, 0, 0, 0], "l_arm2": [0, 40, 0, 0, 0, 0],
                    "neck1": [0, -10, 10, 0, 0, 0]}, wings(35, -20))
        swipe = add({"hips": [0, -5, 0, 0, 0, 0], "chest": [0, 10, -25, 0, 0, 0],
                     "l_arm1": [-40, -50, 0, 0, 0, 0], "l_arm2": [0, -20, 0, 0, 0, 0],
                     "root": [0, 0, 0, 3, 0, 0], "neck1": [0, 10, -15, 0, 0, 0]}, wings(25, -15))
        return [(0, {}), (0.3, rear), (0.5, swipe), (0.65, swipe), (1.0, {})]
    if name == "roar":
        roar = add({"neck1": [0, -30, 0, 0, 0, 0], "neck2": [0, -10, 0, 0, 0, 0],
                    "head": [0, -15, 0, 0, 0, 0], "jaw": [0, 45, 0, 0, 0, 0],
                    "hips": [0, -6, 0, 0, 0, 0]}, wings(55, -40, 0, 0))
        return [(0, {}), (0.25, roar), (0.8, roar), (1.0, {})]
    if name == "empower":
        up = add({"hips": [0, -35, 0, 0, 0, 2.0], "neck1": [0, -10, 0, 0, 0, 0],
                  "l_arm1": [0, -60, 0, 0, 0, 0], "r_arm1": [0, -60, 0, 0, 0, 0],
                  "l_arm2": [0, 80, 0, 0, 0, 0], "r_arm2": [0, 80, 0, 0, 0, 0],
                  "jaw": [0, 30, 0, 0, 0, 0]}, wings(70, -45, 0, 0))
        return [(0, {}), (0.3, up), (0.75, up), (1.0, {})]
    if name == "victory":
        return [(0, {}), (0.6, victory_pose(0.0)), (1.0, victory_pose(0.0))]
    if name == "defeat":
        return [(0, {}), (0.6, defeat_pose(0.0)), (1.0, defeat_pose(0.0))]
    if name == "channel":
        gather = add({"neck1": [0, 15, 0, 0, 0, 0], "head": [0, 15, 0, 0, 0, 0],
                      "root": [0, 0, 0, 0, 0, -1.5], "jaw": [0, 10, 0, 0, 0, 0]},
                     wings(50, -50, 0, 25))
        gather2 = add(gather, {"root": [0, 0, 0, 0, 0, -0.5]})
        return [(0, {}), (0.3, gather), (0.6, gather2), (0.8, gather), (1.0, {})]
    if name == "wingstrike":
        crouch = add({"root": [0, 0, 0, 0, 0, -3.0], "l_leg1": [0, -15, 0, 0, 0, 0],
                      "r_leg1": [0, -15, 0, 0, 0, 0]}, wings(75, -40, 0, 0))
        leap = add({"root": [0, -10, 0, 2.0, 0, 12.0], "neck1": [0, -15, 0, 0, 0, 0],
                    "jaw": [0, 25, 0, 0, 0, 0]}, wings(85, -20, 0, 0))
        strike = add({"root": [0, 10, 0, 6.0, 0, 3.0], "neck1": [0, 20, 0, 0, 0, 0]},
                     wings(-45, -10, 20, -20))
        return [(0, {}), (0.2, crouch), (0.42, leap), (0.55, strike), (0.7, strike), (1.0, {})]
    raise ValueError(name)


def victory_pose(u):
    beat = math.sin(2 * math.pi * u)
    return add({"hips": [0, -15, 0, 0, 0, 0], "neck1": [0, -20, 0, 0, 0, 0],
                "head": [0, -10 - 5 * beat, 0, 0, 0, 0], "jaw": [0, 25 + 15 * beat, 0, 0, 0, 0],
                "l_arm1": [0, -25, 0, 0, 0, 0], "r_arm1": [0, -25, 0, 0, 0, 0]},
               tail_sway(u, 10.0, cycles=1), wings(50 + 20 * beat, -20, 0, -10 * beat))


def defeat_pose(u):
    s = math.sin(2 * math.pi * u)
    return add({"root": [0, 0, 0, 0, 0, -4.0 + 0.4 * s], "neck1": [0, 35 + 2 * s, 0, 0, 0, 0],
                "neck2": [0, 10, 0, 0, 0, 0], "head": [0, 15, 0, 0, 0, 0],
                "l_arm1": [0, -20, 0, 0, 0, 0], "r_arm1": [0, -20, 0, 0, 0, 0],
                "l_arm2": [0, 40, 0, 0, 0, 0], "r_arm2": [0, 40, 0, 0, 0, 0],
                "l_leg1": [0, 30, 0, 0, 0, 0], "r_leg1": [0, 30, 0, 0, 0, 0],
                "l_leg2": [0, -40, 0, 0, 0, 0], "r_leg2": [0, -40, 0, 0, 0, 0],
                "tail1": [0, 5, 0, 0, 0, 0], "tail3": [0, 8, 0, 0, 0, 0]},
               wings(-10, 20 + 3 * s, 0, 15))


def clip_motion(clip, u):
    if clip == "idle":
        return idle_motion(u)
    if clip == "walk":
        return walk_motion(u)
    if clip == "ready":
        return hover_motion(u)
    if clip == "victory_loop":
        return victory_pose(u)
    if clip == "defeat_loop":
        return defeat_pose(u)
    return keyed(u, oneshot_keys(clip))


def pose_function(clips=animclips.DRAGON_CLIPS, nova=False):
    ranges, total = animclips.layout(clips)
    base = base_pose()
    k = size_factor(nova)
    frame_clip = {}
    for (cname, _length, _loops), (start, end) in zip(clips, ranges):
        frame_clip[start - 1] = (cname, 0.0)
        for f in range(start, end + 1):
            frame_clip[f] = (cname, (f - start) / float(end - start))

    def pose_at(frame):
        cname, u = frame_clip.get(frame, ("idle", 0.0))
        offsets = add(base, clip_motion(cname, u))
        if k != 1.0:
            offsets = {b: v[:3] + [x * k for x in v[3:]] for b, v in offsets.items()}
        return to_pose(offsets)
    return pose_at, total


__all__ = ["build", "pose_function", "smooth", "ZERO"]
