"""Clip tables of the two baked unit animations (humanoid and dragon).

Each unit mesh carries one long animation sampled at 30 frames per second.
The clips sit one after another; every clip is preceded by one pad frame
that repeats the clip's first pose, so a clip started exactly on its first
frame never flashes the previous clip's last pose through rounding.
Looping clips end on a frame identical to their first frame.

The clip slots are fixed by the game's clip player:
  1 idle loop, 7 walk loop, 6/12/14 further loops, 11 -> 12 and 13 -> 14
  chain, every other clip returns to the idle loop when it ends.
"""

FPS = 30

# (slot name, length in frames, loops)
HUMANOID_CLIPS = [
    ("spawn", 36, False),         # 0  rises into the fight (first clip of a new unit)
    ("idle", 60, True),           # 1  breathing idle loop
    ("cast", 30, False),          # 2  spell / staff attack
    ("swing", 30, False),         # 3  weapon swing
    ("hit", 18, False),           # 4  flinch when struck
    ("death", 60, False),         # 5  falls and lies still
    ("ready", 40, True),          # 6  battle-ready stance loop
    ("walk", 16, True),           # 7  walk cycle, two steps
    ("swipe", 40, False),         # 8  furious spinning swipe
    ("thrust", 36, False),        # 9  charged thrust (holy bringer, skewer)
    ("empower", 45, False),       # 10 raised-arms power up (guardian, upgrade)
    ("victory", 30, False),       # 11 victory cheer, chains into 12
    ("victory_loop", 40, True),   # 12 victory loop
    ("defeat", 30, False),        # 13 slump in defeat, chains into 14
    ("defeat_loop", 48, True),    # 14 defeated loop
    ("channel", 36, False),       # 15 spell channelling
    ("wingstrike", 40, False),    # 16 leaping strike
]

DRAGON_CLIPS = [
    ("spawn", 40, False),         # 0  lands and spreads its wings
    ("idle", 60, True),           # 1  breathing idle loop, wings stirring
    ("bite", 27, False),          # 2  lunging bite
    ("breath", 40, False),        # 3  rears and breathes fire
    ("hit", 18, False),           # 4  recoils when struck
    ("death", 60, False),         # 5  collapses onto its side
    ("ready", 40, True),          # 6  hovering stance loop
    ("walk", 20, True),           # 7  prowling walk cycle
    ("swipe", 40, False),         # 8  claw swipe
    ("roar", 40, False),          # 9  roar
    ("empower", 45, False),       # 10 wings raised power up
    ("victory", 30, False),       # 11 victory, chains into 12
    ("victory_loop", 40, True),   # 12 victory loop
    ("defeat", 30, False),        # 13 defeat, chains into 14
    ("defeat_loop", 48, True),    # 14 defeated loop
    ("channel", 36, False),       # 15 gathering power
    ("wingstrike", 45, False),    # 16 wing strike: leap and beat the wings down
]


def layout(clips):
    """Returns (ranges, total frames): ranges[i] = (start, end) frame numbers.

    Frame `end` is a key frame too, so a clip spans end - start + 1 keys; for
    loops the key at `end` equals the key at `start`.
    """
    ranges = []
    cursor = 0
    for _name, length, _loops in clips:
        start = cursor + 1          # cursor itself is the pad frame
        end = start + length
        ranges.append((start, end))
        cursor = end + 1
    return ranges, cursor


def animset_xml(clips):
    ranges, frames = layout(clips)
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<animset frames="%d">' % frames]
    for index, ((name, _length, loops), (start, end)) in enumerate(zip(clips, ranges)):
        lines.append('    <clip index="%d" name="%s" start="%d" end="%d"%s/>'
                     % (index, name, start, end, ' loop="1"' if loops else ''))
    lines.append('</animset>')
    return "\n".join(lines) + "\n"


def write_animsets(xml_dir):
    import os
    os.makedirs(xml_dir, exist_ok=True)
    human = animset_xml(HUMANOID_CLIPS)
    for name in ("Humanoid_anim.xml", "humanoid_anim.xml"):
        with open(os.path.join(xml_dir, name), "w", newline="\n") as f:
            f.write(human)
    with open(os.path.join(xml_dir, "Dragon_anim.xml"), "w", newline="\n") as f:
        f.write(animset_xml(DRAGON_CLIPS))


if __name__ == "__main__":
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    write_animsets(os.path.join(here, "..", "Resources", "XML"))
