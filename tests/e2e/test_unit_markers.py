"""The marks the match puts over a unit stand on that unit, whatever its class and wherever
it stands: the current-unit arrow, the floating health bar of a strike and the buff badge
just above its own head (from its model), never over the unit beside or behind it, for
every class at every corner of the board.

Usage: /usr/bin/python3 tests/e2e/test_unit_markers.py <path-to-clangambit> <artifact-dir>
(run from the repository root). One local match a class: the level puts the spawn tiles in
the four corners of the board, a red and a blue one side by side in each (the corner cell
and the cell beside it), and each side summons four units of the class there from a deck of
that one summon card; the Generals stand on the third cell of two corners. An upgraded
class is summoned as its base class and the unit on each corner cell is upgraded with a
card in its side's first turn (the summon line names "Red Mage 1", the turn banner then
"Red Sorcerer 1"). Every unit then takes its turn:
  - the arrow is what changed over the unit since the last turn of its side in which a unit
    in another column acted; its foot must lie just above the head of the unit's model,
    which the test projects itself from the model file (tools/preview_mesh.py reads it), on
    the unit's own column;
  - the unit strikes the enemy beside it, and the yellow health bar that floats while the
    strike plays must stand just above the struck unit's head, on its column;
  - in the matches of the summoned classes the unit on a corner cell plays a haste card on
    itself; its speed badge must stand just above its arrow, not over it.
Screenshots of every turn are left in the artifact dir.
"""
import os
import re
import sys
import tempfile

import numpy as np
from PIL import ImageChops

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
sys.dont_write_bytecode = True
from harness import check_match_journal, frames_of, run  # noqa: E402
from test_match import (BANNER, BOARD, CHECK, COIN_TOSS, DEPLOY_BANNER, OBJECTIVE, PHASE, SPAWN, TURN,  # noqa: E402
                        class_actions, main_menu, prepare_resources, running_game, tile_screen, use_deck, world_screen)
from test_match_feedback import key_until  # noqa: E402
import preview_mesh as pm  # noqa: E402

LAST = BOARD - 1
# Each corner of the board: its cell, the cell beside it (up the screen where there is one,
# so that a mark set too high would stand over it) and a third cell for a General.
CORNERS = {
    "top": [(0, 0), (1, 0), (0, 1)],
    "right": [(LAST, 0), (LAST - 1, 0), (LAST, 1)],
    "left": [(0, LAST), (0, LAST - 1), (1, LAST)],
    "bottom": [(LAST, LAST), (LAST - 1, LAST), (LAST, LAST - 1)],
}
# Each corner holds a red and a blue unit side by side: the corner cells of the top and right
# corners are red, those of the left and bottom corners blue, the cells beside them the
# other side's. Every unit then has an enemy next to it to strike.
RED_CORNER_CELLS = ("top", "right")


def team_cells(team):
    """The cells a side summons on."""
    return [cells[0 if (corner in RED_CORNER_CELLS) == (team == 1) else 1] for corner, cells in CORNERS.items()]

# One match a class: the card that summons it, the upgrade that makes it (if any) and where
# the two Generals stand (team: corner).
RUNS = [
    {"model": "Warrior", "card": "summon_warrior", "haste": True, "generals": {1: "left", 2: "top"}},
    {"model": "Mage", "card": "summon_mage", "haste": True, "generals": {1: "bottom", 2: "right"}},
    {"model": "Dragon", "card": "summon_dragon", "haste": True, "generals": {1: "left", 2: "top"}},
    {"model": "Knight", "card": "summon_warrior", "upgrade": True, "generals": {1: "bottom", 2: "right"}},
    {"model": "Sorcerer", "card": "summon_mage", "upgrade": True, "generals": {1: "left", 2: "top"}},
    {"model": "NovaDragon", "card": "summon_dragon", "upgrade": True, "generals": {1: "bottom", 2: "right"}},
]

NEXT_TURN = "Entering PlayingLevel::DetermineNextTurnState."
CARD_WINDOW = "Entering PlayingLevel::SelectCardState."
UPGRADE_SELECT = "Entering PlayingLevel::UpgradeSelectState."
UPGRADE = "Entering PlayingLevel::UpgradeState."
HASTE_SELECT = "Entering PlayingLevel::HasteState."  # the haste selection's line
BAR_PIXELS_A_ROW = 20  # of the bar's 50, at the least
BORN = re.compile(r"(?m)^((?:Red|Blue) (?:Warrior|Mage|Dragon) \d+) is born!")
TURN_OF = re.compile(r"(?m)^Turn of (.+)\.\r?$")
PARK = (1010, 400)  # beside the turn order, over no unit and no button

# The arrow's foot stands a quarter of a unit (ten pixels) above the model's highest point.
# The head's rows span the idle loop and both facings (a Dragon's wings reach higher in some
# frames than others). A foot more than FOOT_ABOVE_HEAD pixels over the highest of them, or
# more than FOOT_BELOW_HEAD into the lowest, is not on its own unit's head: a mark at a
# fixed two units over the feet, as it was, stood 21 to 34 pixels over a humanoid's head.
FOOT_BELOW_HEAD = 8
FOOT_ABOVE_HEAD = 16
COLUMN_SLACK = 8  # pixels between the arrow's middle and the unit's column
ARROW_PIXELS = 300  # of the 36 x 52 picture, at the least
POINTS = 6
BADGE_PIXELS = 80  # of a 30-pixel icon, at the least
BADGE_ABOVE_ARROW = 12  # pixels between the badge's foot and the arrow's top, at most
STURDY = 5000
APART = 60  # pixels between two units' columns that keep one's arrow out of the other's band


# ---------------------------------------------------------------------------- the model's head

def screen_map():
    """The affine map from world points to window pixels of the board view."""
    origin = np.array(world_screen(0, 0, 0))
    axes = np.array([np.array(world_screen(*e)) - origin for e in np.eye(3)])
    return origin, axes


def head_rows(model, cell):
    """The highest and lowest window row the top of the model reaches on this cell, over its
    idle loop and both facings the sides start with."""
    _c, mesh_name, _stem, animset, scale = pm.unit_info(model)
    mesh = pm.parse_mesh(os.path.join(pm.RES, "Meshes", mesh_name))
    origin, axes = screen_map()
    centre = (cell[0] + 0.5 - BOARD / 2, 0.5, cell[1] + 0.5 - BOARD / 2)
    tops = []
    for facing in (0, 1):
        matrix = pm.model_matrix(centre, facing, scale)
        for u in (0.0, 0.25, 0.5, 0.75):
            t = pm.clip_time(animset, 1, u) if animset and mesh.vertex_type == 1 else 0.0
            points, _normals = pm.skinned_vertices(mesh, t)
            world = (matrix @ np.hstack([points, np.ones((len(points), 1))]).T).T[:, :3]
            tops.append(float((origin[1] + world @ axes[:, 1]).min()))
    return min(tops), max(tops)


# ---------------------------------------------------------------------------- the board

def prepare(root, plan):
    """A copy of Resources/ whose level has the spawn tiles in the corners and the Generals
    where the plan puts them, and whose deck holds only the plan's summon (and upgrades)."""
    resources = prepare_resources(root)
    level = os.path.join(resources, "XML", "level_13x13.xml")
    text = open(level).read()

    def edit_block(name, edit):
        nonlocal text
        pattern = r"(<%s>.*?<data>\n)(.*?)(\n\s*</data>)" % name
        m = re.search(pattern, text, flags=re.S)
        rows = [line.strip() for line in m.group(2).split("\n")]
        edit(rows)
        block = "\n".join("      " + line for line in rows)
        text = text[:m.start(2)] + block + text[m.end(2):]

    def put(rows, cell, code):
        column, row = cell
        rows[row] = rows[row][:column] + code + rows[row][column + 1:]

    def spawns(rows):
        for r, line in enumerate(rows):
            rows[r] = line.replace("R", "A").replace("U", "A")
        for team in (1, 2):
            for cell in team_cells(team):
                put(rows, cell, "R" if team == 1 else "U")

    def generals(rows):
        for r, line in enumerate(rows):
            rows[r] = line.replace("G", ".").replace("g", ".")
        for team, corner in plan["generals"].items():
            put(rows, CORNERS[corner][2], "G" if team == 1 else "g")

    edit_block("tiles", spawns)
    edit_block("units", generals)
    open(level, "w").write(text)
    # The hand is the whole deck: four summons, and an upgrade for each corner cell.
    deck = [(plan["card"], 4)]
    if plan.get("upgrade"):
        deck.append(("upgrade_unit", 2))
    if plan.get("haste"):
        deck.append(("haste", 2))
    use_deck(resources, deck)
    cards = os.path.join(resources, "XML", "prototype_cards.xml")
    text = re.sub(r'(<card tag="haste"[^>]*?) ap="\d+"', r'\1 ap="1"', open(cards).read())
    open(cards, "w").write(text)
    # Points for two upgrades and two strikes in one turn; nobody falls to the strikes.
    for name in os.listdir(os.path.join(resources, "XML")):
        if name.startswith("Rune") and name.endswith(".xml") and name != "RuneCrystal.xml":
            path = os.path.join(resources, "XML", name)
            text = re.sub(r"<actionPoints>\d+</actionPoints>", "<actionPoints>%d</actionPoints>" % POINTS, open(path).read())
            text = re.sub(r"<health>\d+</health>", "<health>%d</health>" % STURDY, text)
            open(path, "w").write(text)
    return resources


def generals(plan):
    """The Generals by name: (cell, model)."""
    return {("Red General" if team == 1 else "Blue General"): (CORNERS[corner][2], "General")
            for team, corner in plan["generals"].items()}


BASE = {"Knight": "Warrior", "Sorcerer": "Mage", "NovaDragon": "Dragon"}
SHOWN = {"NovaDragon": "Nova Dragon"}


# ---------------------------------------------------------------------------- the match

def deploy(match, team, units):
    """Summons a unit on each of the side's corner spawn cells, by digits and clicks; the
    summon line names it, and `units` keeps its cell and model under that name."""
    checks = match.checks
    for cell in team_cells(team):
        spawn = match.after(SPAWN)
        if not any(key_until(match, str(slot), SPAWN, spawn, tries=1) for slot in range(1, 7)):
            checks.check(False, "team %d: a digit picks a summon card for %s" % (team, cell))
            return
        born = match.count(" is born!")
        if not match.click_until(*tile_screen(*cell), " is born!", born + 1, timeout=12):
            checks.check(False, "team %d: a unit is born on %s" % (team, cell))
            return
        names = BORN.findall(match.game.output())
        units[names[-1]] = (cell, names[-1].split(" ")[1])
        match.wait_count(PHASE, match.since(SPAWN, PHASE), 15)
    match.game.wait_frames(3)
    match.shot("team%d_deployed" % team)
    checks.check(key_until(match, "e", CHECK, match.after(CHECK)), "team %d: E ends the deployment" % team)


def open_match(match, menu, units):
    checks = match.checks
    checks.check(match.click_until(*menu["Local"], OBJECTIVE, 1, timeout=15), "Local Game starts a match")
    checks.check(key_until(match, "space", CHECK, 1), "Space ends the objective")
    for team in (1, 2):
        match.wait_count(DEPLOY_BANNER, team, 20)
        checks.check(key_until(match, "space", PHASE, match.since(DEPLOY_BANNER, PHASE)), "Space ends the banner")
        deploy(match, team, units)
    checks.check(match.wait_count(COIN_TOSS, 1, 20), "the coin toss follows")


def upgrade_corners(match, units, team, model, renamed):
    """Upgrades the side's units on the corner cells with the two upgrade cards (C opens the
    hand, a digit the card, a click the unit). The upgraded unit's name, the next of its new
    class on its side, replaces the old one in `units`; `renamed` maps old names to new."""
    checks = match.checks
    side = "Red" if team == 1 else "Blue"
    made = 0
    for name, (cell, _model) in sorted(units.items()):
        if not name.startswith(side + " ") or cell != CORNERS[corner_of(cell)][0]:
            continue
        done = match.count(UPGRADE)
        if not key_until(match, "c", CARD_WINDOW, match.after(CARD_WINDOW)):
            checks.check(False, "C opens the hand for an upgrade")
            return
        select = match.after(UPGRADE_SELECT)
        if not any(key_until(match, str(slot), UPGRADE_SELECT, select, tries=1) for slot in range(1, 7)):
            checks.check(False, "a digit picks an upgrade card")
            return
        if not match.click_until(*tile_screen(*cell, 1.0), UPGRADE, done + 1, timeout=12):
            checks.check(False, "%s on %s is upgraded" % (name, cell))
            return
        match.wait_count(TURN, match.since(UPGRADE, TURN), 15)
        made += 1
        new = "%s %s %d" % (side, SHOWN.get(model, model), made)
        del units[name]
        units[new] = (cell, model)
        renamed[name] = new
    checks.check(made == 2, "team %d upgraded its two corner units to %s (%s)" % (team, model, renamed))


def still_picture(match, name):
    """The window once the pointer rests beside the board (the current unit's ring and the
    units' idle loops never let the screen stand still, so a few frames are counted)."""
    match.player.xdotool("mousemove", "--window", match.player.window, *map(str, PARK))
    match.game.wait_frames(6)
    return match.shot(name)


def changed_rows(before, after, x, top, bottom, half_width):
    """Per row of the column band [x - half_width, x + half_width] between top and bottom,
    the pixels that differ clearly between the two pictures."""
    box = (int(x - half_width), max(0, int(top)), int(x + half_width), int(bottom))
    return np.asarray(ImageChops.difference(before.crop(box), after.crop(box)).convert("L")) > 40


def arrow_rows(diff, top, least=None):
    """The topmost run of rows (gaps of up to three rows) holding enough changed pixels to
    be the arrow, not a flicker of a unit's idle loop: (first, last) window rows, or None."""
    counts = diff.sum(axis=1)
    rows = [r for r in range(len(counts)) if counts[r] >= 3]
    runs = []
    for r in rows:
        if runs and r - runs[-1][1] <= 4:
            runs[-1][1] = r
        else:
            runs.append([r, r])
    for first, last in runs:
        if counts[first:last + 1].sum() >= (ARROW_PIXELS if least is None else least):
            return top + first, top + last
    return None


def check_arrow(match, name, cell, model, picture, reference, head):
    """The arrow over `name` is what changed over it since the reference picture: its foot
    lies just above the head, its middle on the unit's column."""
    checks = match.checks
    x, _foot = tile_screen(*cell, 0.5)
    high, low = head
    top_limit = max(0, int(high - 90))
    diff = changed_rows(reference, picture, x, top_limit, low + 6, 26)
    arrow = arrow_rows(diff, top_limit)
    what = "%s (%s) on %s" % (name, model, cell)
    if not checks.check(arrow is not None, "%s: an arrow shows over it" % what):
        return None
    top, bottom = arrow
    band = diff[top - top_limit:bottom - top_limit + 1]
    columns = np.where(band.sum(axis=0) >= 3)[0]
    middle = int(x - 26) + (columns.min() + columns.max()) / 2 if len(columns) else -1
    checks.check(high - FOOT_ABOVE_HEAD <= bottom <= low + FOOT_BELOW_HEAD,
                 "%s: the arrow's foot (row %d) stands just above its head (rows %.0f to %.0f)" % (what, bottom, high, low))
    checks.check(abs(middle - x) <= COLUMN_SLACK, "%s: the arrow stands on its column (%.0f against %d)" % (what, middle, x))
    return top


def hasten_itself(match, name, cell, model, before, arrow_top):
    """The unit plays a haste card on itself (C, a digit, a click on its own cell): its speed
    badge then stands over it, above its arrow and not over it, on its column. True once the
    badge has been looked at; None when no haste card could be played."""
    checks = match.checks
    turn = match.after(TURN)
    if not key_until(match, "c", CARD_WINDOW, match.after(CARD_WINDOW)):
        return None
    select = match.after(HASTE_SELECT)
    if not any(key_until(match, str(slot), HASTE_SELECT, select, tries=1) for slot in range(1, 7)):
        match.key("Escape")
        match.wait_count(TURN, turn, 10)
        return None
    if not match.click_until(*tile_screen(*cell, 1.0), TURN, turn, timeout=12):
        checks.check(False, "%s on %s hastens itself" % (name, cell))
        return None
    match.game.wait_frames(frames_of(2.0))  # the haste's shower over the unit has gone
    after = still_picture(match, "%s_badge" % model)
    x = tile_screen(*cell)[0]
    top_limit = max(0, arrow_top - 70)
    diff = changed_rows(before, after, x, top_limit, arrow_top + 4, 26)
    badge = arrow_rows(diff, top_limit, BADGE_PIXELS)
    what = "%s (%s) on %s" % (name, model, cell)
    if not checks.check(badge is not None, "%s: a badge shows over it once it is hastened" % what):
        return False
    top, bottom = badge
    band = diff[top - top_limit:bottom - top_limit + 1]
    columns = np.where(band.sum(axis=0) >= 2)[0]
    middle = int(x - 26) + (columns.min() + columns.max()) / 2 if len(columns) else -1
    checks.check(arrow_top - BADGE_ABOVE_ARROW <= bottom <= arrow_top + 1,
                 "%s: the badge's foot (row %d) stands just above the arrow (its top at row %d), not over it"
                 % (what, bottom, arrow_top))
    checks.check(abs(middle - x) <= COLUMN_SLACK, "%s: the badge stands on its column (%.0f against %d)" % (what, middle, x))
    return True


def yellow_rows(picture, x, top, bottom):
    """Rows of the band [x - 30, x + 30] between top and bottom that hold a run of the health
    bar's yellow (the arrow's gold rim holds only a few such pixels a row), and the band's
    yellow columns."""
    box = (int(x - 30), max(0, int(top)), int(x + 30), int(bottom))
    pixels = np.asarray(picture.crop(box)).astype(int)
    yellow = (pixels[:, :, 0] > 200) & (pixels[:, :, 1] > 200) & (pixels[:, :, 2] < 90)
    rows = np.where(yellow.sum(axis=1) >= BAR_PIXELS_A_ROW)[0]
    columns = np.where(yellow[rows].any(axis=0))[0] if len(rows) else []
    return [box[1] + int(r) for r in rows], [box[0] + int(c) for c in columns]


def strike(match, actions, attacker, target, heads):
    """The attacker strikes the target next to it (its attack's digit, a click on the target);
    while the strike plays, the floating health bar stands just above the target's own head,
    on its column. True once it has been looked at; None when the attack does not reach the
    next cell (a Nova Dragon's), which Escape then cancels, or when no strike followed."""
    checks = match.checks
    name, model = attacker[0], attacker[1][1]
    target_name, (target_cell, target_model) = target
    tags = actions["Rune" + model]
    row = next(i for i, tag in enumerate(tags) if "attack" in tag) + 1
    turn, shown, refused = match.after(TURN), match.after("Shown over "), match.after("Refused: ")
    match.key(str(row))
    match.game.wait_frames(3)
    x, y = tile_screen(*target_cell, 1.0)
    match.player.xdotool("mousemove", "--window", match.player.window, str(x), str(y))
    match.game.wait_frames(3)
    match.click(x, y)
    if match.count("Refused: ") >= refused:
        match.key("Escape")
        match.wait_count(TURN, turn, 10)
        return None
    high, low = heads[(target_model, target_cell)]
    what = "%s (%s) on %s, struck by %s" % (target_name, target_model, target_cell, name)
    rows = columns = []
    for _ in range(120):
        picture = match.game.picture(match.player.geometry())
        if picture is not None:
            rows, columns = yellow_rows(picture, x, high - 60, low + 20)
            if rows:
                match.shot("%s_bar" % target_model)
                break
        if match.count(TURN) >= turn:
            break  # the strike is over
        match.game.wait_frames(1)
    match.wait_count(TURN, turn, 15)
    if match.count("Shown over ") < shown:
        return None  # the click was not taken: the unit strikes again in its next turn
    if not checks.check(bool(rows), "%s: a health bar floats over it" % what):
        return False
    bottom, middle = rows[-1], (columns[0] + columns[-1]) / 2
    checks.check(high - FOOT_ABOVE_HEAD <= bottom <= low + FOOT_BELOW_HEAD,
                 "%s: the bar (rows %d to %d) stands just above its head (rows %.0f to %.0f)"
                 % (what, rows[0], bottom, high, low))
    checks.check(abs(middle - x) <= COLUMN_SLACK, "%s: the bar stands on its column (%.0f against %d)" % (what, middle, x))
    return True


def neighbours(cell, everyone, team):
    """The enemies on the cells next to `cell`, by name."""
    side = "Red " if team == 1 else "Blue "
    return [(n, v) for n, v in sorted(everyone.items())
            if not n.startswith(side) and abs(v[0][0] - cell[0]) + abs(v[0][1] - cell[1]) == 1]


def corner_of(cell):
    return next(c for c, cells in CORNERS.items() if cell in cells)


def play_turns(match, plan, units, heads, actions):
    """Every unit takes a turn; the arrow of each is checked against the last picture of its
    corner taken while a unit elsewhere acted. The names whose arrows were looked at, by
    (model, corner)."""
    checks = match.checks
    game = match.game
    history = []
    seen = {}
    struck = {}
    acted = set()  # units that have struck their neighbours since the upgrades
    badged = {}
    renamed = {}
    pending = {1: bool(plan.get("upgrade")), 2: bool(plan.get("upgrade"))}
    for turn in range(40):
        everyone = dict(units, **generals(plan))
        if not any(pending.values()) and set(seen) >= set(everyone) and acted >= set(everyone):
            break
        if not match.wait_count(BANNER, turn + 1, 30):
            checks.check(False, "turn %d: its banner shows" % turn)
            break
        if not key_until(match, "space", TURN, match.since(BANNER, TURN), frames=60):
            checks.check(False, "turn %d: Space ends the turn banner" % turn)
            break
        who = TURN_OF.findall(game.output())[-1]
        team = 1 if who.startswith("Red") else 2
        if pending[team]:
            upgrade_corners(match, units, team, plan["model"], renamed)
            pending[team] = False
            history.clear()  # the corners have changed
        who = renamed.get(who, who)
        everyone = dict(units, **generals(plan))
        picture = still_picture(match, "%s_turn%02d" % (plan["model"], turn))
        cell, model = everyone.get(who, (None, None))
        x = tile_screen(*cell)[0] if cell else None
        # The last picture of the same side's turn (the turn plaque alike) in which the arrow
        # stood over a unit in another column.
        reference = next((p for p, t, px in reversed(history) if t == team and abs(px - x) > APART), None) \
            if cell else None
        if reference is not None and who not in seen and not any(pending.values()):
            arrow_top = check_arrow(match, who, cell, model, picture, reference, heads[(model, cell)])
            seen[who] = (model, corner_of(cell))
            if plan.get("haste") and arrow_top is not None and cell == CORNERS[corner_of(cell)][0] \
                    and who not in badged and hasten_itself(match, who, cell, model, picture, arrow_top):
                badged[who] = (model, corner_of(cell))
        if cell:
            history.append((picture, team, x))
        if cell and not any(pending.values()):
            acted.add(who)
            for target in neighbours(cell, everyone, team):
                if target[0] not in struck and strike(match, actions, (who, (cell, model)), target, heads):
                    struck[target[0]] = (target[1][1], corner_of(target[1][0]))
        decided = match.after(NEXT_TURN)
        if not key_until(match, "e", NEXT_TURN, decided):
            checks.check(False, "turn %d: E ends %s's turn" % (turn, who))
            break
    everyone = dict(units, **generals(plan))
    checks.check(set(seen) >= set(everyone), "%s match: every unit had its arrow looked at (%s missing)"
                 % (plan["model"], sorted(set(everyone) - set(seen))))
    for old, new in renamed.items():
        checks.check(re.search(r"(?m)^%s is born!" % re.escape(old), game.output()) is not None and
                     re.search(r"(?m)^Turn of %s\.\r?$" % re.escape(new), game.output()) is not None,
                     "the summon line named %s and the turn banner names it %s after its upgrade" % (old, new))
    return seen, struck, badged


def scenario(checks, xvfb, binary, artifacts):
    models = ["General"] + [plan["model"] for plan in RUNS]
    heads = {(model, cell): head_rows(model, cell) for model in models + list(BASE.values())
             for cells in CORNERS.values() for cell in cells}
    arrows, bars, badges = set(), set(), set()
    for plan in RUNS:
        root = tempfile.mkdtemp(prefix="clangambit-markers-")
        resources = prepare(root, plan)
        actions = class_actions(resources)
        with running_game(checks, xvfb, binary, artifacts, root, "test_unit_markers_%s.txt" % plan["model"]) as match:
            if match is None:
                return
            units = {}
            open_match(match, main_menu(resources), units)
            seen, struck, badged = play_turns(match, plan, units, heads, actions)
            arrows |= set(seen.values())
            bars |= set(struck.values())
            badges |= set(badged.values())
            check_match_journal(checks, binary, match.home, match.game.output(), root,
                                "the %s match" % plan["model"])
    hastened = [plan["model"] for plan in RUNS if plan.get("haste")]
    for what, covered, looked_at in (("arrow", arrows, models), ("health bar", bars, models),
                                     ("badge", badges, hastened)):
        for model in looked_at:
            missing = [c for c in CORNERS if (model, c) not in covered]
            checks.check(not missing, "the %s over a %s was looked at in every corner (%s missing)" % (what, model, missing))


if __name__ == "__main__":
    run(scenario)
