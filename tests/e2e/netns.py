"""Two real game processes side by side on one Xvfb, each in a network namespace that the
test creates for itself. The two namespaces are joined by a veth pair and nothing else, so
no packet of the test can reach a real network.

Used by the lobby and LAN match tests: `run_two_games(scenario, prepare_resources, prefix)`
is their whole main. Without root or `ip` the test says why and exits with SKIP.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

from harness import (FADE_OVER_FRAMES, STILL_FRAMES, Checks, Game, Xvfb, click_like_a_player, delivered,
                     generous, save_screen, window_geometry)

TITLE = "Clan Gambit"
SKIP = 77
# The second window's left edge; the first stands at 0.
WINDOW_B_X = 1040


class NamespacePair:
    """Two namespaces joined by a veth pair: a at 10.231.N.1, b at 10.231.N.2."""

    def __init__(self):
        self.name = "cgl%d" % (os.getpid() % 100000)
        self.octet = 20 + os.getpid() % 200
        self.ns = {side: "%s-%s" % (self.name, side) for side in "ab"}
        self.address = {"a": "10.231.%d.1" % self.octet, "b": "10.231.%d.2" % self.octet}

    def ip(self, *args):
        return subprocess.run(["ip"] + list(args), capture_output=True, text=True)

    def up(self):
        """None when both namespaces are up and linked, otherwise what went wrong."""
        steps = [["netns", "add", self.ns["a"]], ["netns", "add", self.ns["b"]],
                 ["link", "add", self.name + "-va", "type", "veth", "peer", "name", self.name + "-vb"],
                 ["link", "set", self.name + "-va", "netns", self.ns["a"]],
                 ["link", "set", self.name + "-vb", "netns", self.ns["b"]]]
        for side in "ab":
            dev = "%s-v%s" % (self.name, side)
            steps += [["-n", self.ns[side], "link", "set", "lo", "up"],
                      ["-n", self.ns[side], "link", "set", dev, "up"],
                      ["-n", self.ns[side], "addr", "add", self.address[side] + "/24",
                       "broadcast", "10.231.%d.255" % self.octet, "dev", dev],
                      ["-n", self.ns[side], "route", "add", "default", "dev", dev]]
        for step in steps:
            result = self.ip(*step)
            if result.returncode != 0:
                return "ip %s: %s" % (" ".join(step), result.stderr.strip())
        return None

    def link(self, side, state):
        self.ip("-n", self.ns[side], "link", "set", "%s-v%s" % (self.name, side), state)

    def operational(self, side):
        """Whether the side's end of the link carries packets: the kernel reports its
        operational state UP only once it has set the link going again, which it may do up
        to a second after the link was set up."""
        shown = self.ip("-n", self.ns[side], "-o", "link", "show", "%s-v%s" % (self.name, side)).stdout
        return " state UP " in shown

    def wait_operational(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if all(self.operational(side) for side in "ab"):
                return True
            time.sleep(0.05)
        return False

    def down(self):
        for side in "ab":
            self.ip("netns", "del", self.ns[side])


def namespace_pair_or_skip():
    """The pair, up; or the test says why it cannot make one and exits with SKIP."""
    if os.geteuid() != 0 or shutil.which("ip") is None:
        print("skipped: network namespaces need root and ip (iproute2)")
        sys.exit(SKIP)
    pair = NamespacePair()
    problem = pair.up()
    if problem:
        pair.down()
        print("skipped: cannot make the test's network namespaces: %s" % problem)
        sys.exit(SKIP)
    return pair


class Player:
    """One game process in its namespace, driven with xdotool in its own window: side "a"
    at the left of the screen, "b" at WINDOW_B_X."""

    def __init__(self, xvfb, binary, pair, side, cwd, artifacts, known_windows, shot_prefix="lobby", home=None):
        """home: the user folder of a game run before on this side (a game started again);
        a new one by default."""
        self.side = side
        self.xvfb = xvfb
        self.env = xvfb.env()
        if home is not None:
            self.env["HOME"] = home
        self.env["SDL_VIDEO_WINDOW_POS"] = "%d,0" % (0 if side == "a" else WINDOW_B_X)
        self.artifacts = artifacts
        self.shot_prefix = shot_prefix
        self.game = Game(xvfb, "ip", cwd=cwd, env=self.env,
                         args=["netns", "exec", pair.ns[side], binary])
        self.window = self.find_window(known_windows)
        self.step = 0

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              text=True, timeout=20)

    def find_window(self, known, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline and self.game.proc.poll() is None:
            found = self.xdotool("search", "--onlyvisible", "--name", TITLE).stdout.split()
            fresh = [w for w in found if w not in known]
            if fresh and self.geometry(fresh[0]):
                return fresh[0]
            time.sleep(0.2)
        return None

    def geometry(self, window=None):
        return window_geometry(self.xdotool("getwindowgeometry", "--shell", window or self.window).stdout)

    def click(self, box):
        x, y = box[0] + box[2] // 2, box[1] + box[3] // 2
        click_like_a_player(self.game, self.xdotool, self.window, x, y, (0.25, 0.15, 0.1))
        # Off every button, so the next picture shows no hover.
        delivered(self.xdotool, "mousemove", "--window", self.window, "1000", "10")

    def rest(self, frames=STILL_FRAMES):
        """Waits until the game's picture is still: every input sent before is drawn."""
        return self.game.wait_still(frames)

    def screenshot(self, name):
        self.step += 1
        path = os.path.join(self.artifacts, "%s_%s_%02d_%s.png" % (self.shot_prefix, self.side, self.step, name))
        full = path + ".root.png"
        save_screen(self.xvfb.name, full)
        x, y, w, h = self.geometry() or (0, 0, 1024, 768)
        shot = Image.open(full).convert("RGB").crop((x, y, x + w, y + h))
        os.remove(full)
        shot.save(path)
        return shot

    def output(self):
        return self.game.output()

    def wait_for(self, text, timeout, count=1):
        """Seconds until `text` has shown `count` times in the output, or None."""
        start = time.time()
        while time.time() - start < generous(timeout):
            if self.output().count(text) >= count:
                return time.time() - start
            if self.game.proc.poll() is not None:
                break
            time.sleep(0.05)
        return None


def open_lobbies(checks, host, guest, lan_button):
    """Both games leave the menu, once its fade-in is over, for the lobby, which opens its
    UDP socket; returns when both lobbies are on the screen."""
    for p in (host, guest):
        p.game.wait_until_frame(1)
        p.rest(FADE_OVER_FRAMES)
    for p in (host, guest):
        p.click(lan_button)
        checks.check(p.wait_for("Opened UDP socket on port 1234.\r\n", 20) is not None,
                     "%s: the lobby opens its UDP socket" % p.side)
    for p in (host, guest):
        p.rest()


def run_two_games(scenario, prepare_resources, prefix):
    """The main of a two-game test, run as `script <path-to-clangambit> [<artifact-dir>]`:
    scenario(checks, xvfb, binary, artifacts, pair, cwd) runs with the namespaces up, one
    Xvfb wide enough for both windows, and the working folder that prepare_resources(root)
    fills; everything is taken down again afterwards."""
    binary = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    pair = namespace_pair_or_skip()
    checks = Checks()
    root = tempfile.mkdtemp(prefix=prefix)
    xvfb = None
    try:
        xvfb = Xvfb(width=WINDOW_B_X + 1024 + 16, height=800)
        scenario(checks, xvfb, binary, artifacts, pair, prepare_resources(root))
    finally:
        if xvfb is not None:
            xvfb.stop()
        pair.down()
        shutil.rmtree(root, ignore_errors=True)
    checks.finish()
