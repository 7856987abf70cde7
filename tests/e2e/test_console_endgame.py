"""The console's "endgame" in a local match: after both deployments and the coin toss the
back-quote key opens the console over the board, "endgame" and Enter make the blue
General fall, and the victory screen for team 1 (red) follows; the match's CSV log counts
the victory for player 1.

Usage: /usr/bin/python3 tests/e2e/test_console_endgame.py <path-to-clangambit> <artifact-dir>
(run from the repository root). Screenshots of every step are left in the artifact dir.
"""
import glob
import os
import shutil
import sys
import tempfile

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, check_match_journal, frames_of, run  # noqa: E402
from test_frontend import Player, layout_centres  # noqa: E402
from test_match import (TITLE, TURN, VICTORY, Match, open_match, prepare_resources, quit_game,  # noqa: E402
                        settled)

# The console's lines on the 800 x 600 canvas start at (10, 580): the window's top-left.
CONSOLE_BOX = (0, 0, 420, 120)
CONSOLE_BOX_XYWH = (0, 0, 420, 120)


def changed_pixels(a, b, box):
    diff = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
    return sum(diff.point(lambda v: 255 if v > 60 else 0).histogram()[255:])


def type_text(match, text):
    for c in text:
        match.key(c)


def park_mouse(match):
    """The pointer off the board and the panels, where it shows no profile."""
    match.player.xdotool("mousemove", "--window", match.player.window, "1000", "10")
    match.game.wait_frames(2, fallback=0.2)


def reach_first_turn(match, checks):
    """Main menu to the first turn: objective, one summon per side, coin toss, banner."""
    open_match(match, match.menu, shots=False)
    return checks.check(match.click_until(512, 384, TURN, 1, timeout=10), "the first turn starts")


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-endgame-")
    resources = prepare_resources(root)
    env = xvfb.env()
    game = Game(xvfb, binary, cwd=root, env=env)
    player = Player(game, artifacts)
    match = Match(game, player, artifacts, checks)
    match.menu = layout_centres(os.path.join(resources, "XML", "MainMenu.xml"))
    try:
        if not checks.check(game.find_window(TITLE) is not None, "the game window opens"):
            return
        player.find_window()
        game.wait_for_output("Creating object MainMenu_1\n", 20)
        game.wait_frames(2)
        if not reach_first_turn(match, checks):
            return
        park_mouse(match)
        settled(match, CONSOLE_BOX_XYWH, frames_of(1.5))  # nothing moves where the console shows
        board = match.shot("endgame_first_turn")

        match.key("grave")
        game.wait_frames(2)  # the console shows in the frame that sees the key
        opened = match.shot("endgame_console_open")
        checks.check(changed_pixels(board, opened, CONSOLE_BOX) > 15, "the back-quote key opens the console over the match")
        chats = game.output().count("Enabling chat")
        type_text(match, "endgame")
        game.wait_frames(2)
        match.shot("endgame_typed")
        match.key("Return")
        won = match.wait_count(VICTORY, 1, 20)
        checks.check(won, "\"endgame\" ends the match with the victory screen")
        checks.check("UnitDyingState" in game.output(), "the blue General falls first")
        checks.check(game.output().count("Enabling chat") == chats, "Enter in the open console does not open the chat")
        match.key("grave")  # the console closes again; the victory screen stays
        game.wait_frames(3)
        if won:
            shot = match.shot("endgame_victory")
            box = shot.crop((312, 334, 712, 434))
            checks.check(max(ImageStat.Stat(box).mean) > 60, "the victory banner is drawn")
            checks.check(match.click_until(512, 384, "MainMenu", match.after("MainMenu")),
                         "a click on the victory screen returns to the menu")
            match.frame_ended("Saving current log session.")
        logs = glob.glob(os.path.join(env["HOME"], "Documents", "Kestrel", "Clan Gambit", "CGLog_*.csv"))
        checks.check(len(logs) == 1, "the match wrote its CSV log (%s)" % logs)
        if logs:
            shutil.copy(logs[0], os.path.join(artifacts, "endgame_log.csv"))
            rows = {line.split(b",")[0]: line.split(b",")[1:] for line in open(logs[0], "rb").read().split(b"\r\n")}
            checks.check(rows.get(b"Victory") == [b"1", b"0"], "the victory goes to team 1 (%s)" % rows.get(b"Victory"))
            checks.check(rows.get(b"Defeat") == [b"0", b"1"], "the defeat to team 2 (%s)" % rows.get(b"Defeat"))
        check_match_journal(checks, binary, env["HOME"], game.output(), root, "the match ended from the console")
        checks.check(quit_game(match, match.menu) == 0, "Quit ends the game with status 0")
    finally:
        game.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    run(scenario)
