"""Units read at game scale: the line-up of tools/unit_lineup.py, rendered through the
board camera at 1024 x 768, must show every class at least a third in its team's colour
from both sides, dragons about 1.4 times a humanoid's height and the nova dragon bigger
than the dragon. Run from the repository root."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

import unit_lineup  # noqa: E402

HUMANOIDS = ["General", "Warrior", "Knight", "Mage", "Sorcerer"]


def main():
    rows = {r[0]: r for r in unit_lineup.measure(unit_lineup.CLASSES)}
    failed = 0

    def check(ok, text):
        nonlocal failed
        print("%s %s" % ("ok  " if ok else "FAIL", text))
        failed += 0 if ok else 1
    for cls, height, _width, front, back in rows.values():
        check(min(front, back) >= 1 / 3.0, "%s is in its team's colour: %.0f%% facing the camera, "
              "%.0f%% facing away" % (cls, 100 * front, 100 * back))
    mean = sum(rows[c][1] for c in HUMANOIDS) / float(len(HUMANOIDS))
    dragon, nova = rows["Dragon"][1] / mean, rows["NovaDragon"][1] / mean
    check(1.3 <= dragon <= 1.55, "the dragon stands %.2f times a humanoid's height" % dragon)
    check(nova > dragon + 0.1, "the nova dragon stands taller still (%.2f)" % nova)
    check(rows["NovaDragon"][2] > rows["Dragon"][2] * 1.1, "and spreads wider (%d px against %d)"
          % (rows["NovaDragon"][2], rows["Dragon"][2]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
