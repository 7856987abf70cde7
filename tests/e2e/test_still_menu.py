"""The still main menu as a player meets it: once its fade is over the game stops redrawing
it, yet pointing at a button, clicking one and uncovering the window each show at once.
The game logs every frame it begins and every frame it draws, so "at once" means that the
frame after the one in which the event reached the X server is drawn (or the one after
that, should the event come in just after a frame took its events); the benchmarks' swap
tracer confirms that the drawn frames the log names are the game's buffer swaps, and
screenshots show what came on screen.

Usage: /usr/bin/python3 tests/e2e/test_still_menu.py <path-to-clangambit> <artifact-dir>
(run from the repository root)."""
import os
import shutil
import sys
import tempfile

from PIL import ImageChops, ImageStat
from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, delivered, game_folder, run  # noqa: E402
from test_frontend import MENU, Player  # noqa: E402

# A second of frames at the menu's pace: none of them may be drawn.
IDLE_FRAMES = 60
# Undrawn frames in a row that show the picture has come to rest before an event is sent.
STILL = 3
# The frames that may pass between the one running when an event reaches the X server and
# the one that draws it: the next frame, or the one after when the event came in just
# after the next frame took its events.
NEXT = 2


def game_folder_starting_at(state, time_scale=None):
    """The repository's resources with a DefaultGame.ini that opens the given screen, logs
    its frames and runs the game's clock at `time_scale` (the end-to-end default unless
    told)."""
    return game_folder(state, time_scale, prefix="clangambit-still-")


def swap_count(trace):
    """How many buffer swaps the tracer recorded (its first line is the CPU time)."""
    with open(trace) as f:
        return len(f.read().split()[2:])


def mean_level(image, box):
    return sum(ImageStat.Stat(image.crop(box)).mean) / 3


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def sent_during(game, send):
    """Sends an event with send(), which returns once the X server has queued it to the game,
    and gives the first and the last frame that began before that: the game takes the event
    in one of them or in the frame after the last."""
    first = game.frame()
    send()
    return first, game.frame()


def shown(game, frames):
    """Waits until the event sent during `frames` has been drawn and the frame after that
    has begun, so that a screenshot shows it; the number of the first frame drawn since."""
    drawn = game.wait_drawn(frames[0])
    if drawn is not None:
        game.wait_until_frame(drawn + 2)
    return drawn


class Cover:
    """A window that passes over the game: mapped on top of it, later destroyed."""

    def __init__(self, xvfb, x, y, width, height):
        self.display = xdisplay.Display(xvfb.name)
        screen = self.display.screen()
        self.window = screen.root.create_window(x, y, width, height, 0, screen.root_depth, X.InputOutput,
                                                X.CopyFromParent, background_pixel=screen.black_pixel,
                                                override_redirect=True)
        self.window.map()
        self.display.sync()

    def remove(self):
        """Destroys the window; returns once the X server has (and so has sent the game its
        exposure)."""
        self.window.destroy()
        self.display.sync()

    def close(self):
        self.display.close()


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
    idle = None
    try:
        checks.check(player.find_window(), "the menu's window opens")
        checks.check(game.wait_for_output("Creating object MainMenu_1\n", 10), "the game starts at the menu")
        game.wait_until_frame(1)  # the first state is made before the first frame
        player.park_mouse()
        checks.check(game.wait_still(10), "the fade from black ends in a still picture")
        # Once open and closed, the instructions' pictures are loaded: the click below then
        # measures the frame, not the decoding of two large images.
        player.click(*MENU["help"])
        player.click(*MENU["close"])
        player.park_mouse()
        game.wait_still(STILL)
        start = game.frame()
        game.wait_until_frame(start + IDLE_FRAMES + 1)
        idle = [n for n in game.drawn_frames() if start < n <= start + IDLE_FRAMES]
        menu = player.screenshot("still_menu")
        checks.check(mean_level(menu, (0, 0, 1024, 768)) > 20, "the menu is on screen while it is still")

        x, y = MENU["Local"]
        events["hover"] = sent_during(game, lambda: delivered(player.xdotool, "mousemove", "--window",
                                                              player.window, str(x), str(y)))
        shown(game, events["hover"])
        hovered = player.screenshot("still_menu_hover")
        checks.check(mean_level(hovered, (x - 60, y - 14, x + 60, y + 14)) > 170,
                     "pointing at 'Local' turns it white")

        player.park_mouse()
        hx, hy = MENU["help"]
        delivered(player.xdotool, "mousemove", "--window", player.window, str(hx), str(hy))
        game.wait_still(STILL)
        delivered(player.xdotool, "mousedown", "1")
        game.wait_still(STILL)
        events["click"] = sent_during(game, lambda: delivered(player.xdotool, "mouseup", "1"))
        shown(game, events["click"])
        opened = player.screenshot("still_menu_instructions")
        player.park_mouse()
        checks.check(mean_difference(opened.crop((100, 200, 900, 600)), menu.crop((100, 200, 900, 600))) > 10,
                     "a click on 'Instructions' opens them")
        game.wait_still(STILL)
        before = player.screenshot("instructions_before_cover")
        cover = Cover(xvfb, 100, 100, 700, 500)
        try:
            game.wait_still(STILL)
            events["uncovered"] = sent_during(game, cover.remove)
        finally:
            cover.close()
        shown(game, events["uncovered"])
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
    if idle is not None:
        checks.check(len(idle) == 0, "the still menu is not drawn again (%d of %d frames drawn)"
                     % (len(idle), IDLE_FRAMES))
    for name, (first, last) in events.items():
        drawn = game.first_drawn(first)
        checks.check(drawn is not None and drawn <= last + NEXT,
                     "the %s shows in the next frame (it reached the game during frames %d to %d; "
                     "the first drawn after is %s)" % (name, first, last, drawn))
    if not os.path.exists(tracer):
        checks.check(False, "the swap tracer %s is built beside the game" % tracer)
        return
    swaps, logged = swap_count(trace), len(game.drawn_frames())
    os.unlink(trace)
    checks.check(swaps == logged and swaps > 0,
                 "every buffer swap is a frame the game logs as drawn (%d swaps, %d drawn)" % (swaps, logged))


if __name__ == "__main__":
    run(scenario)
