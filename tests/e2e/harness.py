"""Runs the real game under a private Xvfb and drives it like a player."""
import os
import subprocess
import sys
import tempfile
import time

from Xlib import display as xdisplay
from Xlib import error as xerror


def window_geometry(xdotool_output):
    """X, Y, width and height of a window from `xdotool getwindowgeometry --shell`, or None
    when the window is gone."""
    values = dict(line.split("=", 1) for line in xdotool_output.split() if "=" in line)
    try:
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
    except (KeyError, ValueError):
        return None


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

    def output(self):
        with open(self.out.name, "rb") as f:
            return f.read().decode("latin-1")

    def wait_for_output(self, text, timeout=20):
        deadline = time.time() + timeout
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
        deadline = time.time() + timeout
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
        subprocess.run(["import", "-display", self.xvfb.name, "-window", "root", path],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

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
