"""A match against the computer killed again and again: red is the player's (it ends each of
its turns with the E key), blue the computer's at Hard. The game is killed with SIGKILL at
moments drawn from a seeded random generator and counted in frames of the game's log: some
while the computer's actions are shown, some in red's turns, some anywhere. After each kill
the game starts again in the same user folder, the main menu shows "Continue", and the
match resumes on the board its journal leads to: the board digest logged as it resumes is
the one the headless replay of the journal (as the kill left it) ends on, and, when no
action was journalled after the last turn began, the one that turn logged. After the last
kill the match plays on to its end, the result screen shows and the whole journal replays
to every board the runs logged.

Usage: /usr/bin/python3 tests/e2e/test_continue_kills.py <path-to-clangambit> <artifact-dir>
(run from the repository root). The match is the one of test_match.py, the Generals next to
each other, with health enough for the kills to fall before the red General falls.
"""
import os
import random
import re
import shutil
import signal
import sys
import tempfile
import threading
import time

from PIL import ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(__file__))
from harness import (FRAME_LINE, LIVE_DIGEST, Game, check_journal_replays, journals_of,  # noqa: E402
                     replay_journal, run, wait_until)
from test_frontend import Player  # noqa: E402
from test_match import (OBJECTIVE, TITLE, VICTORY, Match, frames_of, main_menu, prepare_resources,  # noqa: E402
                        settled)
from test_single_player import CHOSEN, PANEL_BOX, opening  # noqa: E402

SEED = 20270104
KILLS = 21
# Health of each General: the computer's blows take many turns to fell the red one (about
# 650 of it by the last kill, so the kills all fall while the match goes on).
GENERAL_HEALTH = 1100
RESUMED = re.compile(r"Board digest ([0-9a-f]{16}) as the match resumes at the turn of (\d+), \d+ pawns\.")
FINAL = re.compile(r"final: board digest ([0-9a-f]{16}) after (\d+) actions")
TURN_OF = re.compile(r"Turn of (Red|Blue) ")
STATE = re.compile(r"Entering PlayingLevel::(\w+)\.")
# The states of a turn that show no action being carried out.
STILL_STATES = {"CurrentTurnState", "TurnDisplayState", "DetermineNextTurnState", "WaitingState", "VictoryState",
                "SelectPathState", "SelectTargetState", "SelectCardState", "SwapCardState"}
NEXT_TURN = "Entering PlayingLevel::DetermineNextTurnState."
# A kill no later than this many frames into an action still falls while it is shown (an
# attack shows for 1.5 s of the game's clock).
IN_AN_ACTION = frames_of(1.0) - 2
# A whole match may take this long to play on after the last kill.
PLAY_ON_SECONDS = 240
# Frames the player looks at red's commands before the E key.
READING_FRAMES = 8


def shows_an_action(state):
    return state not in STILL_STATES and "Select" not in state


class KillPlan:
    """When one run of the game is killed: `frames` frames after its anchor, which is the
    first frame of the match (a new match's first turn, or the resumed turn), the first
    action of the computer shown after it, or the first of red's turns after it."""

    def __init__(self, kind, frames):
        self.kind, self.frames = kind, frames
        self.started = False
        self.team = 0
        self.anchor = None

    def see(self, line, frame):
        if not self.started:
            self.started = RESUMED.search(line) is not None or LIVE_DIGEST.search(line) is not None
            if self.started and self.kind == "anywhere":
                self.anchor = frame
            return
        turn = TURN_OF.search(line)
        if turn:
            self.team = 1 if turn.group(1) == "Red" else 2
        state = STATE.search(line)
        if state is None or self.anchor is not None:
            return
        if self.kind == "computer" and self.team == 2 and shows_an_action(state.group(1)):
            self.anchor = frame
        elif self.kind == "human" and self.team == 1 and state.group(1) == "CurrentTurnState":
            self.anchor = frame

    def due(self, frame):
        return self.anchor is not None and frame >= self.anchor + self.frames

    def __str__(self):
        return "%s+%d" % (self.kind, self.frames)


class Killer(threading.Thread):
    """Reads the game's output by itself, line by line as the game writes them, and kills the
    game with SIGKILL in the frame its plan names."""

    def __init__(self, game, plan):
        super().__init__(daemon=True)
        self.game, self.plan = game, plan
        self.killed_in = None
        self.state_then = None
        self.stop = False

    def run(self):
        read, frame, pending = 0, -1, b""
        with open(self.game.out.name, "rb") as out:
            while not self.stop and self.game.proc.poll() is None:
                out.seek(read)
                data = out.read()
                read += len(data)
                pending += data
                *lines, pending = pending.split(b"\n")
                for raw in lines:
                    line = raw.decode("latin-1")
                    m = FRAME_LINE.match(line)
                    if m:
                        frame = int(m.group(1))
                        if self.plan.due(frame):
                            os.kill(self.game.proc.pid, signal.SIGKILL)
                            self.killed_in = frame
                            return
                        continue
                    state = STATE.search(line)
                    if state:
                        self.state_then = state.group(1)
                    self.plan.see(line, frame)
                time.sleep(0.002)


def kill_plans(rng):
    """Seeded moments: a third while the computer's actions show, a third in red's turns."""
    kinds = ["computer"] * 7 + ["human"] * 7 + ["anywhere"] * (KILLS - 14)
    rng.shuffle(kinds)
    spans = {"computer": (1, IN_AN_ACTION), "human": (1, 2 * READING_FRAMES), "anywhere": (1, frames_of(6.0))}
    return [KillPlan(kind, rng.randint(*spans[kind])) for kind in kinds]


class Run:
    """One start of the game in the match's folder and user folder."""

    def __init__(self, checks, xvfb, binary, root, env, artifacts, number):
        self.game = Game(xvfb, binary, cwd=root, env=env)
        self.player = Player(self.game, artifacts)
        self.match = Match(self.game, self.player, artifacts, checks)
        self.match.home = env["HOME"]
        self.number = number

    def open_menu(self, checks):
        game = self.game
        if not checks.check(game.find_window(TITLE) is not None, "run %d: the game window opens" % self.number):
            return False
        self.player.find_window()
        if not checks.check(game.wait_for_output("Creating object MainMenu_1\n", 20),
                            "run %d: the main menu opens" % self.number):
            return False
        self.match.frame_ended("Creating object MainMenu_1")
        settled(self.match, None, frames_of(2.0))  # the fade from black
        self.player.park_mouse()
        return True


def continue_box(shot, menu):
    x, y = menu["Continue"]
    return shot.crop((x - 110, y - 20, x + 110, y + 20))


def red_plays(match, until):
    """Red's part until `until()` holds or the game ends: each of red's turns is ended with
    the E key a little while after its commands show."""
    while not until() and match.game.proc.poll() is None:
        out = match.game.output()
        red_at = out.rfind("Turn of Red ")
        blue_at = out.rfind("Turn of Blue ")
        commands_at = out.rfind("Entering PlayingLevel::CurrentTurnState.")
        if red_at > blue_at and commands_at > red_at and out.rfind(NEXT_TURN) < commands_at:
            ended = match.count(NEXT_TURN)
            match.game.wait_frames(READING_FRAMES)
            match.key("e")
            wait_until(lambda: match.count(NEXT_TURN) > ended or until(), 5, match.game)
        else:
            time.sleep(0.02)


def start_single_player(checks, run_, menu):
    match = run_.match
    match.click(*menu["Single"])
    match.player.park_mouse()
    settled(match, PANEL_BOX, 20)
    match.click(*menu["sp_hard"])
    match.click(*menu["sp_red"])
    checks.check(match.click_until(*menu["sp_play"], OBJECTIVE, 1, timeout=15), "Play starts the match")
    checks.check(CHOSEN in match.game.output(), "the match is red's against the computer's blue at Hard")
    pawns = {}
    opening(checks, match, pawns)


def continue_match(checks, run_, menu, plain_menu, number):
    """"Continue" shows in the menu and resumes the match; the resume line's digest and pawn."""
    match = run_.match
    offered = match.shot("menu_%02d" % number)
    difference = max(ImageStat.Stat(ImageChops.difference(continue_box(offered, menu),
                                                          continue_box(plain_menu, menu))).mean)
    checks.check(difference > 8, "run %d: the menu shows \"Continue\" (mean difference %.1f)" % (number, difference))
    checks.check(match.click_until(*menu["Continue"], "as the match resumes", 1, timeout=20),
                 "run %d: \"Continue\" resumes the match" % number)
    resumed = RESUMED.search(match.game.output())
    return resumed.groups() if resumed else None


def after_the_kill(checks, binary, journal, root, artifacts, number):
    """The journal as the kill left it, replayed headless: (the digest of the board it ends on,
    the turns it began, whether an action came after the last of them)."""
    copy = os.path.join(artifacts, "continue_kills_%02d.cgj" % number)
    shutil.copy(journal, copy)
    text, status = replay_journal(binary, copy, root)
    final = FINAL.search(text)
    turns = [(m.group(1), m.group(2), int(m.group(3)))
             for m in re.finditer(r"Board digest ([0-9a-f]{16}) at the turn of (\d+) after (\d+) actions", text)]
    checks.check(status == 0 and final is not None, "kill %d: the journal the kill left replays to its end (%s)"
                 % (number, "; ".join(l for l in text.splitlines() if l.startswith(("replayed", "stopped", "journal")))))
    if final is None:
        return None, turns, True
    return final.group(1), turns, not turns or int(final.group(2)) > turns[-1][2]


class Expected:
    """What the match resumes at after a kill: the board the journal's replay ends on and,
    when no action came after the last turn began, that turn (its digest and pawn), which
    the runs logged or, when the kill came between the action that ended the turn before and
    the line of the new one, only the replay began."""

    def __init__(self, final, turn, unlogged):
        self.final, self.turn, self.unlogged = final, turn, unlogged


def check_resume(checks, resumed, expected, live, number):
    checks.check(resumed is not None and resumed[0] == expected.final,
                 "after kill %d the match resumes on the board the journal's replay ends on (%s against %s)"
                 % (number, resumed, expected.final))
    if expected.turn is None:
        return
    checks.check(resumed == tuple(expected.turn),
                 "after kill %d, no action journalled since the turn began, the match resumes at that turn as %s "
                 "(%s against %s)" % (number, "the replay began it" if expected.unlogged else "it was logged",
                                      resumed, expected.turn))
    if expected.unlogged and resumed is not None:
        live.append(resumed)


def scenario(checks, xvfb, binary, artifacts):
    root = tempfile.mkdtemp(prefix="clangambit-kills-")
    resources = prepare_resources(root)
    general = os.path.join(resources, "XML", "RuneGeneral.xml")
    text = re.sub(r"<health>\d+</health>", "<health>%d</health>" % GENERAL_HEALTH, open(general).read())
    open(general, "w").write(text)
    menu = main_menu(resources)
    env = xvfb.env()
    rng = random.Random(SEED)
    plans = kill_plans(rng)
    outputs = []
    live = []  # the turns begun, as the runs logged them
    expected = None
    kinds_seen = []
    started = time.time()
    run_ = None
    try:
        run_ = Run(checks, xvfb, binary, root, env, artifacts, 0)
        if not run_.open_menu(checks):
            return
        plain_menu = run_.match.shot("menu_without_continue")
        for number, plan in enumerate(plans):
            killer = Killer(run_.game, plan)
            killer.start()
            if number == 0:
                start_single_player(checks, run_, menu)
            else:
                resumed = continue_match(checks, run_, menu, plain_menu, number)
                check_resume(checks, resumed, expected, live, number)
                # Before the first of red's commands or of the computer's actions: the banner shows.
                if plan.kind != "anywhere":
                    run_.game.wait_frames(4)
                    run_.match.shot("resumed_%02d" % number)
            red_plays(run_.match, lambda: killer.killed_in is not None or VICTORY in run_.match.game.output())
            killer.join(10)
            if not checks.check(killer.killed_in is not None, "kill %d (%s) falls before the match ends" % (number + 1, plan)):
                return
            run_.game.kill()
            output = run_.game.output()
            outputs.append(output)
            kinds_seen.append((plan.kind, killer.state_then))
            print("kill %d: %s in frame %d, in %s" % (number + 1, plan, killer.killed_in, killer.state_then), flush=True)
            journals = journals_of(env["HOME"])
            if not checks.check(len(journals) == 1, "kill %d: the match keeps one journal (%s)" % (number + 1, journals)):
                return
            final, turns, acted = after_the_kill(checks, binary, journals[0], root, artifacts, number + 1)
            live.extend(LIVE_DIGEST.findall(output))
            replayed = [(d, k) for d, k, _ in turns]
            checks.check(replayed[:len(live)] == live and len(replayed) - len(live) <= 1,
                         "kill %d: the journal holds every turn the runs logged (%d logged, %d replayed)"
                         % (number + 1, len(live), len(replayed)))
            # The turn the match resumes at: the last one logged when nothing came after it, or
            # one the kill kept from being logged.
            if not acted and len(replayed) == len(live):
                expected = Expected(final, live[-1], False)
            elif not acted and len(replayed) == len(live) + 1:
                expected = Expected(final, replayed[-1], True)
            else:
                expected = Expected(final, None, False)
            run_ = Run(checks, xvfb, binary, root, env, artifacts, number + 1)
            if not run_.open_menu(checks):
                return
        # ---- The last run: the match plays on to its end ----
        check_resume(checks, continue_match(checks, run_, menu, plain_menu, len(plans)), expected, live, len(plans))
        match = run_.match
        print("%d kills in %.0f s; playing on to the end" % (len(outputs), time.time() - started), flush=True)
        red_plays(match, lambda: VICTORY in match.game.output())
        won = match.wait_count(VICTORY, 1, PLAY_ON_SECONDS)
        outputs.append(match.game.output())
        live.extend(LIVE_DIGEST.findall(outputs[-1]))
        if checks.check(won, "the continued match plays on to its end"):
            match.frame_ended(VICTORY)
            match.game.wait_frames(4)
            shot = match.shot("result")
            checks.check(max(ImageStat.Stat(shot.crop((312, 334, 712, 434))).mean) > 60, "the result banner is drawn")
            checks.check(match.click_until(512, 384, "MainMenu", match.after("MainMenu")),
                         "a click on the result screen returns to the menu")
            outputs[-1] = match.game.output()
        computer_kills = [state for kind, state in kinds_seen if kind == "computer"]
        checks.check(sum(1 for state in computer_kills if state and shows_an_action(state)) >= 5,
                     "kills fell while the computer's actions were shown (%s)" % computer_kills)
        human_kills = [state for kind, state in kinds_seen if kind == "human"]
        checks.check(human_kills.count("CurrentTurnState") >= 3, "kills fell while red's commands showed (%s)"
                     % human_kills)
        journals = journals_of(env["HOME"])
        checks.check(len(journals) == 1, "the match wrote one journal (%s)" % journals)
        if journals:
            shutil.copy(journals[0], os.path.join(artifacts, "continue_kills_whole.cgj"))
            logged = "".join("Board digest %s at the turn of %s, 0 pawns.\n" % turn for turn in live)
            check_journal_replays(checks, binary, journals[0], logged, root, "the match killed %d times" % len(plans))
        print("the match, %d kills and its end, in %.0f s" % (len(plans), time.time() - started))
    finally:
        if run_ is not None:
            run_.game.kill()
            if len(outputs) <= run_.number:
                outputs.append(run_.game.output())
        open(os.path.join(artifacts, "continue_kills_output.txt"), "w").write(
            "".join("---- run %d ----\n%s" % (i, o) for i, o in enumerate(outputs)))
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(env["HOME"], ignore_errors=True)


if __name__ == "__main__":
    run(scenario)
