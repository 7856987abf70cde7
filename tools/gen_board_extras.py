#!/usr/bin/python3
"""Board extras: the team ring drawn inside every unit's ground shadow.

The ring is white with the shape in the alpha channel; the unit drawer tints it red for
team 1 and blue for team 2. Deterministic: the same bytes on every run."""
import os

import numpy as np
from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "Resources", "Textures")

SIZE = 128
INNER = 0.56   # inner edge of the ring, as a share of the half size
OUTER = 0.78   # outer edge
SOFT = 0.035   # width of the anti-aliased fade at both edges


def team_ring():
    half = SIZE / 2.0
    ys, xs = np.mgrid[0:SIZE, 0:SIZE].astype(np.float64)
    r = np.hypot(xs + 0.5 - half, ys + 0.5 - half) / half
    inner = np.clip((r - (INNER - SOFT)) / (2 * SOFT), 0, 1)
    outer = np.clip(((OUTER + SOFT) - r) / (2 * SOFT), 0, 1)
    band = inner * outer
    # Brighter towards the outer edge so the ring reads as a rim, not a flat band.
    shade = 0.7 + 0.3 * np.clip((r - INNER) / (OUTER - INNER), 0, 1)
    alpha = np.round(255 * band * shade).astype(np.uint8)
    rgba = np.zeros((SIZE, SIZE, 4), dtype=np.uint8)
    rgba[..., 0:3] = 255
    rgba[..., 3] = alpha
    return Image.fromarray(rgba, "RGBA")


def main():
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, "team_ring.png")
    team_ring().save(path, optimize=False)
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
