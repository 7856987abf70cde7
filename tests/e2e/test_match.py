"""A local match played to the end with the mouse: main menu, both deployments, the coin
toss, turns with moves and attacks until a General falls, the victory screen, the main
menu again, and the match's CSV log.

Usage: /usr/bin/python3 tests/e2e/test_match.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The game runs from a copy of Resources/ in which the two
Generals face each other in the middle of the board and have 60 health, so that a match
is decided in a few turns; the random seed is fixed, so every run plays the same match.
Screenshots of every phase are left in the artifact dir.
"""
import glob
import math
import os
import re
import shutil
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from PIL import Image, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, run  # noqa: E402
from test_frontend import Player, layout_centres  # noqa: E402

TITLE = "Clan Gambit"
SEED = 20261221
BOARD = 13
RED_GENERAL = (6, 7)
BLUE_GENERAL = (6, 6)
GENERAL_HEALTH = 60


def tile_screen(column, row, height=0.5):
    """Window pixel of a point above a board cell, seen by the match camera (orthographic,
    20 x 15 world units across 1024 x 768, 45 degrees about the vertical, 31.5 below)."""
    x, z = column + 0.5 - BOARD / 2, row + 0.5 - BOARD / 2
    yaw, pitch = 8192 * 2 * math.pi / 65536, -0.5497787
    eye = (math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch))
    forward = [-e for e in eye]
    side = (forward[1] * 0 - forward[2] * 1, forward[2] * 0 - forward[0] * 0, forward[0] * 1 - forward[1] * 0)
    length = math.sqrt(sum(v * v for v in side))
    side = [v / length for v in side]
    up = (side[1] * forward[2] - side[2] * forward[1], side[2] * forward[0] - side[0] * forward[2],
          side[0] * forward[1] - side[1] * forward[0])
    p = (x - eye[0], height - eye[1], z - eye[2])
    vx = sum(a * b for a, b in zip(side, p))
    vy = sum(a * b for a, b in zip(up, p))
    return int(round(512 + 512 * vx / 10.0)), int(round(384 - 384 * vy / 7.5))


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


class Match:
    """Reads the game's log to know where the match is, and clicks like a player."""

    def __init__(self, game, player, artifacts, checks):
        self.game, self.player, self.artifacts, self.checks = game, player, artifacts, checks
        self.shots = 0

    def count(self, text):
        return self.game.output().count(text)

    def wait_count(self, text, n, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.count(text) >= n:
                return True
            if self.game.proc.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def shot(self, name):
        """Saves the game window's picture and returns it."""
        self.shots += 1
        path = os.path.join(self.artifacts, "match_%02d_%s.png" % (self.shots, name))
        self.game.screenshot(path)
        x, y, w, h = self.player.geometry()
        picture = Image.open(path).convert("RGB").crop((x, y, x + w, y + h))
        picture.save(path)
        return picture

    def click(self, x, y):
        self.player.click(x, y)
        time.sleep(0.15)

    def key(self, name):
        """Down and up in different frames, like a finger."""
        self.player.xdotool("keydown", "--window", self.player.window, name)
        time.sleep(0.12)
        self.player.xdotool("keyup", "--window", self.player.window, name)


def current_pawn(match):
    """(team, short name) of the pawn whose turn it is, from the stack the S key prints."""
    before = match.count("Current Stack:")
    match.key("s")
    if not match.wait_count("Current Stack:", before + 1, 5):
        return None
    tail = match.game.output().rsplit("Current Stack:", 1)[1]
    m = re.search(r"\n\d+\t(Red|Blue) \t([A-Za-z]+\d\d)\t", tail)
    return (1 if m.group(1) == "Red" else 2, m.group(2)) if m else None


def deploy(match, team, spawn_tiles, deployed):
    """Clicks the hand from the left until a summon card opens the spawn choice, then a
    spawn tile; then "End"."""
    cards_y = 570 + 6 + 70
    spawns_before = match.count("Entering PlayingLevel::SelectSpawnPointState.")
    for slot in range(6):
        match.click(127 + 10 + 110 * slot + 50, cards_y)
        if match.wait_count("Entering PlayingLevel::SelectSpawnPointState.", spawns_before + 1, 1.0):
            break
    else:
        match.checks.check(False, "team %d has a summon card in its opening hand" % team)
        return
    match.shot("team%d_spawn_choice" % team)
    before = re.findall(r"Creating object (Rune(?:Warrior|Mage|Dragon))_\d+", match.game.output())
    tile = spawn_tiles[0]
    match.click(*tile_screen(*tile))
    phase = match.count("Entering PlayingLevel::PredeploymentPhase.")
    match.checks.check(match.wait_count("Entering PlayingLevel::PredeploymentPhase.", phase + 1, 5),
                       "team %d: the summon returns to the deployment" % team)
    after = re.findall(r"Creating object (Rune(?:Warrior|Mage|Dragon))_\d+", match.game.output())
    summoned = after[len(before)] if len(after) > len(before) else None
    match.checks.check(summoned is not None, "team %d summoned a unit (%s)" % (team, summoned))
    if summoned:
        deployed[(team, summoned[4:] + "00")] = [summoned, tile]
    match.shot("team%d_deployed" % team)
    match.click(961, 744)  # "End"


def command_row(index):
    return 900, 546 + 22 * index + 11


def play_turn(match, actions, pawns, moved):
    """One turn: a General attacks the enemy General twice, any other unit steps one
    row towards the middle and ends its turn."""
    who = current_pawn(match)
    if who is None:
        return False
    team, name = who
    cls, tile = pawns.get((team, name), (None, None))
    if cls is None:
        match.checks.check(False, "the current pawn %s of team %d is known" % (name, team))
        return False
    entries = match.count("Entering PlayingLevel::CurrentTurnState.")
    if cls == "RuneGeneral":
        enemy = pawns[(3 - team, "General0%d" % (2 - team))][1]
        for _ in range(2):
            match.click(*command_row(actions[cls].index("attack")))
            if not match.wait_count("Entering PlayingLevel::SelectTargetState.", 1, 0.1):
                pass
            time.sleep(0.3)
            match.click(*tile_screen(*enemy))
            match.shot("team%d_general_attacks" % team)
            entries += 1
            if not match.wait_count("Entering PlayingLevel::CurrentTurnState.", entries, 8):
                return True  # the attack ended the match (or the turn)
            if "Entering PlayingLevel::VictoryState." in match.game.output():
                return True
        return True
    if (team, name) not in moved:
        step = 1 if team == 1 else -1
        target = (tile[0], tile[1] - step)
        match.click(*command_row(actions[cls].index("move")))
        time.sleep(0.4)
        match.click(*tile_screen(*target))
        entries += 1
        if match.wait_count("Entering PlayingLevel::CurrentTurnState.", entries, 8):
            pawns[(team, name)][1] = target
            moved.add((team, name))
            match.shot("team%d_%s_moved" % (team, name))
        else:
            match.checks.check(False, "%s of team %d walked to %s" % (name, team, target))
    match.click(*command_row(len(actions[cls])))  # "End Turn"
    return True


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-match-")
    resources = prepare_resources(root)
    actions = class_actions(resources)
    env = xvfb.env()
    game = Game(xvfb, binary, cwd=root, env=env)
    player = Player(game, artifacts)
    match = Match(game, player, artifacts, checks)
    try:
        if not checks.check(game.find_window(TITLE) is not None, "the game window opens"):
            return
        player.find_window()
        menu = layout_centres(os.path.join(resources, "XML", "MainMenu.xml"))
        time.sleep(1.5)
        match.click(*menu["Local"])
        checks.check(match.wait_count("Entering PlayingLevel::ObjectiveState.", 1, 10), "Local Game starts a match")
        time.sleep(0.8)
        match.shot("objective")
        match.click(512, 600)
        pawns = {(1, "General00"): ["RuneGeneral", RED_GENERAL], (2, "General01"): ["RuneGeneral", BLUE_GENERAL]}
        for team, spawns in ((1, [(4, 10)]), (2, [(4, 2)])):
            checks.check(match.wait_count("Entering PlayingLevel::PredeploymentPhase.", 1 if team == 1 else 3, 10),
                         "team %d deploys" % team)
            if team == 1:
                match.shot("deployment")
            deploy(match, team, spawns, pawns)
            if team == 1:
                time.sleep(0.5)
                match.click(512, 600)  # ends the second deployment banner
        checks.check(match.wait_count("Entering PlayingLevel::CoinTossState.", 1, 10), "the coin toss follows")
        time.sleep(0.8)
        match.shot("coin_toss")
        checks.check(match.wait_count("Entering PlayingLevel::TurnDisplayState.", 1, 10), "the first turn banner")
        match.shot("turn_banner")

        moved = set()
        for turn in range(16):
            if "Entering PlayingLevel::VictoryState." in game.output():
                break
            n = match.count("Entering PlayingLevel::TurnDisplayState.")
            if not match.wait_count("Entering PlayingLevel::TurnDisplayState.", n, 10):
                break
            match.click(512, 384)  # ends the turn banner
            if not match.wait_count("Entering PlayingLevel::CurrentTurnState.",
                                    match.count("Entering PlayingLevel::CurrentTurnState.") + 0, 5):
                break
            time.sleep(0.4)
            if turn == 0:
                match.shot("first_turn")
            turns_before = match.count("Entering PlayingLevel::TurnDisplayState.")
            if not play_turn(match, actions, pawns, moved):
                break
            deadline = time.time() + 15
            while time.time() < deadline:
                out = game.output()
                if "Entering PlayingLevel::VictoryState." in out or \
                        out.count("Entering PlayingLevel::TurnDisplayState.") > turns_before:
                    break
                time.sleep(0.1)

        won = match.wait_count("Entering PlayingLevel::VictoryState.", 1, 10)
        checks.check(won, "a General falls and the victory screen shows")
        checks.check(len(moved) >= 2, "units of both teams moved (%d)" % len(moved))
        checks.check("UnitDyingState" in game.output(), "a unit died")
        if won:
            time.sleep(1.0)
            shot = match.shot("victory")
            # The banner covers the middle of the window; it is bright gold on dark.
            box = shot.crop((312, 334, 712, 434))
            checks.check(max(ImageStat.Stat(box).mean) > 60, "the victory banner is drawn")
            menus = match.count("MainMenu")
            match.click(512, 384)
            checks.check(match.wait_count("MainMenu", menus + 1, 10), "a click on the victory screen returns to the menu")
            time.sleep(1.5)
            match.shot("back_in_menu")
        logs = glob.glob(os.path.join(env["HOME"], "Documents", "Kestrel", "Clan Gambit", "CGLog_*.csv"))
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
        match.click(*menu["Quit"])
        checks.check(game.wait(10) == 0, "Quit ends the game with status 0")
    finally:
        game.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    run(scenario)
