"""The developer overlay as a developer uses it on the main menu: the back-quote key opens
the console, a typed line shows in its history and "restart" restarts the menu, the
"System" tweak bar shows its rows beside it, dragging the FX slider changes the effects
volume at once, and the key closes everything again.

Usage: /usr/bin/python3 tests/e2e/test_overlay.py <path-to-clangambit> <artifact-dir>
(run from the repository root). Screenshots of every step are left in the artifact dir.
"""
import os
import re
import shutil
import sys

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, delivered, run  # noqa: E402
from test_frontend import FADE_OVER, MENU, STILL, Player  # noqa: E402
from test_still_menu import game_folder_starting_at  # noqa: E402

TITLE = "Clan Gambit"
# The console's text on the 800 x 600 canvas from (10, 580) downwards, in window pixels
# of the 1024 x 768 window: the top-left corner.
CONSOLE_BOX = (0, 0, 420, 120)
# The bar's top-left corner is at (750, 50).
BAR_BOX = (750, 50, 1024, 768)
# The colour of a slider's grab in the bar's dark style.
GRAB = (61, 133, 224)
# While the console is open every frame is drawn; the bar lays a new window out over its
# first frame or two. Pictures are taken this many frames after the input they show.
SHOWN = 6


def difference(a, b, box):
    return sum(ImageStat.Stat(ImageChops.difference(a.crop(box), b.crop(box))).mean) / 3


def changed_pixels(a, b, box):
    """How many pixels of the box differ clearly between two pictures."""
    diff = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
    return sum(diff.point(lambda v: 255 if v > 60 else 0).histogram()[255:])


def grabs(shot):
    """Centres (window pixels) of the slider grabs in the bar, top to bottom."""
    left, top, right, bottom = BAR_BOX
    pixels = shot.load()
    rows = {}
    for y in range(top, min(bottom, shot.height)):
        xs = [x for x in range(left, min(right, shot.width))
              if all(abs(p - g) <= 24 for p, g in zip(pixels[x, y], GRAB))]
        if len(xs) >= 4:
            rows[y] = xs
    found, run_ys = [], []
    for y in sorted(rows) + [None]:
        if run_ys and (y is None or y != run_ys[-1] + 1):
            xs = [x for ry in run_ys for x in rows[ry]]
            found.append(((min(xs) + max(xs)) // 2, (run_ys[0] + run_ys[-1]) // 2))
            run_ys = []
        if y is not None:
            run_ys.append(y)
    return found


def send(player, *args):
    """An input for the game, taken by the frame after the one running when it is sent."""
    delivered(player.xdotool, *args)
    player.game.wait_frames(2)


class Keyboard:
    def __init__(self, player):
        self.player = player

    def key(self, name):
        """Down and up in different frames, like a finger."""
        send(self.player, "keydown", "--window", self.player.window, name)
        send(self.player, "keyup", "--window", self.player.window, name)

    def type(self, text):
        for c in text:
            self.key("space" if c == " " else c)


def scenario(checks, xvfb, binary, artifacts):
    folder = game_folder_starting_at("MainMenu")
    game = Game(xvfb, binary, cwd=folder)
    player = Player(game, artifacts)
    keyboard = Keyboard(player)
    try:
        if not checks.check(game.find_window(TITLE) is not None and player.find_window(), "the game window opens"):
            return
        game.wait_until_frame(1)  # the first state is made before the first frame
        player.park_mouse()
        checks.check(game.wait_still(FADE_OVER), "the menu's fade ends in a still picture")
        menu = player.screenshot("overlay_menu")

        keyboard.key("grave")
        game.wait_frames(SHOWN)
        opened = player.screenshot("overlay_console_open")
        checks.check(changed_pixels(menu, opened, CONSOLE_BOX) > 15, "the back-quote key shows the console's input line")
        checks.check(difference(menu, opened, (750, 50, 1000, 300)) > 5, "the System bar shows beside the console")

        keyboard.type("hello")
        game.wait_frames(SHOWN)
        typed = player.screenshot("overlay_typed")
        checks.check(changed_pixels(opened, typed, CONSOLE_BOX) > 100, "typed letters show on the input line")
        keyboard.key("Return")
        game.wait_frames(SHOWN)
        entered = player.screenshot("overlay_entered")
        checks.check(changed_pixels(typed, entered, CONSOLE_BOX) > 100, "Enter moves the line into the history")

        roots = game.output().count("Creating object UIView")
        keyboard.type("restart")
        keyboard.key("Return")
        checks.check(game.wait_for_output("Creating object UIView_%d" % (roots + 1), 20) or
                     game.output().count("Creating object UIView") > roots,
                     "\"restart\" restarts the main menu (a new interface root)")
        game.wait_frames(SHOWN)
        bar = player.screenshot("overlay_bar")
        bar.crop(BAR_BOX).save(os.path.join(artifacts, "overlay_bar_rows.png"))

        # The rows run below the window: the wheel over the bar scrolls to the Audio group.
        send(player, "mousemove", "--window", player.window, "850", "400")
        for _ in range(12):
            send(player, "click", "5")  # a step a frame: each in a frame of its own
        game.wait_frames(SHOWN)
        scrolled = player.screenshot("overlay_bar_scrolled")
        scrolled.crop(BAR_BOX).save(os.path.join(artifacts, "overlay_bar_audio_rows.png"))
        checks.check(difference(bar, scrolled, BAR_BOX) > 2, "the wheel scrolls the bar")
        sliders = grabs(scrolled)
        print("slider grabs at", sliders, flush=True)
        if checks.check(len(sliders) == 2, "the bar shows two volume sliders (%d)" % len(sliders)):
            gx, gy = sliders[1]
            send(player, "mousemove", "--window", player.window, str(gx), str(gy))
            send(player, "mousedown", "1")
            for x in range(gx, gx - 60, -10):
                send(player, "mousemove", "--window", player.window, str(x), str(gy))
            send(player, "mouseup", "1")
            game.wait_for_output("FX Volume set to", 20)
            m = re.findall(r"FX Volume set to ([0-9.]+)\.\n", game.output())
            checks.check(bool(m) and 0 < float(m[-1]) < 1,
                         "dragging the FX slider sets the effects volume (%s)" % (m[-1] if m else None))
            checks.check("BGM Volume set to" not in game.output(), "the music volume stays")
            player.screenshot("overlay_fx_moved")

        keyboard.key("grave")
        player.park_mouse()
        game.wait_still(STILL)
        closed = player.screenshot("overlay_closed")
        checks.check(difference(menu, closed, CONSOLE_BOX) < 0.5 and difference(menu, closed, BAR_BOX) < 0.5,
                     "the key hides the console and the bar again")
        player.click(*MENU["Quit"])
        checks.check(game.wait(10) == 0, "Quit ends the game with status 0")
    finally:
        game.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run(scenario)
