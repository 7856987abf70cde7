"""The five humanoid units: skeleton, body parts, class gear and animation."""
import math

import numpy as np

from meshlib import MeshBuilder, Skeleton, rigid, blend, quat_euler
import animclips

# ------------------------------------------------------------------ skeleton

BASE = dict(hip_z=20.0, chest_z=30.0, shoulder_z=35.5, shoulder_y=8.0, neck_z=37.5,
            elbow_drop=8.5, wrist_drop=8.0, hip_y=3.8, knee_z=10.5, ankle_z=2.4,
            head_r=6.6, bulk=1.0)


def make_skeleton(P):
    sk = Skeleton()
    sy, sz = P["shoulder_y"], P["shoulder_z"]
    sk.add("root", None, (0, 0, 0))
    sk.add("pelvis", "root", (0, 0, P["hip_z"]))
    sk.add("spine", "pelvis", (0, 0, (P["hip_z"] + P["chest_z"]) * 0.5))
    sk.add("chest", "spine", (0, 0, P["chest_z"]))
    sk.add("head", "chest", (0, 0, P["neck_z"]))
    for side, s in (("l", 1.0), ("r", -1.0)):
        sk.add(side + "_upperarm", "chest", (0, s * sy, sz))
        sk.add(side + "_forearm", side + "_upperarm", (0, s * sy, sz - P["elbow_drop"]))
        sk.add(side + "_hand", side + "_forearm",
               (0, s * sy, sz - P["elbow_drop"] - P["wrist_drop"]))
    for side, s in (("l", 1.0), ("r", -1.0)):
        sk.add(side + "_thigh", "pelvis", (0, s * P["hip_y"], P["hip_z"] - 1.0))
        sk.add(side + "_shin", side + "_thigh", (0, s * P["hip_y"], P["knee_z"]))
        sk.add(side + "_foot", side + "_shin", (0, s * P["hip_y"], P["ankle_z"]))
    hand_z = sz - P["elbow_drop"] - P["wrist_drop"] - 2.2
    sk.add("r_prop", "r_hand", (0, -sy, hand_z))
    sk.add("l_prop", "l_hand", (0, sy, hand_z))
    sk.add("cape", "chest", (-3.5, 0, sz))
    return sk


# ------------------------------------------------------------------ body

def build_body(mb, sk, P, look):
    """Legs, torso, arms, head. look: dict of materials and shape switches."""
    b = P["bulk"]
    B = sk.index
    # legs
    for side, s in (("l", 1.0), ("r", -1.0)):
        hip = sk.pos(side + "_thigh")
        knee = sk.pos(side + "_shin")
        ankle = sk.pos(side + "_foot")
        mb.loft(hip + (0, 0, 1.5), knee, [(0, 3.0 * b, 2.9 * b), (1, 2.3 * b, 2.3 * b)], 6,
                look["legs"], [rigid(B[side + "_thigh"]), rigid(B[side + "_shin"])][:1] * 2,
                smooth=True, cap0=False, cap1=False)
        mb.sphere(knee, (2.4 * b, 2.4 * b, 2.4 * b), look.get("knee", look["legs"]),
                  rigid(B[side + "_shin"]), sides=5, rings=3)
        mb.loft(knee, ankle, [(0, 2.3 * b, 2.3 * b), (1, 1.9 * b, 1.8 * b)], 6, look["boots"],
                rigid(B[side + "_shin"]), smooth=True, cap0=False, cap1=False)
        mb.box(ankle + (1.4, 0, -1.1), (6.8 * b, 3.8 * b, 2.8), look["boots"],
               rigid(B[side + "_foot"]), taper=0.85)
    # torso: hips -> waist -> chest -> shoulders, skinned along the spine
    hz, cz, sz = P["hip_z"], P["chest_z"], P["shoulder_z"]
    z0 = hz - 3.0
    z1 = sz + 1.5
    H = z1 - z0

    def tz(z):
        return (z - z0) / H
    profile = [(tz(z0), 5.0 * b, 6.2 * b), (tz(hz + 2), 4.6 * b, 5.6 * b),
               (tz(cz - 2), 4.6 * b, 6.0 * b), (tz(cz + 2), 5.2 * b, 7.2 * b),
               (tz(sz), 4.6 * b, 7.4 * b), (tz(z1), 2.6 * b, 4.4 * b)]
    ring_w = [rigid(B["pelvis"]), rigid(B["pelvis"]), blend(B["spine"], B["chest"], 0.2),
              blend(B["spine"], B["chest"], 0.8), rigid(B["chest"]), rigid(B["chest"])]
    mb.loft((0, 0, z0), (0, 0, z1), profile, 8, look["torso"], ring_w, smooth=True,
            angle=22.5, up=(0, 1, 0))
    # belt
    mb.loft((0, 0, hz + 0.5), (0, 0, hz + 3.0), [(0, 5.2 * b, 6.3 * b), (1, 5.0 * b, 6.1 * b)],
            8, look.get("belt", "leather"), rigid(B["pelvis"]), angle=22.5, up=(0, 1, 0),
            cap0=False, cap1=False)
    mb.box((5.0 * b, 0, hz + 1.7), (1.2, 3.0, 3.0), "gold", rigid(B["pelvis"]))
    # neck and head
    mb.loft((0, 0, sz), (0, 0, P["neck_z"] + 2.5), [(0, 2.2, 2.2), (1, 2.0, 2.0)], 6, "skin",
            rigid(B["head"]), cap0=False, cap1=False)
    head_c = np.array([0.6, 0, P["neck_z"] + P["head_r"] + 0.6])
    if look.get("head", True):
        mb.sphere(head_c, (P["head_r"] * 0.95, P["head_r"], P["head_r"] * 1.02),
                  look.get("face", "face"),
                  rigid(B["head"]), sides=8, rings=5, angle=-90.0)
        mb.box(head_c + (P["head_r"] * 0.95, 0, -0.8), (1.6, 1.6, 2.2), "skin",
               rigid(B["head"]))          # nose
    # arms
    for side, s in (("l", 1.0), ("r", -1.0)):
        sh = sk.pos(side + "_upperarm")
        el = sk.pos(side + "_forearm")
        wr = sk.pos(side + "_hand")
        mb.sphere(sh, (2.8 * b, 2.8 * b, 2.8 * b), look["arms"], rigid(B[side + "_upperarm"]),
                  sides=6, rings=3)
        mb.loft(sh, el, [(0, 2.4 * b, 2.4 * b), (1, 2.0 * b, 2.0 * b)], 6, look["arms"],
                rigid(B[side + "_upperarm"]), smooth=True, cap0=False, cap1=False)
        mb.sphere(el, (2.0 * b, 2.0 * b, 2.0 * b), look["arms"], rigid(B[side + "_forearm"]),
                  sides=4, rings=3)
        mb.loft(el, wr, [(0, 2.0 * b, 2.0 * b), (0.6, 2.1 * b, 2.1 * b), (1, 1.7 * b, 1.7 * b)],
                5, look["forearms"], rigid(B[side + "_forearm"]), smooth=True, cap0=False,
                cap1=False)
        mb.sphere(wr + (0.3, 0, -1.6), (1.9, 1.6, 2.2), look.get("hands", "skin"),
                  rigid(B[side + "_hand"]), sides=4, rings=3)
    return head_c


def skirt(mb, sk, P, z_top, z_bottom, r_top, r_bottom, material, sides=10, front=0.0):
    """Tunic or robe skirt, blended from the pelvis to the thighs so it swings."""
    B = sk.index
    knee_z = P["knee_z"]

    def weights(p):
        drop = min(max((z_top - p[2]) / max(z_top - knee_z, 1.0), 0.0), 1.0)
        k = 0.75 * drop
        side = 0.5 + 0.5 * math.tanh(p[1] / 2.5)
        return [(B["pelvis"], 1.0 - k), (B["l_thigh"], k * side), (B["r_thigh"], k * (1 - side))]
    n = 3
    profile = []
    for i in range(n + 1):
        t = i / n
        r = r_top + (r_bottom - r_top) * t ** 0.8
        profile.append((t, r * 1.0, r * 1.08, front * t, 0.0))
    mb.loft((0, 0, z_top), (0, 0, z_bottom), profile, sides, material, weights, smooth=True,
            cap0=False, cap1=False, up=(0, 1, 0), angle=0.0)
    # inner lining so the skirt never shows a hole from below
    mb.loft((0, 0, z_top), (0, 0, z_bottom), [(p[0], p[1] * 0.96, p[2] * 0.96, p[3], 0.0)
                                              for p in profile], sides, "membrane", weights,
            cap0=False, cap1=False, up=(0, 1, 0), angle=0.0)
    _flip_last(mb, sides * n * 2)


def _flip_last(mb, count):
    """Reverse the winding (and normals) of the last `count` triangles."""
    start = len(mb.pos) - count * 3
    for t in range(start, len(mb.pos), 3):
        for lst in (mb.pos, mb.uv, mb.bones, mb.weights):
            lst[t + 1], lst[t + 2] = lst[t + 2], lst[t + 1]
        mb.nrm[t + 1], mb.nrm[t + 2] = mb.nrm[t + 2], mb.nrm[t + 1]
        for k in range(3):
            mb.nrm[t + k] = -mb.nrm[t + k]


def cape(mb, sk, P, z_top, z_bottom, w_top, w_bottom, material, depth=0.0):
    """A cape hanging from the shoulders behind the back, skinned to the cape bone."""
    B = sk.index
    x0 = -4.6 * P["bulk"]
    rows = 3
    cols = 3
    grid = []
    for i in range(rows + 1):
        t = i / rows
        z = z_top + (z_bottom - z_top) * t
        w = w_top + (w_bottom - w_top) * t
        row = []
        for j in range(cols + 1):
            s = j / cols * 2 - 1
            x = x0 - depth * t - 1.6 * (1 - s * s) * t
            row.append(np.array([x, s * w, z]))
        grid.append(row)

    def wt(p):
        k = min(max((z_top - p[2]) / max(z_top - z_bottom, 1.0), 0.0), 1.0)
        return [(B["chest"], 1.0 - k), (B["cape"], k)]
    for i in range(rows):
        for j in range(cols):
            q = [grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i + 1][j]]
            uv = [(j / cols, i / rows), ((j + 1) / cols, i / rows),
                  ((j + 1) / cols, (i + 1) / rows), (j / cols, (i + 1) / rows)]
            for tri in ((0, 1, 2), (0, 2, 3)):
                ps = [q[k] for k in tri]
                mb.add_tri(ps, [uv[k] for k in tri], tuple(wt(p) for p in ps), material,
                           outward=np.array([-1.0, 0, 0]))
                mb.add_tri(ps, [uv[k] for k in tri], tuple(wt(p) for p in ps), "membrane",
                           outward=np.array([1.0, 0, 0]))


# ------------------------------------------------------------------ gear

def sword(mb, bone, grip, length=22.0, width=2.6, pommel=True, material="steel"):
    """Blade pointing +X from the grip (hand hangs down at rest)."""
    g = np.asarray(grip, dtype=float)
    w = rigid(bone)
    mb.loft(g + (-3.0, 0, 0), g + (1.5, 0, 0), [(0, 0.8, 0.8), (1, 0.8, 0.8)], 4, "leather", w,
            cap0=not pommel, cap1=False)
    mb.box(g + (2.0, 0, 0), (1.2, 7.0, 1.6), "gold", w)
    mb.loft(g + (2.5, 0, 0), g + (2.5 + length, 0, 0),
            [(0, width * 0.5, 0.5), (0.85, width * 0.45, 0.45), (1, 0.05, 0.05)], 4, material,
            w, up=(0, 0, 1), angle=0.0)
    if pommel:
        mb.sphere(g + (-3.6, 0, 0), (1.1, 1.1, 1.1), "gold", w, sides=5, rings=3)


def axe(mb, bone, grip):
    """Great axe: long haft along +X, broad double blade at the far end."""
    g = np.asarray(grip, dtype=float)
    w = rigid(bone)
    mb.loft(g + (-7, 0, 0), g + (27, 0, 0), [(0, 1.0, 1.0), (1, 0.9, 0.9)], 5, "wood", w)
    head = g + (23.5, 0, 0)
    spike = [head + (-1.5, 0, 0), head + (1.5, 0, 0), head + (0.0, 0, 5.0)]
    for dy in (0.6, -0.6):
        ps = [p + (0, dy, 0) for p in spike]
        mb.add_tri(ps, [(0.5, 0.5), (0.9, 0.5), (0.9, 0.9)], w, "iron", outward=np.array([0, dy, 0]))
    for s in (-1.0,):
        pts = [head + (-3.5, 0, 0), head + (3.5, 0, 0), head + (7.5, 0, s * 12.0),
               head + (0.5, 0, s * 9.0), head + (-7.0, 0, s * 12.0)]
        # thick blade as a flat prism
        for dy in (0.7, -0.7):
            ps = [p + (0, dy, 0) for p in pts]
            for i in range(1, len(ps) - 1):
                mb.add_tri([ps[0], ps[i], ps[i + 1]],
                           [(0.5, 0.5), (0.9, 0.5), (0.9, 0.9)], w, "steel",
                           outward=np.array([0, dy, 0]))
        for i in range(len(pts)):
            a, c = pts[i], pts[(i + 1) % len(pts)]
            quad = [a + (0, 0.7, 0), c + (0, 0.7, 0), c + (0, -0.7, 0), a + (0, -0.7, 0)]
            mid = head + (0, 0, s * 4.0)
            for tri in ((0, 1, 2), (0, 2, 3)):
                ps = [quad[k] for k in tri]
                mb.add_tri(ps, [(0.1, 0.1), (0.2, 0.1), (0.2, 0.2)], w, "iron",
                           outward=sum(ps) / 3 - mid)
    mb.sphere(head + (0, 0, 0), (1.6, 1.6, 1.6), "gold", w, sides=5, rings=3)
    mb.loft(head + (0, 0, 0), head + (7.0, 0, 0), [(0, 1.0, 1.0), (1, 0.05, 0.05)], 4, "steel", w)


def lance(mb, bone, grip):
    g = np.asarray(grip, dtype=float)
    w = rigid(bone)
    mb.loft(g + (-8, 0, 0), g + (2, 0, 0), [(0, 0.9, 0.9), (1, 1.0, 1.0)], 5, "wood", w,
            cap1=False)
    # vamplate (hand guard cone) and the long tapering shaft
    mb.loft(g + (2, 0, 0), g + (6, 0, 0), [(0, 3.6, 3.6), (1, 1.2, 1.2)], 6, "steel", w,
            smooth=True)
    mb.loft(g + (6, 0, 0), g + (40, 0, 0), [(0, 1.2, 1.2), (1, 0.5, 0.5)], 5,
            "cloth_trim", w, v_range=(0.0, 1.0), cap0=False, cap1=False)
    mb.loft(g + (40, 0, 0), g + (46, 0, 0), [(0, 0.8, 0.8), (1, 0.05, 0.05)], 4, "steel", w)
    # pennant
    base = g + (34, 0, 0)
    pts = [base, base + (5, 0, 0), base + (0, 0, 5.0), base + (-3, 0, 6.5)]
    mb.quad_sheet([base, base + (5.5, 0, 0.4), base + (-1, 0, 6.5)],
                  [(0.5, 0.2), (0.8, 0.5), (0.2, 0.8)], "emblem", w)
    del pts


def kite_shield(mb, bone, center, height=17.0, width=12.0):
    """Kite shield on the left forearm, face towards +Y (outwards) and a bit forward."""
    c = np.asarray(center, dtype=float)
    w = rigid(bone)
    outline = []
    n = 9
    for i in range(n):
        a = math.pi * i / (n - 1)
        outline.append((math.cos(a) * width * 0.5, math.sin(a) * 3.5 + height * 0.28))
    outline.append((0.0, -height * 0.72))
    outline = [(x, z) for x, z in outline][::-1]
    front = []
    back = []
    for x, z in outline:
        bulge = 1.2 * (1 - (x / (width * 0.5)) ** 2) if abs(x) < width * 0.5 else 0.0
        front.append(c + (x, 1.0 + bulge, z))
        back.append(c + (x, -0.3, z))
    cen_f = c + (0, 2.4, 0)
    zs = [p[2] for p in front]
    zmin, zmax = min(zs) - c[2], max(zs) - c[2]
    for i in range(len(front)):
        a, b2 = front[i], front[(i + 1) % len(front)]

        def uv(p):
            return (0.5 + (p[0] - c[0]) / width, (zmax - (p[2] - c[2])) / (zmax - zmin))
        mb.add_tri([cen_f, a, b2], [uv(cen_f), uv(a), uv(b2)], w, "emblem",
                   outward=np.array([0, 1.0, 0]))
        ab, bb = back[i], back[(i + 1) % len(back)]
        mb.add_tri([c + (0, -0.3, 0), ab, bb], [(0.2, 0.2), (0.3, 0.2), (0.3, 0.3)], w, "wood",
                   outward=np.array([0, -1.0, 0]))
        quad = [a, b2, bb, ab]
        mid = c + (0, 0.5, 0)
        for tri in ((0, 1, 2), (0, 2, 3)):
            ps = [quad[k] for k in tri]
            mb.add_tri(ps, [(0.1, 0.5), (0.9, 0.5), (0.9, 0.6)], w, "gold",
                       outward=sum(ps) / 3 - mid)


def staff(mb, bone, grip, length=44.0, top="orb", ornate=False):
    """Staff standing along +Z from below the hand (compensated in the poses)."""
    g = np.asarray(grip, dtype=float)
    w = rigid(bone)
    z_low = -g[2] + 1.0
    mb.loft(g + (0, 0, z_low), g + (0, 0, length + z_low),
            [(0, 0.8, 0.8), (1, 1.1, 1.1)], 5, "wood", w, cap1=False)
    tip = g + (0, 0, length + z_low)
    if top == "orb":
        mb.loft(tip + (0, 0, -1.0), tip + (0, 0, 1.5), [(0, 1.2, 1.2), (1, 2.2, 2.2)], 6, "gold", w,
                cap0=False)
        mb.sphere(tip + (0, 0, 4.2), (3.0, 3.0, 3.0), "glow", w, sides=8, rings=5)
        for k in range(3):
            a = 2 * math.pi * k / 3
            d = np.array([math.cos(a), math.sin(a), 0.0])
            mb.loft(tip + d * 1.8 + (0, 0, 1.0), tip + d * 3.2 + (0, 0, 6.5),
                    [(0, 0.5, 0.5), (1, 0.2, 0.2)], 4, "gold", w, cap0=False)
    else:
        # crescent cradling a large gem, with a second ring of prongs
        mb.loft(tip + (0, 0, -3.0), tip + (0, 0, 1.0), [(0, 1.2, 1.2), (1, 2.6, 2.6)], 6, "gold", w,
                cap0=False)
        pts = []
        for k in range(6):
            a = math.pi * (0.1 + 0.8 * k / 5)
            pts.append(tip + (0, math.cos(a) * 7.0, 3.0 + math.sin(a) * 7.0 - 6.0 + 4.0))
        last = len(pts) - 2
        for k in range(len(pts) - 1):
            mb.loft(pts[k] + (0, 0, -0.5), pts[k + 1] + (0, 0, 0.5),
                    [(0, 1.0, 1.0), (1, 1.0 - 0.1 * (k in (0, last)), 1.0)], 4, "gold", w,
                    cap0=k == 0)
        mb.sphere(tip + (0, 0, 6.5), (3.2, 3.2, 4.4), "glow", w, sides=6, rings=3, smooth=False)
        for k in range(4):
            a = 2 * math.pi * k / 4 + 0.4
            d = np.array([math.cos(a), math.sin(a), 0.0])
            mb.loft(tip + d * 2.0, tip + d * 3.0 + (0, 0, 4.0), [(0, 0.5, 0.5), (1, 0.1, 0.1)],
                    3, "gold", w, cap0=False)
        if ornate:
            mb.loft(tip + (0, 0, -10), tip + (0, 0, -7), [(0, 1.3, 1.3), (0.5, 1.8, 1.8),
                                                         (1, 1.3, 1.3)], 5, "gold", w,
                    cap0=False, cap1=False)


def banner(mb, bone, grip):
    """Banner pole standing along +Z through the left hand, flag towards -X."""
    g = np.asarray(grip, dtype=float)
    w = rigid(bone)
    z_low = -g[2] + 1.0
    top = 62.0 + z_low
    mb.loft(g + (0, 0, z_low), g + (0, 0, top), [(0, 0.7, 0.7), (1, 0.7, 0.7)], 4, "wood", w,
            cap1=False)
    mb.loft(g + (0, 0, top), g + (0, 0, top + 4.0), [(0, 1.3, 1.3), (0.4, 1.6, 1.6), (1, 0.05, 0.05)],
            5, "gold", w)
    mb.loft(g + (-12.5, 0, top - 1.2), g + (0.5, 0, top - 1.2), [(0, 0.5, 0.5), (1, 0.5, 0.5)], 4,
            "gold", w)
    # flag: a sheet hanging from the cross bar, swallow-tailed
    x0, x1 = -12.0, -0.6
    zt, zb = top - 1.6, top - 22.0
    pts = [g + (x1, 0, zt), g + (x0, 0, zt), g + (x0, 0, zb), g + ((x0 + x1) / 2, 0, zb + 4.0),
           g + (x1, 0, zb)]
    uvs = [(1.0, 0.0), (0.0, 0.0), (0.0, 1.0), (0.5, 0.78), (1.0, 1.0)]
    mb.quad_sheet(pts, uvs, "emblem", w)


def crown(mb, bone, head_c, r):
    w = rigid(bone)
    base = head_c + (0, 0, r * 0.5)
    mb.loft(base, base + (0, 0, 3.2), [(0, r * 0.9, r * 0.9), (1, r * 1.0, r * 1.0)], 8,
            "gold", w, cap0=False)
    mb.sphere(base + (0, 0, 1.2), (r * 0.8, r * 0.8, r * 0.5), "cloth", w, sides=6, rings=3)
    for k in range(5):
        a = 2 * math.pi * k / 5
        d = np.array([math.cos(a), math.sin(a), 0.0])
        p = base + d * r * 0.95 + (0, 0, 3.0)
        mb.loft(p, p + d * 0.6 + (0, 0, 4.6), [(0, 1.5, 1.5), (1, 0.1, 0.1)], 3, "gold", w,
                cap0=False)
        mb.sphere(p + d * 0.7 + (0, 0, 5.0), (0.8, 0.8, 0.8), "glow", w, sides=4, rings=2,
                  smooth=False)
    mb.sphere(base + (r * 0.98, 0, 1.6), (0.6, 1.0, 1.0), "glow", w, sides=4, rings=2,
              smooth=False)     # front jewel


def helmet(mb, bone, head_c, r, kind):
    w = rigid(bone)
    if kind == "horned":
        mb.sphere(head_c + (-0.2, 0, 1.0), (r * 1.05, r * 1.07, r * 0.95), "iron", w,
                  sides=8, rings=4)
        mb.loft(head_c + (0, 0, -0.8), head_c + (0, 0, 2.2), [(0, r * 1.12, r * 1.14),
                                                              (1, r * 1.1, r * 1.12)], 8,
                "cloth", w)       # team band
        mb.box(head_c + (r * 1.02, 0, -1.6), (1.0, 1.3, 5.0), "iron", w)   # nose guard
        for s in (1.0, -1.0):
            pts = [head_c + (0.5, s * r * 0.9, 1.5), head_c + (0.8, s * (r + 4.5), 3.5),
                   head_c + (1.5, s * (r + 6.0), 8.5), head_c + (2.5, s * (r + 5.0), 12.5)]
            radii = [1.8, 1.4, 0.9, 0.15]
            for k in range(3):
                mb.loft(pts[k], pts[k + 1], [(0, radii[k], radii[k]),
                                             (1, radii[k + 1], radii[k + 1])], 4, "horn", w,
                        cap0=False)
    elif kind == "greathelm":
        mb.loft(head_c + (0, 0, -r * 0.95), head_c + (0, 0, r * 0.75),
                [(0, r * 1.0, r * 1.0), (0.7, r * 1.06, r * 1.06), (1, r * 0.8, r * 0.8)], 8,
                "steel", w, angle=-90.0, smooth=True, cap1=False)
        mb.sphere(head_c + (0, 0, r * 0.7), (r * 0.8, r * 0.8, r * 0.45), "steel", w,
                  sides=8, rings=4)
        mb.loft(head_c + (0, 0, r * 0.25), head_c + (0, 0, r * 0.7),
                [(0, r * 1.1, r * 1.1), (1, r * 1.02, r * 1.02)], 8, "cloth", w,
                cap0=False, cap1=False)     # team band
        mb.box(head_c + (r * 0.98, 0, 0.4), (0.8, r * 1.5, 1.2), "iron", w)   # visor slit
        mb.box(head_c + (r * 0.8, 0, -2.2), (1.2, 0.8, r * 0.9), "gold", w)
        # plume
        base = head_c + (-0.5, 0, r * 1.1)
        pts = [base, base + (-3, 0, 4.5), base + (-8, 0, 6.0), base + (-13, 0, 3.0)]
        radii = [1.6, 2.4, 2.2, 0.6]
        for k in range(3):
            mb.loft(pts[k], pts[k + 1], [(0, radii[k], radii[k] * 0.6),
                                         (1, radii[k + 1], radii[k + 1] * 0.6)], 5, "cloth", w,
                    up=(0, 1, 0), smooth=True, cap0=False)


def wizard_hat(mb, bone, head_c, r):
    w = rigid(bone)
    base = head_c + (0, 0, r * 0.55)
    mb.loft(base + (0, 0, -0.6), base + (0, 0, 0.4), [(0, r * 2.0, r * 2.0), (1, r * 1.9, r * 1.9)],
            12, "cloth_trim", w, v_range=(0.0, 0.1))
    pts = [base, base + (-0.5, 0, 6), base + (-2.5, 0, 11), base + (-6.0, 0, 14.5)]
    radii = [r * 0.98, r * 0.72, r * 0.42, 0.2]
    for k in range(3):
        mb.loft(pts[k], pts[k + 1], [(0, radii[k], radii[k]), (1, radii[k + 1], radii[k + 1])], 8,
                "cloth", w, smooth=True, cap0=False)
    mb.loft(base, base + (0, 0, 1.6), [(0, r * 1.0, r * 1.0), (1, r * 0.95, r * 0.95)], 10, "gold", w,
            cap0=False, cap1=False)


def hood(mb, bone, head_c, r):
    """Deep pointed hood with a wide cowl; the face sits in its shadow."""
    w = rigid(bone)
    c = head_c + (-0.45 * r, 0, 0.4)
    profile = [(0.0, r * 1.22, r * 1.32), (0.3, r * 1.25, r * 1.28), (0.6, r * 1.12, r * 1.12),
               (0.82, r * 0.8, r * 0.75), (0.94, r * 0.42, r * 0.38), (1.0, 0.1, 0.1)]
    profile = [(t, rx, ry, -5.0 * t * t, 0) for t, rx, ry in profile]
    mb.loft(c + (0, 0, -r * 1.0), c + (0, 0, r * 2.0), profile, 10, "cloth", w, smooth=True,
            up=(0, 1, 0), angle=0.0, cap0=False)
    # gold rim round the face opening
    mb.loft(head_c + (r * 0.55, 0, 0.3), head_c + (r * 0.75, 0, 0.3),
            [(0, r * 1.05, r * 1.15), (1, r * 1.02, r * 1.1)], 10, "gold", w, cap0=False,
            cap1=False, up=(0, 0, 1))
    # glowing eyes in the dark face
    for s in (1.0, -1.0):
        mb.sphere(head_c + (r * 0.92, s * r * 0.3, 0.2), (0.5, 0.9, 0.6), "glow", w, sides=4,
                  rings=2, smooth=False)


def beard(mb, bone, head_c, r, length=7.0):
    w = rigid(bone)
    top = head_c + (r * 0.62, 0, -r * 0.35)
    mb.loft(top, top + (1.5, 0, -length), [(0, r * 0.55, r * 0.7), (0.6, r * 0.4, r * 0.5),
                                           (1, 0.2, 0.2)], 5, "hair", w, up=(0, 1, 0),
            smooth=True, cap0=False)


def hair(mb, bone, head_c, r):
    w = rigid(bone)
    mb.sphere(head_c + (-0.7, 0, 0.9), (r * 0.98, r * 1.06, r * 0.96), "hair", w, sides=8,
              rings=4)


def pauldron(mb, bone, center, side, size=4.2, material="steel", spikes=False, rim="gold"):
    w = rigid(bone)
    c = np.asarray(center, dtype=float)
    mb.sphere(c + (0, side * 0.6, 0.6), (size * 1.05, size, size * 0.8), material, w, sides=6,
              rings=3)
    mb.loft(c + (0, side * 0.3, -size * 0.2), c + (0, side * 0.3, 0.3),
            [(0, size * 1.1, size * 1.05), (1, size * 1.12, size * 1.07)], 6, rim, w)
    if spikes:
        for k in range(2):
            p = c + (1.5 - 3.0 * k, side * size * 0.6, size * 0.5)
            mb.loft(p, p + (0, side * 1.5, 3.0), [(0, 0.9, 0.9), (1, 0.05, 0.05)], 4, "gold", w,
                    cap0=False)


# ------------------------------------------------------------------ classes

def gear_grip(sk, side):
    return sk.pos(side + "_prop")


def build_class(name):
    P = dict(BASE)
    if name == "Knight":
        P.update(bulk=1.22, shoulder_y=9.0)
    elif name == "Sorcerer":
        P.update(bulk=1.05)
    elif name == "Warrior":
        P.update(bulk=1.08)
    sk = make_skeleton(P)
    mb = MeshBuilder(skinned=True)
    B = sk.index
    r = P["head_r"]
    if name == "Warrior":
        look = dict(legs="cloth", boots="leather", torso="cloth_trim", arms="cloth",
                    forearms="leather", belt="leather")
        head_c = build_body(mb, sk, P, look)
        skirt(mb, sk, P, P["hip_z"] + 1.0, P["knee_z"] + 1.0, 6.2, 8.2, "cloth_trim", sides=8)
        helmet(mb, B["head"], head_c, r, "horned")
        beard(mb, B["head"], head_c, r, 4.5)
        pauldron(mb, B["l_upperarm"], sk.pos("l_upperarm") + (0, 0.5, 0.8), 1.0, 3.8, "cloth",
                 spikes=True, rim="iron")
        pauldron(mb, B["r_upperarm"], sk.pos("r_upperarm") + (0, -0.5, 0.8), -1.0, 3.8, "cloth",
                 spikes=True, rim="iron")
        mb.box(sk.pos("chest") + (-0.5, 0, 1.0), (10.6, 3.0, 14.0), "leather", rigid(B["chest"]),
               rot=(38, 0, 0))   # baldric strap
        sz = P["shoulder_z"]
        mb.loft((0, 0, sz - 1.0), (0, 0, sz + 2.2), [(0, 6.0, 8.8), (0.5, 6.2, 9.0), (1, 4.0, 5.4)],
                8, "hair", rigid(B["chest"]), smooth=True, cap0=False)    # fur collar
        cape(mb, sk, P, sz + 0.5, 7.0, 8.0, 11.5, "cloth", depth=3.0)
        # round shield slung on the back, its face painted in the team's colours
        back = sk.pos("chest") + (-6.6, 0, -1.0)
        mb.loft(back, back + (-1.2, 0, 0), [(0, 6.5, 6.5), (1, 6.2, 6.2)], 10, "emblem",
                rigid(B["chest"]), up=(0, 0, 1), angle=90.0, cap0=False)
        axe(mb, B["r_prop"], gear_grip(sk, "r"))
    elif name == "Knight":
        # the great helm hides the head whole
        look = dict(legs="steel", boots="iron", torso="cloth_trim", arms="steel", forearms="steel",
                    hands="iron", belt="gold", head=False)
        head_c = build_body(mb, sk, P, look)
        skirt(mb, sk, P, P["hip_z"] + 1.5, P["knee_z"] + 0.5, 7.6, 9.2, "cloth_trim", sides=8)
        # tabard front panel over the surcoat
        mb.box(sk.pos("chest") + (5.9, 0, -1.5), (1.0, 8.5, 12.0), "emblem", rigid(B["chest"]))
        helmet(mb, B["head"], head_c, r, "greathelm")
        pauldron(mb, B["l_upperarm"], sk.pos("l_upperarm") + (0, 0.8, 1.0), 1.0, 5.0, "cloth")
        pauldron(mb, B["r_upperarm"], sk.pos("r_upperarm") + (0, -0.8, 1.0), -1.0, 5.0, "cloth")
        cape(mb, sk, P, P["shoulder_z"] + 0.5, 5.0, 8.5, 12.0, "cloth_trim", depth=3.0)
        kite_shield(mb, B["l_prop"], sk.pos("l_forearm") * 0.4 + sk.pos("l_hand") * 0.6
                    + (1.0, 3.2, 0.0), 19.0, 13.0)
        lance(mb, B["r_prop"], gear_grip(sk, "r"))
    elif name == "General":
        look = dict(legs="cloth", boots="leather", torso="cloth_trim", arms="cloth",
                    forearms="steel", hands="leather", belt="gold")
        head_c = build_body(mb, sk, P, look)
        skirt(mb, sk, P, P["hip_z"] + 1.0, P["knee_z"] + 0.5, 6.2, 7.8, "cloth_trim", sides=8)
        mb.box(sk.pos("chest") + (5.0, 0, -1.0), (1.0, 7.5, 11.0), "emblem", rigid(B["chest"]))
        hair(mb, B["head"], head_c, r)
        beard(mb, B["head"], head_c, r, 4.0)
        crown(mb, B["head"], head_c, r)
        pauldron(mb, B["l_upperarm"], sk.pos("l_upperarm") + (0, 0.5, 0.8), 1.0, 4.0, "gold")
        pauldron(mb, B["r_upperarm"], sk.pos("r_upperarm") + (0, -0.5, 0.8), -1.0, 4.0, "gold")
        cape(mb, sk, P, P["shoulder_z"] + 0.5, 6.0, 7.5, 11.0, "cloth_trim", depth=3.0)
        sword(mb, B["r_prop"], gear_grip(sk, "r"), 20.0, 2.8)
        banner(mb, B["l_prop"], gear_grip(sk, "l"))
    elif name == "Mage":
        look = dict(legs="cloth", boots="leather", torso="cloth_trim", arms="cloth",
                    forearms="cloth_trim", belt="gold")
        head_c = build_body(mb, sk, P, look)
        skirt(mb, sk, P, P["hip_z"] + 2.0, 0.8, 6.2, 9.4, "cloth_trim", sides=10)
        hair(mb, B["head"], head_c, r)
        beard(mb, B["head"], head_c, r, 9.0)
        wizard_hat(mb, B["head"], head_c, r)
        staff(mb, B["r_prop"], gear_grip(sk, "r"), 46.0, "orb")
    elif name == "Sorcerer":
        look = dict(legs="cloth", boots="iron", torso="cloth_trim", arms="cloth",
                    forearms="cloth_trim", belt="gold", head=True, face="hair")
        head_c = build_body(mb, sk, P, look)
        skirt(mb, sk, P, P["hip_z"] + 2.0, 0.4, 6.8, 11.5, "cloth_trim", sides=10)
        hood(mb, B["head"], head_c, r)
        # high mantle collar and shoulder mantle
        sz = P["shoulder_z"]
        mb.loft((0, 0, sz - 2.5), (0, 0, sz + 2.0), [(0, 6.2, 8.6), (0.6, 6.0, 8.4),
                                                     (1, 4.6, 6.4)], 8, "gold", rigid(B["chest"]),
                smooth=True, cap0=False)
        for s in (1.0, -1.0):
            # swept shoulder spikes of the mantle
            pts = [(-1.0, s * 8.0, sz + 1.0), (-2.0, s * 11.5, sz + 5.0), (-3.5, s * 12.5, sz + 10.0)]
            for k in range(2):
                mb.loft(pts[k], pts[k + 1], [(0, 1.7 - 0.6 * k, 1.7 - 0.6 * k),
                                             (1, 1.1 - 0.9 * k, 1.1 - 0.9 * k)], 4,
                        "gold", rigid(B["chest"]), cap0=False)
            pauldron(mb, B[("l" if s > 0 else "r") + "_upperarm"],
                     sk.pos(("l" if s > 0 else "r") + "_upperarm") + (0, s * 0.6, 0.8), s, 3.8,
                     "cloth_trim")
        cape(mb, sk, P, sz + 1.0, 1.5, 8.0, 13.0, "cloth_trim", depth=4.0)
        staff(mb, B["r_prop"], gear_grip(sk, "r"), 54.0, "crescent", ornate=True)
        # floating rune stones orbiting the left hand
        for k in range(3):
            a = 2 * math.pi * k / 3
            p = sk.pos("l_hand") + (3.5 * math.cos(a) + 2.0, 3.5 * math.sin(a), -2.0)
            mb.sphere(p, (1.1, 1.1, 1.5), "glow", rigid(B["l_prop"]), sides=4, rings=2,
                      smooth=False)
    else:
        raise ValueError(name)
    return sk, mb, P


# ------------------------------------------------------------------ animation

ZERO = [0.0] * 6
STYLES = {"Warrior": "axe", "Knight": "lance", "General": "banner", "Mage": "staff",
          "Sorcerer": "staff"}


def smooth(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def keyed(u, keys):
    """keys: list of (u, {bone: [rx, ry, rz, dx, dy, dz]}), smoothstep between keys."""
    if u <= keys[0][0]:
        return keys[0][1]
    for (ua, pa), (ub, pb) in zip(keys, keys[1:]):
        if u <= ub:
            s = smooth((u - ua) / max(ub - ua, 1e-9))
            out = {}
            for bone in set(pa) | set(pb):
                a = pa.get(bone, ZERO)
                b = pb.get(bone, ZERO)
                out[bone] = [x + (y - x) * s for x, y in zip(a, b)]
            return out
    return keys[-1][1]


def add(*poses):
    out = {}
    for p in poses:
        for bone, v in p.items():
            cur = out.get(bone, ZERO)
            out[bone] = [x + y for x, y in zip(cur, v)]
    return out


def base_pose(style):
    p = {
        "l_upperarm": [10, -8, 0, 0, 0, 0], "r_upperarm": [-10, -8, 0, 0, 0, 0],
        "l_forearm": [0, -35, 0, 0, 0, 0], "r_forearm": [0, -35, 0, 0, 0, 0],
        "l_thigh": [3, -4, 0, 0, 0, 0], "r_thigh": [-3, -4, 0, 0, 0, 0],
        "l_shin": [0, 8, 0, 0, 0, 0], "r_shin": [0, 8, 0, 0, 0, 0],
        "l_foot": [0, -4, 0, 0, 0, 0], "r_foot": [0, -4, 0, 0, 0, 0],
        "root": [0, 0, 0, 0, 0, -0.3],
    }
    if style == "axe":
        p.update({"r_upperarm": [-12, -20, 0, 0, 0, 0], "r_forearm": [0, -60, 0, 0, 0, 0],
                  "r_prop": [0, 0, 0, 0, 0, 0]})
    elif style == "lance":
        p.update({"r_upperarm": [-8, -15, 0, 0, 0, 0], "r_forearm": [0, -55, 0, 0, 0, 0],
                  "r_prop": [0, 40, 0, 0, 0, 0],
                  "l_upperarm": [12, -20, 0, 0, 0, 0], "l_forearm": [0, -75, 0, 0, 0, 0]})
    elif style == "banner":
        p.update({"r_upperarm": [-10, -12, 0, 0, 0, 0], "r_forearm": [0, -50, 0, 0, 0, 0],
                  "r_prop": [0, 20, 0, 0, 0, 0],
                  "l_upperarm": [14, -10, 0, 0, 0, 0], "l_forearm": [0, -55, 0, 0, 0, 0]})
    elif style == "staff":
        p.update({"r_upperarm": [-10, -12, 0, 0, 0, 0], "r_forearm": [0, -55, 0, 0, 0, 0],
                  "l_upperarm": [10, -5, 0, 0, 0, 0], "l_forearm": [0, -30, 0, 0, 0, 0]})
    return p


def upright_props(pose, style):
    """Keeps staves and banner poles upright whatever the arm does."""
    out = dict(pose)
    for side in ("r", "l"):
        pole = (style == "staff" and side == "r") or (style == "banner" and side == "l")
        if not pole:
            continue
        chain = ["root", "pelvis", "spine", "chest", side + "_upperarm", side + "_forearm",
                 side + "_hand"]
        ry = sum(out.get(b, ZERO)[1] for b in chain)
        rx = sum(out.get(b, ZERO)[0] for b in chain)
        cur = out.get(side + "_prop", ZERO)
        out[side + "_prop"] = [cur[0] - rx * 0.9, cur[1] - ry * 0.92] + cur[2:]
    return out


def idle_motion(u, style):
    s = math.sin(2 * math.pi * u)
    s2 = math.sin(4 * math.pi * u)
    return {
        "chest": [0, 2.5 * s, 1.5 * s2, 0, 0, 0], "spine": [0, 1.0 * s, 0, 0, 0, 0],
        "head": [0, -2.0 * s, 8.0 * math.sin(2 * math.pi * u + 0.5) - 8.0 * math.sin(0.5), 0, 0, 0],
        "l_upperarm": [2.5 * s, 2.0 * s, 0, 0, 0, 0], "r_upperarm": [-2.5 * s, 2.0 * s, 0, 0, 0, 0],
        "root": [0, 0, 0, 0, 0, -0.35 * (1 - math.cos(2 * math.pi * u))],
        "l_shin": [0, 3.0 * (1 - math.cos(2 * math.pi * u)), 0, 0, 0, 0],
        "r_shin": [0, 3.0 * (1 - math.cos(2 * math.pi * u)), 0, 0, 0, 0],
        "l_thigh": [0, -1.5 * (1 - math.cos(2 * math.pi * u)), 0, 0, 0, 0],
        "r_thigh": [0, -1.5 * (1 - math.cos(2 * math.pi * u)), 0, 0, 0, 0],
        "cape": [0, -3.0 * s, 2.0 * s2, 0, 0, 0],
    }


def ready_motion(u, style):
    b = 0.5 * (1 - math.cos(4 * math.pi * u))
    s = math.sin(2 * math.pi * u)
    return {
        "root": [0, 0, 0, 0, 0, -1.6 * b], "pelvis": [0, 0, 8 * s, 0, 0, 0],
        "spine": [0, 6, 0, 0, 0, 0], "chest": [0, 4, -6 * s, 0, 0, 0],
        "l_thigh": [6, -20 * 1.0 - 6 * b, 0, 0, 0, 0], "r_thigh": [-6, -10 - 6 * b, 0, 0, 0, 0],
        "l_shin": [0, 24 + 10 * b, 0, 0, 0, 0], "r_shin": [0, 18 + 10 * b, 0, 0, 0, 0],
        "l_foot": [0, -4 - 4 * b, 0, 0, 0, 0], "r_foot": [0, -4 - 4 * b, 0, 0, 0, 0],
        "r_upperarm": [-6, -18, 0, 0, 0, 0], "r_forearm": [0, -10, 0, 0, 0, 0],
        "l_upperarm": [6, -10, 0, 0, 0, 0], "head": [0, -6, 6 * s, 0, 0, 0],
        "cape": [0, -8 * b, 0, 0, 0, 0],
    }


def walk_motion(u, style):
    a = 2 * math.pi * u
    s, c = math.sin(a), math.cos(a)
    bob = 0.5 * (1 - math.cos(2 * a))
    lk = max(0.0, math.sin(a + 0.9))
    rk = max(0.0, math.sin(a + 0.9 + math.pi))
    arm = 0.35 if style in ("lance", "axe") else 1.0
    return {
        "root": [0, 0, 0, 0, 0, 1.0 * bob - 0.3],
        "pelvis": [0, 0, -7 * s, 0, 0, 0], "chest": [0, 5, 9 * s, 0, 0, 0],
        "spine": [0, 3, 0, 0, 0, 0], "head": [0, -4, -3 * s, 0, 0, 0],
        "l_thigh": [0, -36 * s, 0, 0, 0, 0], "r_thigh": [0, 36 * s, 0, 0, 0, 0],
        "l_shin": [0, 42 * lk, 0, 0, 0, 0], "r_shin": [0, 42 * rk, 0, 0, 0, 0],
        "l_foot": [0, -12 * c, 0, 0, 0, 0], "r_foot": [0, 12 * c, 0, 0, 0, 0],
        "l_upperarm": [0, 26 * s * (1.0 if style != "lance" else 0.3), 0, 0, 0, 0],
        "r_upperarm": [0, -26 * s * arm, 0, 0, 0, 0],
        "l_forearm": [0, -8 * (1 + s), 0, 0, 0, 0], "r_forearm": [0, -8 * (1 - s) * arm, 0, 0, 0, 0],
        "cape": [0, -10 - 6 * bob, 4 * s, 0, 0, 0],
    }


def attack_keys(style, kind):
    """One-shot attack clips as key poses (offsets from the base pose)."""
    if kind == "swing":
        if style == "lance":
            return [(0, {}),
                    (0.3, {"root": [0, 0, 0, -2.5, 0, -1.2], "chest": [0, -8, 25, 0, 0, 0],
                           "r_upperarm": [0, 20, 0, 0, 0, 0], "r_forearm": [0, 20, 0, 0, 0, 0],
                           "r_prop": [0, 20, 0, 0, 0, 0], "l_thigh": [0, -20, 0, 0, 0, 0],
                           "l_shin": [0, 20, 0, 0, 0, 0]}),
                    (0.45, {"root": [0, 0, 0, 9, 0, -1.5], "chest": [0, 14, -20, 0, 0, 0],
                            "spine": [0, 10, 0, 0, 0, 0],
                            "r_upperarm": [0, -55, 0, 0, 0, 0], "r_forearm": [0, 40, 0, 0, 0, 0],
                            "r_prop": [0, 5, 0, 0, 0, 0], "l_thigh": [0, -40, 0, 0, 0, 0],
                            "l_shin": [0, 35, 0, 0, 0, 0], "r_thigh": [0, 25, 0, 0, 0, 0]}),
                    (0.62, {"root": [0, 0, 0, 8, 0, -1.5], "chest": [0, 12, -18, 0, 0, 0],
                            "spine": [0, 8, 0, 0, 0, 0],
                            "r_upperarm": [0, -50, 0, 0, 0, 0], "r_forearm": [0, 38, 0, 0, 0, 0],
                            "r_prop": [0, 5, 0, 0, 0, 0], "l_thigh": [0, -38, 0, 0, 0, 0],
                            "l_shin": [0, 32, 0, 0, 0, 0], "r_thigh": [0, 22, 0, 0, 0, 0]}),
                    (1.0, {})]
        # overhead chop (axe, sword, staff)
        return [(0, {}),
                (0.32, {"chest": [0, -12, 30, 0, 0, 0], "spine": [0, -6, 10, 0, 0, 0],
                        "r_upperarm": [-20, -150, 0, 0, 0, 0], "r_forearm": [0, -30, 0, 0, 0, 0],
                        "r_prop": [0, -10, 0, 0, 0, 0],
                        "l_upperarm": [20, -60, 0, 0, 0, 0], "root": [0, 0, 0, -1.5, 0, 0.5],
                        "head": [0, -10, 0, 0, 0, 0], "cape": [0, -10, 0, 0, 0, 0]}),
                (0.48, {"chest": [0, 22, -25, 0, 0, 0], "spine": [0, 12, -10, 0, 0, 0],
                        "r_upperarm": [0, -40, 0, 0, 0, 0], "r_forearm": [0, 40, 0, 0, 0, 0],
                        "r_prop": [0, 10, 0, 0, 0, 0], "l_upperarm": [10, 30, 0, 0, 0, 0],
                        "root": [0, 0, 0, 4, 0, -2.0], "l_thigh": [0, -35, 0, 0, 0, 0],
                        "l_shin": [0, 40, 0, 0, 0, 0], "r_thigh": [0, 25, 0, 0, 0, 0],
                        "head": [0, 10, 0, 0, 0, 0], "cape": [0, -25, 0, 0, 0, 0]}),
                (0.65, {"chest": [0, 18, -20, 0, 0, 0], "spine": [0, 10, -8, 0, 0, 0],
                        "r_upperarm": [0, -35, 0, 0, 0, 0], "r_forearm": [0, 38, 0, 0, 0, 0],
                        "r_prop": [0, 10, 0, 0, 0, 0], "root": [0, 0, 0, 3.5, 0, -2.0],
                        "l_thigh": [0, -30, 0, 0, 0, 0], "l_shin": [0, 36, 0, 0, 0, 0],
                        "r_thigh": [0, 22, 0, 0, 0, 0]}),
                (1.0, {})]
    if kind == "cast":
        return [(0, {}),
                (0.3, {"chest": [0, -10, 20, 0, 0, 0], "r_upperarm": [0, -70, 0, 0, 0, 0],
                       "r_forearm": [0, 10, 0, 0, 0, 0], "l_upperarm": [30, -40, 0, 0, 0, 0],
                       "l_forearm": [0, -40, 0, 0, 0, 0], "head": [0, -8, 0, 0, 0, 0],
                       "root": [0, 0, 0, -1, 0, 0.5]}),
                (0.45, {"chest": [0, 16, -12, 0, 0, 0], "spine": [0, 8, 0, 0, 0, 0],
                        "r_upperarm": [0, -80, 0, 0, 0, 0], "r_forearm": [0, 30, 0, 0, 0, 0],
                        "l_upperarm": [-5, -85, 0, 0, 0, 0], "l_forearm": [0, 20, 0, 0, 0, 0],
                        "root": [0, 0, 0, 3, 0, -1.0], "l_thigh": [0, -25, 0, 0, 0, 0],
                        "l_shin": [0, 25, 0, 0, 0, 0], "r_thigh": [0, 15, 0, 0, 0, 0]}),
                (0.7, {"chest": [0, 12, -10, 0, 0, 0], "spine": [0, 6, 0, 0, 0, 0],
                       "r_upperarm": [0, -70, 0, 0, 0, 0], "r_forearm": [0, 25, 0, 0, 0, 0],
                       "l_upperarm": [-5, -75, 0, 0, 0, 0], "l_forearm": [0, 15, 0, 0, 0, 0],
                       "root": [0, 0, 0, 2.5, 0, -1.0], "l_thigh": [0, -20, 0, 0, 0, 0],
                       "l_shin": [0, 20, 0, 0, 0, 0], "r_thigh": [0, 12, 0, 0, 0, 0]}),
                (1.0, {})]
    raise ValueError(kind)


def oneshot_keys(name, style):
    if name in ("cast", "swing"):
        return attack_keys(style, name)
    if name == "spawn":
        crouch = {"root": [0, 0, 0, 0, 0, -7.0], "l_thigh": [0, -70, 0, 0, 0, 0],
                  "r_thigh": [0, -20, 0, 0, 0, 0], "l_shin": [0, 80, 0, 0, 0, 0],
                  "r_shin": [0, 100, 0, 0, 0, 0], "spine": [0, 25, 0, 0, 0, 0],
                  "chest": [0, 15, 0, 0, 0, 0], "head": [0, 20, 0, 0, 0, 0],
                  "l_foot": [0, -10, 0, 0, 0, 0], "r_foot": [0, -60, 0, 0, 0, 0],
                  "r_upperarm": [0, 20, 0, 0, 0, 0], "l_upperarm": [0, 20, 0, 0, 0, 0]}
        flourish = {"r_upperarm": [-10, -140, 0, 0, 0, 0], "head": [0, -12, 0, 0, 0, 0],
                    "chest": [0, -8, 0, 0, 0, 0], "root": [0, 0, 0, 0, 0, 0.8]}
        return [(0, crouch), (0.15, crouch), (0.55, flourish), (0.75, flourish), (1.0, {})]
    if name == "hit":
        recoil = {"spine": [0, -18, 6, 0, 0, 0], "chest": [0, -14, 8, 0, 0, 0],
                  "head": [0, -22, -10, 0, 0, 0], "root": [0, 0, 0, -3.0, 0, -0.8],
                  "l_upperarm": [25, 20, 0, 0, 0, 0], "r_upperarm": [-25, 20, 0, 0, 0, 0],
                  "l_thigh": [0, 12, 0, 0, 0, 0], "r_thigh": [0, -12, 0, 0, 0, 0],
                  "r_shin": [0, 20, 0, 0, 0, 0], "cape": [0, -20, 0, 0, 0, 0]}
        return [(0, {}), (0.18, recoil), (0.35, recoil), (1.0, {})]
    if name == "death":
        stagger = {"spine": [0, -15, 10, 0, 0, 0], "chest": [0, -12, 10, 0, 0, 0],
                   "head": [0, -20, 0, 0, 0, 0], "root": [0, 0, 0, -2.5, 0, -0.5],
                   "l_upperarm": [30, 25, 0, 0, 0, 0], "r_upperarm": [-30, 25, 0, 0, 0, 0]}
        knees = {"root": [0, 0, 0, 2.0, 0, -8.0], "l_thigh": [0, -60, 0, 0, 0, 0],
                 "r_thigh": [0, -45, 0, 0, 0, 0], "l_shin": [0, 95, 0, 0, 0, 0],
                 "r_shin": [0, 80, 0, 0, 0, 0], "spine": [0, 15, 0, 0, 0, 0],
                 "chest": [0, 10, 0, 0, 0, 0], "head": [0, 25, 0, 0, 0, 0],
                 "l_upperarm": [10, 10, 0, 0, 0, 0], "r_upperarm": [-10, 10, 0, 0, 0, 0],
                 "l_foot": [0, -30, 0, 0, 0, 0], "r_foot": [0, -30, 0, 0, 0, 0]}
        down = {"root": [0, -84, 8, 18.0, 0, 2.5], "l_thigh": [4, -8, 0, 0, 0, 0],
                "r_thigh": [-8, -14, 0, 0, 0, 0], "l_shin": [0, 10, 0, 0, 0, 0],
                "r_shin": [0, 22, 0, 0, 0, 0], "head": [0, -10, 30, 0, 0, 0],
                "l_upperarm": [70, 10, 0, 0, 0, 0], "r_upperarm": [-60, -30, 0, 0, 0, 0],
                "l_forearm": [0, 30, 0, 0, 0, 0], "r_forearm": [0, 30, 0, 0, 0, 0],
                "r_prop": [30, 0, 0, 0, 0, 0], "cape": [0, 0, 0, 0, 0, 0]}
        bounce = dict(down)
        bounce["root"] = [0, -80, 8, 17.6, 0, 3.4]
        return [(0, {}), (0.12, stagger), (0.4, knees), (0.62, down), (0.7, bounce),
                (0.78, down), (1.0, down)]
    if name == "swipe":
        # spin once with the weapon held out flat; yaw of the root goes 0 -> 360
        return None
    if name == "thrust":
        charge = {"root": [0, 0, 0, -3.0, 0, -2.5], "chest": [0, -10, 30, 0, 0, 0],
                  "r_upperarm": [0, 30, 0, 0, 0, 0], "r_forearm": [0, -20, 0, 0, 0, 0],
                  "l_thigh": [0, -40, 0, 0, 0, 0], "l_shin": [0, 50, 0, 0, 0, 0],
                  "r_thigh": [0, 10, 0, 0, 0, 0], "r_shin": [0, 30, 0, 0, 0, 0],
                  "head": [0, 10, -20, 0, 0, 0]}
        lunge = {"root": [0, 0, 0, 11.0, 0, -2.0], "chest": [0, 18, -20, 0, 0, 0],
                 "spine": [0, 12, 0, 0, 0, 0],
                 "r_upperarm": [0, -75, 0, 0, 0, 0], "r_forearm": [0, 50, 0, 0, 0, 0],
                 "r_prop": [0, -25, 0, 0, 0, 0],
                 "l_thigh": [0, -55, 0, 0, 0, 0], "l_shin": [0, 45, 0, 0, 0, 0],
                 "r_thigh": [0, 35, 0, 0, 0, 0], "r_shin": [0, 10, 0, 0, 0, 0],
                 "l_upperarm": [30, 40, 0, 0, 0, 0], "cape": [0, -35, 0, 0, 0, 0]}
        return [(0, {}), (0.35, charge), (0.5, lunge), (0.7, lunge), (1.0, {})]
    if name == "empower":
        raised = {"l_upperarm": [40, -160, 0, 0, 0, 0], "r_upperarm": [-40, -160, 0, 0, 0, 0],
                  "l_forearm": [0, 10, 0, 0, 0, 0], "r_forearm": [0, 10, 0, 0, 0, 0],
                  "head": [0, -25, 0, 0, 0, 0], "chest": [0, -10, 0, 0, 0, 0],
                  "root": [0, 0, 0, 0, 0, 2.5], "l_foot": [0, 25, 0, 0, 0, 0],
                  "r_foot": [0, 25, 0, 0, 0, 0], "cape": [0, -25, 0, 0, 0, 0]}
        squat = {"root": [0, 0, 0, 0, 0, -3.0], "l_thigh": [0, -30, 0, 0, 0, 0],
                 "r_thigh": [0, -30, 0, 0, 0, 0], "l_shin": [0, 50, 0, 0, 0, 0],
                 "r_shin": [0, 50, 0, 0, 0, 0], "spine": [0, 15, 0, 0, 0, 0],
                 "l_upperarm": [20, 0, 0, 0, 0, 0], "r_upperarm": [-20, 0, 0, 0, 0, 0]}
        return [(0, {}), (0.2, squat), (0.45, raised), (0.75, raised), (1.0, {})]
    if name == "victory":
        return [(0, {}), (0.3, {"root": [0, 0, 0, 0, 0, -3.0], "l_thigh": [0, -30, 0, 0, 0, 0],
                                "r_thigh": [0, -30, 0, 0, 0, 0], "l_shin": [0, 50, 0, 0, 0, 0],
                                "r_shin": [0, 50, 0, 0, 0, 0]}),
                (0.6, victory_pose(0.0, style)), (1.0, victory_pose(0.0, style))]
    if name == "defeat":
        return [(0, {}), (0.5, defeat_pose(0.0)), (1.0, defeat_pose(0.0))]
    if name == "channel":
        hold = {"l_upperarm": [15, -80, 0, 0, 0, 0], "r_upperarm": [-15, -80, 0, 0, 0, 0],
                "l_forearm": [0, -20, 0, 0, 0, 0], "r_forearm": [0, -20, 0, 0, 0, 0],
                "root": [0, 0, 0, 0, 0, 2.0], "head": [0, -10, 0, 0, 0, 0],
                "l_foot": [0, 30, 0, 0, 0, 0], "r_foot": [0, 30, 0, 0, 0, 0],
                "cape": [0, -15, 0, 0, 0, 0]}
        hold2 = dict(hold)
        hold2["root"] = [0, 0, 0, 0, 0, 3.0]
        hold2["chest"] = [0, -8, 0, 0, 0, 0]
        return [(0, {}), (0.25, hold), (0.5, hold2), (0.75, hold), (1.0, {})]
    if name == "wingstrike":
        crouch = {"root": [0, 0, 0, 0, 0, -5.0], "l_thigh": [0, -55, 0, 0, 0, 0],
                  "r_thigh": [0, -55, 0, 0, 0, 0], "l_shin": [0, 90, 0, 0, 0, 0],
                  "r_shin": [0, 90, 0, 0, 0, 0], "spine": [0, 25, 0, 0, 0, 0],
                  "r_upperarm": [0, 30, 0, 0, 0, 0]}
        leap = {"root": [0, 0, 0, 4.0, 0, 10.0], "r_upperarm": [-20, -165, 0, 0, 0, 0],
                "r_forearm": [0, -30, 0, 0, 0, 0], "l_upperarm": [30, -120, 0, 0, 0, 0],
                "l_thigh": [0, -40, 0, 0, 0, 0], "l_shin": [0, 60, 0, 0, 0, 0],
                "r_thigh": [0, 10, 0, 0, 0, 0], "r_shin": [0, 40, 0, 0, 0, 0],
                "chest": [0, -15, 0, 0, 0, 0], "cape": [0, -30, 0, 0, 0, 0]}
        smash = {"root": [0, 0, 0, 7.0, 0, -3.5], "r_upperarm": [0, -40, 0, 0, 0, 0],
                 "r_forearm": [0, 40, 0, 0, 0, 0], "spine": [0, 25, 0, 0, 0, 0],
                 "chest": [0, 15, 0, 0, 0, 0], "l_thigh": [0, -45, 0, 0, 0, 0],
                 "l_shin": [0, 60, 0, 0, 0, 0], "r_thigh": [0, 20, 0, 0, 0, 0],
                 "r_shin": [0, 50, 0, 0, 0, 0], "cape": [0, 20, 0, 0, 0, 0]}
        return [(0, {}), (0.2, crouch), (0.45, leap), (0.6, smash), (0.72, smash), (1.0, {})]
    raise ValueError(name)


def victory_pose(u, style):
    pump = 0.5 * (1 - math.cos(2 * math.pi * u))
    return {"r_upperarm": [-25, -165 + 25 * pump, 0, 0, 0, 0], "r_forearm": [0, 10 + 20 * pump, 0, 0, 0, 0],
            "r_prop": [0, -40, 0, 0, 0, 0],
            "l_upperarm": [35, -30 - 20 * pump, 0, 0, 0, 0], "head": [0, -18, 0, 0, 0, 0],
            "chest": [0, -6, 0, 0, 0, 0], "root": [0, 0, 0, 0, 0, 2.5 * math.sin(math.pi * u) ** 2],
            "cape": [0, -10 - 10 * pump, 0, 0, 0, 0]}


def defeat_pose(u):
    s = math.sin(2 * math.pi * u)
    return {"spine": [0, 25 + 3 * s, 0, 0, 0, 0], "chest": [0, 15 + 2 * s, 0, 0, 0, 0],
            "head": [0, 30, 8 * s, 0, 0, 0], "root": [0, 0, 0, 0, 0, -4.0 - 0.5 * s],
            "l_thigh": [0, -35, 0, 0, 0, 0], "r_thigh": [0, -35, 0, 0, 0, 0],
            "l_shin": [0, 60, 0, 0, 0, 0], "r_shin": [0, 60, 0, 0, 0, 0],
            "l_foot": [0, -20, 0, 0, 0, 0], "r_foot": [0, -20, 0, 0, 0, 0],
            "l_upperarm": [5, 25, 0, 0, 0, 0], "r_upperarm": [-5, 25, 0, 0, 0, 0],
            "l_forearm": [0, 30, 0, 0, 0, 0], "r_forearm": [0, 30, 0, 0, 0, 0],
            "r_prop": [0, 40, 0, 0, 0, 0], "cape": [0, 10, 0, 0, 0, 0]}


def swipe_motion(u, style):
    spin = 360.0 * smooth((u - 0.2) / 0.55)
    wind = math.sin(math.pi * min(u / 0.2, 1.0)) if u < 0.2 else 0.0
    out_arm = math.sin(math.pi * min(max((u - 0.1) / 0.8, 0.0), 1.0))
    return {"root": [0, 0, spin - 35 * wind, 0, 0, -2.0 * out_arm],
            "r_upperarm": [-75 * out_arm, -30 * out_arm, 0, 0, 0, 0],
            "r_forearm": [0, 30 * out_arm, 0, 0, 0, 0],
            "r_prop": [0, 0, -40 * out_arm, 0, 0, 0],
            "l_upperarm": [60 * out_arm, 0, 0, 0, 0, 0],
            "l_thigh": [0, -25 * out_arm, 0, 0, 0, 0], "r_thigh": [0, -25 * out_arm, 0, 0, 0, 0],
            "l_shin": [0, 40 * out_arm, 0, 0, 0, 0], "r_shin": [0, 40 * out_arm, 0, 0, 0, 0],
            "spine": [0, 10 * out_arm, 0, 0, 0, 0], "cape": [0, -40 * out_arm, 0, 0, 0, 0]}


def clip_motion(clip, u, style):
    if clip == "idle":
        return idle_motion(u, style)
    if clip == "ready":
        return ready_motion(u, style)
    if clip == "walk":
        return walk_motion(u, style)
    if clip == "victory_loop":
        return victory_pose(u, style)
    if clip == "defeat_loop":
        return defeat_pose(u)
    if clip == "swipe":
        return swipe_motion(u, style)
    return keyed(u, oneshot_keys(clip, style))


def to_pose(offsets):
    out = {}
    for bone, v in offsets.items():
        out[bone] = (quat_euler(v[0], v[1], v[2]), np.array(v[3:6], dtype=float))
    return out


def pose_function(name, clips=animclips.HUMANOID_CLIPS):
    style = STYLES[name]
    ranges, total = animclips.layout(clips)
    base = base_pose(style)
    frame_clip = {}
    for (cname, _length, _loops), (start, end) in zip(clips, ranges):
        frame_clip[start - 1] = (cname, 0.0)           # pad frame
        for f in range(start, end + 1):
            frame_clip[f] = (cname, (f - start) / float(end - start))

    def pose_at(frame):
        cname, u = frame_clip.get(frame, ("idle", 0.0))
        offsets = add(base, clip_motion(cname, u, style))
        return to_pose(upright_props(offsets, style))
    return pose_at, total
