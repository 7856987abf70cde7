"""Cards in a local match, played with the mouse: the red side crowns its General, upgrades
its Warrior into a Knight, hastes it and summons a second Warrior during its turns, each
from the card window; the blue side passes. Screenshots of the card window, the aim of
each card and what it leaves on the board are left in the artifact dir.

Usage: /usr/bin/python3 tests/e2e/test_cards.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The game runs from a copy of Resources/ with the short
match of test_match.py and a deck of seven cards, so that each side's whole deck is in
its hand; the seed is fixed, so every run plays the same match.
"""
import os
import re
import sys
import tempfile

from PIL import ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import check_match_journal, run, wait_until  # noqa: E402
from test_match import (BANNER, REACTION_FRAMES, RED_GENERAL, TURN, begin_turn, class_actions,  # noqa: E402
                        command_row, current_pawn, main_menu, open_match, prepare_resources,
                        running_game, tile_screen, use_deck)

DECK = (("summon_warrior", 4), ("upgrade_unit", 1), ("crown_shield", 1), ("haste", 1))
RED_SPAWNS = [(5, 10), (7, 10)]  # both within the crown's four tiles of the red General
BLUE_SPAWNS = [(4, 2)]
CARD_Y = 570 + 6 + 70
BACK = (961, 744)
CARD_WINDOW = "Entering PlayingLevel::SelectCardState."
# Pictures of a card's display are taken this many frames into it.
EFFECT_FRAMES = 3
NEXT_TURN = "Entering PlayingLevel::DetermineNextTurnState."

ENTERED = {
    "summon": "Entering PlayingLevel::SelectSpawnPointState.",
    "upgrade": "Entering PlayingLevel::UpgradeSelectState.",
    "haste": "Entering PlayingLevel::HasteState.",
    "turn": "Entering PlayingLevel::CurrentTurnState.",
}


def card_slot(slot):
    return 220 + 10 + 110 * slot + 50, CARD_Y


class CardPlayer:
    """Plays the cards of the red hand one at a time from the card window."""

    def __init__(self, match, actions):
        self.match, self.actions = match, actions
        self.wanted = ["crown", "upgrade", "haste", "summon"]
        self.red = {"Warrior": RED_SPAWNS[0], "General": RED_GENERAL}

    def press(self, x, y, button="1"):
        """A left click held past a slow frame, or a right click."""
        if button == "1":
            self.match.click(x, y)
            return
        p, game = self.match.player, self.match.game
        p.xdotool("mousemove", "--window", p.window, str(x), str(y))
        game.wait_frames(2, fallback=0.3)
        p.xdotool("mousedown", button)
        game.wait_frames(2, fallback=0.3)
        p.xdotool("mouseup", button)
        game.wait_frames(2, fallback=0.2)

    def counts(self):
        return {k: self.match.count(v) for k, v in ENTERED.items()}

    def wait_new(self, before, timeout=10, frames=REACTION_FRAMES):
        """The first kind of state entered since `before`, or None once the game has run
        `frames` frames (or `timeout` seconds have passed) without one."""
        def entered():
            now = self.counts()
            return next((kind for kind in ("summon", "upgrade", "haste", "turn") if now[kind] > before[kind]), None)
        game = self.match.game
        last = game.frame() + frames
        wait_until(lambda: entered() or game.frame() >= last, timeout, game)
        return entered()

    def open_cards(self, cls):
        opened = self.match.click_until(*command_row(self.actions[cls].index("card"), self.actions[cls]), CARD_WINDOW,
                                        self.match.after(CARD_WINDOW))
        self.match.game.wait_frames(2)  # drawn
        return opened

    def play_one(self, cls):
        """Finds a wanted card in the hand and plays it; False when none could be played."""
        if not self.open_cards(cls):
            return False
        self.match.shot("card_window")
        for slot in range(6):
            before = self.counts()
            self.press(*card_slot(slot))
            kind = self.wait_new(before)
            if kind is None:
                continue  # an empty slot, or a card the unit cannot pay
            if kind == "turn":
                # A crown card is played at once and the turn goes on.
                self.done("crown", "crown_played")
                return True
            if kind in self.wanted:
                return self.carry_out(kind)
            back = ENTERED["turn"] if kind != "summon" else CARD_WINDOW
            n = self.match.after(back)
            self.press(*card_slot(slot), button="3")  # not this one: back
            self.match.wait_count(back, n, 6)
            if kind != "summon" and not self.open_cards(cls):
                return False
        self.match.click_until(*BACK, TURN, self.match.after(TURN))
        return False

    def click_while_shown(self, tile, created, shot):
        """Clicks a tile until the card's display begins (a new unit, or for haste the
        turn coming back), with a picture of it. True when it was carried out."""
        turns = self.match.count(ENTERED["turn"])
        made = self.match.count(created) if created else None
        for _ in range(4):
            self.press(*tile_screen(*tile))
            if created is None:
                # The display began with the click; it writes no line.
                self.match.game.wait_frames(EFFECT_FRAMES)
                self.match.shot(shot)
                if self.match.wait_count(ENTERED["turn"], turns + 1, 8):
                    return True
            elif self.match.wait_count(created, made + 1, 8):
                self.match.game.wait_frames(EFFECT_FRAMES)
                self.match.shot(shot)
                return True
        return False

    def carry_out(self, kind):
        self.match.shot(kind + "_aim")
        turns = self.match.count(ENTERED["turn"])
        if kind == "summon":
            windows = self.match.count(CARD_WINDOW)
            if not self.click_while_shown(RED_SPAWNS[1], "Creating object RuneWarrior", "summon_effect"):
                return False
            if not self.match.wait_count(CARD_WINDOW, windows + 1, 30):
                return False
            self.match.click_until(*BACK, TURN, self.match.after(TURN))
        elif kind == "upgrade":
            if not self.click_while_shown(self.red["Warrior"], "Creating object RuneKnight", "upgrade_effect"):
                return False
        elif not self.click_while_shown(self.red["Warrior"], None, "haste_effect"):
            return False
        if not self.match.wait_count(ENTERED["turn"], turns + 1, 30):
            return False
        self.done(kind, kind + "_done")
        return True

    def done(self, kind, shot):
        if kind in self.wanted:
            self.wanted.remove(kind)
        self.match.game.wait_frames(3)  # the turn's command list drawn
        self.match.shot(shot)


def end_turn(match, actions, cls, ends):
    """"End Turn", unless the turn has already passed."""
    return match.click_until(*command_row(len(actions[cls]), actions[cls]), NEXT_TURN, ends + 1)


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-cards-")
    resources = prepare_resources(root)
    use_deck(resources, DECK)
    actions = class_actions(resources)
    classes = {"General": "RuneGeneral", "Warrior": "RuneWarrior", "Knight": "RuneKnight", "Dragon": "RuneDragon",
               "Mage": "RuneMage"}
    with running_game(checks, xvfb, binary, artifacts, root) as match:
        if match is None:
            return
        game = match.game
        open_match(match, main_menu(resources), shots=False, spawns={1: RED_SPAWNS[0], 2: BLUE_SPAWNS[0]})
        cards = CardPlayer(match, actions)
        for turn in range(14):
            if not cards.wanted:
                break
            banners = match.count(BANNER)
            ends = match.count(NEXT_TURN)
            if not begin_turn(match, turn):
                break
            who = current_pawn(match)
            if who is None:
                break
            team, name = who
            cls = classes.get(re.sub(r"\d+$", "", name))
            if cls is None:
                break
            if team == 1:
                for _ in range(3):
                    if not cards.wanted or not cards.play_one(cls):
                        break
                    if name.startswith("Warrior") and "upgrade" not in cards.wanted:
                        cls = "RuneKnight"  # the unit whose turn it is may have become a Knight
                    if match.count(NEXT_TURN) > ends:
                        break  # its last point spent, the turn passed
            if not end_turn(match, actions, cls, ends):
                checks.check(False, "turn %d ends" % turn)
                break
            if cards.wanted and not match.wait_count(BANNER, banners + 1, 30):
                checks.check(False, "turn %d: the next turn's banner" % turn)
                break

        out = game.output()
        checks.check("crown" not in cards.wanted, "the crown card was played")
        checks.check("upgrade" not in cards.wanted and "Creating object RuneKnight" in out,
                     "the upgrade card made a Knight")
        checks.check("haste" not in cards.wanted, "the haste card was played")
        checks.check("summon" not in cards.wanted and len(re.findall(r"Creating object RuneWarrior", out)) >= 2,
                     "a Warrior was summoned during a turn")
        for name in ("crown_played", "upgrade_effect", "haste_effect", "summon_effect"):
            path = os.path.join(artifacts, [f for f in sorted(os.listdir(artifacts)) if f.endswith(name + ".png")][-1]) \
                if any(f.endswith(name + ".png") for f in os.listdir(artifacts)) else None
            checks.check(path is not None, "a screenshot of %s" % name)
        if "summon" not in cards.wanted:
            shot = match.shot("after_the_cards")
            checks.check(max(ImageStat.Stat(shot).mean) > 20, "the board is drawn")
        checks.check(game.proc.poll() is None, "the game still runs")
        check_match_journal(checks, binary, match.home, game.output(), root, "the match of cards", artifacts)


if __name__ == "__main__":
    run(scenario)
