"""Replays: a short hot-seat match (one unit deployed a side, a few turns of moves and
attacks, then the console's "endgame") is journaled; the main menu's "Replays" lists it
(newest first, with its sides, length and result) beside an unreadable journal, which is
greyed and does not start; its row starts the replay, which is carried out by the replay's
own hands while the viewer's clicks reach nothing; the replay pauses (its picture stands
still and no action is carried out), steps one action at a time, plays at 4x to the end and
logs the board digest the live match ended on; Escape leads back to the list.

Usage: /usr/bin/python3 tests/e2e/test_replays.py <path-to-clangambit> <artifact-dir>
(run from the repository root). Screenshots of every step are left in the artifact dir.
"""
import os
import re
import sys
import tempfile

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import journals_of, run, wait_until  # noqa: E402
from test_match import (BANNER, TURN, VICTORY, begin_turn, class_actions, command_row, main_menu,  # noqa: E402
                        open_match, play_turn, prepare_resources, quit_game, running_game)

LIVE_END = re.compile(r"The match ends on the board digest ([0-9a-f]{16})\.")
REPLAY_END = re.compile(r"Replay: the match ends on the board digest ([0-9a-f]{16}); the live match ended on "
                        r"([0-9a-f]{16}): (the same|they differ)\.")
CARRIED = re.compile(r"Replay: action (\d+) of (\d+) carried out: ")
ROW = re.compile(r"Replays: row (\d+): (.*)")
# The first row of the list (ReplayList.xml: the rows' holder at (42, 112), rows 32 high
# and 20 apart) and the second.
ROW_CENTRES = [(512, 112 + 16), (512, 112 + 52 + 16)]
LIVE_TURNS = 4


def type_text(match, text):
    for c in text:
        match.key(c)


def play_live_match(match, actions, checks):
    """Deployments, a few turns, then "endgame": the live match's end digest, or None."""
    game = match.game
    pawns = open_match(match, match.menu, shots=False)
    moved = set()
    for turn in range(LIVE_TURNS):
        if VICTORY in game.output():
            break
        banners = match.count(BANNER)
        if not begin_turn(match, turn) or not play_turn(match, actions, pawns, moved):
            checks.check(False, "live turn %d is played" % turn)
            return None
        wait_until(lambda: VICTORY in game.output() or match.count(BANNER) > banners, 30, game)
    if VICTORY not in game.output():
        begin_turn(match, LIVE_TURNS)
        match.key("grave")
        type_text(match, "endgame")
        match.key("Return")
        match.key("grave")
    checks.check(match.wait_count(VICTORY, 1, 30), "the live match ends")
    match.frame_ended(VICTORY)
    match.shot("live_victory")
    found = LIVE_END.findall(game.output())
    checks.check(len(found) == 1, "the live match logs its end digest once (%s)" % found)
    checks.check(len(moved) >= 1, "a unit moved in the live match (%d)" % len(moved))
    checks.check(match.click_until(512, 384, "Creating object MainMenu_", match.after("Creating object MainMenu_")),
                 "a click on the victory screen returns to the menu")
    match.frame_ended("Creating object MainMenu_")
    return found[0] if found else None


def still_picture(match, name):
    """Two pictures 20 frames apart; how much they differ."""
    first = match.shot(name)
    match.game.wait_frames(20)
    second = match.shot(name + "_later")
    return max(ImageStat.Stat(ImageChops.difference(first, second)).mean)


def carried(match):
    return len(CARRIED.findall(match.game.output()))


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-replays-")
    resources = prepare_resources(root)
    actions = class_actions(resources)
    with running_game(checks, xvfb, binary, artifacts, root, "replays_output.txt") as match:
        if match is None:
            return
        game = match.game
        match.menu = main_menu(resources)
        live_digest = play_live_match(match, actions, checks)
        if live_digest is None:
            return
        journals = journals_of(match.home)
        checks.check(len(journals) == 1, "the live match wrote one journal (%s)" % journals)
        if not journals:
            return
        # An older file that is no journal: listed below the match, greyed, never started.
        broken = os.path.join(os.path.dirname(journals[0]), "Journal_20000101_000000_000.cgj")
        open(broken, "wb").write(b"CGJR\x01\x00garbage that is no record")

        checks.check(match.click_until(*match.menu["Replays"], "Replays: row 2:", 1), "\"Replays\" opens the list")
        match.frame_ended("Replays: row 2:")
        match.shot("replay_list")
        rows = ROW.findall(game.output())
        checks.check(len(rows) == 2, "the list has a row for each journal (%s)" % rows)
        if len(rows) < 2:
            return
        first, second = rows[0][1], rows[1][1]
        checks.check("Red: player, Blue: player" in first and "Red won" in first and " actions, " in first
                     and " round" in first, "the newest row tells sides, length and result (%s)" % first)
        checks.check("unreadable" in second, "the broken journal is listed as unreadable (%s)" % second)
        starts = match.count("Replay: watching")
        match.click(*ROW_CENTRES[1])
        game.wait_frames(10)
        checks.check(match.count("Replay: watching") == starts and game.proc.poll() is None,
                     "the unreadable row starts nothing and the game goes on")

        checks.check(match.click_until(*ROW_CENTRES[0], "Replay: watching", 1, timeout=20), "the row starts the replay")
        total = int(re.search(r"Replay: watching \S+, (\d+) actions\.", game.output()).group(1))
        match.key("4")
        checks.check(match.wait_count("Replay: speed 4x.", 1, 10), "4 sets the speed to 4x")
        checks.check(match.wait_count(TURN, match.count(TURN) + 1, 60), "the replay reaches its first turn")
        # The viewer's clicks reach nothing: a click on "End Turn" would change the board the
        # replay ends on.
        match.click(*command_row(len(actions["RuneGeneral"]), actions["RuneGeneral"]))
        checks.check(wait_until(lambda: carried(match) >= 1, 60, game), "the replay carries out a recorded action")
        match.shot("replay_4x")

        # Paused: nothing moves, nothing is carried out.
        match.key("space")
        checks.check(match.wait_count("Replay: paused.", 1, 10), "Space pauses the replay")
        game.wait_frames(3)
        done = carried(match)
        difference = still_picture(match, "replay_paused")
        checks.check(difference < 1.0, "the paused picture stands still (%.2f)" % difference)
        checks.check(carried(match) == done, "no action is carried out while paused")
        # One step: exactly one action more, then paused again.
        if done < total:
            match.key("n")
            checks.check(wait_until(lambda: carried(match) == done + 1, 60, game), "N carries out one action")
            checks.check(match.wait_count("Replay: paused after one action.", 1, 60) or carried(match) == total,
                         "the step ends paused")
            game.wait_frames(30)
            checks.check(carried(match) == done + 1, "one step is one action (%d after %d)" % (carried(match), done))
            match.shot("replay_stepped")
        match.key("space")
        checks.check(match.wait_count("Replay: playing.", 1, 10), "Space plays on")

        ended = wait_until(lambda: REPLAY_END.search(game.output()) is not None, 240, game)
        checks.check(ended, "the replay plays to the end")
        if ended:
            replayed, live, verdict = REPLAY_END.search(game.output()).groups()
            checks.check(live == live_digest and replayed == live_digest and verdict == "the same",
                         "the replay ends on the live match's board digest (%s, live %s)" % (replayed, live_digest))
            checks.check(carried(match) + game.output().count("is the console's endgame") == total,
                         "every recorded action was carried out (%d of %d)" % (carried(match), total))
            match.frame_ended("Replay: the match ends")
            game.wait_frames(4)
            match.shot("replay_victory")
        checks.check("Warning: replay" not in game.output(), "no recorded action failed")
        checks.check(len(journals_of(match.home)) == 2, "the replay wrote no journal (the broken file is the other)")

        lists = match.count("Replays: row 1:")
        match.key("Escape")
        checks.check(match.wait_count("Replays: row 1:", lists + 1, 20), "Escape leads back to the list")
        match.frame_ended("Replays: row 1:")
        match.shot("back_in_list")
        match.click(512, 684)  # "Back"
        game.wait_frames(10)
        checks.check(quit_game(match, match.menu) == 0, "Quit ends the game with status 0")


if __name__ == "__main__":
    run(scenario)
