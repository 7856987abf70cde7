"""Single player, as a player meets it: the main menu's "Single Player" opens the panel,
the player picks Hard and red and plays; the computer deploys blue and plays its turns by
itself, telling in the description bar what it did, while the options menu still opens.
The player's General strikes at the blue General while it stands next to it, the other
red units end their turns; after a few turns the console's "endgame" ends a match that is
still going. The result screen shows, a click returns to the menu and the match's CSV log
is there.

Usage: /usr/bin/python3 tests/e2e/test_single_player.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The match is the short one of test_match.py: the Generals
stand next to each other with little health.
"""
import glob
import os
import re
import sys
import tempfile
import time

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import check_journal_replays, journals_of, run, wait_until  # noqa: E402
from test_match import (BANNER, CHECK, COIN_TOSS, DEPLOY_BANNER, OBJECTIVE, PHASE, RED_GENERAL,  # noqa: E402
                        BLUE_GENERAL, VICTORY, begin_turn, class_actions, command_row, current_known_pawn,
                        deploy, main_menu, play_turn, prepare_resources, quit_game, running_game, settled)

CHOSEN = "Single player: you play red, the computer plays blue at Hard."
COMPUTER = "Computer: "
COMPUTER_DEPLOYED = "Computer: Blue: deployment ended"
PANEL_BOX = (212, 164, 600, 440)             # the single-player panel in the window
DESCRIPTION_TEXT_BOX = (210, 733, 680, 22)   # the description bar's text
SMALL_TURN_BOX = (422, 58, 180, 44)          # "RED'S TURN" or "BLUE'S TURN"
OPTIONS_BUTTON = (65, 749)
OPTIONS_BOX = (362, 214, 300, 300)
RESUME_BUTTON = (362 + 87 + 62, 214 + 208 + 18)
MOST_TURNS = 30
# Red turns played by clicks before the console ends the match.
RED_TURNS_BEFORE_ENDGAME = 3
BLUE_GENERAL_LEFT = re.compile(r"Computer: Blue (General: (Move|Teleport)|Sorcerer: Teleport on Blue General)")


def crop(picture, box):
    x, y, w, h = box
    return picture.crop((x, y, x + w, y + h))


def differing_pixels(a, b, threshold=60):
    diff = ImageChops.difference(a, b).convert("L")
    return sum(diff.point(lambda v: 255 if v > threshold else 0).histogram()[255:])


def rim_brightness(picture, centre):
    """Brightness of the top rim of a choice button, where the choice marker draws gold."""
    x, y = centre
    return sum(ImageStat.Stat(picture.crop((int(x) - 60, int(y) - 22, int(x) + 60, int(y) - 19))).mean) / 3


def choose_single_player(checks, match, menu):
    before = match.shot("menu")
    match.click(*menu["Single"])
    match.player.park_mouse()
    settled(match, PANEL_BOX, 20)
    panel = match.shot("panel")
    checks.check(differing_pixels(crop(panel, PANEL_BOX), crop(before, PANEL_BOX)) > 20000,
                 "'Single Player' opens the panel over the menu")
    checks.check(rim_brightness(panel, menu["sp_normal"]) > rim_brightness(panel, menu["sp_hard"]) + 40,
                 "the panel opens with Normal marked")
    # The menu's own buttons under the panel do not answer: "Quit" leaves the game running.
    match.click(*menu["Quit"])
    checks.check(match.game.wait_frames(3) and match.game.proc.poll() is None,
                 "the menu buttons under the panel do not react")
    match.click(*menu["sp_hard"])
    match.click(*menu["sp_red"])
    match.player.park_mouse()
    match.game.wait_frames(3)
    chosen = match.shot("panel_hard_red")
    checks.check(rim_brightness(chosen, menu["sp_hard"]) > rim_brightness(chosen, menu["sp_normal"]) + 40,
                 "a click on Hard marks Hard")
    checks.check(rim_brightness(chosen, menu["sp_red"]) > rim_brightness(chosen, menu["sp_coin"]) + 40,
                 "a click on Red marks Red")
    checks.check(match.click_until(*menu["sp_play"], OBJECTIVE, 1, timeout=15), "Play starts the match")
    checks.check(CHOSEN in match.game.output(), "the match is red's against the computer's blue at Hard")


def opening(checks, match, pawns):
    checks.check(match.click_until(512, 300, CHECK, 1), "a click ends the objective")
    shown = match.wait_count(DEPLOY_BANNER, 1, 20)
    checks.check(shown and match.click_until(512, 300, PHASE, match.since(DEPLOY_BANNER, PHASE)), "red deploys")
    deploy(match, 1, [(4, 10)], pawns)
    # Blue's banner goes by itself; the computer deploys and ends its deployment.
    checks.check(match.wait_count(COMPUTER_DEPLOYED, 1, 90), "the computer deploys blue and ends its deployment")
    deployed = re.findall(r"Computer: Blue: (Summon \w+)", match.game.output())
    checks.check(len(deployed) >= 1, "the computer summoned blue units (%s)" % deployed)
    match.shot("computer_deployed")
    checks.check(match.wait_count(COIN_TOSS, 1, 20), "the coin toss follows")
    checks.check(match.wait_count(BANNER, 1, 30), "the first turn banner")


def turn_team(match):
    """1 or 2: the team the small turn label shows, by its colour."""
    r, g, b = ImageStat.Stat(crop(match.shot("turn_label"), SMALL_TURN_BOX)).mean
    return 1 if r > b else 2


class ComputerTurns:
    """What the player saw during the computer's turns."""

    def __init__(self):
        self.turns = 0
        self.described = 0
        self.options_opened = False


def watch_computer_turn(checks, match, seen, empty_bar):
    """Waits out the computer's turn: the next banner or the end of the match. The first
    time, the options menu is opened and closed while the computer plays."""
    seen.turns += 1
    banners = match.count(BANNER)
    done = lambda: match.count(BANNER) > banners or VICTORY in match.game.output()  # noqa: E731
    described = match.count(COMPUTER)
    while not done() and match.game.proc.poll() is None:
        if not wait_until(lambda: match.count(COMPUTER) > described or done(), 60, match.game):
            checks.check(False, "the computer acts within a minute")
            return
        if match.count(COMPUTER) > described:
            described = match.count(COMPUTER)
            picture = match.shot("computer_acted")
            if empty_bar is not None and differing_pixels(crop(picture, DESCRIPTION_TEXT_BOX), empty_bar) > 40:
                seen.described += 1
        if not seen.options_opened and not done():
            match.click(*OPTIONS_BUTTON)
            match.game.wait_frames(3)
            opened = match.shot("options_during_computer_turn")
            seen.options_opened = True
            checks.check(ImageStat.Stat(crop(opened, OPTIONS_BOX)).stddev[0] > 10,
                         "the options menu opens while the computer plays")
            match.click(*RESUME_BUTTON)


def red_turn(checks, match, actions, pawns, turn):
    """The General strikes twice at the blue General while it has not left its place; any
    other red unit ends its turn."""
    known = current_known_pawn(match, pawns)
    if known is None:
        return
    _team, _name, cls, _tile = known
    if cls == "RuneGeneral" and not BLUE_GENERAL_LEFT.search(match.game.output()):
        if not play_turn(match, actions, pawns, set()):
            checks.check(VICTORY in match.game.output(), "turn %d: the red General strikes by clicks" % turn)
        return
    ended = match.click_until(*command_row(len(actions[cls]), actions[cls]), "Entering PlayingLevel::DetermineNextTurnState.",
                              match.after("Entering PlayingLevel::DetermineNextTurnState."))
    checks.check(ended, "turn %d: End Turn ends red's turn" % turn)


def endgame(checks, match):
    """The console's "endgame", typed in red's turn: the blue General falls."""
    match.player.park_mouse()
    match.key("grave")
    for c in "endgame":
        match.key(c)
    match.key("Return")
    checks.check(match.wait_count(VICTORY, 1, 30), "the console's endgame ends the match")
    match.key("grave")


def play_until_the_end(checks, match, actions, pawns):
    seen = ComputerTurns()
    empty_bar = None
    red_turns = 0
    for turn in range(1, MOST_TURNS + 1):
        if VICTORY in match.game.output():
            break
        if not begin_turn(match, turn):
            break
        if VICTORY in match.game.output():
            break
        if turn_team(match) == 1:
            match.player.park_mouse()
            empty_bar = crop(match.shot("red_turn"), DESCRIPTION_TEXT_BOX)
            red_turns += 1
            if red_turns > RED_TURNS_BEFORE_ENDGAME and seen.turns >= 2:
                endgame(checks, match)
                break
            red_turn(checks, match, actions, pawns, turn)
        else:
            watch_computer_turn(checks, match, seen, empty_bar)
        wait_until(lambda: match.count(BANNER) >= turn + 1 or VICTORY in match.game.output(), 30, match.game)
    checks.check(seen.turns >= 1, "the computer had turns of its own (%d)" % seen.turns)
    checks.check(seen.described >= 1, "the description bar tells what the computer did (%d times)" % seen.described)
    lines = [line for line in match.game.output().splitlines() if line.startswith(COMPUTER + "Blue ")]
    checks.check(len(lines) >= 1, "the computer's actions are named: %s" % lines[:4])
    checks.check(all(re.match(r"Computer: Blue [A-Z][a-z]+( [A-Z][a-z]+)?: \S", line) for line in lines),
                 "each says which blue unit did what")


def result(checks, match, menu):
    won = match.wait_count(VICTORY, 1, 60)
    if not checks.check(won, "the match ends with the result screen"):
        return
    match.frame_ended(VICTORY)
    match.game.wait_frames(4)
    shot = match.shot("result")
    checks.check(max(ImageStat.Stat(shot.crop((312, 334, 712, 434))).mean) > 60, "the result banner is drawn")
    checks.check(match.click_until(512, 384, "MainMenu", match.after("MainMenu")),
                 "a click on the result screen returns to the menu")
    match.frame_ended("Saving current log session.")
    logs = glob.glob(os.path.join(match.home, "Documents", "Kestrel", "Clan Gambit", "CGLog_*.csv"))
    checks.check(len(logs) == 1, "the match wrote its CSV log (%s)" % logs)
    if logs:
        rows = {line.split(b",")[0]: line.split(b",")[1:] for line in open(logs[0], "rb").read().split(b"\r\n")}
        victory = rows.get(b"Victory")
        checks.check(victory in ([b"1", b"0"], [b"0", b"1"], [b"0", b"0"]),
                     "the log counts one side's victory, or none for a draw (%s)" % victory)
    checks.check(quit_game(match, menu) == 0, "Quit ends the game with status 0")


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-single-")
    resources = prepare_resources(root)
    actions = class_actions(resources)
    menu = main_menu(resources)
    with running_game(checks, xvfb, binary, artifacts, root, "single_player_output.txt") as match:
        if match is None:
            return
        started = time.time()
        choose_single_player(checks, match, menu)
        pawns = {(1, "General00"): ["RuneGeneral", RED_GENERAL], (2, "General01"): ["RuneGeneral", BLUE_GENERAL]}
        opening(checks, match, pawns)
        play_until_the_end(checks, match, actions, pawns)
        journals = journals_of(match.home)
        checks.check(len(journals) == 1, "the match wrote one journal (%s)" % journals)
        if journals:
            check_journal_replays(checks, binary, journals[-1], match.game.output(), root, "the single-player match")
        result(checks, match, menu)
        print("single player match played in %.0f s" % (time.time() - started))


if __name__ == "__main__":
    run(scenario)
