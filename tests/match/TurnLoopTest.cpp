// The turn loop as players meet it: passing with no action points, the end of a round,
// the turn timer, moves and attacks with their costs and counters, guards and ice blocks,
// the end of the match.
#include <algorithm>

#include "MatchHarness.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "Network/Session.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_DragonAttackState.h"
#include "PlayingLevel_SelectPathState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitAttackingState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_UnitMovingState.h"
#include "PlayingLevel_VictoryState.h"
#include "PlayingLevel_WarriorAttackState.h"
#include "RuneCrystal.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneSorcerer.h"
#include "UI/UIRoot.h"

namespace match_test {
namespace {

// A modifier that adds to a stat for a number of rounds.
class Bonus : public StatModifier {
public:
    Bonus(int amount, int rounds) : amount(amount) { remainingRounds = rounds; }
    void Apply(int& value) const override { value += amount; }
    int amount;
};

class TurnLoopTest : public MatchTest {
protected:
    // A free tile next to a pawn.
    TileCoord FreeNeighbour(const RunePawn& pawn) {
        TileCoord at = level->TileOf(pawn);
        const TileCoord steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (TileCoord d : steps) {
            TileCoord t{at.x + d.x, at.y + d.y};
            if (InsideBoard(t, level->board().width, level->board().height) && !level->board().PawnAt(t))
                return t;
        }
        return {-1, -1};
    }
    // Gives the turn to a pawn, as the turn banner would.
    void GiveTurnTo(RunePawn* pawn) {
        pawn->stats.actionPoints.value = pawn->stats.maxActionPoints.value;
        level->currentTurnState.currentPawn = pawn;
        level->SetState(level->currentTurnState);
        Frame();
    }
    RunePawn* Spawn(const char* cls, int team, TileCoord at) { return level->board().SpawnPawn(cls, team, at.x, at.y); }
    std::vector<RunePawn*> PlayerCharacters() {
        std::vector<RunePawn*> list;
        for (RunePawn* p : level->board().pawns)
            if (Bedrock::Cast<RunePlayerCharacter>(p)) list.push_back(p);
        return list;
    }
    void Restart() {
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
    // The next turn goes to this pawn: it comes first in a fresh order.
    void NextTurnTo(RunePawn* pawn) {
        for (RunePawn* p : level->board().pawns) p->stats.initiative.value = 10;
        pawn->stats.initiative.value = 900;
        pawn->stats.actionPoints.value = pawn->stats.maxActionPoints.value;
        level->currentTurnState.currentPawn = nullptr;
        level->SetState(level->determineNextTurnState);
    }
    std::vector<OwnedEffect> Rings() const {
        std::vector<OwnedEffect> rings;
        for (const OwnedEffect& e : record.running)
            if (e.name == "Guardian") rings.push_back(e);
        return rings;
    }
    int Queued(uint8_t id) const {
        return int(std::count_if(session.outgoingMessages.begin(), session.outgoingMessages.end(),
                                 [id](const Bedrock::NetworkMessage* m) { return m && m->id == id; }));
    }
};

TEST_F(TurnLoopTest, APawnWithoutActionPointsPassesAtOnce) {
    PlayOpening();
    RunePawn* pawn = level->CurrentPawn();
    pawn->stats.actionPoints.value = 0;
    log->Clear();
    // One SetState runs the whole chain without a frame: the turn state finds no points, hands
    // over to the choice of the next turn, and that one ends in the banner.
    level->SetState(level->currentTurnState);
    EXPECT_EQ(CountLines(pawn->name.ToString() + " has 0 AP remaining. Ending turn.\r\n"), 1);
    EXPECT_EQ(CountLines("Entering PlayingLevel::DetermineNextTurnState.\r\n"), 1);
    EXPECT_TRUE(In(level->turnDisplayState));
}

TEST_F(TurnLoopTest, ARoundEndsWhenNoPlayerCharacterHasPointsLeft) {
    struct Case {
        bool oneHasPointsLeft;
        bool refilled;
    };
    // A single point left with one unit must keep the round open, and then nobody is refilled.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.oneHasPointsLeft);
        Restart();
        PlayOpening();
        std::vector<RunePawn*> players = PlayerCharacters();
        ASSERT_GE(players.size(), 4u);
        std::vector<int> initiative;
        for (RunePawn* p : players) {
            p->stats.actionPoints.value = 0;
            initiative.push_back(p->stats.initiative.value);
        }
        // A modifier with 0 rounds remaining is dropped at the end of the round, and one with 1
        // stays for the next. When the round goes on, both stay.
        Bonus fading(5, 0), lasting(5, 1);
        players[0]->stats.attack.modifiers = {&fading, &lasting};
        if (c.oneHasPointsLeft) players[1]->stats.actionPoints.value = 1;
        level->SetState(level->determineNextTurnState);
        for (size_t i = 0; i < players.size(); ++i) {
            RunePawn* p = players[i];
            if (c.refilled) {
                EXPECT_EQ(p->stats.actionPoints.value, p->stats.maxActionPoints.Get(0)) << p->name.ToString();
                // The recovery is added to what the unit had left, unlike the action points, which
                // are set back to their maximum.
                EXPECT_EQ(p->stats.initiative.value, initiative[i] + p->stats.initiative.recovery.Get(0));
            } else if (i != 1) {
                // Unit 1 is left out because it was given a point and may have become the one to
                // act.
                EXPECT_EQ(p->stats.actionPoints.value, 0);
                EXPECT_EQ(p->stats.initiative.value, initiative[i]);
            }
        }
        std::vector<StatModifier*> left = players[0]->stats.attack.modifiers;
        if (c.refilled) EXPECT_EQ(left, (std::vector<StatModifier*>{&lasting}));
        else EXPECT_EQ(left.size(), 2u);
        // The list points to the two local modifiers, which end with this pass, while the pawn
        // lives on until the next restart or the teardown.
        players[0]->stats.attack.modifiers.clear();
    }
}

TEST_F(TurnLoopTest, TheTimerCoversTheWholeTurnAndStopsWhileTheUnitWalks) {
    PlayOpening();
    RunePawn* pawn = level->CurrentPawn();
    ASSERT_TRUE(level->turnTimer->running);
    EXPECT_FALSE(level->ui.timer->hidden);
    // 600 frames are 10 seconds, so a turn of 60 seconds has 50 left.
    Frames(600);
    EXPECT_NEAR(level->turnTimer->remaining, 50, 0.2);
    ChooseCommand("Move");
    ASSERT_TRUE(In(level->selectPathState));
    ASSERT_FALSE(level->selectPathState.reachableTiles.empty());
    TileCoord start = level->TileOf(*pawn);
    // The last reachable tile is the fallback. The loop prefers one at least two steps away, so
    // that the walk lasts long enough to be observed.
    TileCoord to = level->selectPathState.reachableTiles.back();
    for (TileCoord t : level->selectPathState.reachableTiles)
        if (ManhattanDistance(t, start) >= 2) to = t;
    int apBefore = pawn->stats.actionPoints.value;
    HoverTile(to);
    // Read after the hover and just before the click, so that the difference measured later is the
    // walk's alone.
    float before = level->turnTimer->remaining;
    ClickTile(to);
    ASSERT_TRUE(In(level->unitMovingState));
    EXPECT_FALSE(level->turnTimer->running);
    EXPECT_TRUE(level->ui.timer->hidden);
    EXPECT_EQ(level->TileOf(*pawn), start) << "the grid keeps the start tile while the walk is drawn";
    ASSERT_TRUE(RunUntil(level->currentTurnState, 600));
    EXPECT_EQ(level->TileOf(*pawn), to);
    EXPECT_EQ(pawn->stats.actionPoints.value, apBefore - level->data.actions.at("move").ap);
    EXPECT_NEAR(level->turnTimer->remaining, before, 0.1) << "the walk cost no turn time";
    EXPECT_TRUE(level->turnTimer->running);
    // 4200 frames are 70 seconds, more than the 50 or so that remain, so the state is reached by
    // the timer and not by a command.
    ASSERT_TRUE(RunUntil(level->turnDisplayState, 60 * 70));
    EXPECT_EQ(pawn->stats.actionPoints.value, 0) << "the time ran out";
}

TEST_F(TurnLoopTest, EndTurnPassesTheTurnAndARightClickCancelsAMoveForFree) {
    PlayOpening();
    RunePawn* pawn = level->CurrentPawn();
    int ap = pawn->stats.actionPoints.value;
    ChooseCommand("Move");
    ASSERT_TRUE(In(level->selectPathState));
    // The cost of a move is taken when a tile is chosen, not when the command is, so backing out
    // here leaves the points whole.
    RightClick();
    EXPECT_TRUE(In(level->currentTurnState));
    EXPECT_EQ(pawn->stats.actionPoints.value, ap);
    ChooseCommand("End Turn");
    EXPECT_EQ(pawn->stats.actionPoints.value, 0);
    EXPECT_TRUE(In(level->turnDisplayState));
}

TEST_F(TurnLoopTest, AttacksPayTheirCostsAndCountForTheAttackersTeam) {
    struct Case {
        const char* attacker;
        const char* command;
        const char* counter;
        int targetHealth;
        // Every case plays a match of its own: the state is named by member.
        State<PlayingLevel>* (*attackStateOf)(PlayingLevel&);
    };
    const Case cases[] = {
        {"RuneWarrior", "Slash", "Warrior Attack", 500, [](PlayingLevel& l) -> State<PlayingLevel>* { return &l.warriorAttackState; }},
        {"RuneMage", "Attack", "Mage Attack", 500, [](PlayingLevel& l) -> State<PlayingLevel>* { return &l.unitAttackingState; }},
        {"RuneDragon", "Claw", "Dragon Melee Attack", 500, [](PlayingLevel& l) -> State<PlayingLevel>* { return &l.dragonAttackState; }},
        {"RuneGeneral", "Attack", "Warrior Killed", 1, [](PlayingLevel& l) -> State<PlayingLevel>* { return &l.unitAttackingState; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attacker);
        Restart();
        PlayOpening();
        State<PlayingLevel>* attackState = c.attackStateOf(*level);
        RunePawn* attacker = std::string(c.attacker) == "RuneGeneral" ? level->board().General(1) : nullptr;
        if (attacker == nullptr) attacker = Spawn(c.attacker, 1, {6, 6});
        ASSERT_NE(attacker, nullptr);
        RunePawn* target = Spawn("RuneWarrior", 2, FreeNeighbour(*attacker));
        ASSERT_NE(target, nullptr);
        target->stats.health.value = target->stats.maxHealth = c.targetHealth;
        target->stats.defense.value = 0;
        GiveTurnTo(attacker);
        int ap = attacker->stats.actionPoints.value, init = attacker->stats.initiative.value;
        ChooseCommand(c.command);
        ASSERT_TRUE(In(level->selectTargetState));
        ClickTile(level->TileOf(*target));
        ASSERT_EQ(level->CurrentState(), attackState);
        EXPECT_FALSE(level->turnTimer->running);
        int attack = level->StatsAfterBuffs(*attacker).attack.Get(0);
        if (std::string(c.counter) == "Dragon Melee Attack") attack /= 2;
        if (c.targetHealth > 1) {
            EXPECT_EQ(target->stats.health.value, c.targetHealth - AttackDamage(attack, 0));
        }
        int frames = 0;
        while (level->CurrentState() == attackState && frames < 1000) {
            Frame();
            ++frames;
        }
        EXPECT_GE(frames, attackState == &level->dragonAttackState ? 160 : 89) << "1.5 s (2.7 s for a dragon)";
        ASSERT_TRUE(RunUntil(level->currentTurnState, 300));
        EXPECT_EQ(Count(1, c.counter), 1);
        EXPECT_EQ(Count(2, c.counter), 0);
        EXPECT_LT(attacker->stats.actionPoints.value, ap);
        EXPECT_LT(attacker->stats.initiative.value, init);
        if (c.targetHealth == 1) {
            auto& pawns = level->board().pawns;
            EXPECT_EQ(std::count(pawns.begin(), pawns.end(), target), 0) << "the fallen leave the board";
        }
    }
}

TEST_F(TurnLoopTest, TheEndOfTheMatchFollowsGeneralsAndLastCrystals) {
    struct Case {
        const char* name;
        bool general1, general2, lastCrystal1, lastCrystal2;
        int winner;  // -1: the match goes on
    };
    const Case cases[] = {
        {"blue general", false, true, false, false, 1},
        {"red general", true, false, false, false, 2},
        {"both generals", true, true, false, false, 0},
        {"last blue crystal", false, false, false, true, 1},
        {"red general and last blue crystal", true, false, false, true, 0},
        {"nobody important", false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PlayOpening();
        std::vector<RunePawn*>& dying = level->unitDyingState.dyingPawns;
        if (c.general1) dying.push_back(level->board().General(1));
        if (c.general2) dying.push_back(level->board().General(2));
        for (int team = 1; team <= 2; ++team) {
            bool last = team == 1 ? c.lastCrystal1 : c.lastCrystal2;
            if (!last) continue;
            level->board().crystalCounts[team - 1] = 1;
            dying.push_back(level->board().crystals[team - 1].front());
        }
        if (dying.empty()) {
            RunePawn* bystander = Spawn("RuneWarrior", 2, {6, 6});
            dying.push_back(bystander);
        }
        level->SetState(level->unitDyingState);
        Frames(95);
        if (c.winner < 0) {
            EXPECT_TRUE(In(level->currentTurnState));
            continue;
        }
        ASSERT_TRUE(In(level->victoryState));
        EXPECT_EQ(level->victoryState.winner, c.winner);
        EXPECT_FALSE(level->ui.victoryMessage->hidden);
        EXPECT_EQ(Count(1, "Victory"), c.winner == 1 ? 1 : 0);
        EXPECT_EQ(Count(2, "Victory"), c.winner == 2 ? 1 : 0);
        EXPECT_EQ(Count(1, "Defeat") + Count(2, "Defeat"), c.winner == 0 ? 0 : 1);
        ClickAt(512, 400);
        EXPECT_TRUE(level->pending);
        EXPECT_EQ(level->nextStateName, "MainMenu");
    }
}

TEST_F(TurnLoopTest, AGuardLastsUntilTheKnightsNextTurnAndIceBlocksUntilTheSorcerers) {
    PlayOpening();
    RuneKnight* knight = Bedrock::Cast<RuneKnight>(Spawn("RuneKnight", 1, {6, 6}));
    RuneSorcerer* sorcerer = Bedrock::Cast<RuneSorcerer>(Spawn("RuneSorcerer", 2, {6, 8}));
    RuneIceBlock* block = Bedrock::Cast<RuneIceBlock>(Spawn("RuneIceBlock", 2, {7, 8}));
    ASSERT_TRUE(knight && sorcerer && block);
    sorcerer->iceBlocks.push_back(block);
    knight->guardianActive = 1;
    for (RunePawn* p : PlayerCharacters()) p->stats.initiative.value = 10;
    sorcerer->stats.initiative.value = 900;
    level->currentTurnState.currentPawn = nullptr;
    level->SetState(level->determineNextTurnState);
    ASSERT_EQ(level->CurrentPawn(), sorcerer);
    EXPECT_TRUE(knight->guardianActive) << "the opponent's turn keeps the guard";
    EXPECT_EQ(level->board().PawnAt(7, 8), nullptr) << "the sorcerer's ice blocks melt";
    EXPECT_TRUE(sorcerer->iceBlocks.empty());
    sorcerer->stats.initiative.value = 0;
    knight->stats.initiative.value = 900;
    level->currentTurnState.currentPawn = nullptr;
    log->Clear();
    level->SetState(level->determineNextTurnState);
    ASSERT_EQ(level->CurrentPawn(), knight);
    EXPECT_FALSE(knight->guardianActive);
    EXPECT_EQ(CountLines("Name: " + knight->name.ToString() + ", ID: " + std::to_string(int(knight->pawnID.key)) + "\r\n"), 1);
    EXPECT_NE(std::find(record.stoppedEffects.begin(), record.stoppedEffects.end(),
                        "Guardian " + std::to_string(knight->pawnID.key)),
              record.stoppedEffects.end());
}

// The guard's ring knows its knight by key; when a knight ahead of it in its team's list
// leaves, the keys behind move up and the ring must move with its knight, and end with its
// guard, whether or not the knight that left was guarding too.
TEST_F(TurnLoopTest, AGuardsRingFollowsItsKnightWhenTheKeysMoveUpAndEndsWithTheGuard) {
    for (bool bothGuard : {false, true}) {
        SCOPED_TRACE(bothGuard ? "the knight that leaves guards too" : "only the knight behind guards");
        Restart();
        PlayOpening();
        RunePawn* ahead = Spawn("RuneKnight", 1, {5, 6});
        RuneKnight* guard = Bedrock::Cast<RuneKnight>(Spawn("RuneKnight", 1, {7, 6}));
        ASSERT_TRUE(ahead && guard);
        // Points to spare: the guard does not end the turn.
        if (bothGuard) {
            GiveTurnTo(ahead);
            ahead->stats.actionPoints.value = 9;
            ChooseCommand("Guardian");
        }
        GiveTurnTo(guard);
        guard->stats.actionPoints.value = 9;
        ChooseCommand("Guardian");
        ASSERT_TRUE(guard->guardianActive);
        ASSERT_EQ(Rings().size(), bothGuard ? 2u : 1u);
        const uint32_t keyBefore = guard->pawnID.key;
        level->board().DespawnPawn(ahead);
        ASSERT_NE(guard->pawnID.key, keyBefore) << "the keys behind the one that left move up";
        level->board().PlacePawn(guard, {7, 7});
        Frame();
        std::vector<OwnedEffect> rings = Rings();
        ASSERT_EQ(rings.size(), 1u) << "one ring, the guarding knight's";
        EXPECT_EQ(rings[0].owner, guard->pawnID.key);
        EXPECT_FLOAT_EQ(rings[0].at.x, guard->position.x);
        EXPECT_FLOAT_EQ(rings[0].at.z, guard->position.z);
        EXPECT_FLOAT_EQ(rings[0].at.y, guard->position.y + 0.5f);
        NextTurnTo(guard);
        ASSERT_EQ(level->CurrentPawn(), guard);
        EXPECT_FALSE(guard->guardianActive);
        EXPECT_TRUE(Rings().empty()) << "the guard is over at the knight's next turn";
    }
}

// Each team's hand is refilled from that team's own deck, at the start of its own turns.
TEST_F(TurnLoopTest, EachTeamDrawsFromItsOwnDeck) {
    PlayOpening();
    const std::vector<std::string> decks[2] = {{"haste", "meteor_strike"}, {"weaken", "summon_dragon"}};
    for (int team : {1, 2}) {
        SCOPED_TRACE(team);
        for (int t = 0; t < 2; ++t) {
            level->hands[t] = {"", "dispel", "dispel", "dispel", "dispel", "dispel"};
            level->data.decks[t] = decks[t];
        }
        NextTurnTo(level->board().General(team));
        ASSERT_EQ(level->CurrentPawn(), level->board().General(team));
        const int own = team - 1, other = 2 - team;
        EXPECT_EQ(level->hands[own].back(), decks[own].front()) << "the team's own first card";
        EXPECT_EQ(level->data.decks[own], std::vector<std::string>(decks[own].begin() + 1, decks[own].end()));
        EXPECT_EQ(level->hands[other].front(), "") << "the other team draws nothing";
        EXPECT_EQ(level->data.decks[other], decks[other]);
    }
}

// A turn whose time runs out ends on both machines: the peer learns of it by an EndTurn.
TEST_F(TurnLoopTest, ATimedOutNetworkedTurnTellsThePeer) {
    PlayOpening();
    RunePawn* pawn = level->CurrentPawn();
    ASSERT_NE(pawn, nullptr);
    // The role follows the team of the pawn that happens to act, so that this machine is the one
    // whose turn runs out.
    NetworkRole = pawn->Team() == 1 ? ROLE_HOST : ROLE_CLIENT;
    ASSERT_TRUE(level->turnTimer->running);
    const int begun = level->determineNextTurnState.turnsBegun;
    // Frames of a whole second get through the turn in about 60 steps; 70 is the limit if the
    // timer does not end it.
    for (int second = 0; second < 70 && level->determineNextTurnState.turnsBegun == begun; ++second) Frame(1.0f);
    ASSERT_EQ(level->determineNextTurnState.turnsBegun, begun + 1) << "the time ran out";
    EXPECT_EQ(pawn->stats.actionPoints.value, 0);
    EXPECT_EQ(Queued(RuneEndTurnMessage::kId), 1);
    EXPECT_EQ(CountLines("Sending end turn message.\r\n"), 1);
}

TEST_F(TurnLoopTest, AnOrderWithoutAnyPawnEndsTheMatchAsADraw) {
    PlayOpening();
    level->currentTurnState.currentPawn = nullptr;
    for (RunePawn* p : PlayerCharacters()) level->board().DespawnPawn(p);
    level->SetState(level->determineNextTurnState);
    EXPECT_EQ(CountLines("PlayingLevel_DetermineNextTurnState::enter() - currentTurnState.currentPawn is nullptr.\r\n"), 1);
    ASSERT_TRUE(In(level->victoryState));
    EXPECT_EQ(level->victoryState.winner, 0);
}

TEST_F(TurnLoopTest, TheEndgameCommandLetsTeamOneWin) {
    PlayOpening();
    record.commandLine = "endgame";
    Frame();
    Frame();  // typed again while the general falls: it still falls once
    record.commandLine.clear();
    EXPECT_TRUE(In(level->unitDyingState));
    EXPECT_EQ(level->unitDyingState.dyingPawns.size(), 1u);
    Frames(100);
    ASSERT_TRUE(In(level->victoryState));
    EXPECT_EQ(level->victoryState.winner, 1);
    EXPECT_EQ(level->board().General(2), nullptr);
}

TEST_F(TurnLoopTest, TheEndgameCommandWhileAnotherUnitFallsEndsTheMatchWithItsFall) {
    PlayOpening();
    RunePawn* fallen = Spawn("RuneWarrior", 1, {6, 6});
    ASSERT_NE(fallen, nullptr);
    level->unitDyingState.dyingPawns.push_back(fallen);
    level->SetState(level->unitDyingState);
    Frames(10);
    record.commandLine = "endgame";
    Frame();
    record.commandLine.clear();
    EXPECT_TRUE(In(level->unitDyingState));
    EXPECT_EQ(level->unitDyingState.dyingPawns.size(), 2u);
    ASSERT_NE(level->board().General(2), nullptr) << "the general falls with the others";
    Frames(100);
    ASSERT_TRUE(In(level->victoryState));
    EXPECT_EQ(level->victoryState.winner, 1);
    EXPECT_EQ(level->board().General(2), nullptr);
    EXPECT_EQ(level->board().PawnAt(6, 6), nullptr);
}

}  // namespace
}  // namespace match_test
