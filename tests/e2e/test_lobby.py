"""The network lobby played by two real game processes, each in a network namespace of its
own that this test creates (joined by a veth pair and nothing else, so no packet can
reach a real network), sharing one Xvfb.

One player hosts; the other sees the game within about a second, as one entry however
often it is announced; the host never lists itself; a cancel removes the game; a join
that gets no answer gives up within seconds and says so on the screen; a join that is
answered takes both players into the match; killing one process makes the other's
session time out.

Usage: /usr/bin/python3 tests/e2e/test_lobby.py <path-to-clangambit> <artifact-dir>
(run from the repository root, as root: namespaces need it). Screenshots are left in
the artifact dir. Without root or `ip` the test says why and is skipped.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, Xvfb, Checks  # noqa: E402

TITLE = "Clan Gambit"
SKIP = 77
# Short enough that the time-out after a kill shows within the test's patience.
TIMEOUT = 4
WINDOW_B_X = 1040


def layout_boxes(path):
    """(x, y, width, height) in window pixels of every tagged view of a layout."""
    boxes = {}

    def walk(element, ox, oy):
        x = ox + float(element.get("x", 0))
        y = oy + float(element.get("y", 0))
        w = float(element.get("width", 1))
        h = float(element.get("height", 1))
        if element.get("tag"):
            boxes[element.get("tag")] = (int(x), int(y), int(w), int(h))
        for child in element.findall("ui"):
            walk(child, x, y)

    walk(ET.parse(path).getroot(), 0, 0)
    return boxes


MENU = layout_boxes(os.path.join("Resources", "XML", "MainMenu.xml"))
LOBBY = layout_boxes(os.path.join("Resources", "XML", "ui_hostjoin.xml"))


def centre(box):
    return box[0] + box[2] // 2, box[1] + box[3] // 2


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

    def down(self):
        for side in "ab":
            self.ip("netns", "del", self.ns[side])


def prepare_resources(root):
    """A copy of Resources/ that starts at the main menu with a short network time-out."""
    resources = os.path.join(root, "Resources")
    shutil.copytree("Resources", resources)
    ini = os.path.join(resources, "DefaultGame.ini")
    text = open(ini).read().replace("initialState=SplashScreen", "initialState=MainMenu")
    open(ini, "w").write(text)
    ini = os.path.join(resources, "DefaultEngine.ini")
    text = open(ini).read().replace("timeout=15", "timeout=%d" % TIMEOUT)
    open(ini, "w").write(text)
    return root


class Player:
    """One game process in its namespace, driven with xdotool in its own window."""

    def __init__(self, xvfb, binary, pair, side, cwd, artifacts, known_windows):
        self.side = side
        self.xvfb = xvfb
        self.env = xvfb.env()
        self.env["SDL_VIDEO_WINDOW_POS"] = "%d,0" % (0 if side == "a" else WINDOW_B_X)
        self.artifacts = artifacts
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
        out = self.xdotool("getwindowgeometry", "--shell", window or self.window).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
        except (KeyError, ValueError):
            return None

    def click(self, box):
        x, y = centre(box)
        self.xdotool("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.25)
        self.xdotool("mousedown", "1")
        time.sleep(0.15)
        self.xdotool("mouseup", "1")
        time.sleep(0.1)
        # Off every button, so the next picture shows no hover.
        self.xdotool("mousemove", "--window", self.window, "1000", "10")

    def screenshot(self, name):
        self.step += 1
        path = os.path.join(self.artifacts, "lobby_%s_%02d_%s.png" % (self.side, self.step, name))
        full = path + ".root.png"
        subprocess.run(["import", "-display", self.xvfb.name, "-window", "root", full],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        while time.time() - start < timeout:
            if self.output().count(text) >= count:
                return time.time() - start
            if self.game.proc.poll() is not None:
                break
            time.sleep(0.05)
        return None


def crop(shot, box):
    return shot.crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))


def difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def bright_pixels(shot, box):
    """How many nearly white pixels (button label text) lie in box."""
    crop = shot.crop((box[0], box[1], box[0] + box[2], box[1] + box[3])).convert("L")
    return sum(1 for v in crop.getdata() if v > 200)


def scenario(checks, xvfb, binary, artifacts, pair, cwd):
    host = Player(xvfb, binary, pair, "a", cwd, artifacts, [])
    if not checks.check(host.window is not None, "the host's game opens its window"):
        return
    guest = Player(xvfb, binary, pair, "b", cwd, artifacts, [host.window])
    if not checks.check(guest.window is not None, "the guest's game opens its window"):
        return
    players = (host, guest)
    try:
        lobby(checks, host, guest, pair)
    finally:
        for p in players:
            p.game.kill()
        for p in players:
            with open(os.path.join(artifacts, "lobby_%s_output.txt" % p.side), "w") as f:
                f.write(p.output())


def lobby(checks, host, guest, pair):
    a, b = pair.address["a"], pair.address["b"]
    time.sleep(2.0)  # the menu's fade-in
    for p in (host, guest):
        p.click(MENU["LAN"])
        checks.check(p.wait_for("Opened UDP socket on port 1234.\r\n", 10) is not None,
                     "%s: the lobby opens its UDP socket" % p.side)
    time.sleep(0.5)
    shot = guest.screenshot("lobby_empty")
    checks.check(all(bright_pixels(shot, LOBBY["Game%d" % i]) < 10 for i in range(10)),
                 "the guest's lobby lists no game before anyone hosts")
    checks.check(bright_pixels(shot, LOBBY["Host"]) > 40 and bright_pixels(shot, LOBBY["Back"]) > 40,
                 "Host and Back are labelled")

    clicked = time.time()
    host.click(LOBBY["Host"])
    seen = guest.wait_for("Received waiting game at %s\r\n" % a, 5)
    seen = None if seen is None else round(time.time() - clicked, 2)
    checks.check(seen is not None and seen < 2.0,
                 "the guest lists the hosted game within about a second (%s s)" % seen)
    checks.check(host.wait_for("Opened TCP socket at port 2000.\r\n", 3) is not None,
                 "the host listens on port 2000")
    time.sleep(3.0)  # three more announcements, each to the limited and the interface broadcast
    checks.check(guest.output().count("Received waiting game at %s" % a) == 1,
                 "announcements repeated once a second (to two addresses each) give one entry")
    checks.check("Received waiting game" not in host.output(), "the host never lists its own game")
    shot = guest.screenshot("game_listed")
    listed_status = crop(shot, LOBBY["Status"])
    checks.check(bright_pixels(shot, LOBBY["Game0"]) > 40, "the first game button shows a label")
    checks.check(all(bright_pixels(shot, LOBBY["Game%d" % i]) < 10 for i in range(1, 10)),
                 "only one game button shows")
    host_shot = host.screenshot("hosting")
    checks.check(bright_pixels(host_shot, LOBBY["Host"]) > 40, "the host sees Cancel where Host was")

    host.click(LOBBY["Cancel"])
    checks.check(guest.wait_for("Cancelled game at %s\r\n" % a, 3) is not None,
                 "the guest drops a cancelled game")
    checks.check(host.wait_for("Closed TCP socket.\r\n", 3) is not None, "cancelling stops listening")
    time.sleep(0.3)
    shot = guest.screenshot("game_cancelled")
    checks.check(bright_pixels(shot, LOBBY["Game0"]) < 10, "the cancelled game's button is gone")

    host.click(LOBBY["Host"])
    checks.check(guest.wait_for("Received waiting game at %s\r\n" % a, 3, count=2) is not None,
                 "hosting again lists the game again")
    # Leaving the lobby while hosting cancels the game and stops listening.
    host.click(LOBBY["Back"])
    checks.check(guest.wait_for("Cancelled game at %s\r\n" % a, 3, count=2) is not None,
                 "Back while hosting cancels the game on the other side")
    checks.check(host.wait_for("Closed UDP socket.\r\n", 3) is not None
                 and host.output().count("Closed TCP socket.\r\n") >= 2,
                 "Back while hosting closes the lobby's sockets")
    time.sleep(0.5)
    host.click(MENU["LAN"])
    checks.check(host.wait_for("Opened UDP socket on port 1234.\r\n", 5, count=2) is not None,
                 "the host comes back to the lobby")
    time.sleep(0.3)
    host.click(LOBBY["Host"])
    checks.check(guest.wait_for("Received waiting game at %s\r\n" % a, 3, count=3) is not None,
                 "and hosts again")
    time.sleep(0.3)

    # The host's link goes down: the join gets no answer and must give up by itself.
    pair.link("a", "down")
    clicked = time.time()
    guest.click(LOBBY["Game0"])
    failed = guest.wait_for("Could not connect to %s" % a, 8)
    failed = None if failed is None else round(time.time() - clicked, 2)
    checks.check(failed is not None and failed < 6,
                 "a join without an answer gives up within a few seconds (%s s)" % failed)
    time.sleep(0.3)
    shot = guest.screenshot("join_failed")
    checks.check(bright_pixels(shot, LOBBY["Status"]) > 40
                 and difference(crop(shot, LOBBY["Status"]), listed_status) > 2,
                 "the lobby's status line says the join failed")
    checks.check("Connected to server" not in guest.output(), "no connection was made")
    pair.link("a", "up")
    time.sleep(1.5)

    guest.click(LOBBY["Game0"])
    checks.check(guest.wait_for("Connected to server at %s.\n" % a, 6) is not None,
                 "the guest connects to the host")
    checks.check(host.wait_for("Connected to client at %s.\n" % b, 6) is not None,
                 "the host accepts the guest")
    for p in (host, guest):
        checks.check(p.wait_for("Entering PlayingLevel::InitState.", 10) is not None,
                     "%s: the lobby hands over to the match" % p.side)
    checks.check(host.wait_for("Closed UDP socket.\r\n", 3, count=2) is not None
                 and guest.wait_for("Closed UDP socket.\r\n", 3) is not None,
                 "both lobbies close their UDP sockets on leaving")
    time.sleep(2.0)
    host.screenshot("match_host")
    guest.screenshot("match_guest")
    checks.check(host.game.proc.poll() is None and guest.game.proc.poll() is None,
                 "both games still run in the match")

    host.game.kill()
    checks.check(guest.wait_for("Network timed out. Disconnecting.\r\n", TIMEOUT + 8) is not None,
                 "the guest's session times out after the host is killed")
    time.sleep(1.0)
    guest.screenshot("after_host_killed")
    checks.check(guest.game.proc.poll() is None, "the guest's game keeps running")


def main():
    binary = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    if os.geteuid() != 0 or shutil.which("ip") is None:
        print("skipped: network namespaces need root and ip (iproute2)")
        sys.exit(SKIP)
    pair = NamespacePair()
    problem = pair.up()
    if problem:
        pair.down()
        print("skipped: cannot make the test's network namespaces: %s" % problem)
        sys.exit(SKIP)
    checks = Checks()
    root = tempfile.mkdtemp(prefix="clangambit-lobby-")
    xvfb = Xvfb(width=WINDOW_B_X + 1024 + 16, height=800)
    try:
        scenario(checks, xvfb, binary, artifacts, pair, prepare_resources(root))
    finally:
        xvfb.stop()
        pair.down()
        shutil.rmtree(root, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
