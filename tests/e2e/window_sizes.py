"""The game full screen at the desktop's size on screens of several sizes, played with the
mouse: every view of the menu, the lobby and the match where the one interface transform
puts it (the 1024 x 768 canvas scaled by one factor and centred), each menu button pressed
by a click at its drawn centre, the board clear of the HUD, and tiles picked by clicks at
their drawn centres; on one screen from the menu to the first turn.

The scripts test_window_sizes*.py run it for their screens. Screenshots of every step are
left in the artifact dir.
"""
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import Xvfb, frames_of  # noqa: E402
from test_install import fullscreen_window, renderer_builds  # noqa: E402
from test_match import (BANNER, CHECK, COIN_TOSS, DEPLOY_BANNER, OBJECTIVE, PHASE, REACTION_FRAMES,  # noqa: E402
                        SPAWN, TURN, board_view, prepare_resources, running_game, settled, world_screen)

MENU_BUTTONS = ["Local", "LAN", "help", "credits", "Quit"]
UNIT_CREATED = re.compile(r"Creating object Rune(?:Warrior|Mage|Dragon)_\d+")
# The HUD views on screen while tiles are picked (the match adds the turn order and the
# current unit's stats: their places are the match's).
PICKING_HUD = ["red_panel", "blue_panel", "timer_text", "small_turn_label", "options_btn", "ap_bg",
               "command_box", "description_bar", "cards", "cards_count", "swap_cards", "waiting_text"]
TURN_ORDER = [(839, 120, 180, 96), (879, 144, 120, 48)] + [(909, 216 + 40 * i, 100, 40) for i in range(6)] + \
             [(878, 219 + 40 * i, 41, 34) for i in range(6)]
CURRENT_PROFILE = (10, 584, 177, 144)
# Team 1 summons on row 10, team 2 on row 2; the cell between the two pairs of spawn cells is
# not one, so a click there summons nothing.
SPAWN_ROWS = {1: 10, 2: 2}


class Canvas:
    """The 1024 x 768 canvas fitted into a window of this size and centred."""

    def __init__(self, width, height):
        self.scale = min(width / 1024.0, height / 768.0)
        self.x = (width - 1024 * self.scale) / 2
        self.y = (height - 768 * self.scale) / 2

    def rect(self, box):
        x, y, w, h = box
        return (self.x + x * self.scale, self.y + y * self.scale, w * self.scale, h * self.scale)

    def centre(self, box):
        x, y, w, h = self.rect(box)
        return int(round(x + w / 2)), int(round(y + h / 2))


def layout_boxes(resources, layout):
    """(x, y, width, height) on the canvas of every tagged view of a layout."""
    boxes = {}

    def walk(element, ox, oy):
        x, y = ox + float(element.get("x", 0)), oy + float(element.get("y", 0))
        if element.get("tag"):
            boxes[element.get("tag")] = (x, y, float(element.get("width", 1)), float(element.get("height", 1)))
        for child in element.findall("ui"):
            walk(child, x, y)

    walk(ET.parse(os.path.join(resources, "XML", layout)).getroot(), 0, 0)
    return boxes


def inset(rect, fraction):
    x, y, w, h = rect
    return (int(x + w * fraction), int(y + h * fraction), int(x + w * (1 - fraction)), int(y + h * (1 - fraction)))


def brightness(picture, box):
    return sum(ImageStat.Stat(picture.crop(box)).mean) / 3


def inside_window(rect, width, height):
    x, y, w, h = rect
    return x >= -0.01 and y >= -0.01 and x + w <= width + 0.01 and y + h <= height + 0.01


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class SizedRun:
    def __init__(self, checks, match, resources, width, height):
        self.checks, self.match, self.resources = checks, match, resources
        self.width, self.height = width, height
        self.canvas = Canvas(width, height)
        self.name = "%dx%d" % (width, height)

    def check(self, condition, text):
        return self.checks.check(condition, "%s: %s" % (self.name, text))

    def shot(self, name):
        return self.match.shot("%s_%s" % (self.name, name))

    def picture(self):
        return self.match.game.picture((0, 0, self.width, self.height))

    def point(self, x, y):
        self.match.player.point(x, y)

    def click_until(self, box, text, n, **kwargs):
        return self.match.click_until(*self.canvas.centre(box), text, n, **kwargs)

    # ---- The menu ----

    def views_lie_inside(self, layout):
        boxes = layout_boxes(self.resources, layout)
        outside = [tag for tag, box in boxes.items() if not inside_window(self.canvas.rect(box), self.width, self.height)]
        self.check(not outside, "every view of %s lies inside the window (%s outside)" % (layout, outside))
        return boxes

    def menu(self):
        boxes = self.views_lie_inside("MainMenu.xml")
        rects = [self.canvas.rect(boxes[tag]) for tag in MENU_BUTTONS]
        self.check(not any(overlap(a, b) for i, a in enumerate(rects) for b in rects[i + 1:]),
                   "the menu buttons do not overlap")
        settled(self.match, None, frames_of(1.5))  # the first fade in from black
        menu = self.shot("menu")
        corners = [brightness(menu, (0, 0, 16, 16)), brightness(menu, (self.width - 16, self.height - 16,
                                                                      self.width, self.height))]
        self.check(min(corners) > 6, "the menu's background covers the window to its corners %s" % corners)
        # Each button turns white under the pointer exactly where it is drawn.
        for tag in MENU_BUTTONS:
            ok, inner, beside = self.lights_up(boxes[tag])
            self.check(ok, "'%s' lights up where it is drawn (inside %.0f, beside %.0f)" % (tag, inner, beside))
        self.match.player.rest()

    def lights_up(self, box):
        """The button under the pointer turns white where the layout draws it."""
        rect = self.canvas.rect(box)
        self.point(*self.canvas.centre(box))
        shown = self.picture()
        x, y, w, h = rect
        inner = brightness(shown, inset(rect, 0.12))
        beside = brightness(shown, (int(x - 14), int(y + h / 4), int(x - 6), int(y + 3 * h / 4)))
        return inner > 170 and beside < 140, inner, beside

    def alt_enter_keeps_the_layout(self, boxes):
        """Alt+Enter to a window of the same size and back: the menu stays where it was."""
        game = self.match.game
        for mode, expected in (("windowed", None), ("full screen", (self.width, self.height))):
            builds = renderer_builds(game)
            self.match.player.xdotool("key", "--window", self.match.player.window, "alt+Return")
            switched = self._wait(
                lambda: fullscreen_window(game.xvfb) == expected and renderer_builds(game) > builds)
            game.wait_still(3)
            self.match.player.find_window(10)
            ok, inner, beside = self.lights_up(boxes["LAN"])
            self.shot("alt_enter_%s" % mode.replace(" ", "_"))
            self.check(switched and ok, "Alt+Enter to %s keeps the layout: 'LAN' lights up where it is drawn "
                       "(inside %.0f, beside %.0f)" % (mode, inner, beside))
        self.match.player.rest()

    @staticmethod
    def _wait(predicate, timeout=20):
        import time
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate():
                return True
            time.sleep(0.05)
        return predicate()

    def instructions(self, boxes):
        page = Image.open(os.path.join(self.resources, "Textures", "instructions_controls.png")).convert("RGB")

        def difference():
            x, y, w, h = self.canvas.rect(boxes["inst_content"])
            crop = self.picture().crop((int(x), int(y), int(x + w), int(y + h))).resize(page.size)
            return sum(ImageStat.Stat(ImageChops.difference(crop, page)).mean) / 3

        self.match.click(*self.canvas.centre(boxes["help"]))
        self.match.player.rest()
        shown = difference()
        self.shot("instructions")
        self.check(shown < 12, "'Instructions' opens the pages where they are drawn (difference %.1f)" % shown)
        self.match.click(*self.canvas.centre(boxes["close"]))
        self.match.player.rest()
        self.check(difference() > shown + 10, "'Close' at its drawn centre closes them")

    def credits(self, boxes, menus):
        self.check(self.click_until(boxes["credits"], "Creating object CreditsScreen_", 1),
                   "'Credits' at its drawn centre opens the credits")
        self.views_lie_inside("CreditsScreen.xml")
        self.match.player.rest()
        self.shot("credits")
        back = layout_boxes(self.resources, "CreditsScreen.xml")["Back"]
        self.check(self.click_until(back, "Creating object MainMenu_", menus + 1),
                   "'Back' at its drawn centre returns to the menu")

    def lobby(self, boxes, menus):
        self.check(self.click_until(boxes["LAN"], "Creating object HostJoinState_", 1),
                   "'LAN Game' at its drawn centre opens the lobby")
        lobby = self.views_lie_inside("ui_hostjoin.xml")
        self.match.player.rest()
        shot = self.shot("lobby")
        corners = [brightness(shot, (0, 0, 16, 16)), brightness(shot, (self.width - 16, 0, self.width, 16))]
        self.check(min(corners) > 3, "the lobby's backdrop covers the window %s" % corners)
        # The page's frame is drawn where the buttons are: Host's outline is dark gold.
        x, y, w, h = self.canvas.rect(lobby["Host"])
        edge = shot.getpixel((int(x + w / 2), int(y + max(1.0, self.canvas.scale))))
        self.check(edge[0] > 70 and edge[0] > edge[2] + 30, "Host's outline in the page lies on the button %s" % (edge,))
        self.check(self.click_until(lobby["Back"], "Creating object MainMenu_", menus + 1),
                   "'Back' at its drawn centre returns to the menu")

    # ---- The match ----

    def hud_boxes(self):
        boxes = layout_boxes(self.resources, "playinglevel_ui.xml")
        return [boxes[tag] for tag in PICKING_HUD] + TURN_ORDER + [CURRENT_PROFILE], boxes

    def board_clear_of_the_hud(self, view):
        hud, _ = self.hud_boxes()
        rects = [self.canvas.rect(box) for box in hud]
        self.check(all(inside_window(r, self.width, self.height) for r in rects), "the HUD lies inside the window")
        covered, outside = set(), set()
        for row in range(13):
            for column in range(13):
                for i in range(7):
                    for j in range(7):
                        x = column - 6.5 + 0.01 + 0.98 * i / 6
                        z = row - 6.5 + 0.01 + 0.98 * j / 6
                        sx, sy = world_screen(x, 0.5, z, view)
                        if not (0 <= sx <= self.width and 0 <= sy <= self.height):
                            outside.add((column, row))
                        if any(r[0] < sx < r[0] + r[2] and r[1] < sy < r[1] + r[3] for r in rects):
                            covered.add((column, row))
        self.check(not covered, "the HUD covers none of the 169 tile tops (%d covered)" % len(covered))
        self.check(not outside, "every tile top lies inside the window (%d outside)" % len(outside))

    def tile(self, view, column, row):
        x, y = world_screen(column + 0.5 - 6.5, 0.5, row + 0.5 - 6.5, view)
        return int(round(x)), int(round(y))

    def choose_summon(self, boxes, slots):
        """Clicks the hand's cards at their drawn centres until one opens the spawn choice;
        its slot, or None."""
        spawns = self.match.after(SPAWN)
        for slot in slots:
            if self.click_until(boxes["card_%d" % slot], SPAWN, spawns, tries=2, timeout=10, frames=REACTION_FRAMES):
                self.match.frame_ended(SPAWN)
                self.match.game.wait_frames(2)
                return slot
        return None

    def deploy(self, view, team, boxes):
        """A summon card from the hand, a click between the team's spawn cells (it summons
        nothing and ends the choice), the card again and a click on a spawn cell (the unit
        comes), then "End"."""
        match = self.match
        slot = self.choose_summon(boxes, range(6))
        if not self.check(slot is not None, "team %d has a summon card in its hand" % team):
            return False
        self.shot("team%d_spawn_choice" % team)
        row = SPAWN_ROWS[team]
        units = len(UNIT_CREATED.findall(match.game.output()))
        phases = match.count(PHASE)
        match.click(*self.tile(view, 6, row))
        match.wait_count(PHASE, phases + 1, 10, frames=4 * REACTION_FRAMES)
        self.check(len(UNIT_CREATED.findall(match.game.output())) == units,
                   "team %d: a click at the drawn centre of cell (6, %d), no spawn cell, summons nothing" % (team, row))
        if match.count(PHASE) > phases and self.choose_summon(boxes, [slot]) is None:
            return self.check(False, "team %d: the summon card opens the spawn choice again" % team)
        phases = match.count(PHASE)
        taken = match.click_until(*self.tile(view, 5, row), PHASE, phases + 1, timeout=12)
        self.check(taken and len(UNIT_CREATED.findall(match.game.output())) == units + 1,
                   "team %d: a click at the drawn centre of spawn cell (5, %d) summons there" % (team, row))
        match.game.wait_frames(2)
        self.shot("team%d_deployed" % team)
        return self.check(self.click_until(boxes["close_cards"], CHECK, match.after(CHECK)),
                          "team %d: 'End' at its drawn centre ends the deployment" % team)

    def match_to_first_turn(self, boxes, to_first_turn):
        match = self.match
        self.check(self.click_until(boxes["Local"], OBJECTIVE, 1, timeout=15), "'Local Game' starts a match")
        match.frame_ended(OBJECTIVE)
        view = board_view(match.game.output(), self.width, self.height)
        if not self.check(view is not None, "the match logs where it shows the board (%s)" % (view,)):
            return
        self.board_clear_of_the_hud(view)
        hud, match_boxes = self.hud_boxes()
        settled(match, None, frames_of(0.6))
        shot = self.shot("objective")
        red = ImageStat.Stat(shot.crop(inset(self.canvas.rect(match_boxes["red_panel"]), 0.1))).mean
        blue = ImageStat.Stat(shot.crop(inset(self.canvas.rect(match_boxes["blue_panel"]), 0.1))).mean
        # (Both hold red health bars: the panels' own colours tell them apart.)
        self.check(red[0] > blue[0] + 15 and blue[2] > red[2] + 15,
                   "the team panels are drawn at their places (red %s, blue %s)" % (
                       [int(v) for v in red], [int(v) for v in blue]))
        middle = (512 - 1, 300, 2, 2)  # the banners lie over the middle, where a click does nothing else
        self.check(self.click_until(middle, CHECK, 1), "a click ends the objective")
        for team in (1, 2) if to_first_turn else (1,):
            shown = match.wait_count(DEPLOY_BANNER, team, 20)
            if not self.check(shown and self.click_until(middle, PHASE, match.since(DEPLOY_BANNER, PHASE)),
                              "team %d deploys" % team):
                return
            if not self.deploy(view, team, match_boxes):
                return
        if not to_first_turn:
            return
        self.check(match.wait_count(COIN_TOSS, 1, 20), "the coin toss follows")
        self.check(match.wait_count(BANNER, 1, 30), "the first turn's banner")
        self.check(self.click_until((512 - 1, 384, 2, 2), TURN, 1, timeout=10), "a click begins the first turn")
        match.game.wait_frames(4)
        self.shot("first_turn")


def set_window(resources, settings):
    ini = os.path.join(resources, "DefaultGame.ini")
    text = open(ini).read()
    for key, value in settings.items():
        text = re.sub(r"(?m)^%s=.*\n?" % key, "", text)
    text = text.replace("[window]\n", "[window]\n" + "".join("%s=%s\n" % kv for kv in settings.items()), 1)
    open(ini, "w").write(text)


def full_screen_run(checks, binary, artifacts, width, height, to_first_turn=False, alt_enter=False):
    """One screen of this size: the game full screen without a size in its settings."""
    xvfb = Xvfb(width, height)
    root = tempfile.mkdtemp(prefix="clangambit-sizes-")
    try:
        resources = prepare_resources(root)
        # Multisampling in software costs much at the larger sizes; the layout is the same.
        set_window(resources, {"width": 0, "height": 0, "fullscreen": "True", "antialias": 0})
        with running_game(checks, xvfb, binary, artifacts, root, "sizes_%dx%d_output.txt" % (width, height)) as match:
            if match is None:
                return
            run = SizedRun(checks, match, resources, width, height)
            run.check(match.player.geometry() == (0, 0, width, height),
                      "full screen at the desktop's size (%s)" % (match.player.geometry(),))
            run.check("Full screen at the desktop's size, %d x %d.\n" % (width, height) in match.game.output(),
                      "the game says it took the desktop's size")
            boxes = layout_boxes(resources, "MainMenu.xml")
            run.menu()
            if alt_enter:
                run.alt_enter_keeps_the_layout(boxes)
            run.instructions(boxes)
            run.credits(boxes, 1)
            run.lobby(boxes, 2)
            match.player.rest()
            run.match_to_first_turn(boxes, to_first_turn)
    finally:
        xvfb.stop()


def resized_run(checks, binary, artifacts):
    """A resizable window dragged to another size: the layout follows at once."""
    import subprocess
    xvfb = Xvfb(1920, 1080)
    root = tempfile.mkdtemp(prefix="clangambit-resize-")
    try:
        resources = prepare_resources(root)
        set_window(resources, {"width": 1024, "height": 768, "fullscreen": "False", "resizable": 1, "antialias": 0})
        with running_game(checks, xvfb, binary, artifacts, root, "sizes_resized_output.txt") as match:
            if match is None:
                return
            env = dict(os.environ, DISPLAY=xvfb.name)
            subprocess.run(["xdotool", "windowsize", match.player.window, "1600", "700"], env=env, check=False)
            resized = match.wait_count("The window is now 1600 x 700.\n", 1, 20)
            checks.check(resized, "resized: the game follows the window to 1600 x 700")
            run = SizedRun(checks, match, resources, 1600, 700)
            run.name = "resized to 1600x700"
            run.check(match.player.geometry()[2:] == (1600, 700), "the window is 1600 x 700")
            run.menu()
            boxes = layout_boxes(resources, "MainMenu.xml")
            run.match_to_first_turn(boxes, False)
    finally:
        xvfb.stop()
