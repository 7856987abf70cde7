"""A game whose process was killed in a network match rejoins it: two real game processes,
each in a network namespace of its own that this test creates (joined by a veth pair and
nothing else). They start a LAN match and play a few turns, the board digests of both
agreeing at every turn; the guest's process is killed; the host waits for it to rejoin and
announces the match; the guest's game is started again with its user folder, its lobby
lists the match with "Rejoin", a click asks the host for it, the host's journal comes over
and the guest lays the match out from it. Both log the board digest of the turn the match
goes on at, equal; the match goes on for a few more turns, with equal digests and at
least one more action played.

Usage: /usr/bin/python3 tests/e2e/test_rejoin.py <path-to-clangambit> <artifact-dir>
(as root: namespaces need it; otherwise the test says why and is skipped).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import FADE_OVER_FRAMES  # noqa: E402
from netns import Player, run_two_games  # noqa: E402
from test_lobby import LOBBY, MENU  # noqa: E402
from test_match import class_actions  # noqa: E402
import test_lan_match  # noqa: E402
from test_lan_match import TIMEOUT, Side, act, digests, open_lobby, open_match, team_of, wait_until  # noqa: E402

TURNS_BEFORE = 4
TURNS_AFTER = 4
WAITING = "Entering PlayingLevel::WaitingForRejoinState."


def prepare_resources(root):
    cwd = test_lan_match.prepare_resources(root)
    ini = os.path.join(cwd, "Resources", "DefaultEngine.ini")
    text = open(ini).read().replace("[network]\n", "[network]\nrejoinSeconds=120\n", 1)
    open(ini, "w").write(text)
    return cwd


def play_turns(checks, sides, actions, offsets, turns, label):
    """Plays `turns` turns from the digests at offsets (host, guest) on: the digests of both
    agree at every turn. Returns how many turns a side acted in."""
    acted = 0
    for turn in range(turns):
        if not wait_until(lambda: all(len(digests(s.output())) >= offsets[i] + turn + 1
                                      for i, s in enumerate(sides)), 40):
            checks.check(False, "%s: turn %d begins on both sides" % (label, turn))
            return acted
        lists = [digests(s.output())[offsets[i]:] for i, s in enumerate(sides)]
        n = min(len(lists[0]), len(lists[1]))
        same = all(lists[0][i][:2] == lists[1][i][:2] for i in range(n))
        if not checks.check(same, "%s: the board digests of both games agree up to turn %d" % (label, n)):
            return acted
        digest, key, board = lists[0][turn]
        pawn = board.get(key)
        if pawn is None or pawn[4] == 0 or pawn[0] not in actions:
            continue  # a crystal, or a unit without points: its turn passes by itself
        side, other = sides[team_of(key) - 1], sides[2 - team_of(key)]
        if not checks.check(act(side, other, actions, pawn, board, checks, 100 + turn),
                            "%s: turn %d: team %d's %s plays its turn" % (label, turn, pawn[1], pawn[0])):
            return acted
        acted += 1
    return acted


def start_guest_again(checks, xvfb, binary, pair, cwd, artifacts, host, home):
    guest = Player(xvfb, binary, pair, "b", cwd, artifacts, [host.window], shot_prefix="rejoin", home=home)
    if not checks.check(guest.window is not None, "the guest's game opens its window again"):
        return None
    guest.game.wait_until_frame(1)
    guest.rest(FADE_OVER_FRAMES)
    guest.click(MENU["LAN"])
    checks.check(guest.wait_for("Opened UDP socket on port 1234.\r\n", 20) is not None,
                 "the guest's lobby opens its UDP socket")
    checks.check(guest.wait_for("This game may rejoin network match ", 5) is not None,
                 "the guest's lobby finds the match of its journal")
    return guest


def scenario(checks, xvfb, binary, artifacts, pair, cwd):
    actions = class_actions(os.path.join(cwd, "Resources"))
    host = Player(xvfb, binary, pair, "a", cwd, artifacts, [], shot_prefix="rejoin")
    guest = Player(xvfb, binary, pair, "b", cwd, artifacts, [host.window], shot_prefix="rejoin")
    players = [host, guest]
    try:
        sides = [Side(host, 1, artifacts, checks), Side(guest, 2, artifacts, checks)]
        if not open_lobby(checks, host, guest, pair.address["a"]):
            return
        open_match(checks, sides)
        acted = play_turns(checks, sides, actions, [0, 0], TURNS_BEFORE, "before the kill")
        checks.check(acted >= 1, "a side acted before the kill")
        if not wait_until(lambda: len(digests(host.output())) == len(digests(guest.output())), 20):
            checks.check(False, "both games have begun the same turn before the kill")
            return
        home = guest.env["HOME"]
        before = digests(guest.output())
        guest.game.kill()
        with open(os.path.join(artifacts, "rejoin_b_first_output.txt"), "w") as f:
            f.write(guest.output())
        checks.check(host.wait_for(WAITING, TIMEOUT + 15) is not None, "the host waits for the guest to rejoin")
        host_digests = len(digests(host.output()))

        guest = start_guest_again(checks, xvfb, binary, pair, cwd, artifacts, host, home)
        if guest is None:
            return
        players[1] = guest
        if not checks.check(guest.wait_for("Received rejoinable match at %s\r\n" % pair.address["a"], 10) is not None,
                            "the guest's lobby lists the host's match"):
            return
        guest.rest()
        shot = guest.screenshot("lobby_lists_rejoin")
        checks.check(shot is not None, "the lobby with the match to rejoin is on the screen")
        guest.click(LOBBY["Game0"])
        checks.check(host.wait_for("The opponent asks to rejoin this match; sending it the journal", 20) is not None,
                     "the host takes the guest's request")
        checks.check(guest.wait_for("Rejoined network match ", 30) is not None,
                     "the guest lays the match out from the host's journal")
        checks.check(host.wait_for("The opponent rejoined; the match goes on.\r\n", 30) is not None,
                     "the host goes on with the match")
        if not wait_until(lambda: len(digests(guest.output())) >= 1
                          and len(digests(host.output())) > host_digests, 20):
            checks.check(False, "both games log the digest of the turn the match goes on at")
            return
        resumed_host = digests(host.output())[host_digests]
        resumed_guest = digests(guest.output())[0]
        checks.check(resumed_host[:2] == resumed_guest[:2],
                     "the digests of the turn the match goes on at agree (%s, %s)" % (resumed_host[:2],
                                                                                     resumed_guest[:2]))
        checks.check(resumed_guest[:2] == before[-1][:2],
                     "the match goes on at the turn it was cut off at (%s, %s)" % (resumed_guest[:2], before[-1][:2]))
        guest.game.wait_frames(5)
        guest.screenshot("rejoined")
        sides = [Side(host, 1, artifacts, checks), Side(guest, 2, artifacts, checks)]
        acted = play_turns(checks, sides, actions, [host_digests, 0], TURNS_AFTER, "after the rejoin")
        checks.check(acted >= 1, "the rejoined match plays on: %d turns acted in" % acted)
        for p in (host, guest):
            checks.check("Warning: ignored" not in p.output(), "%s ignored no message of the other" % p.side)
    finally:
        for i, p in enumerate(players):
            if p is None:
                continue
            p.game.kill()
            with open(os.path.join(artifacts, "rejoin_%s_output.txt" % "ab"[i]), "w") as f:
                f.write(p.output())


def main():
    run_two_games(scenario, prepare_resources, "clangambit-rejoin-")


if __name__ == "__main__":
    main()
