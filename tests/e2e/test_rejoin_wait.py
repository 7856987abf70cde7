"""The host waits for an opponent that dropped: two real game processes, each in a network
namespace of its own that this test creates (joined by a veth pair and nothing else),
start a match; the guest's process is killed; once the host's session times out it shows
"Waiting for the opponent to rejoin ... m:ss", counting down from [network] rejoinSeconds,
and listens again; a game that connects and names another match, or does not ask to
rejoin, is refused with a line that says why; "Leave" takes it to the main menu.

Usage: /usr/bin/python3 tests/e2e/test_rejoin_wait.py <path-to-clangambit> <artifact-dir>
(as root: namespaces need it; otherwise the test says why and is skipped).
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from netns import Player, open_lobbies, run_two_games  # noqa: E402
from test_lobby import LOBBY, MENU, TIMEOUT, layout_boxes  # noqa: E402
from test_lobby import prepare_resources as lobby_resources  # noqa: E402

REJOIN_SECONDS = 40
MATCH = layout_boxes(os.path.join("Resources", "XML", "playinglevel_ui.xml"))
WAITING = "Entering PlayingLevel::WaitingForRejoinState."


def prepare_resources(root):
    cwd = lobby_resources(root)
    ini = os.path.join(cwd, "Resources", "DefaultEngine.ini")
    text = open(ini).read().replace("[network]\n", "[network]\nrejoinSeconds=%d\n" % REJOIN_SECONDS, 1)
    open(ini, "w").write(text)
    return cwd


# A peer of the guest's namespace that sends its bytes and prints in hex what the host
# answers before it closes the connection.
PEER = """
import socket, sys
s = socket.create_connection((sys.argv[1], 2000), timeout=10)
s.sendall(bytes.fromhex(sys.argv[2]))
got = b""
try:
    while True:
        data = s.recv(4096)
        if not data:
            break
        got += data
except OSError:
    pass
print(got.hex())
"""


def peer_answer(pair, sent):
    result = subprocess.run(["ip", "netns", "exec", pair.ns["b"], "/usr/bin/python3", "-c", PEER,
                             pair.address["a"], sent.hex()], capture_output=True, text=True, timeout=60)
    return bytes.fromhex(result.stdout.strip() or "")


def refuse_strangers(checks, host, pair):
    """While it waits, the host answers a game that names another match, and one that does
    not ask to rejoin at all, with a refusal, closes the connection and listens again."""
    cases = [
        ("a rejoin naming another match", bytes([28]) + (0x1234).to_bytes(8, "little"), 1,
         "Refused a rejoin: it names match 0000000000001234 and this is match "),
        ("a peer that moves a unit", bytes([2, 1, 0, 1, 0]), 2,
         "Refused a rejoin: it sent message 2 and did not ask to rejoin.\r\n"),
    ]
    for what, sent, verdict, line in cases:
        listening = host.output().count("Opened TCP socket at port 2000.\r\n")
        answer = peer_answer(pair, sent)
        checks.check(answer[:6] == bytes([29, verdict, 0, 0, 0, 0]),
                     "%s is answered with verdict %d (%s)" % (what, verdict, answer[:8].hex()))
        checks.check(host.wait_for(line, 10) is not None, "%s: the host says why it refuses" % what)
        checks.check(host.wait_for("Opened TCP socket at port 2000.\r\n", 10, count=listening + 1) is not None,
                     "%s: the host listens again" % what)
    checks.check("Entering PlayingLevel::DisconnectedState." not in host.output(), "the host still waits")


def countdown(output):
    """The seconds of every waiting line the host wrote, in order."""
    return [int(m) * 60 + int(s) for m, s in
            re.findall(r"Waiting for the opponent to rejoin \.\.\. (\d+):(\d\d)\r\n", output)]


def scenario(checks, xvfb, binary, artifacts, pair, cwd):
    host = Player(xvfb, binary, pair, "a", cwd, artifacts, [], shot_prefix="rejoin")
    guest = Player(xvfb, binary, pair, "b", cwd, artifacts, [host.window], shot_prefix="rejoin")
    try:
        wait_for_rejoin(checks, host, guest, pair)
    finally:
        for p in (host, guest):
            p.game.kill()
        for p in (host, guest):
            with open(os.path.join(artifacts, "rejoin_%s_output.txt" % p.side), "w") as f:
                f.write(p.output())


def wait_for_rejoin(checks, host, guest, pair):
    open_lobbies(checks, host, guest, MENU["LAN"])
    host.click(LOBBY["Host"])
    checks.check(guest.wait_for("Received waiting game at %s\r\n" % pair.address["a"], 5) is not None,
                 "the guest lists the hosted game")
    guest.rest()
    guest.click(LOBBY["Game0"])
    for p in (host, guest):
        checks.check(p.wait_for("Entering PlayingLevel::ObjectiveState.", 30) is not None,
                     "%s: the match starts" % p.side)
    host.game.wait_frames(10)
    guest.game.kill()
    checks.check(host.wait_for("Network timed out. Disconnecting.\r\n", TIMEOUT + 10) is not None,
                 "the host's session times out after the guest is killed")
    checks.check(host.wait_for(WAITING, 10) is not None, "the host waits for the opponent to rejoin")
    checks.check("Entering PlayingLevel::DisconnectedState." not in host.output(),
                 "the host does not end the match at once")
    checks.check(host.wait_for("Opened TCP socket at port 2000.\r\n", 5, count=2) is not None,
                 "the host listens again for the opponent")
    first = host.wait_for("Waiting for the opponent to rejoin ... 0:%02d\r\n" % (REJOIN_SECONDS - 3), 15)
    checks.check(first is not None, "the waiting line counts down")
    seconds = countdown(host.output())
    checks.check(seconds and seconds[0] == REJOIN_SECONDS and seconds == sorted(seconds, reverse=True)
                 and len(set(seconds)) == len(seconds),
                 "from rejoinSeconds down, a second at a time (%s)" % seconds[:6])
    refuse_strangers(checks, host, pair)
    host.rest()
    host.screenshot("waiting")
    host.click(MATCH["disconnect_to_main"])
    checks.check(host.wait_for("Leaving the match without waiting for the opponent.\r\n", 10) is not None,
                 "Leave is taken")
    checks.check(host.wait_for("Creating object MainMenu_2\n", 20) is not None, "Leave leads to the main menu")
    checks.check(max(countdown(host.output()) or [0]) == REJOIN_SECONDS and min(countdown(host.output())) > 0,
                 "the time did not run out before Leave")


def main():
    run_two_games(scenario, prepare_resources, "clangambit-rejoin-")


if __name__ == "__main__":
    main()
