"""A local match played to the end with the mouse: main menu, both deployments, the coin
toss, turns with moves and attacks until a General falls, the victory screen, the main
menu again, and the match's CSV log.

Usage: /usr/bin/python3 tests/e2e/test_match.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The game runs from a copy of Resources/ in which the two
Generals face each other in the middle of the board and have 60 health, so that a match
is decided in a few turns; the random seed is fixed, so every run plays the same match.
Screenshots of every phase are left in the artifact dir.
"""
import contextlib
import glob
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import (FRAME_LINE, Game, apply_test_settings, check_journal_replays, click_like_a_player,  # noqa: E402
                     frames_of, generous, journals_of, run, wait_until)
from test_frontend import Player, layout_centres  # noqa: E402

TITLE = "Clan Gambit"
SEED = 20261221
BOARD = 13
RED_GENERAL = (6, 7)
BLUE_GENERAL = (6, 6)
GENERAL_HEALTH = 60


# Where the game shows the board in its 1024 x 768 window (pixels a world unit, and the window
# pixel of the middle of the board's top), as it logs it when the match starts.
BOARD_VIEW = (47.6388, 440.0, 336.0)
BOARD_VIEW_LINE = re.compile(r"The board fits the (\d+) x (\d+) window at ([\d.]+) pixels a unit, "
                             r"its middle at \(([\d.]+), ([\d.]+)\)\.")


def board_view(output, width=1024, height=768):
    """The last board view the game logged for a window of this size, or None."""
    views = [tuple(float(v) for v in m.groups()[2:]) for m in BOARD_VIEW_LINE.finditer(output)
             if (int(m.group(1)), int(m.group(2))) == (width, height)]
    return views[-1] if views else None


def eye_point(x, y, z):
    """Eye-space x and y of a world point seen by the match camera (45 degrees about the
    vertical, 31.5 below)."""
    yaw, pitch = 8192 * 2 * math.pi / 65536, -0.5497787
    eye = (math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch))
    forward = [-e for e in eye]
    side = (forward[1] * 0 - forward[2] * 1, forward[2] * 0 - forward[0] * 0, forward[0] * 1 - forward[1] * 0)
    length = math.sqrt(sum(v * v for v in side))
    side = [v / length for v in side]
    up = (side[1] * forward[2] - side[2] * forward[1], side[2] * forward[0] - side[0] * forward[2],
          side[0] * forward[1] - side[1] * forward[0])
    p = (x - eye[0], y - eye[1], z - eye[2])
    return sum(a * b for a, b in zip(side, p)), sum(a * b for a, b in zip(up, p))


def world_screen(x, y, z, view=BOARD_VIEW):
    """Window pixel (floats) of a world point, the board shown as `view` says."""
    scale, middle_x, middle_y = view
    vx, vy = eye_point(x, y, z)
    mx, my = eye_point(0, 0.5, 0)
    return middle_x + scale * (vx - mx), middle_y - scale * (vy - my)


def tile_screen(column, row, height=0.5, view=BOARD_VIEW):
    """Window pixel of a point above a board cell."""
    x, y = world_screen(column + 0.5 - BOARD / 2, height, row + 0.5 - BOARD / 2, view)
    return int(round(x)), int(round(y))


def class_actions(resources):
    """Action tags of every class, in command-list order."""
    root = ET.parse(os.path.join(resources, "XML", "prototype_actions.xml")).getroot()
    return {u.get("type"): [a.get("tag") for a in u.findall("action")] for u in root.iter("unit")}


def prepare_resources(root):
    """A copy of Resources/ with a short match: Generals adjacent, weak, a fixed seed."""
    resources = os.path.join(root, "Resources")
    shutil.copytree("Resources", resources)
    ini = os.path.join(resources, "DefaultGame.ini")
    text = open(ini).read()
    text = text.replace("initialState=SplashScreen", "initialState=MainMenu")
    text = re.sub(r"randomSeed=\d+", "randomSeed=%d" % SEED, text)
    if "randomSeed" not in text:
        text = text.replace("[game]", "[game]\nrandomSeed=%d" % SEED)
    open(ini, "w").write(text)
    apply_test_settings(ini)

    general = os.path.join(resources, "XML", "RuneGeneral.xml")
    text = re.sub(r"<health>\d+</health>", "<health>%d</health>" % GENERAL_HEALTH, open(general).read())
    open(general, "w").write(text)

    level = os.path.join(resources, "XML", "level_13x13.xml")
    text = open(level).read()
    units = ["." * BOARD for _ in range(BOARD)]

    def put(row, column, code):
        units[row] = units[row][:column] + code + units[row][column + 1:]

    for column in (3, 9):
        put(0, column, "c")
        put(12, column, "C")
    put(BLUE_GENERAL[1], BLUE_GENERAL[0], "g")
    put(RED_GENERAL[1], RED_GENERAL[0], "G")
    block = "\n".join("      " + line for line in units)
    text = re.sub(r"(<units>.*?<data>\n)(.*?)(\n\s*</data>)", lambda m: m.group(1) + block + m.group(3),
                  text, count=1, flags=re.S)
    open(level, "w").write(text)
    return resources


# A click that changes the game writes its line in the frame that sees the press or the
# release, and a click returns once that frame has ended (xdotool returns once the X server
# has sent the game the event). A click not answered within this many more frames is not
# answered at all.
REACTION_FRAMES = 5


class Match:
    """Reads the game's log to know where the match is, and clicks like a player."""

    def __init__(self, game, player, artifacts, checks):
        self.game, self.player, self.artifacts, self.checks = game, player, artifacts, checks
        self.shots = 0

    def count(self, text):
        return self.game.output().count(text)

    def wait_count(self, text, n, timeout=20, frames=None):
        """Waits until the log holds `text` n times. With `frames`, gives up once the game has
        run that many frames more without it (`timeout` still bounds the wait)."""
        last = self.game.frame() + frames if frames is not None else None
        deadline = time.time() + generous(timeout)
        while time.time() < deadline:
            if self.count(text) >= n:
                return True
            if self.game.proc.poll() is not None:
                return False
            if last is not None and self.game.frame() >= last:
                return self.count(text) >= n
            time.sleep(0.02)
        return self.count(text) >= n

    def shot(self, name):
        """Saves the game window's picture and returns it."""
        self.shots += 1
        # Named after the running script: the end-to-end runs share one artifact folder.
        script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        path = os.path.join(self.artifacts, "%s_%02d_%s.png" % (script, self.shots, name))
        x, y, w, h = self.player.geometry()
        picture = self.game.picture((x, y, w, h))
        if picture is None:
            self.game.screenshot(path)
            picture = Image.open(path).convert("RGB").crop((x, y, x + w, y + h))
        picture.save(path, compress_level=1)
        return picture

    def click(self, x, y, hold=0.3):
        """Move, rest, press, hold, release, each seen by a whole frame: on a loaded machine
        one frame can take longer than a quick click."""
        click_like_a_player(self.game, self.player.xdotool, self.player.window, x, y, (0.3, hold, 0.2))

    def click_until(self, x, y, text, n, tries=4, timeout=8, frames=None):
        """Clicks until the log holds `text` n times; only for clicks that change nothing
        once they have been taken. With `frames`, a click counts as not taken once the game
        has run that many frames after it without the line."""
        for _ in range(tries):
            if self.count(text) >= n:
                return True
            self.click(x, y)
            if self.wait_count(text, n, timeout, frames):
                return True
        return False

    def after(self, text):
        """The count of `text` the next occurrence will make."""
        return self.count(text) + 1

    def since(self, mark, text):
        """The count of `text` that means it has come after the last `mark` in the log."""
        out = self.game.output()
        return out.count(text, 0, max(0, out.rfind(mark))) + 1

    def key(self, name, hold=0.25):
        """Down and up in different frames, like a finger."""
        self.player.xdotool("keydown", "--window", self.player.window, name)
        self.game.wait_frames(2, fallback=hold)
        self.player.xdotool("keyup", "--window", self.player.window, name)
        self.game.wait_frames(2, fallback=0)

    def frame_ended(self, text, timeout=10):
        """Waits until the frame that wrote the last `text` has ended (a later frame has
        begun), so that everything that frame wrote is in the log."""
        def ended():
            out = self.game.output()
            at = out.rfind(text)
            return at >= 0 and FRAME_LINE.search(out, at) is not None
        if self.game.frame() < 0:
            time.sleep(0.5)
            return text in self.game.output()
        return wait_until(ended, timeout, self.game)


def current_pawn(match):
    """(team, short name) of the pawn whose turn it is, from the stack the S key prints."""
    before = match.count("Current Stack:")
    for _ in range(3):
        match.key("s")
        if match.wait_count("Current Stack:", before + 1, 8):
            break
    else:
        return None
    match.frame_ended("Current Stack:")  # the frame prints the whole order
    tail = match.game.output().rsplit("Current Stack:", 1)[1]
    m = re.search(r"\n\d+\t(Red|Blue) \t([A-Za-z]+\d\d)\t", tail)
    return (1 if m.group(1) == "Red" else 2, m.group(2)) if m else None


def current_known_pawn(match, pawns):
    """(team, name, class, tile) of the pawn whose turn it is, looked up in the script's
    `pawns`; None, with a failed check, when the game does not say or the pawn is unknown."""
    who = current_pawn(match)
    if who is None:
        match.checks.check(False, "the S key prints the turn order")
        return None
    team, name = who
    cls, tile = pawns.get((team, name), (None, None))
    if cls is None:
        match.checks.check(False, "the current pawn %s of team %d is known" % (name, team))
        return None
    return team, name, cls, tile


SPAWN = "Entering PlayingLevel::SelectSpawnPointState."
OBJECTIVE = "Entering PlayingLevel::ObjectiveState."
DEPLOY_BANNER = "Entering PlayingLevel::PredeploymentDisplayState."
COIN_TOSS = "Entering PlayingLevel::CoinTossState."
OBJECTIVE_BOX = (0, 232, 1024, 303)  # the objective banner's place in the window
PHASE = "Entering PlayingLevel::PredeploymentPhase."
CHECK = "Entering PlayingLevel::PredeploymentCheckState."
TURN = "Entering PlayingLevel::CurrentTurnState."
BANNER = "Entering PlayingLevel::TurnDisplayState."
VICTORY = "Entering PlayingLevel::VictoryState."
CARDS_Y = 570 + 6 + 70
# The turn banner fades in over 31 fixed steps, one a frame.
TURN_BANNER_FADE_FRAMES = 32


def deploy(match, team, spawn_tiles, deployed):
    """Clicks the hand from the left until a summon card opens the spawn choice, then a
    spawn tile; then "End"."""
    spawn = match.after(SPAWN)
    for slot in range(6):
        if match.click_until(127 + 10 + 110 * slot + 50, CARDS_Y, SPAWN, spawn, tries=2, timeout=10,
                             frames=REACTION_FRAMES):
            break
    else:
        match.checks.check(False, "team %d has a summon card in its opening hand" % team)
        return
    match.frame_ended(SPAWN)
    match.game.wait_frames(2)  # the spawn tiles drawn
    match.shot("team%d_spawn_choice" % team)
    before = re.findall(r"Creating object (Rune(?:Warrior|Mage|Dragon))_\d+", match.game.output())
    tile = spawn_tiles[0]
    match.checks.check(match.click_until(*tile_screen(*tile), PHASE, match.after(PHASE), timeout=12),
                       "team %d: the summon returns to the deployment" % team)
    after = re.findall(r"Creating object (Rune(?:Warrior|Mage|Dragon))_\d+", match.game.output())
    summoned = after[len(before)] if len(after) > len(before) else None
    match.checks.check(summoned is not None, "team %d summoned a unit (%s)" % (team, summoned))
    if summoned:
        deployed[(team, summoned[4:] + "00")] = [summoned, tile]
    match.game.wait_frames(2)
    match.shot("team%d_deployed" % team)
    match.checks.check(match.click_until(961, 744, CHECK, match.after(CHECK)), "team %d: End ends the deployment" % team)


def settled(match, box, most):
    """Waits until what shows in `box` (x, y, width, height in the window; None for all of
    it) has stopped changing, a fade for instance: two pictures a whole frame apart look the
    same; at most `most` frames. On a slow machine the game's clock runs further in a frame
    than at full speed, so a wait in frames alone would wait longer than needed, too long for
    a banner that also goes away by itself."""
    last = match.game.frame() + most
    x, y, w, h = match.player.geometry()
    area = (x + box[0], y + box[1], box[2], box[3]) if box else (x, y, w, h)
    before = match.game.picture(area)
    while match.game.frame() < last and match.game.wait_frames(2):
        now = match.game.picture(area)
        if before is None or now is None:
            continue
        if max(ImageStat.Stat(ImageChops.difference(before, now)).mean) < 1.0:
            return True
        before = now
    return False


def open_match(match, menu, shots=True, spawns=None):
    """Main menu to the first turn: objective, one summon per side, coin toss, banner.
    `spawns` gives each team's deployment tile, {1: (4, 10), 2: (4, 2)} unless told.
    Returns the pawns by (team, short name): [class, tile]."""
    checks = match.checks
    checks.check(match.click_until(*menu["Local"], OBJECTIVE, 1, timeout=15), "Local Game starts a match")
    logged = board_view(match.game.output())
    checks.check(logged == BOARD_VIEW, "the board is shown where the clicks aim (%s)" % (logged,))
    if shots:
        settled(match, OBJECTIVE_BOX, frames_of(0.6))  # faded in
        match.shot("objective")
    # The banners lie over the middle of the board, where a click does nothing else.
    checks.check(match.click_until(512, 300, CHECK, 1), "a click ends the objective")
    pawns = {(1, "General00"): ["RuneGeneral", RED_GENERAL], (2, "General01"): ["RuneGeneral", BLUE_GENERAL]}
    tiles = {1: (4, 10), 2: (4, 2)}
    tiles.update(spawns or {})
    for team in (1, 2):
        # The deployment banner gives way to the team's deployment, at a click or in time.
        shown = match.wait_count(DEPLOY_BANNER, team, 20)
        checks.check(shown and match.click_until(512, 300, PHASE, match.since(DEPLOY_BANNER, PHASE)),
                     "team %d deploys" % team)
        if team == 1 and shots:
            match.shot("deployment")
        deploy(match, team, [tiles[team]], pawns)
    checks.check(match.wait_count(COIN_TOSS, 1, 20), "the coin toss follows")
    if shots:
        match.game.wait_frames(8)  # the coins in the air
        match.shot("coin_toss")
    checks.check(match.wait_count(BANNER, 1, 30), "the first turn banner")
    if shots:
        match.game.wait_frames(TURN_BANNER_FADE_FRAMES)
        match.shot("turn_banner")
    return pawns


# "End Turn" keeps its place at the foot of the command box; the actions stand above it.
END_TURN_ROW_TOP = 678
COMMAND_ROW_HEIGHT = 22


def command_row(index, actions):
    """The middle of row `index` of a command list that offers `actions` and "End Turn"."""
    top = END_TURN_ROW_TOP - COMMAND_ROW_HEIGHT * (len(actions) - index)
    return 900, top + COMMAND_ROW_HEIGHT // 2


def play_turn(match, actions, pawns, moved):
    """One turn: a General attacks the enemy General twice, any other unit steps one
    row towards the middle and ends its turn."""
    known = current_known_pawn(match, pawns)
    if known is None:
        return False
    team, name, cls, tile = known
    if cls == "RuneGeneral":
        enemy = pawns[(3 - team, "General0%d" % (2 - team))][1]
        for _ in range(2):
            # Choosing a target writes no log line: the attack's end is the sign. The attack
            # shows for 1.5 s, then the turn goes on, or a General falls. A repeated click on
            # the list's place does nothing while the target is chosen (it lies off the board).
            turn = match.after(TURN)
            done = False
            for _ in range(4):
                match.click(*command_row(actions[cls].index("attack"), actions[cls]))
                match.game.wait_frames(2)
                match.click(*tile_screen(*enemy))
                done = wait_until(lambda: match.count(TURN) >= turn or "UnitDyingState" in match.game.output(),
                                  10, match.game)
                if done:
                    break
            match.game.wait_frames(2)  # drawn
            match.shot("team%d_general_attacks" % team)
            if not done or "UnitDyingState" in match.game.output():
                return done
        return True
    if (team, name) not in moved:
        step = 1 if team == 1 else -1
        target = (tile[0], tile[1] - step)
        if match.click_until(*command_row(actions[cls].index("move"), actions[cls]), "Entering PlayingLevel::SelectPathState.",
                             match.after("Entering PlayingLevel::SelectPathState.")):
            turn = match.after(TURN)
            walked = match.click_until(*tile_screen(*target), "Entering PlayingLevel::UnitMovingState.",
                                       match.after("Entering PlayingLevel::UnitMovingState."))
            if walked and match.wait_count(TURN, turn, 15):
                pawns[(team, name)][1] = target
                moved.add((team, name))
                match.game.wait_frames(2)
                match.shot("team%d_%s_moved" % (team, name))
            else:
                match.checks.check(False, "%s of team %d walked to %s" % (name, team, target))
    # "End Turn"
    return match.click_until(*command_row(len(actions[cls]), actions[cls]), "Entering PlayingLevel::DetermineNextTurnState.",
                             match.after("Entering PlayingLevel::DetermineNextTurnState."))


def quit_game(match, menu):
    """Clicks "Quit" until the game ends; its exit status, or None."""
    for _ in range(4):
        match.click(*menu["Quit"])
        try:
            return match.game.proc.wait(8)
        except subprocess.TimeoutExpired:
            pass
    return None


@contextlib.contextmanager
def running_game(checks, xvfb, binary, artifacts, root, output_name=None):
    """Starts the game in `root` (a prepared copy of the resources) and yields its Match
    once the window is found, or None when no window opens. The game is killed and `root`
    removed afterwards; `output_name` keeps the game's output among the artifacts."""
    env = xvfb.env()
    game = Game(xvfb, binary, cwd=root, env=env)
    player = Player(game, artifacts)
    match = Match(game, player, artifacts, checks)
    match.home = env["HOME"]
    try:
        opened = checks.check(game.find_window(TITLE) is not None, "the game window opens")
        if opened:
            player.find_window()
            game.wait_for_output("Creating object MainMenu_1\n", 20)
            game.wait_frames(2)
        yield match if opened else None
    finally:
        if output_name:
            open(os.path.join(artifacts, output_name), "w").write(game.output())
        game.kill()
        shutil.rmtree(root, ignore_errors=True)


def back_in_menu(match):
    """Waits until the menu the victory screen leads to has faded in (a menu left during
    its first fade fades in again)."""
    match.frame_ended("Creating object MainMenu_")
    settled(match, None, frames_of(1.5))


def main_menu(resources):
    return layout_centres(os.path.join(resources, "XML", "MainMenu.xml"))


def begin_turn(match, turn):
    """Clicks the turn's banner away, once it has shown; False, with a failed check, when no
    turn follows. A late click of the turn before may already have taken the banner away."""
    out = match.game.output()
    wanted = out.count(TURN) if out.rfind(TURN) > out.rfind(BANNER) else out.count(TURN) + 1
    if not match.click_until(512, 384, TURN, wanted, timeout=10):
        match.checks.check(False, "turn %d: the banner gives way to the turn" % turn)
        return False
    match.game.wait_frames(2)  # the command list drawn
    return True


def use_deck(resources, deck):
    """Replaces the default deck by `deck`, a list of (card tag, count)."""
    path = os.path.join(resources, "XML", "prototype_cards.xml")
    cards = "\n".join('      <card tag="%s" qty="%d"/>' % card for card in deck)
    text = re.sub(r'(<deck tag="default">\n)(.*?)(\n\s*</deck>)', lambda m: m.group(1) + cards + m.group(3),
                  open(path).read(), count=1, flags=re.S)
    open(path, "w").write(text)


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-match-")
    resources = prepare_resources(root)
    actions = class_actions(resources)
    with running_game(checks, xvfb, binary, artifacts, root) as match:
        if match is None:
            return
        game = match.game
        menu = main_menu(resources)
        pawns = open_match(match, menu)

        moved = set()
        for turn in range(16):
            if VICTORY in game.output():
                break
            banners = match.count(BANNER)
            if not begin_turn(match, turn):
                break
            if turn == 0:
                match.shot("first_turn")
            if not play_turn(match, actions, pawns, moved):
                checks.check(False, "turn %d is played" % turn)
                print("".join(game.output().splitlines(True)[-25:]))
                break
            wait_until(lambda: VICTORY in game.output() or match.count(BANNER) > banners, 30, game)

        won = match.wait_count(VICTORY, 1, 20)
        checks.check(won, "a General falls and the victory screen shows")
        checks.check(len(moved) >= 2, "units of both teams moved (%d)" % len(moved))
        checks.check("UnitDyingState" in game.output(), "a unit died")
        if won:
            match.frame_ended(VICTORY)
            game.wait_frames(2)  # the banner shows at once
            shot = match.shot("victory")
            # The banner covers the middle of the window; it is bright gold on dark.
            box = shot.crop((312, 334, 712, 434))
            checks.check(max(ImageStat.Stat(box).mean) > 60, "the victory banner is drawn")
            checks.check(match.click_until(512, 384, "MainMenu", match.after("MainMenu")),
                         "a click on the victory screen returns to the menu")
            back_in_menu(match)
            match.shot("back_in_menu")
        logs = glob.glob(os.path.join(match.home, "Documents", "Kestrel", "Clan Gambit", "CGLog_*.csv"))
        checks.check(len(logs) == 1, "the match wrote its CSV log (%s)" % logs)
        if logs:
            data = open(logs[0], "rb").read()
            shutil.copy(logs[0], os.path.join(artifacts, "match_log.csv"))
            lines = data.split(b"\r\n")
            checks.check(lines[1] == b",Player 1,Player 2", "the CSV header names both players")
            rows = {l.split(b",")[0].decode(): l.split(b",")[1:] for l in lines[2:] if l}
            for name in ("Started First", "Started Second", "Victory", "Defeat"):
                checks.check(name in rows and sorted(rows[name]) == [b"0", b"1"],
                             "CSV counts %s once (%s)" % (name, rows.get(name)))
            starting = sum(int(v) for k, r in rows.items() if k.startswith("Starting ") for v in r)
            checks.check(starting == 2, "CSV counts both starting units (%d)" % starting)
        journals = journals_of(match.home)
        checks.check(len(journals) == 1, "the match wrote one journal (%s)" % journals)
        if journals:
            shutil.copy(journals[-1], os.path.join(artifacts, "match.cgj"))
            check_journal_replays(checks, binary, journals[-1], game.output(), root, "the hot-seat match")
        checks.check(quit_game(match, menu) == 0, "Quit ends the game with status 0")


if __name__ == "__main__":
    run(scenario)
