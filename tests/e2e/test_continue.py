"""A hot-seat match killed and continued: a local match is begun and a few turns are played
with the mouse, the game is killed with SIGKILL as a turn begins, and started again. The
main menu then offers "Continue" (the first start did not), which rebuilds the match from
its journal: the board digest logged as it resumes is the one logged before the kill, at
the turn of the same pawn, and the match plays on (one more action is accepted). The same
journal holds both parts of the match and replays headless to every board the two runs
logged.

Usage: /usr/bin/python3 tests/e2e/test_continue.py <path-to-clangambit> <artifact-dir>
(run from the repository root). Screenshots are left in the artifact dir.
"""
import os
import re
import shutil
import sys
import tempfile

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import LIVE_DIGEST, Game, check_journal_replays, journals_of, run, wait_until  # noqa: E402
from test_frontend import Player  # noqa: E402
from test_match import (BANNER, TITLE, TURN, Match, begin_turn, class_actions, command_row,  # noqa: E402
                        current_known_pawn, main_menu, open_match, play_turn, prepare_resources,
                        settled, frames_of)

TURNS_BEFORE_THE_KILL = 3
RESUMED = re.compile(r"Board digest ([0-9a-f]{16}) as the match resumes at the turn of (\d+), \d+ pawns\.")
NEXT_TURN = "Entering PlayingLevel::DetermineNextTurnState."


def start(checks, xvfb, binary, root, env, artifacts):
    """The game started in root with this HOME; its Match once the menu has faded in."""
    game = Game(xvfb, binary, cwd=root, env=env)
    player = Player(game, artifacts)
    match = Match(game, player, artifacts, checks)
    if not checks.check(game.find_window(TITLE) is not None, "the game window opens"):
        return match, False
    player.find_window()
    if not checks.check(game.wait_for_output("Creating object MainMenu_1\n", 20), "the main menu opens"):
        return match, False
    match.frame_ended("Creating object MainMenu_1")
    settled(match, None, frames_of(2.0))  # the fade from black
    player.park_mouse()
    return match, True


def continue_box(shot, menu_layout):
    x, y = menu_layout["Continue"]
    return shot.crop((x - 110, y - 20, x + 110, y + 20))


def play_until_the_kill(match, actions, pawns):
    """A few turns, each with a walk or an attack and the end of the turn; returns once the
    next turn has begun and shows its commands."""
    moved = set()
    for turn in range(TURNS_BEFORE_THE_KILL):
        banners = match.count(BANNER)
        if not begin_turn(match, turn):
            return False
        if not play_turn(match, actions, pawns, moved):
            return match.checks.check(False, "turn %d is played" % turn)
        if not wait_until(lambda: match.count(BANNER) > banners, 30, match.game):
            return match.checks.check(False, "turn %d passes to the next" % turn)
    return begin_turn(match, TURNS_BEFORE_THE_KILL)


def end_the_turn(match, actions, pawns):
    """"End Turn" of the pawn whose turn it is; True once the match passes the turn on."""
    known = current_known_pawn(match, pawns)
    if known is None:
        return False
    cls = known[2]
    return match.click_until(*command_row(len(actions[cls]), actions[cls]), NEXT_TURN, match.after(NEXT_TURN))


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-continue-")
    resources = prepare_resources(root)
    actions = class_actions(resources)
    menu = main_menu(resources)
    env = xvfb.env()
    first = second = None
    try:
        # ---- The first run: a match begun, a few turns, the kill ----
        first, opened = start(checks, xvfb, binary, root, env, artifacts)
        if not opened:
            return
        plain_menu = first.shot("menu_without_continue")
        pawns = open_match(first, menu, shots=False)
        if not play_until_the_kill(first, actions, pawns):
            return
        first.game.wait_frames(2)
        before_the_kill = first.shot("before_the_kill")
        digests = LIVE_DIGEST.findall(first.game.output())
        checks.check(len(digests) >= TURNS_BEFORE_THE_KILL + 1, "every turn begun logged its board (%d)" % len(digests))
        first.game.kill()
        first_output = first.game.output()
        journals = journals_of(env["HOME"])
        checks.check(len(journals) == 1, "the killed match left its journal (%s)" % journals)
        if not journals or not digests:
            return
        journal_size = os.path.getsize(journals[0])
        shutil.copy(journals[0], os.path.join(artifacts, "continue_before.cgj"))

        # ---- The second run: "Continue" shows and rebuilds the match ----
        second, opened = start(checks, xvfb, binary, root, env, artifacts)
        if not opened:
            return
        offered = second.shot("menu_with_continue")
        difference = ImageStat.Stat(ImageChops.difference(continue_box(offered, menu),
                                                          continue_box(plain_menu, menu))).mean
        checks.check(max(difference) > 8, "the menu shows \"Continue\" where the first start showed nothing "
                     "(mean difference %s)" % [round(d, 1) for d in difference])
        second.player.point(*menu["Continue"])
        second.game.wait_frames(3)
        hover = second.shot("continue_hovered")
        checks.check(ImageStat.Stat(continue_box(hover, menu)).mean[0] > 150, "\"Continue\" turns white under the pointer")
        resumed_line = lambda: RESUMED.search(second.game.output())  # noqa: E731
        checks.check(second.click_until(*menu["Continue"], "as the match resumes", 1, timeout=20),
                     "\"Continue\" rebuilds the match")
        resumed = resumed_line()
        checks.check(resumed is not None and resumed.groups() == digests[-1],
                     "the board digest as the match resumes is the last one logged before the kill "
                     "(%s against %s)" % (resumed.groups() if resumed else None, digests[-1]))
        checks.check("Journal of this match, continued: %s" % journals[0] in second.game.output(),
                     "the match goes on writing the same journal")
        checks.check(second.wait_count(BANNER, 1, 20), "the turn's banner shows")
        second.game.wait_frames(8)
        second.shot("resumed_banner")
        if not begin_turn(second, 0):
            return
        resumed_turn = second.shot("resumed_turn")
        # The same turn as before the kill, its HUD too (only the units' idle motion differs).
        for name, box in (("the whole window", (0, 0, 1024, 768)), ("the army bars", (0, 0, 1024, 110)),
                          ("the turn order", (830, 110, 1024, 470)), ("the pawn and its points", (0, 540, 200, 730)),
                          ("the commands", (780, 510, 1024, 720)), ("the description bar", (190, 715, 1024, 768))):
            difference = max(ImageStat.Stat(ImageChops.difference(resumed_turn.crop(box),
                                                                  before_the_kill.crop(box))).mean)
            checks.check(difference < 3, "the resumed turn shows %s as before the kill (mean difference %.1f)"
                         % (name, difference))
        # ---- Play goes on: the turn ends and the next one begins ----
        before = len(LIVE_DIGEST.findall(second.game.output()))
        checks.check(end_the_turn(second, actions, pawns), "\"End Turn\" is accepted after the match resumed")
        checks.check(wait_until(lambda: len(LIVE_DIGEST.findall(second.game.output())) > before, 20, second.game),
                     "the next turn begins and logs its board")
        checks.check(second.wait_count(BANNER, 2, 20), "the next turn's banner shows")
        second.game.wait_frames(8)
        second.shot("next_turn_after_resume")
        journals_after = journals_of(env["HOME"])
        checks.check(journals_after == journals and os.path.getsize(journals[0]) > journal_size,
                     "the actions after the resume are appended to the same journal (%d bytes, then %d)"
                     % (journal_size, os.path.getsize(journals[0])))
        shutil.copy(journals[0], os.path.join(artifacts, "continue_after.cgj"))
        check_journal_replays(checks, binary, journals[0], first_output + second.game.output(), root,
                              "the continued match")
    finally:
        for match in (first, second):
            if match is not None:
                open(os.path.join(artifacts, "continue_run%d.txt" % (1 if match is first else 2)), "w").write(
                    match.game.output())
                match.game.kill()
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(env["HOME"], ignore_errors=True)


if __name__ == "__main__":
    run(scenario)
