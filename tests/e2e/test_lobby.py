"""The network lobby played by two real game processes, each in a network namespace of its
own that this test creates (joined by a veth pair and nothing else, so no packet can
reach a real network), sharing one Xvfb.

One player hosts; the other sees the game within about a second, as one entry however
often it is announced; the host never lists itself; a cancel removes the game; a join
that gets no answer gives up within seconds and says so on the screen; a join that is
answered takes both players into the match; killing one process makes the other's
session time out.

The lobby's announcements run on the game's clock and are timed here, so the clock runs at
its real pace (time scale 1).

Usage: /usr/bin/python3 tests/e2e/test_lobby.py <path-to-clangambit> <artifact-dir>
(run from the repository root, as root: namespaces need it). Screenshots are left in
the artifact dir. Without root or `ip` the test says why and is skipped.
"""
import os
import shutil
import sys
import time
import xml.etree.ElementTree as ET

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import apply_test_settings  # noqa: E402
from netns import Player, open_lobbies, run_two_games  # noqa: E402

# Short enough that the time-out after a kill shows within the test's patience.
TIMEOUT = 4
# Frames the games run on in the match's first screen, and the guest on its disconnection
# screen, before they are seen to still run.
RUN_ON_FRAMES = 10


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


def prepare_resources(root):
    """A copy of Resources/ that starts at the main menu with a short network time-out,
    logs its frames and keeps the game's clock at real time."""
    resources = os.path.join(root, "Resources")
    shutil.copytree("Resources", resources)
    ini = os.path.join(resources, "DefaultGame.ini")
    text = open(ini).read().replace("initialState=SplashScreen", "initialState=MainMenu")
    open(ini, "w").write(text)
    apply_test_settings(ini, time_scale=1)
    ini = os.path.join(resources, "DefaultEngine.ini")
    text = open(ini).read().replace("timeout=15", "timeout=%d" % TIMEOUT)
    open(ini, "w").write(text)
    return root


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
    open_lobbies(checks, host, guest, MENU["LAN"])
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
    guest.rest()
    host.rest()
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
    guest.rest()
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
    checks.check(host.wait_for("Creating object MainMenu_2\n", 20) is not None, "Back leads to the main menu")
    host.rest()
    host.click(MENU["LAN"])
    checks.check(host.wait_for("Opened UDP socket on port 1234.\r\n", 5, count=2) is not None,
                 "the host comes back to the lobby")
    host.rest()
    host.click(LOBBY["Host"])
    checks.check(guest.wait_for("Received waiting game at %s\r\n" % a, 3, count=3) is not None,
                 "and hosts again")
    guest.rest()

    # The host's link goes down: the join gets no answer and must give up by itself.
    pair.link("a", "down")
    clicked = time.time()
    guest.click(LOBBY["Game0"])
    failed = guest.wait_for("Could not connect to %s" % a, 8)
    failed = None if failed is None else round(time.time() - clicked, 2)
    checks.check(failed is not None and failed < 6,
                 "a join without an answer gives up within a few seconds (%s s)" % failed)
    guest.rest()
    shot = guest.screenshot("join_failed")
    checks.check(bright_pixels(shot, LOBBY["Status"]) > 40
                 and difference(crop(shot, LOBBY["Status"]), listed_status) > 2,
                 "the lobby's status line says the join failed")
    checks.check("Connected to server" not in guest.output(), "no connection was made")
    pair.link("a", "up")
    checks.check(pair.wait_operational(), "the host's link carries packets again")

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
    for p in (host, guest):
        checks.check(p.wait_for("Entering PlayingLevel::ObjectiveState.", 20) is not None,
                     "%s: the match shows its objective" % p.side)
    for p in (host, guest):
        p.game.wait_frames(RUN_ON_FRAMES)
    host.screenshot("match_host")
    guest.screenshot("match_guest")
    checks.check(host.game.proc.poll() is None and guest.game.proc.poll() is None,
                 "both games still run in the match")

    host.game.kill()
    checks.check(guest.wait_for("Network timed out. Disconnecting.\r\n", TIMEOUT + 8) is not None,
                 "the guest's session times out after the host is killed")
    checks.check(guest.wait_for("Entering PlayingLevel::DisconnectedState.", 10) is not None,
                 "the guest shows that the connection is lost")
    guest.game.wait_frames(RUN_ON_FRAMES)
    guest.screenshot("after_host_killed")
    checks.check(guest.game.proc.poll() is None, "the guest's game keeps running")


def main():
    run_two_games(scenario, prepare_resources, "clangambit-lobby-")


if __name__ == "__main__":
    main()
