"""The front end played as a player plays it: splash, main menu, instructions, credits, quit.

The splash's phases and the menu's fade are timed in real time, so the game's clock runs
at its real pace here (time scale 1); everything else waits on the game's frames.

Usage: /usr/bin/python3 tests/e2e/test_frontend.py <path-to-clangambit> <artifact-dir>
(run from the repository root). Screenshots of every step are left in the artifact dir.
"""
import functools
import os
import shutil
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import (FADE_OVER_FRAMES, STILL_FRAMES, Game, click_like_a_player, delivered,  # noqa: E402
                     game_folder, run, window_geometry)

TITLE = "Clan Gambit"
TEXTURES = os.path.join("Resources", "Textures")
# Where the menu layout puts things, in window pixels.
INSTRUCTIONS_ORIGIN = (62, 74)
CONTENT_BOX = (62 + 20, 74 + 70, 62 + 20 + 860, 74 + 70 + 480)
TABS = ["inst_controls", "inst_objective", "inst_ap", "inst_turns", "inst_cards"]
PAGES = {
    "inst_controls": "instructions_controls.png",
    "inst_objective": "instructions_objectives.png",
    "inst_ap": "instructions_AP.png",
    "inst_turns": "instructions_turns.png",
    "inst_cards": "instructions_cards.png",
}


def layout_centres(path):
    """Centre (window pixels) of every tagged view of a layout, from its nesting."""
    import xml.etree.ElementTree as ET
    centres = {}

    def walk(element, ox, oy):
        x = ox + float(element.get("x", 0))
        y = oy + float(element.get("y", 0))
        w = float(element.get("width", 1))
        h = float(element.get("height", 1))
        if element.get("tag"):
            centres[element.get("tag")] = (int(x + w / 2), int(y + h / 2))
        for child in element.findall("ui"):
            walk(child, x, y)

    walk(ET.parse(path).getroot(), 0, 0)
    return centres


MENU = layout_centres(os.path.join("Resources", "XML", "MainMenu.xml"))
CREDITS = layout_centres(os.path.join("Resources", "XML", "CreditsScreen.xml"))
STILL = STILL_FRAMES
FADE_OVER = FADE_OVER_FRAMES


class Player:
    """Finds the window with xdotool and clicks in it like a person: move, press, release."""

    def __init__(self, game, artifacts):
        self.game = game
        self.env = game.xvfb.env()
        self.artifacts = artifacts
        self.window = None
        self.step = 0

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              text=True, timeout=20)

    def find_window(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline and self.game.proc.poll() is None:
            found = self.xdotool("search", "--onlyvisible", "--name", TITLE)
            for window in found.stdout.split():
                self.window = window
                if self._query_geometry():
                    return True
            self.window = None
            time.sleep(0.2)
        return False

    def _query_geometry(self):
        return window_geometry(self.xdotool("getwindowgeometry", "--shell", self.window).stdout)

    def geometry(self):
        """The window's place on the screen; looks the window up again if it was replaced."""
        found = self._query_geometry()
        if found is None and self.find_window(5):
            found = self._query_geometry()
        return found or (0, 0, 1024, 768)

    def click(self, x, y):
        # A frame or more over the button (it takes its hover state), down and up in
        # different frames.
        click_like_a_player(self.game, self.xdotool, self.window, x, y, (0.25, 0.15, 0.25))

    def point(self, x, y):
        """The pointer over (x, y), and the picture at rest with it."""
        delivered(self.xdotool, "mousemove", "--window", self.window, str(x), str(y))
        self.game.wait_still(STILL)

    def rest(self):
        """The pointer off every button, and the picture at rest."""
        self.park_mouse()
        self.game.wait_still(STILL)

    def park_mouse(self):
        """The pointer off every button, and a frame drawn since (a game that logs no frames
        is given a fifth of a second)."""
        delivered(self.xdotool, "mousemove", "--window", self.window, "1000", "10")
        self.game.wait_frames(2, fallback=0.2)

    def screenshot(self, name):
        """Saves the root window and returns the game window's part of it as an image."""
        self.step += 1
        path = os.path.join(self.artifacts, "frontend_%02d_%s.png" % (self.step, name))
        self.game.screenshot(path)
        x, y, w, h = self.geometry()
        return Image.open(path).convert("RGB").crop((x, y, x + w, y + h))


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


@functools.lru_cache(maxsize=None)
def expected_page(file):
    return Image.open(os.path.join(TEXTURES, file)).convert("RGB")


def closest_page(shot):
    crop = shot.crop(CONTENT_BOX)
    scores = {tab: mean_difference(crop, expected_page(PAGES[tab])) for tab in TABS}
    return min(scores, key=scores.get), scores


def created_at(game, text, timeout):
    """Seconds until `text` shows in the game's output, or None."""
    start = time.time()
    return time.time() - start if game.wait_for_output(text, timeout) else None


def is_mostly(image, colour, tolerance=12):
    stat = ImageStat.Stat(image)
    return all(abs(m - c) <= tolerance for m, c in zip(stat.mean, colour))


def splash_untouched(checks, player, game):
    checks.check(player.find_window(), "the window titled '%s' is found with xdotool" % TITLE)
    checks.check(game.wait_for_output("Creating object SplashScreen_1\n", 10), "the splash starts")
    start = time.time()
    time.sleep(1.6)
    first = player.screenshot("splash_kestrel")
    logo = first.crop((256, 192, 768, 576))
    checks.check(is_mostly(first.crop((0, 0, 200, 150)), (255, 255, 255)),
                 "the splash page is white")
    checks.check(mean_difference(logo, Image.new("RGB", logo.size, (255, 255, 255))) > 5,
                 "the studio logo shows in the middle")
    time.sleep(max(0, start + 6.0 - time.time()))
    second = player.screenshot("splash_runecasters")
    checks.check(mean_difference(second.crop((256, 192, 768, 576)), logo) > 5,
                 "the team logo replaces the studio logo")
    reached = game.wait_for_output("Creating object MainMenu_1\n", 15)
    elapsed = time.time() - start
    checks.check(reached and 9.0 <= elapsed <= 12.5,
                 "untouched, the splash opens the main menu after ten seconds (%.1f s)" % elapsed)
    return reached


def main_menu(checks, player, game):
    player.park_mouse()
    game.wait_still(FADE_OVER)  # the one-time fade from black
    menu = player.screenshot("menu")
    checks.check(not is_mostly(menu, (0, 0, 0)), "the menu has faded in from black")
    # Pointing at a button inverts it: a white box with black text.
    player.point(*MENU["Local"])
    hover = player.screenshot("menu_hover_local")
    x, y = MENU["Local"]
    box = hover.crop((x - 60, y - 18, x + 60, y + 18))
    checks.check(ImageStat.Stat(box).mean[0] > 170, "a button under the pointer turns white")
    widths = {}
    for tag in ("Single", "Local", "LAN", "Replays", "help", "credits", "Quit"):
        x, y = MENU[tag]
        player.point(x, y)
        widths[tag] = white_run(player.screenshot("menu_hover_" + tag), x, y - 19)
    checks.check(len(set(widths.values())) == 1 and min(widths.values()) >= 200,
                 "every menu button's hover box is as wide as the others (%s)" % widths)
    player.park_mouse()
    return menu


def white_run(shot, x, y):
    """Width of the run of white pixels through (x, y) along its row."""
    def white(i):
        return min(shot.getpixel((i, y))) > 235
    left = right = x
    while left > 0 and white(left - 1):
        left -= 1
    while right < shot.width - 1 and white(right + 1):
        right += 1
    return right - left + 1 if white(x) else 0


def tab_rim_brightness(shot, tab):
    """Mean brightness of the top rim of a tab, where the selected-tab marker draws."""
    x, y = MENU[tab]
    strip = shot.crop((x - 60, y - 21, x + 60, y - 19))
    return sum(ImageStat.Stat(strip).mean) / 3


def instructions(checks, player, game, menu):
    player.click(*MENU["help"])
    player.rest()
    opened = player.screenshot("instructions_open")
    frame_box = (62, 74, 962, 694)
    checks.check(mean_difference(opened.crop(frame_box), menu.crop(frame_box)) > 10,
                 "'help' opens the instructions overlay")
    page, _ = closest_page(opened)
    checks.check(page == "inst_controls", "the overlay opens on the controls page (looks like %s)" % page)
    # The menu buttons under the overlay ignore the mouse: "Quit" does not end the game.
    player.click(*MENU["Quit"])
    # Frames that begin after the click's have gone by: the game goes on.
    checks.check(game.wait_frames(3) and game.proc.poll() is None,
                 "the menu buttons do not react while the overlay is open")
    for tab in TABS[1:] + TABS[:1]:
        player.click(*MENU[tab])
        player.rest()
        shot = player.screenshot("tab_" + tab)
        page, scores = closest_page(shot)
        checks.check(page == tab and scores[tab] < 12,
                     "tab %s shows its page (closest %s, difference %.1f)" % (tab, page, scores[tab]))
        rims = {t: tab_rim_brightness(shot, t) for t in TABS}
        others = max(v for t, v in rims.items() if t != tab)
        checks.check(rims[tab] > others + 40, "tab %s is marked as the one shown (rim %.0f, others "
                     "at most %.0f)" % (tab, rims[tab], others))
    player.click(*MENU["close"])
    player.rest()
    closed = player.screenshot("instructions_closed")
    checks.check(mean_difference(closed, menu) < 3, "'close' brings the menu back as it was")
    # A second visit: the overlay's tabs and "close" answer again.
    player.click(*MENU["help"])
    player.click(*MENU["inst_turns"])
    player.rest()
    page, _ = closest_page(player.screenshot("instructions_again"))
    checks.check(page == "inst_turns", "the instructions open again and their tabs still work")
    player.click(*MENU["close"])
    player.rest()
    checks.check(mean_difference(player.screenshot("instructions_closed_again"), menu) < 3,
                 "and 'close' closes them again")


def credits(checks, player, game):
    player.click(*MENU["credits"])
    checks.check(game.wait_for_output("Creating object CreditsScreen_1\n", 20), "'credits' opens the credits")
    player.rest()
    shot = player.screenshot("credits")
    # The credits panel over the backdrop, where the layout puts it.
    page = Image.open(os.path.join(TEXTURES, "page_backdrop.png")).convert("RGBA")
    page.alpha_composite(Image.open(os.path.join(TEXTURES, "credits_page.png")).convert("RGBA"), (162, 40))
    page = page.convert("RGB")
    checks.check(mean_difference(shot.crop((0, 0, 1024, 660)), page.crop((0, 0, 1024, 660))) < 8,
                 "the credits page is shown")
    player.click(*CREDITS["Back"])
    checks.check(game.wait_for_output("Creating object MainMenu_2\n", 20), "'Back' returns to the menu")
    # A frame or two after its return: a fade from black would still be dark.
    player.park_mouse()
    again = player.screenshot("menu_again")
    checks.check(not is_mostly(again, (0, 0, 0)), "the menu shows again without a fade from black")


def quit_game(checks, player, game):
    player.click(*MENU["Quit"])
    status = game.wait(10)
    checks.check(status == 0, "'Quit' ends the program with status 0 (got %s)" % status)


def splash_clicked(checks, xvfb, binary, artifacts):
    folder = game_folder(time_scale=1, prefix="clangambit-frontend-")
    game = Game(xvfb, binary, cwd=folder)
    player = Player(game, artifacts)
    player.step = 50
    try:
        checks.check(player.find_window(), "the window opens again")
        game.wait_for_output("Creating object SplashScreen_1\n", 10)
        time.sleep(2.0)  # past the first fade: five phases are left
        start = time.time()
        for _ in range(5):
            player.click(600, 600)
        reached = game.wait_for_output("Creating object MainMenu_1\n", 3)
        checks.check(reached and time.time() - start < 6,
                     "five clicks take the splash to the menu (%.1f s)" % (time.time() - start))
        player.rest()
        game.wait_still(FADE_OVER)
        player.screenshot("menu_after_clicks")
        player.click(*MENU["Quit"])
        checks.check(game.wait(10) == 0, "and 'Quit' ends that run with status 0")
    finally:
        game.kill()
        shutil.rmtree(folder, ignore_errors=True)


def scenario(checks, xvfb, binary, artifacts):
    folder = game_folder(time_scale=1, prefix="clangambit-frontend-")
    game = Game(xvfb, binary, cwd=folder)
    player = Player(game, artifacts)
    try:
        if splash_untouched(checks, player, game):
            menu = main_menu(checks, player, game)
            instructions(checks, player, game, menu)
            credits(checks, player, game)
            quit_game(checks, player, game)
    finally:
        game.kill()
        with open(os.path.join(artifacts, "frontend_output.txt"), "w") as f:
            f.write(game.output())
        shutil.rmtree(folder, ignore_errors=True)
    splash_clicked(checks, xvfb, binary, artifacts)


if __name__ == "__main__":
    run(scenario)
