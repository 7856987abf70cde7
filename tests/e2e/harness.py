"""Runs the real game under a private Xvfb and drives it like a player."""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X
from Xlib import display as xdisplay
from Xlib import error as xerror


# How many times faster the game's clock runs in the end-to-end runs (banners, animations,
# effects; the turn timer and the network keep real time). E2E_TIME_SCALE overrides it.
TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE", "3"))

# Every wait for a log line is this many times the seconds its test names: a wait ends as
# soon as its line shows, so only a loaded machine ever uses the extra. E2E_WAIT_SCALE
# overrides it.
WAIT_SCALE = float(os.environ.get("E2E_WAIT_SCALE", "4"))


def generous(seconds):
    """The real seconds a wait named as `seconds` may take."""
    return seconds * WAIT_SCALE


# The frame rate the shipped settings cap the game at.
FRAME_RATE = 60


def frames_of(seconds, time_scale=None):
    """Frames after which at least `seconds` of the game's clock have passed: a frame lasts
    1/FRAME_RATE s or longer and the clock runs `time_scale` times as fast (one frame
    more for the frame that was under way)."""
    scale = TIME_SCALE if time_scale is None else time_scale
    return int(math.ceil(seconds * FRAME_RATE / scale)) + 2


def with_test_settings(game_ini_text, time_scale=None):
    """The text of a DefaultGame.ini with the settings of the end-to-end runs in [game]:
    every frame logged (so that waits count frames) and the game's clock sped up."""
    scale = TIME_SCALE if time_scale is None else time_scale
    text = re.sub(r"(?m)^(logFrames|timeScale)=.*\n?", "", game_ini_text)
    extra = "logFrames=True\ntimeScale=%g\n" % scale
    if re.search(r"(?m)^\[game\]", text):
        return re.sub(r"(?m)^\[game\]\n?", lambda m: "[game]\n" + extra, text, count=1)
    return text.rstrip("\n") + "\n\n[game]\n" + extra


def apply_test_settings(game_ini_path, time_scale=None):
    with open(game_ini_path) as f:
        text = f.read()
    with open(game_ini_path, "w") as f:
        f.write(with_test_settings(text, time_scale))


def game_folder(initial_state=None, time_scale=None, prefix="clangambit-game-"):
    """A new folder whose Resources/ links to the repository's (the working directory's)
    files, but for a DefaultGame.ini of its own with the test settings and, when given,
    another initial state."""
    folder = tempfile.mkdtemp(prefix=prefix)
    resources = os.path.join(folder, "Resources")
    os.makedirs(resources)
    for entry in os.listdir("Resources"):
        if entry != "DefaultGame.ini":
            os.symlink(os.path.abspath(os.path.join("Resources", entry)), os.path.join(resources, entry))
    with open(os.path.join("Resources", "DefaultGame.ini")) as f:
        text = f.read()
    if initial_state:
        text = re.sub(r"(?m)^initialState=.*$", "initialState=" + initial_state, text)
    with open(os.path.join(resources, "DefaultGame.ini"), "w") as f:
        f.write(with_test_settings(text, time_scale))
    return folder


def window_geometry(xdotool_output):
    """X, Y, width and height of a window from `xdotool getwindowgeometry --shell`, or None
    when the window is gone."""
    values = dict(line.split("=", 1) for line in xdotool_output.split() if "=" in line)
    try:
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
    except (KeyError, ValueError):
        return None


# Undrawn frames in a row that show a still screen has come to rest, every event sent before
# drawn (Game.wait_still); after a fade, which draws every frame, a few more.
STILL_FRAMES = 3
FADE_OVER_FRAMES = 10

FRAME_LINE = re.compile(r"(?m)^Frame (\d+)$")
DRAWN_LINE = re.compile(r"(?m)^Frame (\d+) drawn$")


def grab_screen(display_name, box=None):
    """The picture of an X screen's root window (or of the box (x, y, width, height) of it,
    clipped to the screen) as an RGB image, or None."""
    try:
        d = xdisplay.Display(display_name)
    except Exception:  # python-xlib reports a refused connection in several ways
        return None
    try:
        screen = d.screen()
        x, y, w, h = box or (0, 0, screen.width_in_pixels, screen.height_in_pixels)
        x, y = max(0, x), max(0, y)
        w, h = min(w, screen.width_in_pixels - x), min(h, screen.height_in_pixels - y)
        if w <= 0 or h <= 0:
            return None
        reply = screen.root.get_image(x, y, w, h, X.ZPixmap, 0xffffffff)
        # A 24-bit screen keeps 32 bits a pixel, blue first.
        return Image.frombytes("RGB", (w, h), reply.data, "raw", "BGRX")
    except xerror.XError:
        return None
    finally:
        d.close()


def wait_until(predicate, timeout=20, game=None, poll=0.05):
    """Polls `predicate` until it holds (True) or `timeout` seconds pass (False); stops early
    when `game` has ended."""
    deadline = time.time() + generous(timeout)
    while True:
        if predicate():
            return True
        if time.time() >= deadline or (game is not None and game.proc.poll() is not None):
            return bool(predicate())
        time.sleep(poll)


class Xvfb:
    """A private X server (started with -noreset so it survives its clients)."""

    def __init__(self, width=1280, height=1024):
        # The server picks a free display itself, so parallel tests never share one.
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-noreset", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.number = int(number)
        self.name = ":%d" % self.number

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env["HOME"] = tempfile.mkdtemp(prefix="clangambit-home-")
        os.makedirs(os.path.join(env["HOME"], "Documents"))
        env.pop("XDG_CONFIG_HOME", None)
        return env

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Game:
    """One run of the game binary; its standard output is collected in a file."""

    def __init__(self, xvfb, binary, cwd=None, env=None, args=()):
        self.xvfb = xvfb
        self.binary = binary
        self.out = tempfile.NamedTemporaryFile(prefix="clangambit-out-", delete=False)
        self.proc = subprocess.Popen([binary] + list(args), cwd=cwd or os.getcwd(), env=env or xvfb.env(),
                                     stdout=self.out, stderr=subprocess.STDOUT)
        self._text = ""
        self._read = 0
        self._frame = -1
        self._drawn = []

    def output(self):
        """Everything the game has written so far (read on from where the last call ended)."""
        with open(self.out.name, "rb") as f:
            f.seek(self._read)
            data = f.read()
        # Only whole lines: a line still being written is read with the next call.
        end = data.rfind(b"\n") + 1
        if end:
            chunk = data[:end].decode("latin-1")
            self._read += end
            self._text += chunk
            frames = FRAME_LINE.findall(chunk)
            if frames:
                self._frame = int(frames[-1])
            self._drawn.extend(int(n) for n in DRAWN_LINE.findall(chunk))
        return self._text

    def frame(self):
        """The number of the last frame the game has started, or -1 while it logs none."""
        self.output()
        return self._frame

    def wait_frames(self, count=2, timeout=30, fallback=0.3):
        """Waits until the game has started `count` more frames than it had when called: with
        count 2 the next frame has run from start to end, events sent before the call included.
        A game that logs no frames is given `fallback` seconds instead."""
        start = self.frame()
        if start < 0:
            time.sleep(fallback)
            return True
        return self.wait_until_frame(start + count, timeout)

    def drawn_frames(self):
        """The numbers of the frames the game has drawn (and swapped), in order."""
        self.output()
        return list(self._drawn)

    def first_drawn(self, since):
        """The first frame numbered `since` or later that the game has drawn, or None."""
        self.output()
        return next((n for n in self._drawn if n >= since), None)

    def wait_drawn(self, since, timeout=30):
        """Waits until the game has drawn a frame numbered `since` or later; its number, or
        None when none is drawn in time."""
        deadline = time.time() + generous(timeout)
        while time.time() < deadline:
            found = self.first_drawn(since)
            if found is not None:
                return found
            if self.proc.poll() is not None:
                return self.first_drawn(since)
            time.sleep(0.01)
        return None

    def wait_until_frame(self, number, timeout=30):
        """Waits until the game has started the frame `number`: every earlier frame, its
        swap included, is over."""
        deadline = time.time() + generous(timeout)
        while time.time() < deadline:
            if self.frame() >= number:
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.01)
        return False

    def wait_still(self, frames=3, timeout=30, fallback=0.5):
        """Waits until `frames` frames in a row, all begun after the call, have ended without
        being drawn: the picture on the screen is still (a fade or an animation is over, and
        every event sent before the call has been drawn). A game that logs no frames is given
        `fallback` seconds instead. A picture that never stands still (a countdown) gives up
        after `timeout` seconds as named: callers go on either way."""
        start = self.frame()
        if start < 0:
            time.sleep(fallback)
            return True
        deadline = time.time() + timeout
        while time.time() < deadline:
            current = self.frame()
            last_drawn = self._drawn[-1] if self._drawn else -1
            if current > max(start, last_drawn) + frames:
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.01)
        return False

    def wait_for_output(self, text, timeout=20):
        deadline = time.time() + generous(timeout)
        while time.time() < deadline:
            if text in self.output():
                return True
            if self.proc.poll() is not None:
                return text in self.output()
            time.sleep(0.1)
        return False

    def find_window(self, title, timeout=20):
        """The top-level window with this title once the game has set its video mode
        (SDL names its window before it gives it its size), or None."""
        deadline = time.time() + generous(timeout)
        while time.time() < deadline:
            d = xdisplay.Display(self.xvfb.name)
            try:
                for w in d.screen().root.query_tree().children:
                    try:
                        if w.get_wm_name() != title:
                            continue
                        geometry = w.get_geometry()
                    except (xerror.BadWindow, xerror.BadDrawable):
                        continue  # SDL replaced the window while it was looked at
                    if geometry.width > 64 and geometry.height > 64:
                        return w.id, geometry.width, geometry.height
            finally:
                d.close()
            if self.proc.poll() is not None:
                return None
            time.sleep(0.1)
        return None

    def request_close(self, window_id):
        """What a window manager sends when the player clicks the close button. A small
        Xlib program sends it: python-xlib's own send now and then stalled the game's X
        connection."""
        sender = os.path.join(os.path.dirname(os.path.abspath(self.binary)), "send_close")
        env = dict(os.environ, DISPLAY=self.xvfb.name)
        subprocess.run([sender, str(window_id)], env=env, check=False)

    def screenshot(self, path):
        save_screen(self.xvfb.name, path)

    def picture(self, box=None):
        """The screen's picture, or the part (x, y, width, height) of it, as an RGB image,
        read straight from the X server: the same pixels `import` saves, taken in a few
        milliseconds instead of a second on a busy machine, so a short effect is caught
        while it shows. None when the server cannot be reached."""
        return grab_screen(self.xvfb.name, box)

    def wait(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def save_screen(display, path):
    """Saves the whole screen of an X display as a PNG, quickly compressed (zlib level 1):
    the same picture in a fifth of the time."""
    subprocess.run(["import", "-display", display, "-window", "root", "-quality", "10", path],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def click_like_a_player(game, xdotool, window, x, y, hold=(0.3, 0.3, 0.2)):
    """Points at (x, y) in the window and clicks there, each step seen by a whole frame of
    the game: the pointer rests over the spot, the button is down in one frame and up in a
    later one. A game that logs no frames gets the pauses in `hold` instead."""
    xdotool("mousemove", "--window", window, str(x), str(y))
    game.wait_frames(2, fallback=hold[0])
    xdotool("mousedown", "1")
    game.wait_frames(2, fallback=hold[1])
    xdotool("mouseup", "1")
    game.wait_frames(2, fallback=hold[2])


def delivered(xdotool, *args):
    """Runs an xdotool command with a pointer query after it on the same connection: once it
    returns, the X server has carried the command out and queued its events to the game."""
    return xdotool(*(list(args) + ["getmouselocation"]))


LIVE_DIGEST = re.compile(r"Board digest ([0-9a-f]{16}) at the turn of (\d+), \d+ pawns\.")
REPLAYED_DIGEST = re.compile(r"Board digest ([0-9a-f]{16}) at the turn of (\d+) after \d+ actions")


def journals_of(home):
    """The match journals in the user folder of a game run with this HOME, oldest first."""
    folder = os.path.join(home, "Documents", "Kestrel", "Clan Gambit", "Journals")
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if re.match(r"Journal_\d{8}_\d{6}_\d{3}\.cgj$", n))


def replay_journal(binary, journal, cwd):
    """The output and exit status of the headless replay of a journal, run in the game's
    folder (it reads the same Resources/ the game read)."""
    tool = os.path.join(os.path.dirname(os.path.abspath(binary)), "journal_replay")
    done = subprocess.run([tool, journal], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return done.stdout.decode("latin-1"), done.returncode


def check_journal_replays(checks, binary, journal, live_output, cwd, who="the match"):
    """The journal replays headless, turn by turn, to the board digests the live match
    logged: the same digest at the turn of the same pawn for every turn the match began (the
    replay may begin one more, when the match was left while its last action was shown)."""
    text, status = replay_journal(binary, journal, cwd)
    live = LIVE_DIGEST.findall(live_output)
    replayed = REPLAYED_DIGEST.findall(text)
    summary = "; ".join(l for l in text.splitlines() if l.split(" ")[0] in ("replayed", "stopped:", "result:", "journal:", "refused:"))
    checks.check(status == 0, "the journal of %s replays to its end (%s)" % (who, summary))
    agree = len(live) > 0 and replayed[:len(live)] == live and len(replayed) - len(live) <= 1
    first = next((i for i, (a, b) in enumerate(zip(live, replayed)) if a != b), min(len(live), len(replayed)))
    checks.check(agree, "the replay of %s gives the live board digests turn by turn (%d live, %d replayed, "
                 "first difference at turn %d: %s against %s)" % (
                     who, len(live), len(replayed), first, live[first] if first < len(live) else None,
                     replayed[first] if first < len(replayed) else None))
    return text


def check_match_journal(checks, binary, home, live_output, cwd, who, artifacts=None):
    """The one match of a game run with this HOME wrote one journal, and it replays to the
    board digests the live match logged (the match may still be going on). A copy of the
    journal goes among the artifacts."""
    journals = journals_of(home)
    checks.check(len(journals) == 1, "%s wrote one journal (%s)" % (who, journals))
    if not journals:
        return None
    if artifacts:
        shutil.copy(journals[-1], os.path.join(artifacts, os.path.basename(journals[-1])))
    return check_journal_replays(checks, binary, journals[-1], live_output, cwd, who)


class Checks:
    """Collects failures so that one run reports every problem it saw."""

    def __init__(self):
        self.failures = []

    def check(self, condition, message):
        print(("ok   " if condition else "FAIL ") + message, flush=True)
        if not condition:
            self.failures.append(message)
        return condition

    def finish(self):
        if self.failures:
            print("%d check(s) failed" % len(self.failures))
            sys.exit(1)
        print("all checks passed")


def run(scenario):
    """Runs scenario(checks, xvfb, binary, artifacts) for the command line
    `script.py GAME-BINARY [ARTIFACT-DIR]` and exits with its verdict."""
    binary = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    checks = Checks()
    xvfb = Xvfb()
    try:
        scenario(checks, xvfb, binary, artifacts)
    finally:
        xvfb.stop()
    checks.finish()
