"""`make install` into a staging folder, then the staged game played from elsewhere.

Checks the layout a Debian game has (executable in games/, data in share/games/, desktop
entry, AppStream metadata, icons, manual page), that desktop-file-validate accepts the
desktop entry, the --help and --version answers, and that the staged binary started from an
unrelated folder finds its data beside itself, reaches the main menu, switches to full screen
and back with Alt+Enter, and quits. A moved copy of the installation starts as well.
Usage: test_install.py GAME-BINARY [ARTIFACT-DIR]
"""
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageStat
from Xlib import display as xdisplay
from Xlib import error as xerror

sys.path.insert(0, os.path.dirname(__file__))
from harness import (FADE_OVER_FRAMES, STILL_FRAMES, Game, apply_test_settings, click_like_a_player,  # noqa: E402
                     run)

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PREFIX = "/usr"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
from test_frontend import layout_centres  # noqa: E402

QUIT_BUTTON = layout_centres(os.path.join(REPO, "Resources", "XML", "MainMenu.xml"))["Quit"]  # window pixels
DESKTOP_KEYS = {
    "Type": "Application", "Name": "Clan Gambit", "Exec": "clangambit", "Icon": "clangambit",
    "Terminal": "false", "Categories": "Game;StrategyGame;",
}


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def stage(checks, binary):
    staging = tempfile.mkdtemp(prefix="clangambit-stage-")
    build = os.path.dirname(os.path.dirname(binary))
    done = subprocess.run(["make", "-C", REPO, "install", "BUILD=" + build, "DESTDIR=" + staging,
                           "PREFIX=" + PREFIX, "JOBS=2"], capture_output=True, text=True, timeout=600)
    checks.check(done.returncode == 0, "make install DESTDIR=... PREFIX=/usr succeeds (status %d)%s"
                 % (done.returncode, "" if done.returncode == 0 else ": " + done.stderr[-1500:]))
    return staging


def expected_layout():
    usr = PREFIX.lstrip("/")
    expected = {usr + "/games/clangambit", usr + "/share/applications/clangambit.desktop",
                usr + "/share/metainfo/example.clangambit.clangambit.metainfo.xml",
                usr + "/share/man/man6/clangambit.6"}
    expected |= {"%s/share/icons/hicolor/%dx%d/apps/clangambit.png" % (usr, s, s) for s in ICON_SIZES}
    data = usr + "/share/games/clangambit/Resources/"
    expected |= {data + f for f in files_under(os.path.join(REPO, "Resources"))}
    return expected


def layout(checks, staging):
    usr = os.path.join(staging, PREFIX.lstrip("/"))
    installed = files_under(staging)
    expected = expected_layout()
    missing, extra = sorted(expected - installed), sorted(installed - expected)
    checks.check(not missing, "every file is installed (missing: %s)" % missing[:5])
    checks.check(not extra, "nothing else is installed (extra: %s)" % extra[:5])
    game = os.path.join(usr, "games", "clangambit")
    checks.check(os.access(game, os.X_OK), "the executable is %s/games/clangambit" % PREFIX)
    data = os.path.join(usr, "share", "games", "clangambit", "Resources")
    same = all(digest(os.path.join(data, f)) == digest(os.path.join(REPO, "Resources", f))
               for f in files_under(os.path.join(REPO, "Resources")) if os.path.exists(os.path.join(data, f)))
    checks.check(same, "the data under share/games/clangambit/Resources/ is the repository's Resources/")
    for size in ICON_SIZES:
        path = os.path.join(usr, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "clangambit.png")
        if os.path.exists(path):
            checks.check(Image.open(path).size == (size, size), "the %d-pixel icon is %d x %d" % (size, size, size))
    return game


def desktop_entry(checks, staging):
    path = os.path.join(staging, PREFIX.lstrip("/"), "share", "applications", "clangambit.desktop")
    if not checks.check(os.path.exists(path), "the desktop entry is installed"):
        return
    done = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    checks.check(done.returncode == 0 and not (done.stdout + done.stderr).strip(),
                 "desktop-file-validate accepts it without a remark (%r)" % (done.stdout + done.stderr))
    entry = dict(line.split("=", 1) for line in open(path).read().splitlines() if "=" in line)
    for key, value in DESKTOP_KEYS.items():
        checks.check(entry.get(key) == value, "%s=%s (got %r)" % (key, value, entry.get(key)))
    checks.check(bool(entry.get("Comment")), "it has a Comment")


def manual_page(checks, staging):
    path = os.path.join(staging, PREFIX.lstrip("/"), "share", "man", "man6", "clangambit.6")
    if not checks.check(os.path.exists(path), "the manual page is installed in man6"):
        return
    done = subprocess.run(["man", "-l", "-Tutf8", path], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
    page = "".join(c for i, c in enumerate(done.stdout) if c != "\b" and not done.stdout[i + 1:i + 2] == "\b")
    for part in ["NAME", "clangambit - two-player", "DefaultEngine.ini", "DefaultGame.ini", "log.txt",
                 "console", "back-quote", "Alt+Enter", "End the turn", "turnSeconds"]:
        checks.check(part in page, "the manual page mentions %r" % part)
    lint = subprocess.run(["groff", "-man", "-ww", "-z", path], capture_output=True, text=True)
    checks.check(lint.returncode == 0 and not lint.stderr.strip(), "groff reads it without a warning (%r)"
                 % lint.stderr[:300])


def answers(checks, game):
    """The message classes announce themselves before main runs; the answer follows them."""
    version = open(os.path.join(REPO, "CMakeLists.txt")).read().split("project(ClanGambit VERSION ", 1)[1].split()[0]
    for option, text in [("--help", "Usage: clangambit [--help] [--version]\n"),
                         ("--version", "Clan Gambit %s\n" % version)]:
        done = subprocess.run([game, option], capture_output=True, text=True, timeout=20, cwd="/",
                              env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        answer = "".join(line for line in done.stdout.splitlines(True)
                         if not line.startswith("Registering network message constructor"))
        checks.check(done.returncode == 0 and answer.startswith(text) and not done.stderr,
                     "%s prints %r, needs no display and exits 0 (status %d)" % (option, text, done.returncode))
        checks.check(option != "--help" or len(answer.splitlines()) < 20, "the usage text is short")


def fullscreen_window(xvfb):
    """Geometry of the mapped override-redirect window SDL shows full screen, or None."""
    d = xdisplay.Display(xvfb.name)
    try:
        for w in d.screen().root.query_tree().children:
            try:
                attributes, geometry = w.get_attributes(), w.get_geometry()
            except (xerror.BadWindow, xerror.BadDrawable):
                continue
            if attributes.override_redirect and attributes.map_state == 2 and geometry.width > 64:
                return geometry.width, geometry.height
    finally:
        d.close()
    return None


def xdotool(env, *args):
    subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, timeout=20)


def click(game, env, window, x, y):
    click_like_a_player(game, lambda *args: xdotool(env, *args), str(window), x, y, (0.3, 0.15, 0))


def renderer_builds(game):
    """How often the game has built its renderer: start-up logs the GL version, and each
    rebuild prints it again."""
    out = game.output()
    if "OpenGL Version: " not in out:
        return 0
    return out.count(out.split("OpenGL Version: ", 1)[1].split("\r\n", 1)[0])


def wait_until(predicate, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def switched(xvfb, game, expected, builds):
    """Waits until the screen mode is `expected` (see fullscreen_window), the renderer has
    been rebuilt `builds` times in all and the picture has come to rest."""
    wait_until(lambda: fullscreen_window(xvfb) == expected and renderer_builds(game) >= builds)
    game.wait_still(STILL_FRAMES, fallback=1.5)


def is_menu(path, box):
    shot = Image.open(path).convert("RGB").crop(box)
    return sum(ImageStat.Stat(shot).mean) / 3 > 25


def click_to_main_menu(game, env, window, timeout=20):
    """Clicks through the splash, each click skipping one part of it, until the main menu
    is created; whether it was."""
    deadline = time.time() + timeout
    while time.time() < deadline and "Creating object MainMenu_1\n" not in game.output():
        click(game, env, window, 512, 384)
        game.wait_frames(2)
    return "Creating object MainMenu_1\n" in game.output()


def play_staged(checks, xvfb, game_path, artifacts, data):
    elsewhere = tempfile.mkdtemp(prefix="clangambit-elsewhere-")
    # Played like every end-to-end run: its frames logged, its clock sped up.
    apply_test_settings(os.path.join(data, "DefaultGame.ini"))
    env = xvfb.env()
    # An argument the game does not know is ignored.
    game = Game(xvfb, game_path, cwd=elsewhere, env=env, args=["--no-such-option"])
    try:
        line = "Setting Resource directory to: %s (installed with the game)\n" % data
        checks.check(game.wait_for_output(line, 20), "started from %s it uses the installed data" % elsewhere)
        found = game.find_window("Clan Gambit", 20)
        if not checks.check(found is not None, "its window opens"):
            return
        window = found[0]
        checks.check(game.wait_for_output("Creating object SplashScreen_1\n", 10), "the splash starts")
        if not checks.check(click_to_main_menu(game, env, window), "clicks lead to the main menu"):
            return
        game.wait_still(FADE_OVER_FRAMES, fallback=2.0)  # the menu fades in
        shot = os.path.join(artifacts, "install_menu.png")
        game.screenshot(shot)
        checks.check(is_menu(shot, (0, 0, 1024, 768)), "the menu is on the screen (%s)" % shot)
        checks.check(fullscreen_window(xvfb) is None, "it starts windowed")
        xdotool(env, "key", "--window", str(window), "alt+Return")
        switched(xvfb, game, (1280, 1024), 2)
        checks.check(fullscreen_window(xvfb) == (1280, 1024), "Alt+Enter switches to full screen (%s)"
                     % (fullscreen_window(xvfb),))
        shot = os.path.join(artifacts, "install_fullscreen.png")
        game.screenshot(shot)
        checks.check(is_menu(shot, (128, 128, 1152, 896)), "the menu shows in full screen (%s)" % shot)
        xdotool(env, "key", "alt+Return")
        switched(xvfb, game, None, 3)
        checks.check(fullscreen_window(xvfb) is None, "Alt+Enter again returns to the window")
        shot = os.path.join(artifacts, "install_windowed_again.png")
        game.screenshot(shot)
        checks.check(is_menu(shot, (0, 0, 1024, 768)), "the menu is drawn again in the window (%s)" % shot)
        found = game.find_window("Clan Gambit", 10)
        if found:
            click(game, env, found[0], *QUIT_BUTTON)
        status = game.wait(15)
        checks.check(status == 0, "Quit ends the staged game with status 0 (got %s)" % status)
        # Start-up logs the GL version; each rebuild of the renderer prints it again.
        out = game.output()
        version = out.split("OpenGL Version: ", 1)[-1].split("\r\n", 1)[0]
        checks.check(version != out and out.count(version) == 3,
                     "each switch rebuilt the renderer like the console command")
    finally:
        game.kill()
        with open(os.path.join(artifacts, "install_output.txt"), "w") as f:
            f.write(game.output())


def moved_installation(checks, xvfb, staging):
    moved = os.path.join(staging, "moved", "prefix")
    os.makedirs(os.path.dirname(moved))
    shutil.move(os.path.join(staging, PREFIX.lstrip("/")), moved)
    game = Game(xvfb, os.path.join(moved, "games", "clangambit"), cwd=tempfile.mkdtemp())
    try:
        data = os.path.join(moved, "share", "games", "clangambit", "Resources") + "/"
        checks.check(game.wait_for_output("Setting Resource directory to: %s (installed with the game)\n"
                                          % data, 20), "a moved installation finds its data")
        checks.check(game.wait_for_output("Creating object SplashScreen_1\n", 20), "and starts its first screen")
        game.proc.send_signal(signal.SIGTERM)
        checks.check(game.wait(15) == 0, "and ends with status 0")
    finally:
        game.kill()


def scenario(checks, xvfb, binary, artifacts):
    staging = stage(checks, binary)
    try:
        game = layout(checks, staging)
        desktop_entry(checks, staging)
        manual_page(checks, staging)
        if os.access(game, os.X_OK):
            answers(checks, game)
            data = os.path.join(staging, PREFIX.lstrip("/"), "share", "games", "clangambit", "Resources") + "/"
            play_staged(checks, xvfb, game, artifacts, data)
            moved_installation(checks, xvfb, staging)
    finally:
        shutil.rmtree(staging, ignore_errors=True)


if __name__ == "__main__":
    run(scenario)
