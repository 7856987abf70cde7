"""A local match played with the keyboard where it has a key, to a victory that names the
winner, looking at what the match tells the players on the way: the deployment banner
names the deploying side, the summon line and the turn banner the unit's lasting name,
the coin toss who goes first, the attack preview its figure, an enemy out of reach only
its reason, a hit its rising damage figure, the result the winner and a summary.

Usage: /usr/bin/python3 tests/e2e/test_match_feedback.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The match is the short one of test_match.py: the two
Generals face each other with 60 health and a fixed seed. Screenshots of every phase are
left in the artifact dir.
"""
import os
import re
import sys
import tempfile

from PIL import ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import check_match_journal, run, wait_until  # noqa: E402
from test_match import (BANNER, BLUE_GENERAL, CHECK, COIN_TOSS, DEPLOY_BANNER, OBJECTIVE, PHASE,  # noqa: E402
                        RED_GENERAL, SPAWN, TURN, VICTORY, class_actions, main_menu, prepare_resources,
                        running_game, tile_screen)

SPAWNS = {1: (4, 10), 2: (4, 2)}
NOTICE_BOX = (206, 727, 688, 34)  # the notice line, over the description bar's text


def colour_share(picture, box, test):
    """The share of the box's pixels (x, y, width, height) for which test(r, g, b) holds."""
    x, y, w, h = box
    pixels = list(picture.crop((x, y, x + w, y + h)).getdata())
    return sum(1 for p in pixels if test(*p)) / max(1, len(pixels))


def reddish(r, g, b):
    return r > 170 and r > g + 60 and r > b + 60


def bluish(r, g, b):
    return b > 170 and b > r + 40


def team_words(team):
    return reddish if team == 1 else bluish


def shot_showing(match, name, box, test, share, tries=40):
    """Pictures a few frames apart until the box shows enough pixels that pass test: what
    fades in and out runs on the game's clock, so on a loaded machine the frames a fixed
    wait would count can carry it past its moment."""
    shot = None
    for i in range(tries):
        shot = match.shot("%s_%02d" % (name, i % 10))
        if colour_share(shot, box, test) > share:
            return True
        match.game.wait_frames(2)
    return False


def key_until(match, key, text, n, tries=4, frames=12):
    """Presses a key until the log holds `text` n times."""
    for _ in range(tries):
        if match.count(text) >= n:
            return True
        match.key(key)
        if match.wait_count(text, n, 8, frames):
            return True
    return match.count(text) >= n


def deploy_by_keys(match, team):
    """Digits through the hand until a summon card opens the spawn choice, a click on a
    spawn tile, then E ends the deployment. The name the unit keeps, from its summon line."""
    checks = match.checks
    spawn = match.after(SPAWN)
    for slot in range(1, 7):
        if key_until(match, str(slot), SPAWN, spawn, tries=1):
            break
    else:
        checks.check(False, "team %d: a digit chooses a summon card" % team)
        return None
    born = match.count(" is born!")
    match.click_until(*tile_screen(*SPAWNS[team]), " is born!", born + 1, timeout=12)
    match.game.wait_frames(3)
    match.shot("team%d_summon_line" % team)
    lines = re.findall(r"(?m)^((?:Red|Blue) (?:Warrior|Mage|Dragon) \d+) is born!", match.game.output())
    name = lines[-1] if lines else None
    checks.check(name is not None and name.startswith("Red " if team == 1 else "Blue "),
                 "team %d: the summon line names the unit by its side (%s)" % (team, name))
    checks.check(match.wait_count(PHASE, match.since(SPAWN, PHASE), 15), "team %d: back in the deployment" % team)
    checks.check(key_until(match, "e", CHECK, match.after(CHECK)), "team %d: E ends the deployment" % team)
    return name


def open_by_keys(match, menu):
    checks = match.checks
    checks.check(match.click_until(*menu["Local"], OBJECTIVE, 1, timeout=15), "Local Game starts a match")
    checks.check(key_until(match, "space", CHECK, 1), "Space ends the objective")
    names = {}
    for team in (1, 2):
        checks.check(match.wait_count("%s deploys." % ("Red" if team == 1 else "Blue"), 1, 20),
                     "the deployment banner says which side deploys (team %d)" % team)
        match.wait_count(DEPLOY_BANNER, team, 20)
        checks.check(shot_showing(match, "team%d_deploy_banner" % team, (312, 512, 400, 40), team_words(team), 0.01),
                     "the banner's words are written in the side's colour (team %d)" % team)
        checks.check(key_until(match, "space", PHASE, match.since(DEPLOY_BANNER, PHASE)), "Space ends the banner")
        names[team] = deploy_by_keys(match, team)
    checks.check(match.wait_count(COIN_TOSS, 1, 20), "the coin toss follows")
    checks.check(match.wait_count(" goes first.", 1, 30), "the coin toss says who goes first")
    first = 1 if "Red goes first." in match.game.output() else 2
    match.game.wait_frames(3)
    shot = match.shot("coin_toss_verdict")
    checks.check(colour_share(shot, (352, 524, 320, 48), team_words(first)) > 0.01,
                 "the verdict under the coin is written in the first side's colour")
    key_until(match, "space", BANNER, 1, frames=40)
    return names


def current_name(match):
    names = re.findall(r"(?m)^Turn of (.+)\.\r?$", match.game.output())
    return names[-1] if names else None


def general_turn(match, actions, team, spare_enemy):
    """The General attacks the enemy General by its command's digit; first a look at an
    enemy out of reach (only its reason) and at the enemy General (the preview's figure)."""
    checks = match.checks
    enemy = BLUE_GENERAL if team == 1 else RED_GENERAL
    row = actions["RuneGeneral"].index("attack") + 1
    match.key(str(row))
    match.game.wait_frames(3)
    if spare_enemy is not None and "Refused: Out of range" not in match.game.output():
        refused = match.count("Refused: Out of range")
        match.player.xdotool("mousemove", "--window", match.player.window, *map(str, tile_screen(*spare_enemy, 1.2)))
        told = match.wait_count("Refused: Out of range", refused + 1, 8, 30)
        match.game.wait_frames(3)
        shot = match.shot("out_of_reach")
        checks.check(told, "an enemy out of reach is told \"Out of range\"")
        checks.check(colour_share(shot, NOTICE_BOX, lambda r, g, b: r > 200 and g > 150 and b < 150) > 0.005,
                     "the reason shows on the notice line")
        checks.check(colour_share(shot, NOTICE_BOX, lambda r, g, b: max(r, g, b) < 90) > 0.6,
                     "the notice's dark plate hides the description under it")
    x, y = tile_screen(*enemy, 1.0)
    match.player.xdotool("mousemove", "--window", match.player.window, str(x), str(y))
    match.game.wait_frames(4)
    match.shot("attack_preview")
    hits = match.count("Shown over ")
    turn = match.after(TURN)
    match.click(x, y)
    shown = match.wait_count("Shown over ", hits + 1, 10)
    checks.check(shown, "the hit shows its figure over the target")
    sx, sy = tile_screen(*enemy, 2.0)
    checks.check(shot_showing(match, "damage_figure", (sx - 60, sy - 110, 120, 110), reddish, 0.003),
                 "a red damage figure rises over the hit General")
    wait_until(lambda: match.count(TURN) >= turn or "UnitDyingState" in match.game.output(), 15, match.game)


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-feedback-")
    resources = prepare_resources(root)
    actions = class_actions(resources)
    with running_game(checks, xvfb, binary, artifacts, root, "test_match_feedback_output.txt") as match:
        if match is None:
            return
        game = match.game
        menu = main_menu(resources)
        names = open_by_keys(match, menu)
        spares = {1: SPAWNS[2], 2: SPAWNS[1]}  # each side's deployed unit stands far from the other General
        for turn in range(16):
            if VICTORY in game.output() or "UnitDyingState" in game.output():
                break
            banners = match.count(BANNER)
            if not match.wait_count(BANNER, turn + 1, 30):
                checks.check(False, "turn %d: its banner shows" % turn)
                break
            who = current_name(match)
            checks.check(who is not None, "turn %d: the banner names the unit (%s)" % (turn, who))
            if turn == 0:
                game.wait_frames(20)
                shot = match.shot("turn_banner")
            if not key_until(match, "space", TURN, match.since(BANNER, TURN), frames=60):
                checks.check(False, "turn %d: Space ends the turn banner" % turn)
                break
            game.wait_frames(3)
            if who in ("Red General", "Blue General"):
                team = 1 if who.startswith("Red") else 2
                general_turn(match, actions, team, spares[team] if turn < 4 else None)
                if VICTORY in game.output() or "UnitDyingState" in game.output():
                    break
                # The second attack ends the General's points or the match.
                general_turn(match, actions, team, None)
                continue
            decided = match.after("Entering PlayingLevel::DetermineNextTurnState.")
            checks.check(key_until(match, "e", "Entering PlayingLevel::DetermineNextTurnState.", decided),
                         "turn %d: E ends %s's turn" % (turn, who))
            wait_until(lambda: VICTORY in game.output() or match.count(BANNER) > banners, 30, game)

        won = match.wait_count(VICTORY, 1, 30)
        checks.check(won, "a General falls and the result shows")
        result = re.findall(r"(?m)^Result: (.+)\.\r?$", game.output())
        checks.check(result and result[-1] in ("Red wins", "Blue wins"),
                     "the hot-seat result names the winner (%s)" % result)
        for line in ("Rounds: ", "Units lost: Red ", "Damage dealt: Red "):
            checks.check(line in game.output(), "the summary says \"%s...\"" % line)
        if won:
            match.frame_ended(VICTORY)
            game.wait_frames(3)
            shot = match.shot("result")
            winner = 1 if result and result[-1].startswith("Red") else 2
            checks.check(colour_share(shot, (282, 548, 460, 40), team_words(winner)) > 0.01,
                         "the headline is written in the winner's colour")
            checks.check(key_until(match, "space", "MainMenu", match.after("MainMenu")),
                         "Space on the result returns to the menu")
        for team, name in names.items():
            checks.check(name is not None and re.search(r"(?m)^Turn of %s\.\r?$" % re.escape(name or "?"),
                                                        game.output()) is not None,
                         "team %d's %s keeps its name in the turn banner" % (team, name))
        check_match_journal(checks, binary, match.home, game.output(), root, "the match played by keys", artifacts)


if __name__ == "__main__":
    run(scenario)
