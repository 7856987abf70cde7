"""Bad settings, missing or broken files and wrong displays, tried on the real game.

Every case runs the game from a copy of Resources/ in a folder of its own, under an Xvfb of
its own, and expects one of three endings:
  exits   the game ends by itself within a few seconds, with the status and message given;
  menu    the game goes on: the main menu shows and its Quit button ends the run with 0;
  runs    the game goes on without a screen to show (no initial state): it keeps running
          until its window is closed, which ends it with 0.
No case may end by a signal. Usage: test_bad_setup.py GAME-BINARY [ARTIFACT-DIR]
"""
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

from PIL import Image, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import (FADE_OVER_FRAMES, STILL_FRAMES, Checks, Game, Xvfb, click_like_a_player,  # noqa: E402
                     with_test_settings)

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RESOURCES = os.path.join(REPO, "Resources")
SHIPPED_GAME_INI = open(os.path.join(RESOURCES, "DefaultGame.ini")).read()
from test_frontend import layout_centres  # noqa: E402

MENU_BUTTONS = layout_centres(os.path.join(RESOURCES, "XML", "MainMenu.xml"))  # window pixels
QUIT_BUTTON, LOCAL_BUTTON, CREDITS_BUTTON = MENU_BUTTONS["Quit"], MENU_BUTTONS["Local"], MENU_BUTTONS["credits"]
EXIT_WITHIN = 8.0   # seconds a failing start may take (generous for the sanitizer build)


class Case:
    def __init__(self, name, ending, setup=None, expect=(), status=1, title="Clan Gambit",
                 size=None, once=(), absent=(), after=None):
        self.name = name
        self.ending = ending          # "exits", "menu" or "runs"
        self.setup = setup            # setup(game_dir, env) changes the copy or the environment
        self.expect = expect          # texts the output must hold
        self.status = status          # exit status of an "exits" case
        self.title = title
        self.size = size              # window size the game must open, or None
        self.once = once              # texts that must appear exactly once
        self.absent = absent          # texts that must not appear
        self.after = after            # after(checks, game_dir, env, output) for extra checks


# Changes made to the copy of Resources/ ------------------------------------------------

def game_ini(**window):
    """The shipped DefaultGame.ini with some keys replaced (initialState=... included), and
    the test settings: every frame logged, and the game's clock sped up unless the frame
    rate is set, whose splash is timed against real time."""
    lines = []
    for line in SHIPPED_GAME_INI.splitlines():
        key = line.split("=", 1)[0]
        lines.append("%s=%s" % (key, window[key]) if "=" in line and key in window else line)
    return with_test_settings("\n".join(lines) + "\n", 1 if "framerate" in window else None)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def settings(**window):
    def setup(game, env):
        write(os.path.join(game, "Resources", "DefaultGame.ini"), game_ini(**window))
    return setup


def replace_file(relative, data, **window):
    def setup(game, env):
        path = os.path.join(game, "Resources", relative)
        if os.path.isdir(path):
            shutil.rmtree(path)
        if data is None:
            os.remove(path)
        elif data == "directory":
            if os.path.exists(path):
                os.remove(path)
            os.makedirs(path)
        else:
            write(path, data)
        if window:
            settings(**window)(game, env)
    return setup


def png_with_header(width, height):
    """A PNG whose header announces width x height but that holds no pixels."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IEND", b""))


GARBAGE = bytes((i * 97 + 13) % 256 for i in range(3000))
MENU_FIRST = {"initialState": "MainMenu"}


def truncated_png(game, env):
    path = os.path.join(game, "Resources", "Textures", "menu_background.png")
    with open(path, "rb") as f:
        data = f.read()
    write(path, data[: len(data) // 3])


def long_working_directory(game, env):
    deep = game
    while len(deep) < 320:
        deep = os.path.join(deep, "a-folder-with-a-long-name")
    os.makedirs(deep)
    shutil.move(os.path.join(game, "Resources"), os.path.join(deep, "Resources"))
    env["CLANGAMBIT_TEST_CWD"] = deep


def empty_folder(game, env):
    shutil.rmtree(os.path.join(game, "Resources"))


def from_build_folder(binary):
    def setup(game, env):
        shutil.rmtree(os.path.join(game, "Resources"))
        env["CLANGAMBIT_TEST_CWD"] = os.path.dirname(os.path.dirname(binary))
    return setup


def no_home(game, env):
    env.pop("HOME", None)
    env["XDG_DOCUMENTS_DIR"] = os.path.join(game, "docs")


def home_without_documents(game, env):
    env["HOME"] = os.path.join(game, "home")
    os.makedirs(env["HOME"])


def unwritable_documents(game, env):
    write(os.path.join(game, "plain-file"), "x")
    env["XDG_DOCUMENTS_DIR"] = os.path.join(game, "plain-file", "Documents")


def wrong_display(game, env):
    env["DISPLAY"] = ":4242"


def text_mode_driver(game, env):
    env["SDL_VIDEODRIVER"] = "dummy"


def log_in(folder_of):
    def after(checks, game, env, output):
        log = os.path.join(folder_of(game, env), "Kestrel", "Clan Gambit", "log.txt")
        checks.check(os.path.isfile(log) and "Creating object MainMenu_1" in open(log, errors="replace").read(),
                     "the log is written to %s" % log)
        checks.check(not os.path.exists(os.path.join(game, "log.txt")), "no log in the working directory")
    return after


def no_log_anywhere(checks, game, env, output):
    checks.check(not os.path.exists(os.path.join(game, "log.txt")), "no log in the working directory")
    checks.check(output.count("no user folder can be written") == 1, "one line says there is no log file")


def cases(binary):
    size_cases = [
        ("width_height_100000", "100000", "100000"),
        ("width_height_negative", "-800", "-600"),
        ("width_height_65535", "65535", "65535"),
        ("width_height_20000", "20000", "20000"),
        ("width_height_0", "0", "0"),
        ("width_height_100", "100", "100"),
    ]
    table = [Case(name, "menu", settings(width=w, height=h, **MENU_FIRST), size=(1024, 768),
                  once=["Warning: the window size %s x %s" % (w, h)]) for name, w, h in size_cases]
    table += [
        # The game cannot start: a message and status 1.
        # Both places are listed: the working directory's and the one beside the executable.
        Case("no_resources_folder", "exits", empty_folder,
             expect=["Error: the game's data cannot be found", "/game/Resources/\n",
                     os.path.dirname(os.path.dirname(binary)) + "/share/games/clangambit/Resources/\n"]),
        Case("started_from_the_build_folder", "exits", from_build_folder(binary),
             expect=["Error: the game's data cannot be found",
                     "  " + os.path.dirname(os.path.dirname(binary)) + "/Resources/\n",
                     os.path.dirname(os.path.dirname(binary)) + "/share/games/clangambit/Resources/\n"]),
        Case("wrong_display", "exits", wrong_display, expect=['Error: cannot open the display ":4242"']),
        Case("text_mode_video_driver", "exits", text_mode_driver,
             expect=["Error: cannot open the display", "OpenGL window"]),
        Case("main_menu_layout_missing", "exits", replace_file("XML/MainMenu.xml", None, **MENU_FIRST),
             expect=["Error: the main menu cannot be shown", "MainMenu.xml"]),
        Case("main_menu_layout_garbage", "exits", replace_file("XML/MainMenu.xml", GARBAGE, **MENU_FIRST),
             expect=["Error: the main menu cannot be shown"]),
        Case("main_menu_layout_wrong_root", "exits",
             replace_file("XML/MainMenu.xml", '<layout><ui tag="Quit"/></layout>', **MENU_FIRST),
             expect=["not <ui>", "Error: the main menu cannot be shown"]),
        Case("splash_layout_missing", "exits", replace_file("XML/SplashScreen.xml", None),
             expect=["Error: the splash screen cannot be shown"]),
        Case("splash_layout_empty", "exits", replace_file("XML/SplashScreen.xml", b""),
             expect=["Error: the splash screen cannot be shown"]),
        # The game goes on to a working menu.
        Case("engine_ini_missing", "menu", replace_file("DefaultEngine.ini", None, **MENU_FIRST),
             once=["DefaultEngine.ini cannot be read"]),
        Case("engine_ini_is_a_directory", "menu", replace_file("DefaultEngine.ini", "directory", **MENU_FIRST),
             once=["DefaultEngine.ini cannot be read"]),
        Case("engine_ini_garbage", "menu", replace_file("DefaultEngine.ini", GARBAGE, **MENU_FIRST)),
        Case("long_working_directory", "menu", lambda g, e: (settings(**MENU_FIRST)(g, e),
                                                             long_working_directory(g, e))),
        Case("truncated_png", "menu", lambda g, e: (settings(**MENU_FIRST)(g, e), truncated_png(g, e)),
             once=["menu_background.png cannot be decoded: "]),
        Case("empty_png", "menu", replace_file("Textures/menu_title.png", b"", **MENU_FIRST),
             once=["menu_title.png cannot be decoded: "]),
        Case("garbage_png", "menu", replace_file("Textures/menu_title.png", GARBAGE, **MENU_FIRST),
             once=["menu_title.png cannot be decoded: "]),
        Case("huge_header_png", "menu",
             replace_file("Textures/menu_title.png", png_with_header(100000, 100000), **MENU_FIRST),
             once=["menu_title.png cannot be decoded: "]),
        Case("missing_font", "menu", replace_file("Textures/font22.glf", None, **MENU_FIRST),
             once=["font22.glf cannot be opened", "the interface font"]),
        # "match_without_..." cases click Local Game: the match refuses and the menu returns.
        Case("match_without_general_data", "menu", replace_file("XML/RuneGeneral.xml", None, **MENU_FIRST),
             once=["the match cannot start"], expect=["RuneGeneral.xml: XML_ERROR_FILE_NOT_FOUND"]),
        Case("match_without_warrior_health", "menu",
             replace_file("XML/RuneWarrior.xml", "<unit><stats><actionPoints>3</actionPoints><initiative>9"
                          "</initiative><initiativeRecovery>9</initiativeRecovery></stats></unit>", **MENU_FIRST),
             once=["the match cannot start", "its statistics stop before <health>"]),
        Case("match_without_cards", "menu", replace_file("XML/prototype_cards.xml", GARBAGE, **MENU_FIRST),
             once=["the match cannot start"], expect=["prototype_cards.xml"]),
        Case("credits_layout_missing", "menu", replace_file("XML/CreditsScreen.xml", None, **MENU_FIRST),
             expect=["Error: the credits cannot be shown", "Creating object MainMenu_2"]),
        Case("no_home", "menu", lambda g, e: (settings(**MENU_FIRST)(g, e), no_home(g, e)),
             after=log_in(lambda g, e: os.path.join(g, "docs"))),
        Case("home_without_documents", "menu",
             lambda g, e: (settings(**MENU_FIRST)(g, e), home_without_documents(g, e)),
             after=log_in(lambda g, e: os.path.join(g, "home", "Documents"))),
        Case("unwritable_documents_folder", "menu",
             lambda g, e: (settings(**MENU_FIRST)(g, e), unwritable_documents(g, e)), after=no_log_anywhere),
        Case("framerate_4", "menu", settings(framerate="4"), once=["Warning: the frame rate 4 is below 10"]),
        Case("framerate_1", "menu", settings(framerate="1"), once=["Warning: the frame rate 1 is below 10"]),
        # The game goes on without a screen: the error says why.
        Case("game_ini_missing", "runs", replace_file("DefaultGame.ini", None), title="STU300/350",
             once=["DefaultGame.ini cannot be read", "names no initial state"]),
        Case("game_ini_is_a_directory", "runs", replace_file("DefaultGame.ini", "directory"), title="STU300/350",
             once=["DefaultGame.ini cannot be read", "names no initial state"]),
        Case("game_ini_empty", "runs", replace_file("DefaultGame.ini", b""), title="STU300/350",
             once=["names no initial state"]),
        Case("game_ini_garbage", "runs", replace_file("DefaultGame.ini", GARBAGE), title="STU300/350",
             once=["names no initial state"]),
        Case("initial_state_unknown", "runs", settings(initialState="Nonsense"),
             once=['Error: there is no game state named "Nonsense".']),
    ]
    return table


# Running one case ------------------------------------------------------------------------

class CaseChecks(Checks):
    """The checks of one case, printed together when it is done."""

    def __init__(self, name):
        super().__init__()
        self.name = name
        self.lines = []

    def check(self, condition, message):
        self.lines.append(("ok   " if condition else "FAIL ") + "%s: %s" % (self.name, message))
        if not condition:
            self.failures.append("%s: %s" % (self.name, message))
        return condition


def xdotool(env, *args):
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True, timeout=20)


def click(game, env, window, x, y):
    click_like_a_player(game, lambda *args: xdotool(env, *args), str(window), x, y, (0.3, 0.15, 0))


def menu_is_shown(game, window, path):
    game.screenshot(path)
    shot = Image.open(path).convert("RGB").crop((0, 0, 1024, 768))
    return sum(ImageStat.Stat(shot).mean) / 3 > 25


def wait_for_text(game, text, timeout):
    return game.wait_for_output(text, timeout)


def check_working_menu(checks, case, game, env, artifacts, frames_logged):
    found = game.find_window(case.title, 20)
    if not checks.check(found is not None, "a window titled %r opens" % case.title):
        return
    window, width, height = found
    if case.size:
        checks.check((width, height) == case.size, "the window is %d x %d (got %d x %d)"
                     % (case.size + (width, height)))
    if watches_the_splash(case):
        checks.check(wait_for_text(game, "Creating object SplashScreen_1\n", 10), "the splash starts")
        start = time.time()
        reached = wait_for_text(game, "Creating object MainMenu_1\n", 25)
        elapsed = time.time() - start
        # At 4 frames per second the capped frame time made it 19 s, at 1 it never ended;
        # the margin above 10 s is for a loaded machine.
        checks.check(reached and 9.0 <= elapsed <= 16.0,
                     "the 10 s splash reaches the menu in about 10 s (%.1f s)" % elapsed)
    if not checks.check(wait_for_text(game, "Creating object MainMenu_1\n", 20), "the main menu starts"):
        return
    if frames_logged:
        game.wait_until_frame(1)  # the first state is made before the first frame
    game.wait_still(FADE_OVER_FRAMES, fallback=2.0)  # the menu fades in from black
    shot = os.path.join(artifacts, "bad_setup_%s.png" % case.name)
    checks.check(menu_is_shown(game, window, shot), "the menu is on the screen (%s)" % shot)
    if case.name.startswith("match_without_"):
        click(game, env, window, *LOCAL_BUTTON)
        checks.check(wait_for_text(game, "Creating object MainMenu_2\n", 15),
                     "a match without its data goes back to the main menu")
        checks.check("Entering PlayingLevel::InitState." not in game.output(), "no substate of the match runs")
        game.wait_still(FADE_OVER_FRAMES, fallback=2.0)  # the menu fades in again
        checks.check(menu_is_shown(game, window, shot), "the menu is on the screen again (%s)" % shot)
    if case.name == "credits_layout_missing":
        click(game, env, window, *CREDITS_BUTTON)
        checks.check(wait_for_text(game, "Creating object MainMenu_2\n", 10),
                     "the credits without a layout return to the main menu")
        game.wait_still(STILL_FRAMES, fallback=0.5)
    click(game, env, window, *QUIT_BUTTON)
    status = game.wait(10)
    checks.check(status == 0, "its Quit button ends the game with status 0 (got %s)" % status)


def check_runs_on(checks, case, game, artifacts):
    found = game.find_window(case.title, 20)
    if not checks.check(found is not None, "a window titled %r opens" % case.title):
        return
    time.sleep(1.5)
    checks.check(game.proc.poll() is None, "the game keeps running")
    game.screenshot(os.path.join(artifacts, "bad_setup_%s.png" % case.name))
    game.request_close(found[0])
    status = game.wait(10)
    checks.check(status == 0, "closing the window ends the game with status 0 (got %s)" % status)


def check_exits(checks, case, game):
    start = time.time()
    status = game.wait(EXIT_WITHIN)
    elapsed = time.time() - start
    checks.check(status is not None, "the game ends by itself (%.1f s)" % elapsed)
    checks.check(status == case.status, "with status %d (got %s)" % (case.status, status))


def logs_frames(folder):
    """Whether the case's game logs its frames (its DefaultGame.ini has the test settings)."""
    try:
        with open(os.path.join(folder, "Resources", "DefaultGame.ini"), errors="replace") as f:
            return "logFrames=True" in f.read()
    except OSError:
        return False


def watches_the_splash(case):
    """Whether the case waits through the ten seconds of the splash."""
    return case.ending == "menu" and "framerate" in case.name


def run_case(case, binary, artifacts):
    checks = CaseChecks(case.name)
    base = tempfile.mkdtemp(prefix="clangambit-bad-%s-" % case.name)
    game_dir = os.path.join(base, "game")
    xvfb = Xvfb()
    game = None
    try:
        shutil.copytree(RESOURCES, os.path.join(game_dir, "Resources"))
        env = xvfb.env()
        if case.setup:
            case.setup(game_dir, env)
        cwd = env.pop("CLANGAMBIT_TEST_CWD", game_dir)
        game = Game(xvfb, binary, cwd=cwd, env=env)
        if case.ending == "exits":
            check_exits(checks, case, game)
        elif case.ending == "menu":
            check_working_menu(checks, case, game, env, artifacts, logs_frames(cwd))
        else:
            check_runs_on(checks, case, game, artifacts)
        status = game.wait(10)
        out = game.output()
        checks.check(status is not None and status >= 0, "no crash signal (status %s)" % status)
        for text in case.expect:
            checks.check(text in out, "the output says %r" % text)
        for text in case.once:
            checks.check(out.count(text) == 1, "%r is said once (%d times)" % (text, out.count(text)))
        for text in case.absent:
            checks.check(text not in out, "the output does not say %r" % text)
        if case.after:
            case.after(checks, game_dir, env, out)
        with open(os.path.join(artifacts, "bad_setup_%s.txt" % case.name), "w") as f:
            f.write(out)
    except Exception:  # a broken case must fail, not hang the pool
        checks.check(False, "the case ran without a harness error:\n" + traceback.format_exc())
    finally:
        if game:
            game.kill()
        xvfb.stop()
        shutil.rmtree(base, ignore_errors=True)
    return checks


def main():
    binary = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    only = sys.argv[3:]  # optional case names, for a quick rerun
    table = [c for c in cases(binary) if not only or c.name in only]
    failures = []
    # Each case mostly waits on the game; a few at a time keep two cores busy but not swamped.
    # The cases that sit through the whole splash in real time start first, so that the
    # others run beside them; the results are printed in the table's order.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        runs = {c.name: pool.submit(run_case, c, binary, artifacts)
                for c in sorted(table, key=lambda c: not watches_the_splash(c))}
        for case in table:
            checks = runs[case.name].result()
            for line in checks.lines:
                print(line, flush=True)
            failures += checks.failures
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed (%d cases)" % len(table))


if __name__ == "__main__":
    main()
