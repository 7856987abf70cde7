"""The still main menu as a player meets it: once its fade is over the game stops redrawing
it, yet pointing at a button, clicking one and uncovering the window each show at once.
Every buffer swap of the game is timed (the benchmarks' swap tracer), so "at once" means the
next frame after the event; screenshots show what came on screen.

Usage: /usr/bin/python3 tests/e2e/test_still_menu.py <path-to-clangambit> <artifact-dir>
(run from the repository root)."""
import os
import shutil
import sys
import tempfile
import time

from PIL import ImageChops, ImageStat
from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, run  # noqa: E402
from test_frontend import MENU, Player  # noqa: E402

FRAME = 1 / 60
# A busy machine may hold an event or the game's next frame back this long.
SCHEDULING = 0.05


def prompt(stamps, until):
    """How long after its delivery an event may take to show: the rest of the frame running
    then and the next one, at the pace the game drew the menu's fade (a sanitizer build on a
    busy machine draws slower than 60 frames per second), with a frame to spare and the time
    a loaded machine may take to hand the event over and run the game again. (The frame tests
    count the frames exactly; here the time is measured from outside.)"""
    fade = [s for s in stamps if s < until]
    intervals = sorted(b - a for a, b in zip(fade, fade[1:]))
    frame = max(FRAME, intervals[len(intervals) // 2]) if intervals else FRAME
    return 3 * frame + FRAME + SCHEDULING


# Screenshots wait a little longer, so that they show the frame the event led to.
SETTLE = 0.2


def game_folder_starting_at(state):
    """The repository's resources with a DefaultGame.ini that opens the given screen."""
    folder = tempfile.mkdtemp(prefix="clangambit-still-")
    resources = os.path.join(folder, "Resources")
    os.makedirs(resources)
    for entry in os.listdir("Resources"):
        if entry != "DefaultGame.ini":
            os.symlink(os.path.abspath(os.path.join("Resources", entry)), os.path.join(resources, entry))
    with open(os.path.join("Resources", "DefaultGame.ini")) as f:
        lines = ["initialState=" + state if line.startswith("initialState=") else line
                 for line in f.read().splitlines()]
    with open(os.path.join(resources, "DefaultGame.ini"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return folder


def swaps(trace):
    with open(trace) as f:
        return [float(x) for x in f.read().split()[2:]]


def first_swap_after(stamps, sent, delivered):
    """Delay from the delivery of an event to the first swap after it was sent."""
    later = [s for s in stamps if s >= sent]
    return later[0] - delivered if later else None


def mean_level(image, box):
    return sum(ImageStat.Stat(image.crop(box)).mean) / 3


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def cover_and_uncover(xvfb, x, y, width, height):
    """A window passes over the game: mapped on top of it, then destroyed."""
    d = xdisplay.Display(xvfb.name)
    try:
        screen = d.screen()
        window = screen.root.create_window(x, y, width, height, 0, screen.root_depth, X.InputOutput,
                                           X.CopyFromParent, background_pixel=screen.black_pixel,
                                           override_redirect=True)
        window.map()
        d.sync()
        time.sleep(0.3)
        sent = time.monotonic()
        window.destroy()
        d.sync()
        return sent, time.monotonic()
    finally:
        d.close()


def scenario(checks, xvfb, binary, artifacts):
    folder = game_folder_starting_at("MainMenu")
    trace = tempfile.NamedTemporaryFile(prefix="swap-trace-", delete=False).name
    tracer = os.path.join(os.path.dirname(binary), "swap_trace.so")
    env = xvfb.env()
    if os.path.exists(tracer):
        env["LD_PRELOAD"] = tracer
        env["SWAP_TRACE_OUT"] = trace
        # Under the sanitizers the tracer is loaded before their runtime; that is harmless here.
        env["ASAN_OPTIONS"] = ":".join(o for o in (env.get("ASAN_OPTIONS"), "verify_asan_link_order=0") if o)
    game = Game(xvfb, binary, cwd=folder, env=env)
    player = Player(game, artifacts)
    player.step = 70
    events = {}
    try:
        checks.check(player.find_window(), "the menu's window opens")
        checks.check(game.wait_for_output("Creating object MainMenu_1\n", 10), "the game starts at the menu")
        player.park_mouse()
        time.sleep(2.5)  # the fade from black, then a still picture
        events["fade over"] = time.monotonic()
        # Once open and closed, the instructions' pictures are loaded: the click below then
        # measures the frame, not the decoding of two large images.
        player.click(*MENU["help"])
        player.click(*MENU["close"])
        player.park_mouse()
        time.sleep(0.5)
        events["idle"] = time.monotonic()
        time.sleep(1.0)
        events["idle end"] = time.monotonic()
        menu = player.screenshot("still_menu")
        checks.check(mean_level(menu, (0, 0, 1024, 768)) > 20, "the menu is on screen while it is still")

        x, y = MENU["Local"]
        sent = time.monotonic()
        player.xdotool("mousemove", "--window", player.window, str(x), str(y))
        events["hover"] = (sent, time.monotonic())
        time.sleep(SETTLE)
        hovered = player.screenshot("still_menu_hover")
        checks.check(mean_level(hovered, (x - 60, y - 14, x + 60, y + 14)) > 170,
                     "pointing at 'Local' turns it white")

        player.park_mouse()
        time.sleep(0.5)
        hx, hy = MENU["help"]
        player.xdotool("mousemove", "--window", player.window, str(hx), str(hy))
        time.sleep(0.3)
        player.xdotool("mousedown", "1")
        time.sleep(0.1)
        sent = time.monotonic()
        player.xdotool("mouseup", "1")
        events["click"] = (sent, time.monotonic())
        time.sleep(SETTLE)
        opened = player.screenshot("still_menu_instructions")
        player.park_mouse()
        checks.check(mean_difference(opened.crop((100, 200, 900, 600)), menu.crop((100, 200, 900, 600))) > 10,
                     "a click on 'Instructions' opens them")
        time.sleep(0.5)
        before = player.screenshot("instructions_before_cover")
        events["uncovered"] = cover_and_uncover(xvfb, 100, 100, 700, 500)
        time.sleep(0.2)
        after = player.screenshot("instructions_after_cover")
        checks.check(mean_difference(after, before) < 1,
                     "uncovered, the window shows the instructions again (difference %.2f)"
                     % mean_difference(after, before))
        player.click(*MENU["close"])
        player.click(*MENU["Quit"])
        checks.check(game.wait(10) == 0, "'Quit' ends the game")
    finally:
        game.kill()
        shutil.rmtree(folder, ignore_errors=True)
    if not os.path.exists(tracer):
        checks.check(False, "the swap tracer %s is built beside the game" % tracer)
        return
    stamps = swaps(trace)
    os.unlink(trace)
    idle = [s for s in stamps if events["idle"] <= s <= events["idle end"]]
    checks.check(len(idle) == 0, "the still menu is not drawn again (%d swaps in 1 s)" % len(idle))
    budget = prompt(stamps, events["fade over"])
    for name in ("hover", "click", "uncovered"):
        delay = first_swap_after(stamps, *events[name])
        checks.check(delay is not None and delay <= budget,
                     "the %s shows in the next frame (first swap after %s ms, at most %.1f ms)"
                     % (name, "none" if delay is None else "%.1f" % (delay * 1000), budget * 1000))


if __name__ == "__main__":
    run(scenario)
