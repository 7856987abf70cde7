"""Joining a host by the address typed into the lobby, with two real game processes in one
network namespace that this test creates (its loopback and nothing else, so no packet can
reach a real network), sharing one Xvfb.

A bad address gives its line on the status and in the log and connects nowhere; the guest
joins by "127.0.0.1:2000"; the address is remembered in the user folder's settings and is
in the field when the lobby opens again; a second match is joined by "localhost".

Usage: /usr/bin/python3 tests/e2e/test_join_by_address.py <path-to-clangambit> <artifact-dir>
(as root: namespaces need it; otherwise the test says why and is skipped).
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from harness import FADE_OVER_FRAMES, Checks, Xvfb  # noqa: E402
from netns import SKIP, WINDOW_B_X, Player  # noqa: E402
from test_lobby import LOBBY, MENU, prepare_resources  # noqa: E402

KEYSYMS = {".": "period", ":": "shift+semicolon", "-": "minus", "[": "bracketleft", "]": "bracketright"}


class Namespace:
    """One namespace with only its loopback up: both games meet on 127.0.0.1."""

    def __init__(self):
        self.ns = "cgj%d" % (os.getpid() % 100000)
        # Player reads pair.ns[side]; both sides are this one namespace.
        self.pair_ns = {"a": self.ns, "b": self.ns}

    def up(self):
        for step in (["netns", "add", self.ns], ["-n", self.ns, "link", "set", "lo", "up"]):
            result = subprocess.run(["ip"] + step, capture_output=True, text=True)
            if result.returncode != 0:
                return "ip %s: %s" % (" ".join(step), result.stderr.strip())
        return None

    def down(self):
        subprocess.run(["ip", "netns", "del", self.ns], capture_output=True)


class PairView:
    def __init__(self, namespace):
        self.ns = namespace.pair_ns


def press(player, key):
    player.xdotool("keydown", "--window", player.window, key)
    player.game.wait_frames(2, fallback=0.25)
    player.xdotool("keyup", "--window", player.window, key)
    player.game.wait_frames(2, fallback=0)


def type_text(player, text):
    for c in text:
        press(player, KEYSYMS.get(c, c))


def clear_field(player, count):
    for _ in range(count):
        press(player, "BackSpace")


def open_lobby(checks, p):
    p.game.wait_until_frame(1)
    p.rest(FADE_OVER_FRAMES)
    p.click(MENU["LAN"])
    # The second lobby of one namespace finds the announcement port taken; it still joins by address.
    checks.check(p.wait_for("UDP socket on port 1234", 20) is not None, "%s: the lobby opens" % p.side)
    p.rest()


def host_game(checks, host):
    host.click(LOBBY["Host"])
    checks.check(host.wait_for("Opened TCP socket at port 2000.\r\n", 5) is not None, "the host listens on 2000")


def joined(checks, host, guest, how):
    checks.check(guest.wait_for("Connected to server at 127.0.0.1.\n", 10) is not None,
                 "the guest connects by %s" % how)
    checks.check(host.wait_for("Connected to client at 127.0.0.1.\n", 10) is not None, "the host accepts it")
    for p in (host, guest):
        checks.check(p.wait_for("Entering PlayingLevel::InitState.", 15) is not None,
                     "%s: the match starts after a join by %s" % (p.side, how))


def first_round(checks, host, guest, documents):
    for p in (host, guest):
        open_lobby(checks, p)
    host_game(checks, host)
    shot = guest.screenshot("empty_field")
    type_text(guest, "256.1.1.1")
    press(guest, "Return")
    line = 'Cannot join "256.1.1.1": an IPv4 address is four numbers from 0 to 255.\r\n'
    checks.check(guest.wait_for(line, 5) is not None, "a bad address gives its line")
    guest.rest()
    bad = guest.screenshot("bad_address")
    checks.check(bad.crop(LOBBY_BOX("Status")).getbbox() is not None and shot != bad,
                 "the status line shows the bad address")
    checks.check("Connecting to" not in guest.output(), "a bad address connects nowhere")
    clear_field(guest, len("256.1.1.1"))
    type_text(guest, "127.0.0.1:2000")
    guest.rest()
    guest.screenshot("typed_address")
    guest.click(LOBBY["Join"])
    joined(checks, host, guest, '"127.0.0.1:2000"')
    settings = os.path.join(documents, "Kestrel", "Clan Gambit", "Settings.ini")
    text = open(settings).read() if os.path.exists(settings) else ""
    checks.check("lastJoinAddress=127.0.0.1:2000" in text, "the address is remembered (%r)" % text)


def LOBBY_BOX(tag):
    x, y, w, h = LOBBY[tag]
    return (x, y, x + w, y + h)


def second_round(checks, host, guest):
    for p in (host, guest):
        open_lobby(checks, p)
    host_game(checks, host)
    guest.rest()
    guest.screenshot("remembered_address")
    clear_field(guest, len("127.0.0.1:2000"))
    type_text(guest, "localhost")
    press(guest, "Return")
    checks.check(guest.wait_for("Looking up localhost.\r\n", 5) is not None, "a host name is looked up")
    checks.check(guest.wait_for("Found localhost at 127.0.0.1.\r\n", 10) is not None, "localhost is found")
    joined(checks, host, guest, '"localhost"')


def main():
    binary = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    if os.geteuid() != 0 or shutil.which("ip") is None:
        print("skipped: network namespaces need root and ip (iproute2)")
        sys.exit(SKIP)
    namespace = Namespace()
    problem = namespace.up()
    if problem:
        namespace.down()
        print("skipped: cannot make the test's namespace: %s" % problem)
        sys.exit(SKIP)
    checks = Checks()
    root = tempfile.mkdtemp(prefix="clangambit-join-")
    documents = os.path.join(root, "documents")
    os.makedirs(documents)
    xvfb = None
    players = []
    try:
        xvfb = Xvfb(width=WINDOW_B_X + 1024 + 16, height=800)
        cwd = prepare_resources(root)
        pair = PairView(namespace)
        guest_env = {"XDG_DOCUMENTS_DIR": documents}
        for round_name, play in (("one", first_round), ("two", second_round)):
            host = Player(xvfb, binary, pair, "a", cwd, artifacts, [], shot_prefix="join_" + round_name)
            env = dict(xvfb.env(), **guest_env)
            guest = Player.__new__(Player)
            guest_init(guest, xvfb, binary, pair, cwd, artifacts, [host.window], "join_" + round_name, env)
            players = [host, guest]
            try:
                if round_name == "one":
                    play(checks, host, guest, documents)
                else:
                    play(checks, host, guest)
            finally:
                for p in players:
                    p.game.kill()
                for p in players:
                    with open(os.path.join(artifacts, "join_%s_%s_output.txt" % (round_name, p.side)), "w") as f:
                        f.write(p.output())
    finally:
        if xvfb is not None:
            xvfb.stop()
        namespace.down()
        shutil.rmtree(root, ignore_errors=True)
    checks.finish()


def guest_init(guest, xvfb, binary, pair, cwd, artifacts, known, prefix, env):
    """Player's set-up with the guest's own documents folder in its environment."""
    from harness import Game
    guest.side = "b"
    guest.xvfb = xvfb
    guest.env = env
    guest.env["SDL_VIDEO_WINDOW_POS"] = "%d,0" % WINDOW_B_X
    guest.artifacts = artifacts
    guest.shot_prefix = prefix
    guest.game = Game(xvfb, "ip", cwd=cwd, env=guest.env, args=["netns", "exec", pair.ns["b"], binary])
    guest.window = guest.find_window(known)
    guest.step = 0


if __name__ == "__main__":
    main()
