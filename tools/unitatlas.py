"""Texture atlas layout shared by the unit meshes and their team textures.

Every unit texture is ATLAS_SIZE square and split into a GRID x GRID set of
material cells. A mesh part names the material it is made of; its
parametric texture coordinates (0..1 across the part) are squeezed into
that cell, with a small inset so filtering never bleeds into a neighbour.
"""

ATLAS_SIZE = 512
GRID = 4
INSET = 3.0 / 128.0    # fraction of a cell kept clear on every side

MATERIALS = [
    "cloth_trim",   # 0  team cloth with a trimmed hem at v = 1
    "cloth",        # 1  plain team cloth
    "steel",        # 2  polished plate
    "iron",         # 3  dark iron / chain
    "gold",         # 4  gold trim
    "skin",         # 5  skin
    "hair",         # 6  hair, beard, dark fur
    "leather",      # 7  leather
    "wood",         # 8  wood
    "emblem",       # 9  team emblem (shield face, banner, tabard front)
    "glow",         # 10 team-tinted magic glow
    "scales",       # 11 team scales
    "belly",        # 12 pale belly plates / linen
    "membrane",     # 13 wing membrane / cape lining
    "horn",         # 14 ivory horn, claws, teeth
    "face",         # 15 head: face painted at u = 0.5 (the +X side)
]
INDEX = {name: i for i, name in enumerate(MATERIALS)}


def cell_rect(material):
    """(u0, v0, u1, v1) of the material's cell, insets applied."""
    i = INDEX[material]
    col, row = i % GRID, i // GRID
    size = 1.0 / GRID
    inset = INSET * size
    return (col * size + inset, row * size + inset,
            (col + 1) * size - inset, (row + 1) * size - inset)


def cell_pixels(material):
    """(x0, y0, x1, y1) pixel box of the material's whole cell (no inset)."""
    i = INDEX[material]
    col, row = i % GRID, i // GRID
    cell = ATLAS_SIZE // GRID
    return (col * cell, row * cell, (col + 1) * cell, (row + 1) * cell)
