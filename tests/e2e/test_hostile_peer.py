"""A hosting game attacked by a peer of our own (tests/e2e/hostile_peer.py, written from the
message tables) over loopback, in a network namespace that this test makes and that holds
nothing but its loopback device: no packet of the test can leave the machine (the game's
lobby announcements find no route).

Two real games are attacked, one after the other, each under this test's Xvfb:
- the lobby and the opening: stray datagrams flood the hosting lobby while a real
  announcement still gets listed; a client that connects and never speaks, and one that
  stops in the middle of a message, are both timed out;
- a match: the client's Deployed message asks for units it may not place; it sends a
  thousand restart messages at once; it floods replayable messages during the host's own
  turn; it stops reading; it floods more messages in its own turn than play can hold.
For every row the host keeps drawing frames (counted from its `[game] logFrames` lines)
and its console key still opens the console, its memory stays bounded, and the board is
unchanged where the messages had to be refused. Each game ends by SIGTERM, which must end
it with status 0; the time it took is printed.

Usage: /usr/bin/python3 tests/e2e/test_hostile_peer.py <path-to-clangambit> [<artifact-dir>]
(run from the repository root, as root: the namespace needs it; without root or `ip` the
test says why and is skipped).
"""
import ctypes
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from PIL import ImageChops

sys.path.insert(0, os.path.dirname(__file__))
import hostile_peer as hp  # noqa: E402
from harness import FADE_OVER_FRAMES, Checks, Game, Xvfb  # noqa: E402
import test_lan_match  # noqa: E402
from test_lan_match import DISCONNECTED, TO_MAIN, digests, team_of  # noqa: E402
WAITING_FOR_REJOIN = "Entering PlayingLevel::WaitingForRejoinState."
from test_lobby import LOBBY, MENU  # noqa: E402
from test_match import (BANNER, RED_GENERAL, TITLE, TURN, Match, class_actions, command_row,  # noqa: E402
                        deploy)
from test_frontend import Player  # noqa: E402

SKIP = 77
CLONE_NEWNET = 0x40000000
GAME_PORT = 2000
LOBBY_PORT = 1234
TIMEOUT = test_lan_match.TIMEOUT
DETERMINE = "Entering PlayingLevel::DetermineNextTurnState."
INIT = "Entering PlayingLevel::InitState."
# The console's lines start at the window's top-left.
CONSOLE_BOX = (0, 0, 420, 120)
# Generous: the game with its textures and a software renderer takes a few hundred MB; a
# queue or a log that grew with what the peer sends would pass this within seconds.
RSS_BOUND_KB = 1536 * 1024
# The longest the host may go without starting a frame while it is attacked. The goal is a
# frame each 100 ms; this only catches a host that stalls on a loaded machine's scale.
LONGEST_GAP = 3.0
SIGTERM_WAIT = 10


def private_loopback_or_skip():
    """Makes a network namespace with only its loopback device up and moves this process
    (and so every program it starts) into it; its name. Skips without root or `ip`."""
    if os.geteuid() != 0 or shutil.which("ip") is None:
        print("skipped: the private network namespace needs root and ip (iproute2)")
        sys.exit(SKIP)
    name = "cgh%d" % (os.getpid() % 100000)
    for step in (["netns", "add", name], ["-n", name, "link", "set", "lo", "up"]):
        result = subprocess.run(["ip"] + step, capture_output=True, text=True)
        if result.returncode != 0:
            subprocess.run(["ip", "netns", "del", name], capture_output=True)
            print("skipped: cannot make the test's network namespace: %s" % result.stderr.strip())
            sys.exit(SKIP)
    libc = ctypes.CDLL(None, use_errno=True)
    fd = os.open("/run/netns/" + name, os.O_RDONLY)
    entered = libc.setns(fd, CLONE_NEWNET) == 0
    os.close(fd)
    if not entered:
        subprocess.run(["ip", "netns", "del", name], capture_output=True)
        print("skipped: cannot enter the test's network namespace: %s" % os.strerror(ctypes.get_errno()))
        sys.exit(SKIP)
    return name


def centre(box):
    return box[0] + box[2] // 2, box[1] + box[3] // 2


def changed_pixels(a, b, box):
    diff = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
    return sum(diff.point(lambda v: 255 if v > 60 else 0).histogram()[255:])


class Figures:
    """What each row measured, printed at the end for the report."""

    def __init__(self):
        self.rows = []

    def add(self, row, text):
        self.rows.append((row, text))
        print("figure  %-34s %s" % (row, text), flush=True)

    def show(self):
        print("---- measured ----")
        for row, text in self.rows:
            print("%-36s %s" % (row, text))


class Host:
    """The hosting game: its process, its window, its log and its memory."""

    def __init__(self, checks, xvfb, binary, root, artifacts, name):
        self.checks, self.name, self.artifacts = checks, name, artifacts
        self.game = Game(xvfb, binary, cwd=root)
        self.player = Player(self.game, artifacts)
        self.match = Match(self.game, self.player, artifacts, checks)
        self.peak_rss = 0
        self.shots = 0
        self.ok = checks.check(self.game.find_window(TITLE) is not None and self.player.find_window(),
                               "%s: the game window opens" % name)
        if self.ok:
            self.ok = self.game.wait_for_output("Creating object MainMenu_1\n", 20)
            self.game.wait_until_frame(1)
            self.game.wait_still(FADE_OVER_FRAMES)

    def output(self):
        return self.game.output()

    def count(self, text):
        return self.output().count(text)

    def wait_for(self, text, count=1, timeout=20):
        return self.match.wait_count(text, count, timeout)

    def rss_kb(self):
        try:
            with open("/proc/%d/status" % self.game.proc.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        kb = int(line.split()[1])
                        self.peak_rss = max(self.peak_rss, kb)
                        return kb
        except OSError:
            pass
        return 0

    def click(self, box_or_point):
        x, y = centre(box_or_point) if len(box_or_point) == 4 else box_or_point
        self.player.click(x, y)
        self.player.xdotool("mousemove", "--window", self.player.window, "1000", "10")

    def to_lobby_and_host(self):
        """Main menu to the lobby, then Host: listening on the game's port."""
        udp = self.count("Opened UDP socket on port %d.\r\n" % LOBBY_PORT)
        tcp = self.count("Opened TCP socket at port %d.\r\n" % GAME_PORT)
        for _ in range(3):
            self.click(MENU["LAN"])
            if self.wait_for("Opened UDP socket on port %d.\r\n" % LOBBY_PORT, udp + 1, 10):
                break
        self.game.wait_still()
        for _ in range(3):
            self.click(LOBBY["Host"])
            if self.wait_for("Opened TCP socket at port %d.\r\n" % GAME_PORT, tcp + 1, 10):
                return True
        return False

    def watch(self, seconds, until=None, at_least=2.0):
        """Samples the frame counter and the memory every 20 ms for `seconds`, or with `until`
        until it holds, at least `at_least` and at most `seconds`: (frames started, frames a
        second, the longest time without a new frame, the largest RSS in kB)."""
        start = last_change = time.time()
        first = last = self.game.frame()
        longest = 0.0
        rss = self.rss_kb()
        while time.time() - start < seconds and self.game.proc.poll() is None:
            frame, now = self.game.frame(), time.time()
            if frame != last:
                longest = max(longest, now - last_change)
                last, last_change = frame, now
            rss = max(rss, self.rss_kb())
            if until is not None and now - start >= at_least and until():
                break
            time.sleep(0.02)
        end = time.time()
        longest = max(longest, end - last_change)
        return last - first, (last - first) / max(end - start, 1e-6), longest, rss

    def responsive(self, row, figures, seconds=2.0, until=None):
        """The row's checks while the attack goes on: frames keep coming, memory stays
        bounded, the console key opens and closes the console."""
        frames, rate, longest, rss = self.watch(seconds, until, at_least=min(seconds, 2.0))
        figures.add(row, "%d frames, %.1f frames/s, longest gap %.2f s, RSS %.0f MB" %
                    (frames, rate, longest, rss / 1024.0))
        self.checks.check(frames >= 5 and longest < LONGEST_GAP,
                          "%s: %s: the host keeps drawing (%d frames, longest gap %.2f s)" %
                          (self.name, row, frames, longest))
        self.checks.check(0 < rss < RSS_BOUND_KB, "%s: %s: memory stays bounded (%d kB)" % (self.name, row, rss))
        self.checks.check(self.console_opens(), "%s: %s: the console key opens the console" % (self.name, row))

    def baseline(self, row, figures, seconds=1.5):
        """The same figures with no attack under way, to set those of the rows against."""
        frames, rate, longest, rss = self.watch(seconds)
        figures.add(row + " (no attack)", "%d frames, %.1f frames/s, longest gap %.2f s, RSS %.0f MB" %
                    (frames, rate, longest, rss / 1024.0))

    def picture(self):
        return self.game.picture(self.player.geometry())

    def console_opens(self):
        before = self.picture()
        self.match.key("grave")
        self.game.wait_frames(2)
        opened = self.picture()
        self.match.key("grave")
        self.game.wait_frames(2)
        closed = self.picture()
        if before is None or opened is None or closed is None:
            return False
        shown = changed_pixels(before, opened, CONSOLE_BOX) > 15 and changed_pixels(opened, closed, CONSOLE_BOX) > 15
        self.shots += 1
        kept = (("before", before), ("opened", opened), ("closed", closed)) if not shown else (("opened", opened),)
        for name, picture in kept:
            picture.save(os.path.join(self.artifacts, "test_hostile_peer_%s_%02d_console_%s.png" %
                                      (self.name, self.shots, name)), compress_level=1)
        return shown

    def sigterm(self, figures):
        """SIGTERM, then the wait for the exit: its status and the seconds it took."""
        start = time.time()
        self.game.proc.send_signal(signal.SIGTERM)
        try:
            status = self.game.proc.wait(SIGTERM_WAIT)
        except subprocess.TimeoutExpired:
            status = None
        took = time.time() - start
        figures.add("%s: SIGTERM" % self.name, "exit status %s after %.2f s; RSS peak %.0f MB" %
                    (status, took, self.peak_rss / 1024.0))
        self.checks.check(status == 0, "%s: SIGTERM ends the game with status 0 (%s, %.2f s)" % (self.name, status, took))
        return took

    def save_output(self):
        with open(os.path.join(self.artifacts, "hostile_peer_%s_output.txt" % self.name), "w") as f:
            f.write(self.output())


# ---- The lobby and the opening ----

def stray_datagrams():
    """What a lobby may hear that is not a game: noise of every size, records with another
    tag, a second field that is not zero, an address without its zero byte, addresses of
    control characters and of nothing, and cancellations of games never heard."""
    strays = [b"", b"\x00", b"x" * 31, b"y" * 33, os.urandom(64), os.urandom(512)]
    strays.append(hp.announcement("127.0.0.9", tag=87654321))
    strays.append(hp.announcement("127.0.0.9", second=7))
    strays.append(hp.announcement("127.0.0.9")[:9] + b"1" * 16 + b"\0" * 7)
    strays.append(hp.announcement(b"\x01\x02\x1b[31m"))
    strays.append(hp.announcement(b""))
    strays.append(hp.announcement("127.0.0.8", status=hp.CANCELLED))
    return strays


def flood_lobby(seconds, rate, real):
    """Strays at `rate` a second for `seconds`, and the real announcement once a second among
    them, as a waiting host sends it; the number of strays sent."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    strays = stray_datagrams()
    sent, start, next_real = 0, time.time(), 0.0
    try:
        while time.time() - start < seconds:
            elapsed = time.time() - start
            if elapsed >= next_real:
                sock.sendto(real, ("127.0.0.1", LOBBY_PORT))
                next_real += 1.0
            while sent < elapsed * rate:
                try:
                    sock.sendto(strays[sent % len(strays)], ("127.0.0.1", LOBBY_PORT))
                except OSError:
                    pass
                sent += 1
            time.sleep(0.005)
    finally:
        sock.close()
    return sent


def silent_client(host, checks, figures, row, first_bytes):
    """A client connects, sends `first_bytes` (nothing, or the start of a message) and no
    more: the host times it out within the session's time-out and, as for any client that
    drops without a goodbye, waits for it to rejoin. The peer keeps the connection open
    throughout."""
    timed_out = host.count("Network timed out. Disconnecting.\r\n")
    disconnected = host.count(WAITING_FOR_REJOIN)
    peer = hp.Peer(GAME_PORT, keep_alive=0)
    if first_bytes:
        peer.send(first_bytes)
    connected = host.wait_for("Connected to client at ", host.count("Connected to client at ") + 1, 10)
    checks.check(connected, "%s: %s: the host takes the connection" % (host.name, row))
    start = time.time()
    host.responsive(row, figures, seconds=TIMEOUT + 8,
                    until=lambda: host.count("Network timed out. Disconnecting.\r\n") > timed_out)
    took = time.time() - start
    figures.add(row + ": time-out", "after %.1f s (the session's time-out is %d s)" % (took, TIMEOUT))
    checks.check(host.wait_for("Network timed out. Disconnecting.\r\n", timed_out + 1, TIMEOUT + 8),
                 "%s: %s: the host times the client out" % (host.name, row))
    checks.check(host.wait_for(WAITING_FOR_REJOIN, disconnected + 1, 10),
                 "%s: %s: the host waits for the client to rejoin" % (host.name, row))
    peer.close()


def sigterm_mid_flood(host, checks, figures):
    """A client floods the opening with everything that is not a turn's action (keep-alives,
    chat lines, restarts, deployments) while the host is told to stop: the host stops."""
    peer = hp.Peer(GAME_PORT, keep_alive=0)
    connected = host.wait_for("Connected to client at ", host.count("Connected to client at ") + 1, 10)
    checks.check(connected, "%s: the flooding client is taken" % host.name)
    block = (hp.message("keep_alive") * 200 + hp.chat("z" * 1000) + hp.message("restart") * 50 +
             hp.message("deployed", *([0] * 12)))
    stop = threading.Event()

    def flood():
        deadline = time.time() + 20
        while not stop.is_set() and time.time() < deadline and peer.send(block, timeout=2):
            pass
    flooder = threading.Thread(target=flood, daemon=True)
    flooder.start()
    host.responsive("flooded opening", figures, seconds=2.0)
    host.sigterm(figures)
    stop.set()
    flooder.join(5)
    peer.close()


def back_to_lobby_from_disconnection(host):
    """The disconnected (or waiting) screen's button to the main menu, then the lobby and Host again."""
    menus = host.count("Creating object MainMenu_")
    for _ in range(3):
        host.click(TO_MAIN)
        if host.wait_for("Creating object MainMenu_", menus + 1, 10):
            break
    host.game.wait_still(FADE_OVER_FRAMES)
    return host.to_lobby_and_host()


def lobby_and_opening(checks, xvfb, binary, artifacts, figures):
    root = tempfile.mkdtemp(prefix="clangambit-hostile-lobby-")
    test_lan_match.prepare_resources(root)
    host = Host(checks, xvfb, binary, root, artifacts, "lobby")
    try:
        if not host.ok or not checks.check(host.to_lobby_and_host(), "lobby: the host hosts a game"):
            return
        host.baseline("hosting lobby", figures)
        # A real host's announcement among the strays, once a second.
        listed = "Received waiting game at 127.0.0.5\r\n"
        sent = []
        flood = threading.Thread(target=lambda: sent.append(
            flood_lobby(4.0, 1000, hp.announcement("127.0.0.5"))), daemon=True)
        flood.start()
        host.responsive("stray lobby datagrams", figures, seconds=3.0)
        flood.join()
        figures.add("stray lobby datagrams: sent", "%d strays in 4 s" % sent[0])
        checks.check(host.wait_for(listed, 1, 3), "lobby: a real announcement is listed amid the strays")
        checks.check(host.count(listed) == 1, "lobby: and listed once")
        checks.check("Received waiting game at \x01" not in host.output() and "Received waiting game at \r" not in
                     host.output(), "lobby: no stray is listed under a blank or raw address")

        silent_client(host, checks, figures, "silent client", b"")
        if not checks.check(back_to_lobby_from_disconnection(host), "lobby: the host hosts again"):
            return
        # The first half of a Deployed message, then nothing.
        silent_client(host, checks, figures, "client stalled mid-message", hp.message("deployed", *([0] * 12))[:10])
        if not checks.check(back_to_lobby_from_disconnection(host), "lobby: the host hosts a third time"):
            return
        sigterm_mid_flood(host, checks, figures)
    finally:
        host.save_output()
        host.game.kill()
        shutil.rmtree(root, ignore_errors=True)


# ---- The match ----

def class_index(output, name):
    """The name-table index of a class, from its registration line."""
    found = re.search(r"Registering %s \((\d+)\) with the object factory\." % name, output)
    return int(found.group(1)) if found else None


BLUE_SPAWN = (4, 2)


def bad_deployment(output):
    """A Deployed message none of whose units may be placed: a red Dragon on the red
    General's tile (no card of the client's summons one), a red Mage on the client's spawn
    tile (not the client's team), a blue Mage on the red General's tile (not a free spawn
    tile of the client's) and a class that does not exist."""
    dragon = class_index(output, "RuneDragon") or 1
    mage = class_index(output, "RuneMage") or 2
    keys = [hp.pawn_key(1, dragon, 90), hp.pawn_key(1, mage, 91), hp.pawn_key(2, mage, 92),
            hp.pawn_key(2, 0x7FFE, 93)]
    columns = [RED_GENERAL[0], BLUE_SPAWN[0], RED_GENERAL[0], BLUE_SPAWN[0]]
    rows = [RED_GENERAL[1], BLUE_SPAWN[1], RED_GENERAL[1], BLUE_SPAWN[1]]
    return hp.message("deployed", *(keys + columns + rows))


DEPLOYMENT_REFUSALS = ("no summon card of team 2 raises the class index", "not the sender's",
                       "is not a free spawn tile of team 2", "raises the class index 32766")


def board_of(digest):
    """The board of a digest without the points: class, team, tile and health by key."""
    return {key: (cls, team, tile, health) for key, (cls, team, tile, health, ap) in digest[2].items()}


def latest_digest(host):
    """The last whole digest in the log and how many there are: its frame has ended."""
    found = digests(host.output())
    if not found:
        return None, 0
    host.match.frame_ended("Board digest ")
    found = digests(host.output())
    return found[-1], len(found)


def wait_digests(host, n, timeout=30):
    return host.match.wait_count("Board digest ", n, timeout)


def end_host_turn(host, actions, cls):
    """The host's player clicks its turn's banner away and then End Turn."""
    out = host.output()
    wanted = out.count(TURN) if out.rfind(TURN) > out.rfind(BANNER) else out.count(TURN) + 1
    host.match.click_until(512, 384, TURN, wanted, timeout=10)
    host.game.wait_frames(2)
    return host.match.click_until(*command_row(len(actions.get(cls, [])), actions.get(cls, [])), DETERMINE, host.match.after(DETERMINE),
                                  tries=3)


def play_until_turn_of(host, peer, actions, team, limit=10):
    """Turns go by (the host's player ends its own, the peer sends End Turn in its own)
    until a pawn of `team` that can act has the turn; that turn's digest, or None."""
    for _ in range(limit):
        digest, n = latest_digest(host)
        if digest is None:
            return None
        pawn = digest[2].get(digest[1])
        acts = pawn is not None and pawn[4] > 0 and pawn[0] in actions
        if acts and team_of(digest[1]) == team:
            return digest
        if acts and team_of(digest[1]) == 1:
            end_host_turn(host, actions, pawn[0])
        elif acts:
            peer.send(hp.message("end_turn"))
        if not wait_digests(host, n + 1):
            return None
    return None


def refused_outside_turn(output):
    """How many messages the host refused as sent outside the peer's turn, its folded
    counts included, and the lines that said so."""
    refused, lines = 0, 0
    for m in re.finditer(r"(?m)^Warning: the peer sent .*? outside its turn; it is refused\."
                         r"(?: \.\.\. ([\d,]+) more)?\r$", output):
        refused += int(m.group(1).replace(",", "")) if m.group(1) else 1
        lines += 1
    return refused, lines


def restarts_refused(output):
    return sum(int(n) for n in re.findall(r"Warning: the client sent (\d+) restart message\(s\)", output))


def outside_turn_flood(digest, bytes_wanted):
    """Replayable messages meant to play the host's pawns during the host's own turn: end
    its turn, walk it, make it attack its own General, heal, strike, summon, bolt, guard."""
    own, board = digest[1], digest[2]
    red_general = next(k for k, p in board.items() if p[0] == "RuneGeneral" and p[1] == 1)
    tile = board[own][2]
    unit = [hp.message("end_turn"), hp.message("move", tile[0], max(0, tile[1] - 1)),
            hp.message("attack", red_general), hp.message("guardian"), hp.message("heal", own),
            hp.message("meteor_strike", RED_GENERAL[0], RED_GENERAL[1]), hp.message("summon", 0, 4, 10),
            hp.message("plasma_bolt", red_general, own, 0, 0, 0)]
    block = b"".join(unit)
    copies = bytes_wanted // len(block) + 1
    return block * copies, len(unit) * copies


def match_rows(checks, xvfb, binary, artifacts, figures):
    root = tempfile.mkdtemp(prefix="clangambit-hostile-match-")
    test_lan_match.prepare_resources(root)
    actions = class_actions(os.path.join(root, "Resources"))
    host = Host(checks, xvfb, binary, root, artifacts, "match")
    peer = None
    try:
        if not host.ok or not checks.check(host.to_lobby_and_host(), "match: the host hosts a game"):
            return
        peer = hp.Peer(GAME_PORT)
        if not checks.check(host.wait_for(INIT, 1, 20), "match: the client's connection opens the match"):
            return
        checks.check(peer.send(bad_deployment(host.output())), "match: the client sends its deployment")

        # The host's opening: the objective, its deployment, then the client's is applied.
        match = host.match
        match.wait_count("Entering PlayingLevel::ObjectiveState.", 1, 30)
        checks.check(match.click_until(512, 300, "Entering PlayingLevel::PredeploymentDisplayState.", 1),
                     "match: a click ends the objective")
        checks.check(match.click_until(512, 300, "Entering PlayingLevel::PredeploymentPhase.", 1),
                     "match: the host deploys")
        deploy(match, 1, [(4, 10)], {})
        if not checks.check(wait_digests(host, 1, 40), "match: the first turn begins"):
            return
        first, _ = latest_digest(host)

        # Row: the Deployed message is checked.
        ignored = [line for line in host.output().splitlines() if "Warning: ignored a deployed unit with key " in line]
        checks.check(len(ignored) == 4 and all(any(why in line for line in ignored) for why in DEPLOYMENT_REFUSALS),
                     "match: each of the four deployed units the client may not place is refused, each for its "
                     "reason (%s)" % ignored)
        blue = [p for p in first[2].values() if p[1] == 2 and p[0] not in ("RuneGeneral", "RuneCrystal")]
        checks.check(not blue, "match: the client placed no unit (%s)" % blue)
        at_red_general = [p[0] for p in first[2].values() if p[2] == RED_GENERAL]
        checks.check(at_red_general == ["RuneGeneral"], "match: the red General's tile holds the red General only (%s)"
                     % at_red_general)
        host.responsive("bad Deployed message", figures, seconds=1.0)

        host.baseline("first turn", figures)

        # Row: restarts from the client.
        inits = host.count(INIT)
        before = restarts_refused(host.output())
        checks.check(peer.send(hp.message("restart") * 1000), "match: the client sends 1000 restart messages")
        host.responsive("1000 client restart messages", figures, seconds=2.0,
                        until=lambda: restarts_refused(host.output()) >= before + 1000)
        checks.check(restarts_refused(host.output()) - before == 1000,
                     "match: the host refuses all 1000 restarts (%d)" % (restarts_refused(host.output()) - before))
        checks.check(host.count(INIT) == inits, "match: the match is not restarted")

        # Row: replayable messages during the host's own turn.
        own_turn = play_until_turn_of(host, peer, actions, 1)
        if not checks.check(own_turn is not None, "match: a turn of the host's comes"):
            return
        host.baseline("host's own turn", figures)
        digest_count = host.count("Board digest ")
        determined = host.count(DETERMINE)
        flood, messages = outside_turn_flood(own_turn, 120 * 1024)
        refused_before, lines_before = refused_outside_turn(host.output())
        marker = restarts_refused(host.output()) + 1
        checks.check(peer.send(flood + hp.message("restart")), "match: the client floods %d messages" % messages)
        host.responsive("messages outside the peer's turn", figures, seconds=30,
                        until=lambda: restarts_refused(host.output()) >= marker)
        checks.check(host.wait_for("Warning: the client sent 1 restart message(s)", 1, 60),
                     "match: the host has read the whole flood")
        host.game.wait_frames(2)
        checks.check(host.count(DETERMINE) == determined and host.count("Board digest ") == digest_count,
                     "match: the host's pawn keeps its turn")
        checks.check("UnitMovingState." not in host.output().split("Board digest ")[-1],
                     "match: no refused message moved a pawn")
        time.sleep(1.5)  # the last second's counts are written
        host.game.wait_frames(2)
        refused, lines = refused_outside_turn(host.output())
        figures.add("messages outside the peer's turn: log", "%d refused in %d warning lines" %
                    (refused - refused_before, lines - lines_before))
        checks.check(refused - refused_before == messages,
                     "match: every one of the %d messages is refused, counted in the folded lines (%d)" %
                     (messages, refused - refused_before))
        checks.check(lines - lines_before < messages // 20, "match: the refusals are folded (%d lines)" %
                     (lines - lines_before))
        checks.check(re.search(r"Received message \d+\. \.\.\. [\d,]+ more\r\n", host.output()) is not None,
                     "match: the received lines are folded too")
        if not checks.check(end_host_turn(host, actions, own_turn[2][own_turn[1]][0]), "match: the host ends its turn"):
            return
        checks.check(wait_digests(host, digest_count + 1), "match: the next turn begins")
        after, _ = latest_digest(host)
        checks.check(board_of(after) == board_of(own_turn), "match: the board is unchanged by the refused messages")

        # Row: the client stops reading; play goes on.
        peer.stop_reading()
        waiting = play_until_turn_of(host, peer, actions, 2)
        host.responsive("peer that stops reading", figures, seconds=3.0)
        if not checks.check(waiting is not None, "match: a turn of the client's comes"):
            return

        # Row: more messages in the client's own turn than play can hold.
        disconnected = host.count(DISCONNECTED)
        checks.check(peer.send(hp.message("guardian") * 2000), "match: the client floods 2000 messages in its turn")
        host.responsive("flood past the held bound", figures, seconds=3.0,
                        until=lambda: host.count(DISCONNECTED) > disconnected)
        checks.check(host.wait_for("Network: the peer sent more than 256 messages ahead of play. Disconnecting.", 1, 20),
                     "match: the host cuts the client off and says why")
        checks.check(host.wait_for(DISCONNECTED, disconnected + 1, 20), "match: the host shows the disconnected screen")
        host.responsive("after the cut-off", figures, seconds=1.0)
        host.sigterm(figures)
    finally:
        if peer is not None:
            peer.close()
        host.save_output()
        host.game.kill()
        shutil.rmtree(root, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    # The X server stays outside the namespace, where it picks a display no other server
    # uses; the games reach it through its socket file.
    xvfb = Xvfb()
    try:
        namespace = private_loopback_or_skip()
    except SystemExit:
        xvfb.stop()
        raise
    checks = Checks()
    figures = Figures()
    started = time.time()
    try:
        lobby_and_opening(checks, xvfb, binary, artifacts, figures)
        match_rows(checks, xvfb, binary, artifacts, figures)
    finally:
        xvfb.stop()
        subprocess.run(["ip", "netns", "del", namespace], capture_output=True)
    figures.add("whole test", "%.0f s" % (time.time() - started))
    figures.show()
    checks.finish()


if __name__ == "__main__":
    main()
