"""A local match in which the cards and the guard that test_cards.py and test_abilities.py
leave out are used with the mouse: a swap in the card window that spends the turn's last
point, a Mage and a Dragon summoned during turns, the meteor strike, disdain, weaken and
dispel, an upgraded Warrior whose Knight raises its guard.

Usage: /usr/bin/python3 tests/e2e/test_status_cards.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The game runs from a copy of Resources/ with the short
match of test_match.py: the Generals face each other in the middle, so every status card
reaches its target from either General. Every unit is sturdy enough that nobody falls to
a meteor; every card and the guard cost one action point; each side's deck holds one of
each card the script needs, so its hand shows most of them at once. The seed is fixed, so
every run deals the same hands. Both sides play whatever they hold on every turn, until
everything has been used. A screenshot of each card's and the guard's effect is left in
the artifact dir.
"""
import os
import re
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from PIL import ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import check_match_journal, run, wait_until  # noqa: E402
from test_match import (BANNER, BLUE_GENERAL, REACTION_FRAMES, RED_GENERAL, TURN, begin_turn,  # noqa: E402
                        class_actions, command_row, current_pawn, main_menu, open_match,
                        prepare_resources, running_game, tile_screen)

STURDY = 5000
DECK = ("summon_warrior", "summon_mage", "summon_dragon", "upgrade_unit", "meteor_strike", "disdain", "weaken",
        "dispel", "haste", "haste")
GENERALS = {1: RED_GENERAL, 2: BLUE_GENERAL}
# Spawn tiles for summons during turns; open_match deploys on (4, 10) and (4, 2). Every
# one of them lies within six tiles of both Generals but the blue (8, 2), used last.
SPAWNS = {1: [(5, 10), (7, 10), (8, 10)], 2: [(5, 2), (7, 2), (8, 2)]}
WANTED = {"swap", "guardian", "Mage summoned", "Dragon summoned", "meteor_strike", "disdain", "weaken", "dispel"}

CARD_WINDOW = "Entering PlayingLevel::SelectCardState."
SWAP_WINDOW = "Entering PlayingLevel::SwapCardState."
NEXT_TURN = "Entering PlayingLevel::DetermineNextTurnState."
# The state a card's click opens, by the line it writes.
OPENS = {
    "Entering PlayingLevel::SelectSpawnPointState.": "summon",
    "Entering PlayingLevel::UpgradeSelectState.": "upgrade_unit",
    "Entering PlayingLevel::MeteorStrikeSelectState.": "meteor_strike",
    "Entering PlayingLevel::DisdainState.": "disdain",  # the disdain selection's line
    "Entering PlayingLevel::WeakenSelectState.": "weaken",
    "Entering PlayingLevel::DispelSelectState.": "dispel",
    "Entering PlayingLevel::HasteState.": "haste",  # the haste selection's line
}
CARD_Y = 570 + 6 + 70
SWAP_BUTTON = (906 + 17 + 37, 626 + 7 + 15)
BACK = (961, 744)
CREATED = re.compile(r"Creating object Rune(Warrior|Mage|Dragon|Knight)_\d+")
# Pictures of a card's display are taken this many frames into it.
EFFECT_FRAMES = 3


def card_slot(slot):
    return 220 + 10 + 110 * slot + 50, CARD_Y


def prepare(root):
    resources = prepare_resources(root)
    for name in os.listdir(os.path.join(resources, "XML")):
        if name.startswith("Rune") and name.endswith(".xml"):
            path = os.path.join(resources, "XML", name)
            text = re.sub(r"<health>\d+</health>", "<health>%d</health>" % STURDY, open(path).read())
            open(path, "w").write(text)

    cards = os.path.join(resources, "XML", "prototype_cards.xml")
    tree = ET.parse(cards)
    for card in tree.getroot().iter("card"):
        if card.get("ap") is not None:
            card.set("ap", "1")
            card.set("init", "1")
    deck = [d for d in tree.getroot().iter("deck") if d.get("tag") == "default"][-1]
    for child in list(deck):
        deck.remove(child)
    for tag in DECK:
        ET.SubElement(deck, "card", tag=tag, qty="1")
    tree.write(cards, encoding="utf-8", xml_declaration=True)

    actions = os.path.join(resources, "XML", "prototype_actions.xml")
    tree = ET.parse(actions)
    for action in tree.getroot().iter("action"):
        if action.get("tag") == "guardian" and action.get("ap") is not None:
            action.set("ap", "1")
            action.set("init", "1")
    tree.write(actions, encoding="utf-8", xml_declaration=True)
    return resources


def distance(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1])


class CardTable:
    """Plays the hands of both sides, one card at a time, from the card window."""

    def __init__(self, match, actions, pawns):
        self.match, self.actions = match, actions
        self.wanted = set(WANTED)
        # (team, class) -> tiles, in summoning order; the Generals never move.
        self.units = {}
        for (team, _), (cls, tile) in pawns.items():
            if cls != "RuneGeneral":
                self.units.setdefault((team, cls), []).append(tuple(tile))
        self.free = {team: list(tiles) for team, tiles in SPAWNS.items()}
        self.upgraded = False

    # -- what the log says -------------------------------------------------------------
    def counts(self, lines):
        return {line: self.match.count(line) for line in lines}

    def first_new(self, before, timeout, frames=REACTION_FRAMES):
        """The first of the counted lines that appeared since `before`, or None once the game
        has run `frames` frames (or `timeout` seconds have passed) without one."""
        def appeared():
            out = self.match.game.output()
            return next((line for line, n in before.items() if out.count(line) > n), None)
        game = self.match.game
        last = game.frame() + frames
        wait_until(lambda: appeared() or game.frame() >= last, timeout, game)
        return appeared()

    def turn_over(self, ends):
        return self.match.count(NEXT_TURN) > ends

    def done(self, what):
        self.wanted.discard(what)
        print("used: %s (left: %s)" % (what, sorted(self.wanted)), flush=True)

    # -- one turn ------------------------------------------------------------------------
    def play_turn(self, team, cls):
        """Everything this pawn can still use, then "End Turn"; False when the turn got stuck."""
        ends = self.match.count(NEXT_TURN)
        if cls == "RuneKnight" and "guardian" in self.wanted:
            self.guard(cls)
        if "swap" in self.wanted:
            self.swap_out(cls, ends)
        slot = 0
        while slot < 6 and not self.turn_over(ends) and self.needs_cards():
            if not self.open_cards(cls):
                break
            self.upgraded = False
            slot = self.play_from(slot, team, cls, ends)
            if self.upgraded and not self.turn_over(ends):
                cls = self.after_upgrade(cls)
        if not self.turn_over(ends) and self.in_card_window():
            self.match.click_until(*BACK, TURN, self.match.after(TURN))
        if not self.turn_over(ends):
            self.match.click_until(*command_row(len(self.actions[cls]), self.actions[cls]), NEXT_TURN, ends + 1)
        return self.turn_over(ends)

    def after_upgrade(self, cls):
        """A Warrior that upgrades itself hands its turn to its Knight, which raises its
        guard at once. The class of the pawn whose turn it is."""
        who = current_pawn(self.match)
        if who is None or not who[1].startswith("Knight"):
            return cls
        if "guardian" in self.wanted:
            self.guard("RuneKnight")
        return "RuneKnight"

    def needs_cards(self):
        """Whether a card is still wanted: one of the list, or the upgrade that makes the
        guarding Knight."""
        if self.wanted - {"swap", "guardian"}:
            return True
        knights = any(cls == "RuneKnight" and tiles for (_, cls), tiles in self.units.items())
        return "guardian" in self.wanted and not knights

    def in_card_window(self):
        """Whether the last of the card window, a selection and the turn is the card window."""
        out = self.match.game.output()
        return out.rfind(CARD_WINDOW) > out.rfind(TURN)

    def open_cards(self, cls):
        if self.in_card_window():
            return True
        return self.match.click_until(*command_row(self.actions[cls].index("card"), self.actions[cls]), CARD_WINDOW,
                                      self.match.after(CARD_WINDOW))

    def play_from(self, slot, team, cls, ends):
        """Clicks the hand from `slot` on until a card opens its aim, carries it out, and
        returns the slot to look at next (6 when the hand is through)."""
        watched = list(OPENS) + [TURN, NEXT_TURN]
        while slot < 6:
            before = self.counts(watched)
            self.match.click(*card_slot(slot))
            slot += 1
            line = self.first_new(before, 10)
            if line is None:
                continue  # an empty slot
            if line in (TURN, NEXT_TURN):
                return 6  # the turn went on without a card: nothing more to play here
            self.carry_out(OPENS[line], team, cls, ends)
            return slot
        return slot

    def carry_out(self, kind, team, cls, ends):
        own, enemy = GENERALS[team], GENERALS[3 - team]
        if kind == "summon":
            return self.summon(team)
        if kind == "upgrade_unit":
            warriors = self.units.get((team, "RuneWarrior"), [])
            if not warriors:
                return self.cancel(TURN)
            return self.upgrade(team, warriors[0])
        if kind == "meteor_strike":
            return self.aim(kind, enemy, "Entering PlayingLevel::MeteorStrikeState.", CARD_WINDOW)
        if kind in ("disdain", "weaken"):
            if cls != "RuneGeneral" and not self.reaches(team, cls, enemy):
                return self.cancel(TURN)
            shown = "Entering PlayingLevel::WeakenState." if kind == "weaken" else None
            return self.aim(kind, enemy, shown, TURN)
        # Dispel and haste: on the own General, within six tiles of every unit of its side.
        shown = "Entering PlayingLevel::DispelState." if kind == "dispel" else None
        return self.aim(kind, own, shown, TURN)

    def reaches(self, team, cls, tile):
        """Whether every unit of the class and side stands within six tiles of `tile` (the
        script does not know which of them has the turn)."""
        tiles = self.units.get((team, cls), [])
        return bool(tiles) and all(distance(t, tile) <= 6 for t in tiles)

    def cancel(self, back_to):
        """A right click leaves a selection; the card stays in the hand."""
        n = self.match.after(back_to)
        for _ in range(3):
            self.right_click()
            if self.match.wait_count(back_to, n, 6):
                return False
        return False

    def right_click(self):
        p, game = self.match.player, self.match.game
        p.xdotool("mousemove", "--window", p.window, "512", "60")
        game.wait_frames(2, fallback=0.3)
        p.xdotool("mousedown", "3")
        game.wait_frames(2, fallback=0.3)
        p.xdotool("mouseup", "3")
        game.wait_frames(2, fallback=0.2)

    def aim(self, kind, tile, shown, back_to):
        """Clicks the target tile until the card's display starts (or, for a card whose
        display writes no line, until its turn comes back), with a picture of it."""
        back = self.match.after(back_to)
        entered = shown or back_to
        if not self.match.click_until(*tile_screen(*tile), entered, self.match.after(entered), timeout=10):
            return self.cancel(back_to)
        if shown:
            self.match.game.wait_frames(EFFECT_FRAMES)
            self.match.shot(kind)
        ok = self.match.wait_count(back_to, back, 60)
        self.match.checks.check(ok, "the match goes on after %s" % kind)
        if ok:
            self.done(kind)
        return ok

    def summon(self, team):
        if not self.free[team]:
            return self.cancel(CARD_WINDOW)
        tile = self.free[team][0]
        before = CREATED.findall(self.match.game.output())
        back = self.match.after(CARD_WINDOW)
        for _ in range(4):
            self.match.click(*tile_screen(*tile))
            if self.wait_created(len(before), 8):
                break
        else:
            return self.cancel(CARD_WINDOW)
        self.match.game.wait_frames(EFFECT_FRAMES)
        after = CREATED.findall(self.match.game.output())
        cls = after[len(before)] if len(after) > len(before) else None
        self.match.shot("summon_%s" % (cls or "unknown").lower())
        self.free[team].pop(0)
        if cls:
            self.units.setdefault((team, "Rune" + cls), []).append(tile)
            if cls in ("Mage", "Dragon"):
                self.done("%s summoned" % cls)
        ok = self.match.wait_count(CARD_WINDOW, back, 30)
        self.match.checks.check(ok, "the card window comes back after the summon")
        return ok

    def wait_created(self, n, timeout):
        return wait_until(lambda: len(CREATED.findall(self.match.game.output())) > n, timeout, self.match.game)

    def upgrade(self, team, tile):
        back = self.match.after(TURN)
        entered = "Entering PlayingLevel::UpgradeState."
        if not self.match.click_until(*tile_screen(*tile), entered, self.match.after(entered), timeout=10):
            return self.cancel(TURN)
        self.match.game.wait_frames(EFFECT_FRAMES)
        self.match.shot("upgrade_to_knight")
        self.units[(team, "RuneWarrior")].remove(tile)
        self.units.setdefault((team, "RuneKnight"), []).append(tile)
        self.upgraded = True
        ok = self.match.wait_count(TURN, back, 30)
        self.match.checks.check(ok, "the turn goes on after the upgrade")
        return ok

    def guard(self, cls):
        entered = "Entering PlayingLevel::GuardianState."
        back = self.match.after(TURN)
        if not self.match.click_until(*command_row(self.actions[cls].index("guardian"), self.actions[cls]), entered,
                                      self.match.after(entered)):
            self.match.checks.check(False, "the Knight raises its guard")
            return
        # The guard lasts until the Knight's next turn; the picture comes before a turn
        # banner that its last point may bring (the end of the script shows it again).
        self.match.game.wait_frames(EFFECT_FRAMES)
        self.match.shot("guardian")
        self.match.checks.check(self.match.wait_count(TURN, back, 20), "the turn goes on after the guard")
        self.done("guardian")

    def swap_out(self, cls, ends):
        """Swaps cards back into the deck, one point each, until the one that spends the
        turn's last point ends the turn."""
        if not self.open_cards(cls):
            return
        self.match.game.wait_frames(2)  # drawn
        self.match.shot("card_window_before_swap")
        if not self.match.click_until(*SWAP_BUTTON, SWAP_WINDOW, self.match.after(SWAP_WINDOW)):
            self.match.checks.check(False, "Swap opens the swap window")
            return
        self.match.game.wait_frames(2)  # drawn
        self.match.shot("swap_window")
        for slot in range(6):
            self.match.click(*card_slot(slot))
            if slot == 0:
                self.match.game.wait_frames(2)
                self.match.shot("swapped_first_card")
            # A swap writes no line; the one that spends the last point ends the turn at once.
            if self.match.wait_count(NEXT_TURN, ends + 1, 10, frames=REACTION_FRAMES):
                self.done("swap")
                return
        # The hand ran out before the points: back to the turn, which plays on.
        self.right_click()
        self.match.wait_count(CARD_WINDOW, self.match.after(CARD_WINDOW), 6)


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-status-cards-")
    resources = prepare(root)
    actions = class_actions(resources)
    with running_game(checks, xvfb, binary, artifacts, root, "status_cards_output.txt") as match:
        if match is None:
            return
        game = match.game
        pawns = open_match(match, main_menu(resources), shots=False)
        table = CardTable(match, actions, pawns)
        started = time.time()
        for turn in range(30):
            if not table.wanted or time.time() - started > 420:
                break
            banners = match.count(BANNER)
            if not begin_turn(match, turn):
                break
            who = current_pawn(match)
            if who is None:
                checks.check(False, "the S key prints the turn order")
                break
            team, name = who
            cls = "Rune" + re.sub(r"\d+$", "", name)
            print("turn %d: team %d, %s" % (turn, team, name), flush=True)
            if cls not in actions or not table.play_turn(team, cls):
                checks.check(False, "turn %d of %s (team %d) is played" % (turn, name, team))
                break
            if not match.wait_count(BANNER, banners + 1, 30):
                checks.check(False, "turn %d: the next turn's banner" % turn)
                break

        checks.check(not table.wanted, "every card and the guard were used (left: %s)" % sorted(table.wanted))
        out = game.output()
        for line in ("Entering PlayingLevel::GuardianState.", "Entering PlayingLevel::MeteorStrikeState.",
                     "Entering PlayingLevel::DisdainState.", "Entering PlayingLevel::WeakenState.",
                     "Entering PlayingLevel::DispelState.", SWAP_WINDOW):
            checks.check(line in out, "the log shows %s" % line.split("::")[1])
        checks.check(re.search(r"Creating object RuneKnight_\d+", out) is not None, "a Warrior became a Knight")
        for name in ("meteor_strike", "weaken", "dispel", "guardian", "summon_mage", "summon_dragon",
                     "swapped_first_card"):
            checks.check(any(f.endswith(name + ".png") and f.startswith("test_status_cards")
                             for f in os.listdir(artifacts)), "a screenshot of %s" % name)
        checks.check("UnitDyingState" not in out and "VictoryState" not in out, "nobody fell, the match went on")
        checks.check(game.proc.poll() is None, "the game still runs")
        if match.game.output().rfind(BANNER) > match.game.output().rfind(TURN):
            match.click_until(512, 384, TURN, match.after(TURN), timeout=10)
            game.wait_frames(3)
        shot = match.shot("after_the_cards")
        checks.check(max(ImageStat.Stat(shot).mean) > 20, "the board is drawn")
        check_match_journal(checks, binary, match.home, game.output(), root, "the match of status cards", artifacts)


if __name__ == "__main__":
    run(scenario)
