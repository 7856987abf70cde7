"""A game whose process was killed in a network match rejoins it: two real game processes,
each in a network namespace of its own that this test creates (joined by a veth pair and
nothing else). They start a LAN match and play a few turns, the board digests of both
agreeing at every turn; the guest's process is killed; the host waits for it to rejoin and
announces the match; the guest's game is started again with its user folder, its lobby
lists the match with "Rejoin", a click asks the host for it, the host's journal comes over
and the guest lays the match out from it. Both log the board digest of the turn the match
goes on at, equal; the match goes on for a few more turns, with equal digests and at
least one more action played. Then the guest is killed once more and rejoins by the
host's address typed into its lobby, from the journal its first rejoin wrote.

Usage: /usr/bin/python3 tests/e2e/test_rejoin.py <path-to-clangambit> <artifact-dir>
(as root: namespaces need it; otherwise the test says why and is skipped).
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import FADE_OVER_FRAMES, LIVE_DIGEST, REPLAYED_DIGEST, journals_of, replay_journal  # noqa: E402
from netns import Player, run_two_games  # noqa: E402
from test_join_by_address import type_text  # noqa: E402
from test_lobby import LOBBY, MENU  # noqa: E402
from test_match import class_actions  # noqa: E402
import test_lan_match  # noqa: E402
from test_lan_match import (TIMEOUT, TO_MAIN, Side, act, open_lobby, open_match, team_of,  # noqa: E402
                            wait_until)

TURNS_BEFORE = 4
TURNS_AFTER = 4
WAITING = "Entering PlayingLevel::WaitingForRejoinState."
DISCONNECTED = "Entering PlayingLevel::DisconnectedState."
ASKING = "The opponent asks to rejoin this match; sending it the journal"
GOING_ON = "The opponent rejoined; the match goes on.\r\n"
# A turn begun, or the turn a rejoined match goes on at (which began before the drop).
BEGUN_OR_RESUMED = re.compile(r"Board digest ([0-9a-f]{16}) (?:at|as the match resumes at) the turn of (\d+), "
                              r"(\d+) pawns\.\r\n((?:  [^\r\n]*\r\n)*)")


def digests(output):
    """The digests of every turn begun and every turn gone on at after a rejoin, in order."""
    return test_lan_match.digests(output, BEGUN_OR_RESUMED)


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
    guest.digests_before_round = 0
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


def kill_guest(checks, host, guest, artifacts, round_name):
    """Kills the guest between two turns; returns the guest's digests and the number the
    host had logged once it waits for the rejoin."""
    if not wait_until(lambda: len(digests(host.output())) - host.digests_before_round
                      == len(digests(guest.output())) - guest.digests_before_round, 20):
        checks.check(False, "%s: both games have begun the same turn before the kill" % round_name)
        return None, None
    before = digests(guest.output())
    guest.game.kill()
    with open(os.path.join(artifacts, "rejoin_b_%s_output.txt" % round_name), "w") as f:
        f.write(guest.output())
    waiting = host.output().count(WAITING) + 1
    checks.check(host.wait_for(WAITING, TIMEOUT + 15, count=waiting) is not None,
                 "%s: the host waits for the guest to rejoin" % round_name)
    return before, len(digests(host.output()))


def rejoin(checks, host, guest, how, address):
    """The started-again guest asks for the match from its lobby: by the listing or by the address."""
    if how == "listing":
        if not checks.check(guest.wait_for("Received rejoinable match at %s\r\n" % address, 10) is not None,
                            "the guest's lobby lists the host's match"):
            return False
        guest.rest()
        guest.screenshot("lobby_lists_rejoin")
        guest.click(LOBBY["Game0"])
    else:
        guest.rest()
        type_text(guest, address)
        guest.rest()
        guest.screenshot("lobby_rejoin_by_address")
        guest.click(LOBBY["Join"])
    return True


def check_resumed(checks, host, guest, how, host_digests, guest_digests, before):
    """Both games log the digest of the turn the match goes on at: equal, and the turn that was cut off."""
    if not wait_until(lambda: len(digests(guest.output())) > guest_digests
                      and len(digests(host.output())) > host_digests, 20):
        checks.check(False, "%s: both games log the digest of the turn the match goes on at" % how)
        return False
    resumed_host = digests(host.output())[host_digests]
    resumed_guest = digests(guest.output())[guest_digests]
    checks.check(resumed_host[:2] == resumed_guest[:2],
                 "%s: the digests of the turn the match goes on at agree (%s, %s)" % (how, resumed_host[:2],
                                                                                      resumed_guest[:2]))
    checks.check(resumed_guest[:2] == before[-1][:2],
                 "%s: the match goes on at the turn it was cut off at (%s, %s)" % (how, resumed_guest[:2],
                                                                                    before[-1][:2]))
    host.digests_before_round, guest.digests_before_round = host_digests, guest_digests
    return True


def link_round(checks, pair, host, guest, artifacts):
    """The link between the two goes down for longer than the time-out: the host waits, the
    guest's game shows the connection lost. Once the link is back the same guest game goes
    to the menu, opens the lobby and rejoins from its listing."""
    if not wait_until(lambda: len(digests(host.output())) - host.digests_before_round
                      == len(digests(guest.output())) - guest.digests_before_round, 20):
        checks.check(False, "link: both games have begun the same turn before the link goes down")
        return False
    before = digests(guest.output())
    waiting, lost = host.output().count(WAITING) + 1, guest.output().count(DISCONNECTED) + 1
    asked, resumed = host.output().count(ASKING), host.output().count(GOING_ON)
    lobbies = guest.output().count("Opened UDP socket on port 1234.\r\n")
    pair.link("b", "down")
    try:
        checks.check(host.wait_for(WAITING, TIMEOUT + 15, count=waiting) is not None,
                     "link: the host waits for the guest to rejoin")
        checks.check(guest.wait_for(DISCONNECTED, TIMEOUT + 15, count=lost) is not None,
                     "link: the guest's game shows the connection lost")
    finally:
        pair.link("b", "up")
    checks.check(pair.wait_operational(), "link: the link carries packets again")
    host_digests, guest_digests = len(digests(host.output())), len(digests(guest.output()))
    side = Side(guest, 2, artifacts, checks)
    if not checks.check(side.match.click_until(*TO_MAIN, "MainMenu", side.match.after("MainMenu")),
                        "link: the guest goes back to the main menu"):
        return False
    guest.rest(FADE_OVER_FRAMES)
    guest.click(MENU["LAN"])
    checks.check(guest.wait_for("Opened UDP socket on port 1234.\r\n", 20, count=lobbies + 1) is not None,
                 "link: the guest's lobby opens")
    if not checks.check(guest.wait_for("Received rejoinable match at %s\r\n" % pair.address["a"], 20) is not None,
                        "link: the guest's lobby lists the host's match"):
        return False
    guest.rest()
    guest.screenshot("lobby_lists_rejoin_after_link_loss")
    guest.click(LOBBY["Game0"])
    checks.check(host.wait_for(ASKING, 20, count=asked + 1) is not None, "link: the host takes the guest's request")
    checks.check(guest.wait_for("Rejoined network match ", 30) is not None,
                 "link: the guest lays the match out from the host's journal")
    checks.check(host.wait_for(GOING_ON, 30, count=resumed + 1) is not None, "link: the host goes on with the match")
    return check_resumed(checks, host, guest, "link", host_digests, guest_digests, before)


def rejoin_round(checks, xvfb, binary, pair, cwd, artifacts, host, guest, how):
    """Kills the guest, starts it again, rejoins `how`; returns the new guest (None on failure)."""
    before, host_digests = kill_guest(checks, host, guest, artifacts, how)
    if before is None:
        return None
    asked, resumed = host.output().count(ASKING), host.output().count(GOING_ON)
    guest = start_guest_again(checks, xvfb, binary, pair, cwd, artifacts, host, guest.env["HOME"])
    if guest is None or not rejoin(checks, host, guest, how, pair.address["a"]):
        return guest
    checks.check(host.wait_for(ASKING, 20, count=asked + 1) is not None, "%s: the host takes the guest's request" % how)
    checks.check(guest.wait_for("Rejoined network match ", 30) is not None,
                 "%s: the guest lays the match out from the host's journal" % how)
    checks.check(host.wait_for(GOING_ON, 30, count=resumed + 1) is not None, "%s: the host goes on with the match" % how)
    if not check_resumed(checks, host, guest, how, host_digests, 0, before):
        return guest
    guest.game.wait_frames(5)
    guest.screenshot("rejoined_by_" + how)
    return guest


def check_journal_goes_on(checks, binary, home, live_output, cwd, who):
    """The newest journal of the user folder replays to its end, and the turns the game
    logged since it last took the match up are its last turns (one more when the last
    action was still shown)."""
    journals = journals_of(home)
    if not checks.check(journals, "%s kept a journal" % who):
        return
    text, status = replay_journal(binary, journals[-1], cwd)
    checks.check(status == 0, "the journal of %s replays to its end" % who)
    live, replayed = LIVE_DIGEST.findall(live_output), REPLAYED_DIGEST.findall(text)
    ends = [i for i in range(len(replayed)) if replayed[i:i + len(live)] == live
            and len(replayed) - (i + len(live)) <= 1]
    checks.check(live and ends, "the replay of %s's journal ends with the %d turns it played since the rejoin "
                 "(%d replayed)" % (who, len(live), len(replayed)))


def scenario(checks, xvfb, binary, artifacts, pair, cwd):
    actions = class_actions(os.path.join(cwd, "Resources"))
    host = Player(xvfb, binary, pair, "a", cwd, artifacts, [], shot_prefix="rejoin")
    guest = Player(xvfb, binary, pair, "b", cwd, artifacts, [host.window], shot_prefix="rejoin")
    host.digests_before_round = guest.digests_before_round = 0
    players = [host, guest]
    try:
        sides = [Side(host, 1, artifacts, checks), Side(guest, 2, artifacts, checks)]
        if not open_lobby(checks, host, guest, pair.address["a"]):
            return
        open_match(checks, sides)
        acted = play_turns(checks, sides, actions, [0, 0], TURNS_BEFORE, "before the kill")
        checks.check(acted >= 1, "a side acted before the kill")
        # The same guest game rejoins after its link was lost; then, killed and started
        # again, from the lobby's listing; then killed again, by the address: each time from
        # the journal the rejoin before wrote.
        if not link_round(checks, pair, host, guest, artifacts) or checks.failures:
            return
        sides = [Side(host, 1, artifacts, checks), Side(guest, 2, artifacts, checks)]
        acted = play_turns(checks, sides, actions, [host.digests_before_round, guest.digests_before_round],
                           TURNS_AFTER, "after the rejoin after the link loss")
        checks.check(acted >= 1, "the match rejoined after the link loss plays on: %d turns acted in" % acted)
        for how in ("listing", "address"):
            guest = rejoin_round(checks, xvfb, binary, pair, cwd, artifacts, host, guest, how)
            players[1] = guest
            if guest is None or checks.failures:
                return
            sides = [Side(host, 1, artifacts, checks), Side(guest, 2, artifacts, checks)]
            acted = play_turns(checks, sides, actions, [host.digests_before_round, 0], TURNS_AFTER,
                               "after the rejoin by " + how)
            checks.check(acted >= 1, "the match rejoined by %s plays on: %d turns acted in" % (how, acted))
        for p in (host, guest):
            checks.check("Warning: ignored" not in p.output(), "%s ignored no message of the other" % p.side)
        host_since = host.output()[host.output().rfind(GOING_ON):]
        check_journal_goes_on(checks, binary, host.env["HOME"], host_since, cwd, "the host")
        check_journal_goes_on(checks, binary, guest.env["HOME"], guest.output(), cwd, "the rejoined guest")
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
