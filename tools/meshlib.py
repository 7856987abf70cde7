"""Small modelling kit for the unit meshes: quaternions, skeletons, lofted
primitives with skin weights, animation baking and the binary mesh writer.

Model space is Z up with the unit facing +X (its left is +Y); the feet or
the base stand on z = 0. The game turns models upright with its facing.
Texture coordinates use v = 0 at the top row of the texture image.
"""
import math
import struct

import numpy as np

import unitatlas

FILE_MARK = 0x64706D32

# Ends of tubes narrower than this (model units, about a third of a pixel on the board)
# get no cap: the tips of spikes, horns and claws.
SMALLEST_CAP = 0.25
MESH_MARK = 0x6D657368
SKEL_MARK = 0x736B656C
ANIM_MARK = 0x616E696D


# ---------------------------------------------------------------- quaternions
# Quaternions are numpy arrays (w, x, y, z).

def quat_axis(axis, degrees):
    a = math.radians(degrees) * 0.5
    axis = np.asarray(axis, dtype=float)
    axis = axis / np.linalg.norm(axis)
    return np.array([math.cos(a), *(axis * math.sin(a))])


def quat_mul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return np.array([
        w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2,
        w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
        w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
        w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2,
    ])


def quat_euler(rx=0.0, ry=0.0, rz=0.0):
    """Rotation about X (roll) first, then Y (pitch), then Z (yaw), degrees."""
    q = quat_mul(quat_axis((0, 0, 1), rz), quat_axis((0, 1, 0), ry))
    q = quat_mul(q, quat_axis((1, 0, 0), rx))
    return q / np.linalg.norm(q)


def quat_matrix(q):
    w, x, y, z = q
    return np.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
        [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
        [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)],
    ])


def rot_matrix(rx=0.0, ry=0.0, rz=0.0):
    return quat_matrix(quat_euler(rx, ry, rz))


# ------------------------------------------------------------------ skeleton

class Skeleton:
    def __init__(self):
        self.names = []
        self.parents = []
        self.rest_local = []     # translation from the parent at rest
        self.rest_model = []     # model-space joint position at rest
        self.index = {}

    def add(self, name, parent, model_pos):
        parent_index = -1 if parent is None else self.index[parent]
        model_pos = np.asarray(model_pos, dtype=float)
        local = model_pos - (self.rest_model[parent_index] if parent_index >= 0 else 0.0)
        self.index[name] = len(self.names)
        self.names.append(name)
        self.parents.append(parent_index)
        self.rest_local.append(local)
        self.rest_model.append(model_pos)
        return self.index[name]

    def __getitem__(self, name):
        return self.index[name]

    def __len__(self):
        return len(self.names)

    def pos(self, name):
        return self.rest_model[self.index[name]].copy()


# ---------------------------------------------------------------- mesh build

def _unit(v):
    n = np.linalg.norm(v)
    return v / n if n > 1e-12 else v


def _basis(axis):
    """Two unit vectors perpendicular to axis, chosen stably."""
    axis = _unit(np.asarray(axis, dtype=float))
    ref = np.array([0.0, 0.0, 1.0]) if abs(axis[2]) < 0.9 else np.array([1.0, 0.0, 0.0])
    a = _unit(np.cross(ref, axis))
    b = np.cross(axis, a)
    return a, b


class MeshBuilder:
    """Collects triangles; every triangle owns its three vertices."""

    def __init__(self, skinned=True):
        self.skinned = skinned
        self.pos = []
        self.nrm = []
        self.uv = []
        self.bones = []
        self.weights = []

    # weights: a list of (bone index, weight) or a callable(point) -> list
    def _weights_for(self, weights, p):
        w = weights(p) if callable(weights) else weights
        w = [(b, x) for b, x in w if x > 1e-4]
        w.sort(key=lambda bw: -bw[1])
        w = w[:4]
        total = sum(x for _b, x in w)
        w = [(b, x / total) for b, x in w]
        while len(w) < 4:
            w.append((0, 0.0))
        return w

    def triangle(self, ps, ns, uvs, weights, material):
        u0, v0, u1, v1 = unitatlas.cell_rect(material)
        for p, n, uv, wt in zip(ps, ns, uvs, weights):
            self.pos.append(np.asarray(p, dtype=float))
            self.nrm.append(_unit(np.asarray(n, dtype=float)))
            uu = min(max(uv[0], 0.0), 1.0)
            vv = min(max(uv[1], 0.0), 1.0)
            self.uv.append((u0 + (u1 - u0) * uu, v0 + (v1 - v0) * vv))
            wl = self._weights_for(wt, p)
            self.bones.append([b for b, _x in wl])
            self.weights.append([x for _b, x in wl])

    def add_tri(self, p, uv, weights, material, smooth_normals=None, outward=None,
                double=False):
        """One triangle; flipped if its face normal points against `outward`."""
        p = [np.asarray(x, dtype=float) for x in p]
        n = np.cross(p[1] - p[0], p[2] - p[0])
        if np.linalg.norm(n) < 1e-9:
            return
        order = [0, 1, 2]
        if outward is not None and np.dot(n, outward) < 0:
            order = [0, 2, 1]
            n = -n
        ws = weights if isinstance(weights, tuple) else (weights, weights, weights)
        ns = [smooth_normals[i] for i in order] if smooth_normals is not None else [n] * 3
        self.triangle([p[i] for i in order], ns, [uv[i] for i in order],
                      [ws[i] for i in order], material)
        if double:
            back = [order[0], order[2], order[1]]
            nb = [-smooth_normals[i] for i in back] if smooth_normals is not None else [-n] * 3
            self.triangle([p[i] for i in back], nb, [uv[i] for i in back],
                          [ws[i] for i in back], material)

    def loft(self, p0, p1, profile, sides, material, weights, smooth=False,
             cap0=True, cap1=True, angle=0.0, up=None, u_range=(0.0, 1.0),
             v_range=(0.0, 1.0)):
        """A tube from p0 to p1.

        profile: list of (t, rx, ry) or (t, rx, ry, dx, dy) rings, t in 0..1 along
        the axis, radii along the ring's two side axes, optional shift.
        weights: bone list / callable, or a list with one entry per ring.
        up: the direction of the ring's second side axis (ry), defaults chosen.
        angle: degrees added to every ring point's angle.
        """
        p0 = np.asarray(p0, dtype=float)
        p1 = np.asarray(p1, dtype=float)
        axis = p1 - p0
        if up is not None:
            b = _unit(np.asarray(up, dtype=float))
            b = _unit(b - np.dot(b, _unit(axis)) * _unit(axis))
            a = np.cross(b, _unit(axis))
        else:
            a, b = _basis(axis)
        rings = []
        centers = []
        ring_weights = []
        per_ring = isinstance(weights, list) and len(weights) == len(profile) and \
            isinstance(weights[0], list)
        for k, ring in enumerate(profile):
            t, rx, ry = ring[0], ring[1], ring[2]
            dx, dy = (ring[3], ring[4]) if len(ring) > 3 else (0.0, 0.0)
            c = p0 + axis * t + a * dx + b * dy
            pts = []
            for j in range(sides):
                th = math.radians(angle) + 2 * math.pi * j / sides
                pts.append(c + a * (rx * math.cos(th)) + b * (ry * math.sin(th)))
            rings.append(pts)
            centers.append(c)
            ring_weights.append(weights[k] if per_ring else weights)
        # smooth normals: average of the quads around each grid point
        normals = None
        if smooth:
            normals = [[np.zeros(3) for _j in range(sides)] for _k in rings]
            for k in range(len(rings) - 1):
                for j in range(sides):
                    j2 = (j + 1) % sides
                    q = [rings[k][j], rings[k][j2], rings[k + 1][j2], rings[k + 1][j]]
                    n = np.cross(q[2] - q[0], q[3] - q[1])
                    if np.dot(n, (q[0] + q[2]) * 0.5 - (centers[k] + centers[k + 1]) * 0.5) < 0:
                        n = -n
                    for kk, jj in ((k, j), (k, j2), (k + 1, j2), (k + 1, j)):
                        normals[kk][jj] += n
        nk = len(rings)
        for k in range(nk - 1):
            va = v_range[0] + (v_range[1] - v_range[0]) * (profile[k][0])
            vb = v_range[0] + (v_range[1] - v_range[0]) * (profile[k + 1][0])
            for j in range(sides):
                j2 = (j + 1) % sides
                ua = u_range[0] + (u_range[1] - u_range[0]) * j / sides
                ub = u_range[0] + (u_range[1] - u_range[0]) * (j + 1) / sides
                quad = [rings[k][j], rings[k][j2], rings[k + 1][j2], rings[k + 1][j]]
                quv = [(ua, va), (ub, va), (ub, vb), (ua, vb)]
                qw = [ring_weights[k], ring_weights[k], ring_weights[k + 1], ring_weights[k + 1]]
                mid = (centers[k] + centers[k + 1]) * 0.5
                qn = None
                if smooth:
                    qn = [normals[k][j], normals[k][j2], normals[k + 1][j2], normals[k + 1][j]]
                for tri in ((0, 1, 2), (0, 2, 3)):
                    ps = [quad[i] for i in tri]
                    outward = (ps[0] + ps[1] + ps[2]) / 3.0 - mid
                    self.add_tri(ps, [quv[i] for i in tri], tuple(qw[i] for i in tri),
                                 material, [qn[i] for i in tri] if qn is not None else None,
                                 outward)
        for cap, k, sign in ((cap0, 0, -1.0), (cap1, nk - 1, 1.0)):
            if not cap or max(profile[k][1], profile[k][2]) < SMALLEST_CAP:
                continue
            self._cap(rings[k], sides, angle, ring_weights[k], material, _unit(axis) * sign)

    def _cap(self, ring, sides, angle, weights, material, outward):
        """A flat end: a fan of sides - 2 triangles from the ring's first point. The cell's
        disc maps onto the ring as a centre fan would map it (the mapping is affine)."""
        uvs = []
        for j in range(sides):
            th = math.radians(angle) + 2 * math.pi * j / sides
            uvs.append((0.5 + 0.5 * math.cos(th), 0.5 + 0.5 * math.sin(th)))
        for j in range(1, sides - 1):
            self.add_tri([ring[0], ring[j], ring[j + 1]], [uvs[0], uvs[j], uvs[j + 1]],
                         (weights,) * 3, material, None, outward)

    def box(self, center, size, material, weights, rot=(0, 0, 0), taper=1.0):
        """Box of size (sx, sy, sz) around center, rotated by Euler degrees.
        taper scales the top face (z+) in x and y."""
        sx, sy, sz = [s * 0.5 for s in size]
        R = rot_matrix(*rot)
        c = np.asarray(center, dtype=float)
        z = R @ np.array([0, 0, 1.0])
        p0 = c - z * sz
        p1 = c + z * sz
        up = R @ np.array([0, 1.0, 0])
        r2 = math.sqrt(2.0)
        self.loft(p0, p1, [(0, sx * r2, sy * r2), (1, sx * r2 * taper, sy * r2 * taper)], 4,
                  material, weights, angle=45.0, up=up)

    def sphere(self, center, radii, material, weights, sides=10, rings=6, smooth=True,
               axis=(0, 0, 1), up=None, angle=0.0):
        rx, ry, rz = radii
        axis = _unit(np.asarray(axis, dtype=float))
        c = np.asarray(center, dtype=float)
        profile = []
        for k in range(rings + 1):
            phi = math.pi * k / rings
            t = (1 - math.cos(phi)) * 0.5
            s = math.sin(phi)
            profile.append((t, rx * s, ry * s))
        self.loft(c - axis * rz, c + axis * rz, profile, sides, material, weights,
                  smooth=smooth, cap0=False, cap1=False, up=up, angle=angle)

    def quad_sheet(self, pts, uvs, material, weights):
        """Double-sided flat polygon (fan from the first point)."""
        for i in range(1, len(pts) - 1):
            ws = tuple(weights[j] for j in (0, i, i + 1)) if isinstance(weights, list) and \
                len(weights) == len(pts) and isinstance(weights[0], list) else weights
            self.add_tri([pts[0], pts[i], pts[i + 1]], [uvs[0], uvs[i], uvs[i + 1]],
                         ws, material, double=True)

    # ------------------------------------------------------------ output
    def arrays(self):
        pos = np.array(self.pos, dtype=np.float32)
        nrm = np.array(self.nrm, dtype=np.float32)
        uv = np.array(self.uv, dtype=np.float32)
        bones = np.array(self.bones, dtype=np.uint8)
        weights = np.array(self.weights, dtype=np.float32)
        return pos, nrm, uv, bones, weights


def rigid(bone):
    return [(bone, 1.0)]


def blend(bone_a, bone_b, k):
    k = min(max(k, 0.0), 1.0)
    return [(bone_a, 1.0 - k), (bone_b, k)]


# ------------------------------------------------------------ animation bake

def bake(skeleton, total_frames, pose_at):
    """pose_at(frame) -> dict bone name -> (quat, translation delta).
    Returns tracks[bone] = list of (time, position, quat(w,x,y,z))."""
    tracks = [[] for _ in range(len(skeleton))]
    for f in range(total_frames):
        pose = pose_at(f)
        for i, name in enumerate(skeleton.names):
            q, d = pose.get(name, (np.array([1.0, 0, 0, 0]), np.zeros(3)))
            q = q / np.linalg.norm(q)
            if q[0] < 0:
                q = -q
            tracks[i].append((f / 30.0, skeleton.rest_local[i] + d, q))
    return tracks


# ------------------------------------------------------------------ writers

def _vertex_bytes(builder):
    pos, nrm, uv, bones, weights = builder.arrays()
    out = bytearray()
    for i in range(len(pos)):
        out += struct.pack("<3f3f2f", *pos[i], *nrm[i], *uv[i])
        if builder.skinned:
            out += struct.pack("<4f4B", *weights[i], *bones[i])
    return bytes(out)


def mesh_bytes(builder, skeleton=None, tracks=None):
    count = len(builder.pos)
    indices = struct.pack("<%dI" % count, *range(count))
    vertex_type = 1 if builder.skinned else 0
    body = struct.pack("<II", vertex_type, count) + indices + struct.pack("<I", count) \
        + _vertex_bytes(builder)
    mesh_section = struct.pack("<II", MESH_MARK, len(body)) + body
    rest = b""
    if builder.skinned:
        bones = bytearray(struct.pack("<I", len(skeleton)))
        for i, name in enumerate(skeleton.names):
            raw = name.encode("ascii")
            bones += struct.pack("<B", len(raw)) + raw
            bones += struct.pack("<i", skeleton.parents[i])
            depth = 0
            p = skeleton.parents[i]
            while p >= 0:
                depth += 1
                p = skeleton.parents[p]
            children = sum(1 for q in skeleton.parents if q == i)
            bones += struct.pack("<iii", i, depth, children)
            bones += struct.pack("<4f", 0.0, 0.0, 0.0, 1.0)       # rest rotation (x, y, z, w)
            off = -skeleton.rest_model[i]
            bones += struct.pack("<3f", *off)
            bones += struct.pack("<4f", 0.0, 0.0, 0.0, 1.0)       # offset rotation
        skel = struct.pack("<II", SKEL_MARK, len(bones)) + bytes(bones)
        anim = bytearray()
        frames = len(tracks[0])
        anim += struct.pack("<fI", frames / 30.0, len(tracks))
        for track in tracks:
            anim += struct.pack("<I", len(track))
            for t, p, q in track:
                anim += struct.pack("<f3f4f", t, *p, q[1], q[2], q[3], q[0])
        rest = skel + struct.pack("<II", ANIM_MARK, len(anim)) + bytes(anim)
    total = 8 + len(mesh_section) + len(rest)
    return struct.pack("<II", FILE_MARK, total) + mesh_section + rest


def write_mesh(path, builder, skeleton=None, tracks=None):
    data = mesh_bytes(builder, skeleton, tracks)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)
