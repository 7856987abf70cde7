#!/usr/bin/python3
"""Builds every unit mesh of the game and the three animation-set files.

Outputs (deterministic, no randomness beyond fixed seeds):
  Resources/Meshes/{General,Warrior,Knight,Mage,Sorcerer,Dragon,NovaDragon}.mesh  skinned
  Resources/Meshes/{Crystal,IceBlock}.mesh                                        static
  Resources/XML/{Humanoid_anim,humanoid_anim,Dragon_anim}.xml                     clip tables
Run with Debian's /usr/bin/python3 (numpy). An optional argument names another resources
folder to write into (its Meshes/ and XML/), as the reproducibility test does.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402

import animclips  # noqa: E402
import dragons  # noqa: E402
import humanoids  # noqa: E402
from meshlib import MeshBuilder, bake, write_mesh, rigid  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MESH_DIR = os.path.join(ROOT, "Resources", "Meshes")
XML_DIR = os.path.join(ROOT, "Resources", "XML")

HUMANOIDS = ["General", "Warrior", "Knight", "Mage", "Sorcerer"]


def crystal():
    """The team crystal: a tall faceted shard over a hexagonal plinth, with
    three small shards around it (the whole model spins about Z in the game)."""
    mb = MeshBuilder(skinned=False)
    w = rigid(0)
    # plinth
    mb.loft((0, 0, 0), (0, 0, 4.5), [(0, 15.0, 15.0), (0.6, 14.5, 14.5), (1, 12.5, 12.5)], 6,
            "iron", w, angle=30.0)
    mb.loft((0, 0, 4.5), (0, 0, 7.0), [(0, 10.5, 10.5), (1, 9.0, 9.0)], 6, "gold", w, angle=30.0)
    for k in range(6):
        a = math.radians(60 * k + 30)
        p = np.array([math.cos(a) * 13.0, math.sin(a) * 13.0, 4.5])
        mb.loft(p, p + (0, 0, 2.2), [(0, 1.6, 1.6), (1, 1.2, 1.2)], 4, "glow", w)
    # main shard: elongated hexagonal bipyramid, slightly twisted facets
    mb.loft((0, 0, 9.0), (0, 0, 72.0),
            [(0, 0.1, 0.1), (0.16, 8.5, 8.5), (0.62, 9.5, 9.5), (1, 0.1, 0.1)], 6, "glow", w,
            angle=0.0)
    # three satellites, tilted outwards
    for k in range(3):
        a = math.radians(120 * k + 15)
        d = np.array([math.cos(a), math.sin(a), 0.0])
        base = d * 11.0 + (0, 0, 10.0)
        tip = d * 17.0 + (0, 0, 34.0 + 6 * k)
        mb.loft(base, tip, [(0, 0.1, 0.1), (0.25, 3.2, 3.2), (0.7, 3.4, 3.4), (1, 0.1, 0.1)], 5,
                "glow", w, angle=10.0 * k)
    return mb


def ice_block():
    """A chunky ice block with bevelled edges and a few shards on top."""
    mb = MeshBuilder(skinned=False)
    w = rigid(0)
    h = 40.0
    # body with chamfered corners: octagonal loft, slightly tapering
    mb.loft((0, 0, 0), (0, 0, h), [(0, 22.0, 22.0), (0.08, 23.0, 23.0), (0.85, 21.5, 21.5),
                                   (1, 17.5, 17.5)], 8, "cloth", w, angle=22.5, v_range=(1.0, 0.0))
    rng = np.random.RandomState(7)
    for k in range(6):
        a = 2 * math.pi * k / 6 + rng.uniform(-0.3, 0.3)
        r = rng.uniform(3.0, 11.0)
        base = np.array([math.cos(a) * r, math.sin(a) * r, h - 2.0])
        tip = base + (rng.uniform(-4, 4), rng.uniform(-4, 4), rng.uniform(9.0, 18.0))
        rad = rng.uniform(2.5, 4.5)
        mb.loft(base, tip, [(0, rad, rad), (0.6, rad * 0.8, rad * 0.8), (1, 0.1, 0.1)], 5,
                "glow", w, angle=rng.uniform(0, 70))
    for k in range(5):
        a = 2 * math.pi * k / 5 + 0.4
        base = np.array([math.cos(a) * 21.5, math.sin(a) * 21.5, 3.0])
        tip = base + np.array([math.cos(a) * 2.5, math.sin(a) * 2.5, rng.uniform(12.0, 22.0)])
        mb.loft(base, tip, [(0, 3.0, 3.0), (1, 0.1, 0.1)], 4, "glow", w)
    return mb


def build_all():
    os.makedirs(MESH_DIR, exist_ok=True)
    animclips.write_animsets(XML_DIR)
    report = []
    for name in HUMANOIDS:
        sk, mb, _P = humanoids.build_class(name)
        pose_at, total = humanoids.pose_function(name)
        tracks = bake(sk, total, pose_at)
        size = write_mesh(os.path.join(MESH_DIR, name + ".mesh"), mb, sk, tracks)
        report.append((name, len(mb.pos) // 3, len(sk), size))
    for name, nova in (("Dragon", False), ("NovaDragon", True)):
        sk, mb = dragons.build(nova)
        pose_at, total = dragons.pose_function(nova=nova)
        tracks = bake(sk, total, pose_at)
        size = write_mesh(os.path.join(MESH_DIR, name + ".mesh"), mb, sk, tracks)
        report.append((name, len(mb.pos) // 3, len(sk), size))
    for name, mb in (("Crystal", crystal()), ("IceBlock", ice_block())):
        size = write_mesh(os.path.join(MESH_DIR, name + ".mesh"), mb)
        report.append((name, len(mb.pos) // 3, 0, size))
    for name, tris, bones, size in report:
        print("%-11s %5d triangles %3d bones %8d bytes" % (name, tris, bones, size))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        MESH_DIR = os.path.join(sys.argv[1], "Meshes")
        XML_DIR = os.path.join(sys.argv[1], "XML")
    build_all()
