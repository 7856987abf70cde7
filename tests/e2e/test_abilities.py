"""A local match in which the Generals and the summoned units use their special actions
with the mouse: plasma bolt, heal, heal shower, skewer, holy bringer, furious swipe, wing
strike and flame bite from the Generals, teleport and ice block from the summoned units.

Usage: /usr/bin/python3 tests/e2e/test_abilities.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The game runs from a copy of Resources/ in which the two
Generals stand face to face in the middle with a crystal of each side four tiles behind
the enemy General, every class's command list holds these actions at one action point
each, and Generals and crystals are sturdy enough that nobody falls; the random seed is
fixed. A screenshot of every ability's effect is left in the artifact dir.
"""
import os
import re
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import apply_test_settings, check_match_journal, run  # noqa: E402
from test_match import (BANNER, BOARD, SEED, TURN, begin_turn, command_row, current_known_pawn,  # noqa: E402
                        main_menu, open_match, running_game, tile_screen)

GENERALS = {1: (6, 7), 2: (6, 6)}
CRYSTALS = {1: [(6, 10), (9, 12)], 2: [(6, 3), (3, 0)]}
GENERAL_ABILITIES = ["plasma_bolt", "heal", "aoeheal", "skewer", "holybringer", "furious_swipe", "wing_strike",
                     "flame_bite"]
UNIT_ABILITIES = ["teleport", "iceblock"]
# The state the command opens, then the state each aim click leads to.
SELECTION = {"plasma_bolt": ["PlasmaBoltSelectState"], "heal": ["HealSelectState"], "aoeheal": ["AoEHealSelectState"],
             "skewer": ["SkewerSelectState"], "holybringer": ["HolyBringerSelectState"],
             "furious_swipe": ["FuriousSwipeTargetState"], "wing_strike": ["WingStrikeSelectState"],
             "flame_bite": ["FlameBiteSelectState"],
             "teleport": ["TeleportSelectUnitState", "TeleportSelectDestinationState"],
             "iceblock": ["IceBlockSelectState"]}
NEXT_TURN = "Entering PlayingLevel::DetermineNextTurnState."
EXECUTION = {"plasma_bolt": "PlasmaBoltState", "heal": "HealState", "aoeheal": "AoEHealState",
             "skewer": "SkewerState", "holybringer": "HolyBringerState", "furious_swipe": "FuriousSwipeState",
             "wing_strike": "WingStrikeState", "flame_bite": "FlameBiteState", "teleport": "TeleportState",
             "iceblock": "IceBlockState"}
STURDY = 5000
# The picture of an effect is taken this many frames into it: its first frames are drawn,
# and the shortest effect (the wing strike's shock wave) still shows.
EFFECT_FRAMES = 3
# The mortars' pictures, in frames after the one above: three in flight, and the burst on the
# crystal (they come down some 50 frames after the launch).
MORTAR_MOMENTS = (12, 15, 15, 17)


def prepare_resources(root):
    resources = os.path.join(root, "Resources")
    shutil.copytree("Resources", resources)
    ini = os.path.join(resources, "DefaultGame.ini")
    text = open(ini).read().replace("initialState=SplashScreen", "initialState=MainMenu")
    text = re.sub(r"randomSeed=\d+", "randomSeed=%d" % SEED, text)
    if "randomSeed" not in text:
        text = text.replace("[game]", "[game]\nrandomSeed=%d" % SEED)
    open(ini, "w").write(text)
    apply_test_settings(ini)
    for cls in ("RuneGeneral", "RuneCrystal"):
        path = os.path.join(resources, "XML", cls + ".xml")
        text = re.sub(r"<health>\d+</health>", "<health>%d</health>" % STURDY, open(path).read())
        open(path, "w").write(text)

    actions = os.path.join(resources, "XML", "prototype_actions.xml")
    tree = ET.parse(actions)
    for action in tree.getroot().iter("action"):
        if action.get("tag") in GENERAL_ABILITIES + UNIT_ABILITIES:
            action.set("ap", "1")
            action.set("init", "1")
    for unit in tree.getroot().iter("unit"):
        tags = GENERAL_ABILITIES if unit.get("type") == "RuneGeneral" else ["move"] + UNIT_ABILITIES
        for child in list(unit):
            unit.remove(child)
        for tag in tags:
            ET.SubElement(unit, "action", tag=tag)
    tree.write(actions, encoding="utf-8", xml_declaration=True)

    level = os.path.join(resources, "XML", "level_13x13.xml")
    text = open(level).read()
    units = ["." * BOARD for _ in range(BOARD)]

    def put(tile, code):
        column, row = tile
        units[row] = units[row][:column] + code + units[row][column + 1:]

    for team, code in ((1, "C"), (2, "c")):
        for tile in CRYSTALS[team]:
            put(tile, code)
    put(GENERALS[1], "G")
    put(GENERALS[2], "g")
    block = "\n".join("      " + line for line in units)
    text = re.sub(r"(<units>.*?<data>\n)(.*?)(\n\s*</data>)", lambda m: m.group(1) + block + m.group(3),
                  text, count=1, flags=re.S)
    open(level, "w").write(text)
    return resources, {u.get("type"): [a.get("tag") for a in u.findall("action")] for u in tree.getroot().iter("unit")}


def general_aim(tag, team):
    """The tiles a General clicks for an ability: first the aim, then nothing more."""
    own, enemy = GENERALS[team], GENERALS[3 - team]
    if tag == "plasma_bolt":
        return [CRYSTALS[3 - team][0]]
    if tag in ("heal", "aoeheal"):
        return [own]
    return [enemy]


def unit_aim(tag, team, tile):
    """Teleport: itself, then the tile beside it; ice block: the tile toward the middle."""
    if tag == "teleport":
        return [tile, (tile[0] + 1, tile[1])]
    return [(tile[0], tile[1] - 1 if team == 1 else tile[1] + 1)]


def right_click(match):
    match.player.xdotool("mousedown", "3")
    match.game.wait_frames(2, fallback=0.15)
    match.player.xdotool("mouseup", "3")
    match.game.wait_frames(2, fallback=0.3)


def entering(state):
    return "Entering PlayingLevel::%s." % state


def use_ability(match, cls, actions, tag, clicks):
    """Chooses the action in the command list, clicks its aim, and waits for its effect and
    for the turn to come back. True when the ability was carried out."""
    turns = match.count(TURN)
    steps = SELECTION[tag] + [EXECUTION[tag]]
    if not match.click_until(*command_row(actions[cls].index(tag), actions[cls]), entering(steps[0]),
                             match.after(entering(steps[0]))):
        match.checks.check(False, "%s opens its aim" % tag)
        return False
    for tile, state in zip(clicks, steps[1:]):
        if not match.click_until(*tile_screen(*tile), entering(state), match.after(entering(state))):
            match.checks.check(False, "%s is carried out (%s)" % (tag, state))
            right_click(match)  # cancels the selection
            return False
    match.game.wait_frames(EFFECT_FRAMES)
    match.shot(tag)
    if tag == "plasma_bolt":
        # Pictures only: the mortars fly a fixed number of frames, however slow the frames
        # (about 70 to the crystal), then burst on their targets. The mouse leaves the board
        # so that no unit's profile covers them.
        match.player.xdotool("mousemove", "--window", match.player.window, "512", "150")
        for moment, frames in enumerate(MORTAR_MOMENTS):
            match.game.wait_frames(frames)
            match.shot("mortars_%d" % moment)
    # Some displays advance a fixed step a frame, so a slow machine shows them longer.
    back = match.wait_count(TURN, turns + 1, 60)
    match.checks.check(back, "the turn goes on after %s" % tag)
    return back


def play_turn(match, actions, pawns, unused):
    ends = match.count(NEXT_TURN)
    known = current_known_pawn(match, pawns)
    if known is None:
        return False
    team, name, cls, tile = known
    if cls == "RuneGeneral":
        for _ in range(4):
            todo = [t for t in GENERAL_ABILITIES if t in unused]
            if not todo:
                break
            if use_ability(match, cls, actions, todo[0], general_aim(todo[0], team)):
                unused.discard(todo[0])
    else:
        for tag in UNIT_ABILITIES:
            clicks = unit_aim(tag, team, tile)
            if use_ability(match, cls, actions, tag, clicks):
                unused.discard(tag)
                if tag == "teleport":
                    pawns[(team, name)][1] = clicks[1]
                    tile = clicks[1]
    # "End Turn", unless the last point already ended the turn.
    return match.click_until(*command_row(len(actions[cls]), actions[cls]), NEXT_TURN, ends + 1)


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-abilities-")
    resources, actions = prepare_resources(root)
    with running_game(checks, xvfb, binary, artifacts, root, "abilities_output.txt") as match:
        if match is None:
            return
        game = match.game
        pawns = open_match(match, main_menu(resources), shots=False)

        unused = set(GENERAL_ABILITIES + UNIT_ABILITIES)
        for turn in range(12):
            if not unused:
                break
            banners = match.count(BANNER)
            if not begin_turn(match, turn):
                break
            if not play_turn(match, actions, pawns, unused):
                checks.check(False, "turn %d is played" % turn)
                break
            if unused and not match.wait_count(BANNER, banners + 1, 60):
                checks.check(False, "turn %d: the next turn's banner" % turn)
                break
        checks.check(not unused, "every ability was used (left: %s)" % sorted(unused))
        out = game.output()
        for tag, state in EXECUTION.items():
            checks.check("Entering PlayingLevel::%s." % state in out, "the log shows %s" % state)
        checks.check(game.proc.poll() is None, "the game still runs")
        shot = match.shot("after_abilities")
        checks.check(max(ImageStat.Stat(shot).mean) > 10, "the board is drawn")
        check_match_journal(checks, binary, match.home, game.output(), root, "the match of abilities", artifacts)


if __name__ == "__main__":
    run(scenario)
