"""The engine's start-up and shutdown, run as a player runs the game."""
import os
import re
import signal
import sys
import tempfile
import time

from PIL import Image, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, run  # noqa: E402

REGISTRATIONS = [
    "UIView", "UIButton", "UISelectionList", "UIElement", "UIPawnCondition", "UIPawnStack",
    "UIHealthBar", "UIMarbles", "UIPawnProfileView", "RuneCrystal", "RuneGeneral", "RuneWarrior",
    "RuneMage", "RuneDragon", "RuneKnight", "RuneSorcerer", "RuneNovaDragon", "RuneIceBlock",
    "TileInstance", "HostJoinState", "PlayingLevel", "SplashScreen", "MainMenu", "CreditsScreen",
    "LoggingSession",
]


def registrations_in_order(output):
    found = re.findall(r"Registering (\w+) \((\d+)\) with the object factory\.\n", output)
    return found[:25] == [(name, str(i + 1)) for i, name in enumerate(REGISTRATIONS)]


def shot_of_the_splash(game, path, timeout=20):
    """Takes pictures of the screen until the splash, a white page, shows in the window."""
    deadline = time.time() + timeout
    while time.time() < deadline and game.proc.poll() is None:
        game.screenshot(path)
        if sum(ImageStat.Stat(Image.open(path).convert("RGB").crop((0, 0, 1024, 768))).mean) / 3 > 128:
            return True
        time.sleep(0.05)
    return False


def shipped_settings(checks, xvfb, binary, artifacts):
    game = Game(xvfb, binary)
    window = game.find_window("Clan Gambit")
    checks.check(window is not None, "a window titled 'Clan Gambit' opens")
    if window:
        checks.check(window[1:] == (1024, 768), "the window is 1024 x 768 (got %s)" % (window[1:],))
        game.wait_for_output("Creating object SplashScreen_1\n", 20)
        shot_of_the_splash(game, os.path.join(artifacts, "engine_shipped.png"))
        game.request_close(window[0])
    status = game.wait(20)
    out = game.output()
    checks.check(status == 0, "a window-close request ends the game with status 0 (got %s)" % status)
    checks.check(registrations_in_order(out), "the 25 classes register in order with indices 1 to 25")
    checks.check("Registering Class (26) with the object factory.\n" in out, "the descriptor class registers as 26")
    checks.check("Timeout time set to 15.000000.\r\n" in out, "the network time-out is logged")
    ids = re.findall(r"Registering network message constructor for message id (\d+)\n", out)
    # 1 to 27 the match's messages, 28 to 30 the rejoin's, 249 to 255 the engine's own.
    expected_ids = set(range(1, 31)) | set(range(0xF9, 0x100))
    checks.check(len(ids) == 37 and set(int(i) for i in ids) == expected_ids,
                 "the 37 network message constructors register (ids 1 to 30 and 249 to 255)")
    checks.check("Creating object SplashScreen_1\n" in out, "the initial state is created")
    checks.check("Deleting object SplashScreen_1.\n" in out, "shutdown deletes the last state")
    game.kill()


def stopped_by_sigterm(checks, xvfb, binary):
    game = Game(xvfb, binary)
    window = game.find_window("Clan Gambit")
    checks.check(window is not None, "the window opens again")
    game.wait_for_output("Creating object SplashScreen_1\n", 20)
    game.proc.send_signal(signal.SIGTERM)
    status = game.wait(20)
    checks.check(status == 0, "SIGTERM ends the game with status 0 (got %s)" % status)
    checks.check("Deleting object SplashScreen_1.\n" in game.output(), "SIGTERM runs the full shutdown")
    game.kill()


def without_ini_files(checks, xvfb, binary, artifacts):
    empty = tempfile.mkdtemp(prefix="clangambit-noini-")
    os.mkdir(os.path.join(empty, "Resources"))  # the data folder exists, the INI files do not
    game = Game(xvfb, binary, cwd=empty)
    window = game.find_window("STU300/350")
    checks.check(window is not None, "with no INI files the window is titled 'STU300/350'")
    if window:
        game.screenshot(os.path.join(artifacts, "engine_no_ini.png"))
    time.sleep(0.5)
    game.proc.send_signal(signal.SIGTERM)
    status = game.wait(20)
    out = game.output()
    checks.check(status == 0, "and ends with status 0 (got %s)" % status)
    checks.check("Setting Resource directory to: %s/Resources/ (the working directory's)\n"
                 % os.path.realpath(empty) in out,
                 "the resource directory is the working directory's Resources/")
    checks.check("Timeout time set to 15.000000.\r\n" in out, "the time-out defaults to 15 s")
    checks.check(registrations_in_order(out), "every log channel is on by default")
    checks.check("Creating object SplashScreen" not in out and "Creating object MainMenu" not in out,
                 "no initial state is created")
    game.kill()


def scenario(checks, xvfb, binary, artifacts):
    shipped_settings(checks, xvfb, binary, artifacts)
    stopped_by_sigterm(checks, xvfb, binary)
    without_ini_files(checks, xvfb, binary, artifacts)


if __name__ == "__main__":
    run(scenario)
