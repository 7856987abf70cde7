"""The match screen in the real game, as a player sees it: from the main menu's "Local"
button through both deployments to the first turn, the HUD pictures appear where the
layout puts them, with the hand's cards in their slots.

Run: /usr/bin/python3 tests/matchart/test_match_screen.py GAME-BINARY [ARTIFACT-DIR]
"""
import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Game, run, window_geometry  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402

TITLE = "Clan Gambit"
TEX = os.path.join("Resources", "Textures")


def centres(layout):
    out = {}

    def walk(e, ox, oy):
        x, y = ox + float(e.get("x", 0)), oy + float(e.get("y", 0))
        w, h = float(e.get("width", 1)), float(e.get("height", 1))
        if e.get("tag"):
            out[e.get("tag")] = (x, y, w, h)
        for child in e.findall("ui"):
            walk(child, x, y)
    walk(ET.parse(os.path.join("Resources", "XML", layout)).getroot(), 0, 0)
    return out


MENU = centres("MainMenu.xml")
MATCH = centres("playinglevel_ui.xml")


class Player:
    def __init__(self, game, artifacts):
        self.game = game
        self.env = game.xvfb.env()
        self.artifacts = artifacts
        self.window = None
        self.origin = None
        self.display = None

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True, timeout=20)

    def find_window(self, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline and self.game.proc.poll() is None:
            for window in self.xdotool("search", "--onlyvisible", "--name", TITLE).stdout.split():
                if self.geometry(window):
                    self.window = window
                    return True
            time.sleep(0.2)
        return False

    def geometry(self, window=None):
        return window_geometry(self.xdotool("getwindowgeometry", "--shell", window or self.window).stdout)

    def click(self, x, y):
        """Held for longer than a slow frame: a press and release inside one frame is no click."""
        self.xdotool("mousemove", "--window", self.window, str(int(x)), str(int(y)))
        time.sleep(0.3)
        self.xdotool("mousedown", "1")
        time.sleep(0.3)
        self.xdotool("mouseup", "1")
        time.sleep(0.25)

    def click_until(self, x, y, text, count, tries=4, timeout=8):
        """Clicks until the game's output holds `text` `count` times (for clicks that change
        nothing more once taken)."""
        for _ in range(tries):
            if self.game.output().count(text) >= count:
                return True
            self.click(x, y)
            deadline = time.time() + timeout
            while time.time() < deadline:
                if self.game.output().count(text) >= count:
                    return True
                time.sleep(0.1)
        return False

    def click_view(self, rect):
        x, y, w, h = rect
        self.click(x + w / 2, y + h / 2)

    def park(self):
        self.xdotool("mousemove", "--window", self.window, "1010", "300")
        time.sleep(0.3)

    def screenshot(self, name):
        """The game window's pixels, read straight from the X server (fast enough to catch
        a picture that stays up for a second), also saved as an artifact."""
        if self.origin is None:
            self.origin = self.geometry() or (0, 0, 1024, 768)
        x, y, w, h = self.origin
        if self.display is None:
            self.display = xdisplay.Display(self.game.xvfb.name)
        raw = self.display.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        img = Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")
        img.save(os.path.join(self.artifacts, "match_screen_%s.png" % name), compress_level=1)
        return img


def pixels(img):
    return np.asarray(img.convert("RGB"), np.float32)


def difference(shot, box, name, origin, tint=1.0):
    """Mean difference between the screen inside box and the picture `name` drawn with its
    top-left corner at origin (and multiplied by tint, as a greyed button is)."""
    x0, y0, x1, y1 = box
    pic = Image.open(os.path.join(TEX, name)).convert("RGB")
    ox, oy = origin
    want = pixels(pic.crop((x0 - ox, y0 - oy, x1 - ox, y1 - oy))) * tint
    got = pixels(shot.crop(box))
    return float(np.abs(want - got).mean())


def best_card(shot, slot_box):
    """The card face (of every card and team, plain or greyed) closest to the slot."""
    x0, y0, _x1, _y1 = slot_box
    inner = (x0 + 8, y0 + 30, x0 + 92, y0 + 104)
    root = ET.parse(os.path.join("Resources", "XML", "prototype_cards.xml")).getroot()
    scores = []
    for card in root.find("cards").findall("card"):
        for name in (card.get("img"), card.get("img2")):
            for tint in (1.0, 0.5):
                scores.append((difference(shot, inner, name, (x0, y0), tint), name, tint))
    return min(scores)


def scenario(checks, xvfb, binary, artifacts):
    game = Game(xvfb, binary)
    player = Player(game, artifacts)
    try:
        if not checks.check(player.find_window(), "the game window appears"):
            return
        time.sleep(1.0)
        for _ in range(5):  # through the splash
            player.click(600, 600)
        time.sleep(1.5)
        x, y, w, h = MENU["Local"]
        checks.check(player.click_until(x + w / 2, y + h / 2, "Entering PlayingLevel::ObjectiveState.", 1, timeout=15),
                     "Local starts a match")
        time.sleep(0.5)
        checks.check(player.click_until(512, 700, "Entering PlayingLevel::PredeploymentDisplayState.", 1),
                     "the objective gives way to the deployment title")
        time.sleep(0.3)
        checks.check(player.click_until(512, 700, "Entering PlayingLevel::PredeploymentPhase.", 1),
                     "red's deployment begins")
        player.park()
        time.sleep(0.6)
        shot = player.screenshot("deployment")

        x, y, w, h = MATCH["red_panel"]
        d = difference(shot, (int(x) + 20, int(y) + 6, int(x) + 230, int(y) + 30), "hud_team_red.png", (x, y))
        checks.check(d < 8, "the red army's panel heads the top left (difference %.1f)" % d)
        x, y, w, h = MATCH["blue_panel"]
        d = difference(shot, (int(x) + 20, int(y) + 6, int(x) + 230, int(y) + 30), "hud_team_blue.png", (x, y))
        checks.check(d < 8, "the blue army's panel heads the top right (difference %.1f)" % d)
        x, y, w, h = MATCH["timer_text"]
        d = difference(shot, (int(x) + 8, int(y) + 6, int(x) + 46, int(y) + 42), "timer_plaque.png", (x, y))
        checks.check(d < 8, "the turn timer shows its hourglass (difference %.1f)" % d)
        # the hand lies at x 127 while a side deploys; its slots hold card faces
        tray_x = 127
        _x, tray_y, _w, _h = MATCH["cards"]
        for slot in range(6):
            cx, cy, cw, ch = MATCH["card_%d" % slot]
            left = tray_x + (cx - MATCH["cards"][0])
            score, name, tint = best_card(shot, (int(left), int(cy), int(left + cw), int(cy + ch)))
            checks.check(score < 10, "card slot %d shows a card face (%s%s, difference %.1f)"
                         % (slot, name, " greyed" if tint < 1 else "", score))
        x, y, w, h = MATCH["description_bar"]
        d = difference(shot, (int(x) + 20, int(y) + 4, int(x) + 690, int(y) + 8), "description_bar.png", (x, y))
        checks.check(d < 10, "the description scroll runs along the bottom (difference %.1f)" % d)

        x, y, w, h = MATCH["close_cards"]
        end = (x + w / 2, y + h / 2)
        checks.check(player.click_until(*end, "Entering PlayingLevel::PredeploymentCheckState.", 2),
                     "End closes red's deployment")
        time.sleep(0.5)
        checks.check(player.click_until(512, 700, "Entering PlayingLevel::PredeploymentPhase.", 2),
                     "blue's deployment begins")
        player.park()
        time.sleep(0.4)
        checks.check(player.click_until(*end, "Entering PlayingLevel::CoinTossState.", 1), "the coin is tossed")
        # between 2 and 3 seconds the winning face rests in the middle of the window; the
        # turn banner follows at once
        time.sleep(1.5)
        d = best_of(player, "coin", 40, 0.05, lambda shot: min(
            difference(shot, (448, 320, 576, 448), "CG_Coin_%s.png" % team, (384, 256)) for team in ("Red", "Blue")),
            until=lambda: "Entering PlayingLevel::TurnDisplayState." in game.output())
        checks.check(d < 10, "the tossed coin shows a side's face (difference %.1f)" % d)
        checks.check(game.wait_for_output("Entering PlayingLevel::TurnDisplayState.", 20), "the first turn is announced")
        # The banner's fade runs on a fixed step a frame, so on a slow machine it lasts longer:
        # look until it is fully shown or gone.
        d = best_of(player, "turn_banner", 300, 0.05, lambda shot: min(
            difference(shot, (300, 330, 724, 380), "%sTurn.png" % team, (0, 234)) for team in ("red", "blue")),
            until=lambda: "Entering PlayingLevel::CurrentTurnState." in game.output(), good=6)
        checks.check(d < 12, "the turn banner crosses the board (difference %.1f)" % d)
        checks.check(player.click_until(512, 700, "Entering PlayingLevel::CurrentTurnState.", 1), "the first turn begins")
        player.park()
        time.sleep(0.8)
        shot = player.screenshot("turn")
        x, y, w, h = MATCH["command_box"]
        d = difference(shot, (int(x) + 40, int(y) + 4, int(x) + 186, int(y) + 22), "command_box.png", (x, y))
        checks.check(d < 8, "the command list's box stands in the bottom right (difference %.1f)" % d)
        x, y, w, h = MATCH["small_turn_label"]
        d = min(difference(shot, (int(x) + 10, int(y) + 8, int(x) + 170, int(y) + 36), "%sturnsmall.png" % team, (x, y))
                for team in ("red", "blue"))
        checks.check(d < 8, "the small turn label names the side to play (difference %.1f)" % d)
        d = min(difference(shot, (839 + 30, 120 + 4, 839 + 150, 120 + 20), "currentturnstack_%s.png" % team, (839, 120))
                for team in ("red", "blue"))
        checks.check(d < 8, "the turn order opens with its panel at the right (difference %.1f)" % d)
        # the panel's right border: the name, the portrait and the health figure cover its middle
        d = min(difference(shot, (10 + 168, 584 + 20, 10 + 175, 584 + 130), "stats%sBG.png" % team, (10, 584))
                for team in ("Red", "Blue"))
        checks.check(d < 12, "the current unit's profile sits at the bottom left (difference %.1f)" % d)
    finally:
        game.kill()


def best_of(player, name, count, pause, measure, until=None, good=None):
    """The best of a few screenshots taken a moment apart (the game's pace under a
    software renderer varies), stopping early once until() holds or a shot is good."""
    best = None
    for i in range(count):
        if until is not None and until():
            break
        value = measure(player.screenshot("%s_%02d" % (name, i % 20)))
        best = value if best is None else min(best, value)
        if good is not None and best < good:
            break
        time.sleep(pause)
    return best if best is not None else float("inf")


if __name__ == "__main__":
    run(scenario)
