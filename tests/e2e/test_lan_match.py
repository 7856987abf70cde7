"""A match over the network played by two real game processes, each in a network namespace
of its own that this test creates (joined by a veth pair and nothing else, so no packet can
reach a real network), sharing one Xvfb and driven with the mouse.

One player hosts, the other joins from the lobby; both deploy a Mage, the coin toss agrees;
they play turns: the Generals (who face each other in the middle of the board) raise a
crown aura as their action and attack each other; each side's Mage casts a plasma bolt at
the enemy General as soon as one reaches it, and on another turn plays the first card of
its hand it can (with this test's small deck, a crown card) and walks. When every turn
begins both games log a digest of the board, and the two logs agree at every turn. Then
the host is killed; the other game shows the disconnected screen and returns to the main
menu.

Usage: /usr/bin/python3 tests/e2e/test_lan_match.py <path-to-clangambit> <artifact-dir>
(run from the repository root, as root: namespaces need it). Screenshots are left in the
artifact dir. Without root or `ip` the test says why and is skipped.
"""
import os
import re
import shutil
import sys
import time

from PIL import Image, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import FADE_OVER_FRAMES, check_journal_replays, journals_of  # noqa: E402
from netns import Player, open_lobbies, run_two_games  # noqa: E402
from test_lobby import MENU, LOBBY  # noqa: E402
import test_match  # noqa: E402
from test_match import BOARD, Match, deploy, command_row, tile_screen, class_actions, use_deck  # noqa: E402
from test_cards import CardPlayer  # noqa: E402

# Short enough that the time-out after the kill shows within the test's patience.
TIMEOUT = 4
# At least this many turns are compared; more, up to MAX_TURNS, while a side has still to
# cast its plasma bolt or play its card.
TURNS = 10
MAX_TURNS = 30
# Each hand holds all of it; the summons are Mages.
DECK = (("summon_mage", 4), ("upgrade_unit", 1), ("crown_shield", 1), ("haste", 1))
BOLT_SELECT = "Entering PlayingLevel::PlasmaBoltSelectState."
BOLT = "Entering PlayingLevel::PlasmaBoltState."
TURN = "Entering PlayingLevel::CurrentTurnState."
BANNER = "Entering PlayingLevel::TurnDisplayState."
DISCONNECTED = "Entering PlayingLevel::DisconnectedState."
DIGEST = re.compile(r"Board digest ([0-9a-f]{16}) at the turn of (\d+), (\d+) pawns\.\r\n((?:  [^\r\n]*\r\n)*)")
# The disconnection panel's button, in window pixels (playinglevel_ui.xml).
TO_MAIN = (262 + 104 + 146, 234 + 214 + 18)


def prepare_resources(root):
    """The local match test's board (Generals face each other in the middle) with their
    full health, a small deck of Mages and a few cards, the main menu first, a fixed seed
    and a short network time-out."""
    resources = test_match.prepare_resources(root)
    use_deck(resources, DECK)
    shutil.copy(os.path.join("Resources", "XML", "RuneGeneral.xml"), os.path.join(resources, "XML", "RuneGeneral.xml"))
    ini = os.path.join(resources, "DefaultEngine.ini")
    text = open(ini).read().replace("timeout=15", "timeout=%d" % TIMEOUT)
    open(ini, "w").write(text)
    return root


def digests(output, pattern=DIGEST):
    """Every turn's digest: (hash, current pawn key, {key: (class, team, (x, y), health, ap)})."""
    turns = []
    for m in pattern.finditer(output):
        board = {}
        entries = [e for line in m.group(4).split("\r\n") for e in line.split(";")]
        for entry in entries:
            fields = entry.split()
            if len(fields) == 6:
                x, y = fields[3].split(",")
                board[int(fields[0])] = (fields[1], int(fields[2]), (int(x), int(y)), int(fields[4]), int(fields[5]))
        turns.append((m.group(1), int(m.group(2)), board))
    return turns


def team_of(key):
    return 2 if key & 0x80000000 else 1


def wait_until(predicate, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.02)
    return False


class SideMatch(Match):
    """A player's match; its pictures carry the side's name, as both share one folder."""

    def __init__(self, game, player, artifacts, checks, side):
        super().__init__(game, player, artifacts, checks)
        self.side = side

    def shot(self, name):
        return super().shot("%s_%s" % (self.side, name))


class Side:
    """One player of the network match."""

    def __init__(self, player, team, artifacts, checks):
        self.player, self.team = player, team
        self.match = SideMatch(player.game, player, artifacts, checks, "host" if team == 1 else "guest")
        self.crowned = False
        self.hasted = False  # a card was played from the hand
        self.bolted = False  # the Mage cast its plasma bolt

    def output(self):
        return self.player.output()


def open_lobby(checks, host, guest, address):
    open_lobbies(checks, host, guest, MENU["LAN"])
    host.click(LOBBY["Host"])
    if not checks.check(guest.wait_for("Received waiting game at %s\r\n" % address, 20) is not None,
                        "the guest lists the hosted game"):
        return False
    guest.rest()  # its button shows
    guest.click(LOBBY["Game0"])
    return all(checks.check(p.wait_for("Entering PlayingLevel::InitState.", 20) is not None,
                            "%s: the join takes both into the match" % p.side) for p in (host, guest))


def open_match(checks, sides):
    """Objective, one unit each, the coin toss, the first banner on both sides."""
    for s in sides:
        s.match.wait_count("Entering PlayingLevel::ObjectiveState.", 1, 30)
    for s in sides:
        checks.check(s.match.click_until(512, 300, "Entering PlayingLevel::PredeploymentDisplayState.", 1),
                     "team %d: a click ends the objective" % s.team)
    for s in sides:
        checks.check(s.match.click_until(512, 300, "Entering PlayingLevel::PredeploymentPhase.", 1),
                     "team %d deploys" % s.team)
        deploy(s.match, s.team, [(4, 10)] if s.team == 1 else [(4, 2)], {})
    sides[0].match.shot("host_after_deployment")
    for s in sides:
        checks.check(s.match.wait_count(BANNER, 1, 40), "team %d: the coin toss leads to the first banner" % s.team)
    checks.check("Received coin toss message." in sides[1].output(), "the guest takes the host's coin toss")


def distance(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1])


def bolt_aim(caster, board, team):
    """A tile 2 to 5 tiles from the caster whose blast (the tile and its four neighbours)
    covers the enemy General, free tiles and near ones first; None when there is none."""
    enemy = next((t for c, tm, t, h, a in board.values() if c == "RuneGeneral" and tm != team), None)
    if enemy is None:
        return None
    taken = {t for c, tm, t, h, a in board.values()}
    blast = [enemy] + [(enemy[0] + dx, enemy[1] + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    aims = [t for t in blast if 0 <= t[0] < BOARD and 0 <= t[1] < BOARD and 2 <= distance(caster, t) <= 5]
    return min(aims, key=lambda t: (t in taken, distance(caster, t))) if aims else None


def shot_both(sides, name):
    """One picture of the screen cut into the two games' windows: both at the same moment."""
    first = sides[0].match
    full = os.path.join(first.artifacts, "lan_match_screen.png")
    first.game.screenshot(full)
    screen = Image.open(full).convert("RGB")
    os.remove(full)
    for s in sides:
        s.match.shots += 1
        x, y, w, h = s.player.geometry()
        path = os.path.join(s.match.artifacts, "test_lan_match_%02d_%s_%s.png" % (s.match.shots, s.match.side, name))
        screen.crop((x, y, x + w, y + h)).save(path)


def cast_plasma_bolt(side, other, actions, cls, aim, turn):
    """The Mage aims its bolt at `aim`; the other game replays it. True once both have."""
    match = side.match
    team = side.team
    replayed = other.match.count("Received plasma bolt message.")
    if not match.click_until(*command_row(actions[cls].index("plasma_bolt"), actions[cls]), BOLT_SELECT,
                             match.after(BOLT_SELECT), tries=2):
        return False
    # The blast follows the mouse; the click takes the tile under it.
    if not match.click_until(*tile_screen(*aim), BOLT, match.after(BOLT), tries=2):
        return False
    if not other.match.wait_count("Received plasma bolt message.", replayed + 1, 10):
        return False
    # The bolt shows for a second and a half (of the game's time) on each side, the peer's
    # a moment later: the picture is taken once the peer has drawn its bolt.
    other.match.game.wait_frames(2)
    shot_both([side, other], "turn%02d_team%d_plasma_bolt" % (turn, team))
    return True


def act(side, other, actions, pawn, board, checks, turn):
    """The acting side's turn: a General raises a crown once, then attacks the other
    General; a Mage casts a plasma bolt at the other General once one reaches it, and on
    other turns plays a card once and steps towards the middle; then the turn ends."""
    match = side.match
    cls, team, tile = pawn[0], pawn[1], pawn[2]
    # The banner leaves by itself too: a turn whose commands came after its digest has begun.
    out = match.game.output()
    begun = out.rfind(TURN) > out.rfind("Board digest ")
    if not begun and not match.click_until(512, 384, TURN, match.after(TURN), timeout=10):
        return False
    match.game.wait_frames(2)  # the turn's commands are drawn
    if turn < 3:
        match.shot("turn%02d_team%d_%s" % (turn, team, cls[4:]))
    digest_count = len(digests(side.output()))
    ended = lambda: len(digests(side.output())) > digest_count  # noqa: E731
    row = lambda tag: command_row(actions[cls].index(tag), actions[cls])  # noqa: E731
    if cls == "RuneGeneral":
        if not side.crowned:
            # The aura goes up at once; the turn goes on with the points left.
            turn_entries = match.after(TURN)
            match.click(*row("crown_shield"))
            side.crowned = True
            match.wait_count(TURN, turn_entries, 10)
            match.game.wait_frames(2)
            match.shot("turn%02d_team%d_crown" % (turn, team))
        attacks_before = match.count("Network: Creating message 3\r\n")
        enemy = next((t for k, (c, tm, t, h, a) in board.items() if c == "RuneGeneral" and tm != team), None)
        # The target choice logs nothing; the attack shows as the message it queues.
        sent = "Network: Creating message 3\r\n"
        for _ in range(2):
            if not enemy or ended() or match.count(sent) > attacks_before:
                break
            match.click(*row("attack"))
            match.game.wait_frames(2)  # the choice of a target has begun
            turn_entries = match.after(TURN)
            if match.click_until(*tile_screen(*enemy), sent, attacks_before + 1, tries=2, timeout=4):
                if turn < 5:
                    # The attack shows for a second and a half of the game's time.
                    match.game.wait_frames(2)
                    match.shot("turn%02d_team%d_general_attacks" % (turn, team))
                match.wait_count(TURN, turn_entries, 10)
    elif cls in actions and "plasma_bolt" in actions[cls] and not side.bolted and bolt_aim(tile, board, team):
        side.bolted = checks.check(cast_plasma_bolt(side, other, actions, cls, bolt_aim(tile, board, team), turn),
                                   "team %d's %s casts a plasma bolt that the other game replays" % (team, cls))
    elif cls in actions and "move" in actions[cls]:
        if not side.hasted:
            # A card from the hand: the first that can be played, or haste on the unit itself.
            cards = CardPlayer(match, actions)
            cards.wanted = ["haste"]
            cards.red = {"Warrior": tile}
            side.hasted = cards.play_one(cls)
        step = -1 if team == 1 else 1
        target = (tile[0], tile[1] + step)
        walking = "Entering PlayingLevel::UnitMovingState."
        if match.click_until(*row("move"), "Entering PlayingLevel::SelectPathState.",
                             match.after("Entering PlayingLevel::SelectPathState."), tries=2):
            # Counted before the click: a short walk may be over before the click returns.
            turn_entries = match.after(TURN)
            if match.click_until(*tile_screen(*target), walking, match.after(walking), tries=2):
                match.wait_count(TURN, turn_entries, 15)
    # A turn whose last point was spent ends in the frame that logged its return; once that
    # frame is over, its digest is in the log.
    match.game.wait_frames(2)
    if not ended():
        match.click_until(*command_row(len(actions.get(cls, [])), actions.get(cls, [])), "Entering PlayingLevel::DetermineNextTurnState.",
                          match.after("Entering PlayingLevel::DetermineNextTurnState."), tries=3)
    return wait_until(ended, 15)


def play(checks, sides, actions):
    compared = 0
    for turn in range(MAX_TURNS):
        if turn >= TURNS and all(s.bolted and s.hasted for s in sides):
            break
        if not wait_until(lambda: min(len(digests(s.output())) for s in sides) >= turn + 1, 30):
            checks.check(False, "turn %d begins on both sides" % turn)
            return compared
        lists = [digests(s.output()) for s in sides]
        n = min(len(lists[0]), len(lists[1]))
        same = all(lists[0][i][0] == lists[1][i][0] and lists[0][i][1] == lists[1][i][1] for i in range(n))
        compared = n
        if not checks.check(same, "the board digests of both games agree up to turn %d" % n):
            return compared
        digest, key, board = lists[0][turn]
        pawn = board.get(key)
        if pawn is None:
            checks.check(False, "turn %d: the digest lists the current pawn" % turn)
            return compared
        side = sides[team_of(key) - 1]
        if pawn[4] == 0 or pawn[0] not in actions:
            continue  # a crystal, or a unit without points: its turn passes by itself
        other = sides[2 - team_of(key)]
        if not checks.check(act(side, other, actions, pawn, board, checks, turn),
                            "turn %d: team %d's %s plays its turn" % (turn, pawn[1], pawn[0])):
            return compared
    return compared


def scenario(checks, xvfb, binary, artifacts, pair, cwd):
    actions = class_actions(os.path.join(cwd, "Resources"))
    host = Player(xvfb, binary, pair, "a", cwd, artifacts, [], shot_prefix="lan_match")
    if not checks.check(host.window is not None, "the host's game opens its window"):
        return
    guest = Player(xvfb, binary, pair, "b", cwd, artifacts, [host.window], shot_prefix="lan_match")
    if not checks.check(guest.window is not None, "the guest's game opens its window"):
        host.game.kill()
        return
    sides = [Side(host, 1, artifacts, checks), Side(guest, 2, artifacts, checks)]
    try:
        if not open_lobby(checks, host, guest, pair.address["a"]):
            return
        open_match(checks, sides)
        compared = play(checks, sides, actions)
        checks.check(compared >= TURNS, "both games logged the same %d turn digests" % compared)
        for s in sides:
            checks.check(s.bolted, "team %d's Mage cast its plasma bolt" % s.team)
        for s, other in ((sides[0], sides[1]), (sides[1], sides[0])):
            out = s.output()
            checks.check(out.count("Received move message.") >= 1, "team %d saw the other side's units walk" % s.team)
            checks.check(out.count("Received attack message.") >= 1, "team %d saw the other General attack" % s.team)
            checks.check(out.count("Received plasma bolt message.") >= 1,
                         "team %d saw the other Mage's plasma bolt" % s.team)
            checks.check(out.count("Received buff message.") >= 2,
                         "team %d saw the other side's crown action and the card its unit played" % s.team)
            checks.check(other.output().count("Entering PlayingLevel::SelectCardState.") >= 1,
                         "team %d opened its hand during a turn" % other.team)
            checks.check("Warning: ignored" not in out, "team %d ignored no message of the other" % s.team)
        guest_shot = sides[1].match.shot("guest_before_the_kill")
        checks.check(max(ImageStat.Stat(guest_shot.crop((100, 100, 900, 500))).stddev) > 10,
                     "the guest's board is drawn")

        host.game.kill()
        checks.check(guest.wait_for(DISCONNECTED, TIMEOUT + 10) is not None,
                     "the guest shows the disconnected screen after the host is killed")
        guest.game.wait_frames(3)
        shot = sides[1].match.shot("guest_disconnected")
        panel = shot.crop((262, 234, 762, 534))
        checks.check(max(ImageStat.Stat(panel).mean) > 30, "the disconnection panel is drawn")
        checks.check(sides[1].match.click_until(*TO_MAIN, "MainMenu", sides[1].match.after("MainMenu")),
                     "its button returns to the main menu")
        guest.rest(FADE_OVER_FRAMES)
        sides[1].match.shot("guest_back_in_menu")
        checks.check(guest.game.proc.poll() is None, "the guest's game keeps running")
        for p, who in ((host, "the host"), (guest, "the guest")):
            journals = journals_of(p.env["HOME"])
            checks.check(len(journals) == 1, "%s wrote one journal of the match (%s)" % (who, journals))
            if journals:
                shutil.copy(journals[-1], os.path.join(artifacts, "lan_match_%s.cgj" % p.side))
                check_journal_replays(checks, binary, journals[-1], p.game.output(), cwd, "the LAN match on " + who)
    finally:
        for p in (host, guest):
            p.game.kill()
            with open(os.path.join(artifacts, "lan_match_%s_output.txt" % p.side), "w") as f:
                f.write(p.output())


def main():
    run_two_games(scenario, prepare_resources, "clangambit-lan-match-")


if __name__ == "__main__":
    main()
