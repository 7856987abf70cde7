// The side that waits while the peer plays: the peer's messages are checked, held while an
// earlier one is still being played, and replayed through the action states in order.
#include <algorithm>
#include <functional>
#include <map>

#include "BoardDigest.h"
#include "CreatableClasses.h"
#include "MatchHarness.h"
#include "MatchRoles.h"
#include "Network/Session.h"
#include "PlayingLevel_AoEHealState.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_DisconnectedState.h"
#include "PlayingLevel_DisdainState.h"
#include "PlayingLevel_DispelState.h"
#include "PlayingLevel_DragonAttackState.h"
#include "PlayingLevel_FlameBiteState.h"
#include "PlayingLevel_FuriousSwipeState.h"
#include "PlayingLevel_HasteState.h"
#include "PlayingLevel_HealState.h"
#include "PlayingLevel_HolyBringerState.h"
#include "PlayingLevel_IceBlockState.h"
#include "PlayingLevel_MeteorStrikeState.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_SkewerState.h"
#include "PlayingLevel_TeleportState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitAttackingState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_UnitMovingState.h"
#include "PlayingLevel_UpgradeState.h"
#include "PlayingLevel_WaitingState.h"
#include "PlayingLevel_WarriorAttackState.h"
#include "PlayingLevel_WeakenState.h"
#include "PlayingLevel_WingStrikeState.h"
#include "RuneCrystal.h"
#include "RuneKnight.h"
#include "RunePawn.h"

namespace match_test {
namespace {

class WaitingStateTest : public MatchTest {
protected:
    // A local opening, then this machine becomes the side that does not own the pawn whose
    // turn it is, past the peer's opening messages, waiting.
    void WaitForThePeer() {
        // The opening has to be played through first, because only then is there a pawn whose turn
        // it is, and that pawn decides which team stands for the peer.
        PlayOpening(1);
        peer = level->CurrentPawn();
        // ASSERT macros return without a value, which is why this helper is void. The team lookup
        // on the next line needs the pointer to be set.
        ASSERT_NE(peer, nullptr);
        // Team 1 belongs to the host and team 2 to the client. If the current pawn is of team 1,
        // the peer is the host and this machine must be the client, and the other way round for
        // team 2.
        NetworkRole = peer->Team() == 1 ? ROLE_CLIENT : ROLE_HOST;
        // The message that closes the opening depends on the role: a host gets the deployed
        // message, a client the coin toss. Until it has been received, messages are not held as
        // part of the peer's turns.
        if (NetworkRole == ROLE_HOST) Deliver({new RuneDeployedMessage});
        else Deliver({new RuneCoinTossMessage});
        level->SetState(level->waitingState);
        Frame();
        ASSERT_TRUE(In(level->waitingState));
    }

    // Puts the whole list into the session, replacing what was there, and runs one frame, so all
    // the messages arrive in that frame in vector order. The pointers are handed over and not kept
    // here, so tests build new messages for each call.
    void Deliver(std::vector<Bedrock::NetworkMessage*> messages) {
        session.receivedMessages = std::move(messages);
        Frame();
    }

    RunePawn* Enemy() const { return level->board().General(3 - peer->Team()); }

    // A free tile beside a pawn.
    TileCoord FreeBeside(const RunePawn& pawn) const {
        const TileCoord at = level->TileOf(pawn);
        for (TileCoord d : {TileCoord{1, 0}, TileCoord{-1, 0}, TileCoord{0, 1}, TileCoord{0, -1}}) {
            TileCoord t{at.x + d.x, at.y + d.y};
            if (InsideBoard(t, level->board().width, level->board().height) && !level->board().PawnAt(t))
                return t;
        }
        return {-1, -1};
    }

    // Builds a sync that matches the board as it stands: the pawn's own key, tile and health, with
    // the points given. A test can then spoil or change one field and know that the rest fits.
    RuneSyncPawnMessage* SyncOf(const RunePawn& pawn, int actionPoints) const {
        auto* sync = new RuneSyncPawnMessage;
        TileCoord at = level->TileOf(pawn);
        sync->pawnKey = pawn.pawnID.key;
        sync->column = at.x;
        sync->row = at.y;
        sync->health = pawn.stats.health.Get(0);
        sync->SetActionPoints(actionPoints);
        return sync;
    }

    // Counts log lines that begin with the given text. Nothing limits it to warnings: tests also
    // pass it the start of "Received..." and "Network:" lines whose endings vary.
    int Warnings(const std::string& start) const {
        int n = 0;
        for (const std::string& line : log->lines)
            if (line.rfind(start, 0) == 0) ++n;
        return n;
    }

    // Null until WaitForThePeer runs. The pawn belongs to the level, so the pointer is good only
    // while the pawn stays on the board.
    RunePawn* peer = nullptr;
};

// Leaves the fields at the message type's own defaults, and some cases depend on that: the attack
// on key 0 sets nothing at all, and the buff of type -1 sets just the team.
template <class M>
M* New() {
    return new M;
}

// For message types with a single targetKey. The message carries the pawn's key and no pointer,
// just as it would over the network.
template <class M>
M* Aimed(const RunePawn* target) {
    auto* m = new M;
    m->targetKey = target->pawnID.key;
    return m;
}

// For message types with a targetKeys array. Keys fill it from slot 0 and the remaining slots keep
// their defaults: two targets set slots 0 and 1. The list must not be longer than the array, as
// the length is not checked here.
template <class M>
M* AimedAll(std::initializer_list<const RunePawn*> targets) {
    auto* m = new M;
    size_t i = 0;
    for (const RunePawn* t : targets) m->targetKeys[i++] = t->pawnID.key;
    return m;
}

TEST_F(WaitingStateTest, EveryBadFieldIsIgnoredWithAWarningAndChangesNothing) {
    WaitForThePeer();
    const uint16_t generalClass = uint16_t(CreatableClassIndex("RuneGeneral"));
    const uint16_t warriorClass = uint16_t(CreatableClassIndex("RuneWarrior"));
    const uint32_t nobody = MakePawnKey(warriorClass, 77, 2);
    const TileCoord taken = level->TileOf(*Enemy());
    const std::vector<std::pair<const char*, std::function<Bedrock::NetworkMessage*()>>> cases = {
        {"move off the board", [] { auto* m = New<RuneMoveMessage>(); m->column = 200; m->row = 3; return m; }},
        {"move onto a pawn", [&] { auto* m = New<RuneMoveMessage>(); m->column = uint16_t(taken.x); m->row = uint16_t(taken.y); return m; }},
        {"attack on nobody", [&] { auto* m = New<RuneAttackMessage>(); m->targetKey = nobody; return m; }},
        {"attack on key 0", [] { return New<RuneAttackMessage>(); }},
        {"summon of a general", [&] { auto* m = New<RuneSummonMessage>(); m->classIndex = generalClass; m->column = 6; m->row = 6; return m; }},
        {"summon of class 999", [] { auto* m = New<RuneSummonMessage>(); m->classIndex = 999; m->column = 6; m->row = 6; return m; }},
        {"summon off the board", [&] { auto* m = New<RuneSummonMessage>(); m->classIndex = warriorClass; m->column = 13; m->row = 0; return m; }},
        {"summon onto a pawn", [&] { auto* m = New<RuneSummonMessage>(); m->classIndex = warriorClass; m->column = uint8_t(taken.x); m->row = uint8_t(taken.y); return m; }},
        {"meteor strike off the board", [] { auto* m = New<RuneMeteorStrikeMessage>(); m->column = -1; m->row = 4; return m; }},
        {"teleport of nobody", [&] { auto* m = New<RuneTeleportMessage>(); m->pawnKey = nobody; m->column = 6; m->row = 6; return m; }},
        {"teleport onto a pawn", [&] { auto* m = New<RuneTeleportMessage>(); m->pawnKey = peer->pawnID.key; m->column = taken.x; m->row = taken.y; return m; }},
        {"buff of team 3", [] { auto* m = New<RuneBuffMessage>(); m->team = 3; m->buffType = 0; return m; }},
        {"buff of type 7", [] { auto* m = New<RuneBuffMessage>(); m->team = 1; m->buffType = 7; return m; }},
        {"buff of type -1", [] { auto* m = New<RuneBuffMessage>(); m->team = 2; return m; }},
        {"buff neither action nor card", [&] { auto* m = New<RuneBuffMessage>(); m->team = peer->Team(); m->buffType = 0; m->playedAsCard = 2; return m; }},
        {"crown card of the team without the turn", [&] { auto* m = New<RuneBuffMessage>(); m->team = 3 - peer->Team(); m->buffType = 0; m->playedAsCard = 1; return m; }},
        {"heal of nobody", [&] { auto* m = New<RuneHealMessage>(); m->targetKey = nobody; return m; }},
        {"haste of nobody", [&] { auto* m = New<RuneHasteMessage>(); m->targetKey = nobody; return m; }},
        {"upgrade of nobody", [&] { auto* m = New<RuneUpgradeMessage>(); m->targetKey = nobody; return m; }},
        {"sync of nobody", [&] { auto* m = SyncOf(*peer, 0); m->pawnKey = nobody; return m; }},
        {"sync off the board", [&] { auto* m = SyncOf(*peer, 0); m->row = 1 << 30; return m; }},
        {"sync onto another pawn", [&] { auto* m = SyncOf(*peer, 0); m->column = taken.x; m->row = taken.y; return m; }},
        {"sync with health -5", [&] { auto* m = SyncOf(*peer, 0); m->health = -5; return m; }},
        {"sync with more than full health", [&] { auto* m = SyncOf(*peer, 0); m->health = peer->stats.maxHealth + 1; return m; }},
    };
    const std::string before = BoardDigestText(level->board());
    for (const auto& [what, make] : cases) {
        const int warningsBefore = Warnings("Warning: ignored ");
        Deliver({make()});
        EXPECT_TRUE(In(level->waitingState)) << what;
        EXPECT_EQ(Warnings("Warning: ignored "), warningsBefore + 1) << what;
        EXPECT_EQ(BoardDigestText(level->board()), before) << what;
        EXPECT_EQ(level->waitingState.HeldCount(), 0u) << what;
    }
}

// Each message the peer sends is replayed through the state of that very action, as its
// machine ran it: a rule wired to another action's state (a wing strike played as a plasma
// bolt, say) plays the wrong costs, damage and effects and the two boards part.
TEST_F(WaitingStateTest, EveryReplayRuleEntersTheStateOfItsOwnAction) {
    WaitForThePeer();
    const int team = peer->Team(), other = 3 - team;
    UnitRoster& board = level->board();
    for (RunePawn* p : std::vector<RunePawn*>(board.pawns)) {
        const int row = level->TileOf(*p).y;
        if (row >= 3 && row <= 9 && !Bedrock::Cast<RuneCrystal>(p) && p != board.General(1) && p != board.General(2))
            board.DespawnPawn(p);
    }
    peer = nullptr;
    auto place = [&](const char* cls, int side, TileCoord at) {
        RunePawn* p = board.SpawnPawn(cls, side, at.x, at.y);
        if (p) {
            p->stats.health.value = p->stats.maxHealth = 5000;
            p->stats.defense.value = 0;
        }
        return p;
    };
    // A caster of each class in row 5, an enemy in front of it in row 6, an ally behind it.
    std::map<std::string, RunePawn*> caster, enemy, ally;
    int column = 1;
    for (const char* cls : {"RuneWarrior", "RuneKnight", "RuneDragon", "RuneNovaDragon", "RuneMage", "RuneSorcerer"}) {
        caster[cls] = place(cls, team, {column, 5});
        enemy[cls] = place("RuneWarrior", other, {column, 6});
        ally[cls] = place("RuneMage", team, {column, 4});
        ASSERT_TRUE(caster[cls] && enemy[cls] && ally[cls]) << cls;
        column += 2;
    }
    caster["RuneGeneral"] = board.General(team);
    enemy["RuneGeneral"] = enemy["RuneMage"];
    RunePawn* upgraded = place("RuneWarrior", team, {12, 8});
    ASSERT_NE(upgraded, nullptr);
    const uint16_t iceBlock = uint16_t(CreatableClassIndex("RuneIceBlock"));
    const uint16_t mage = uint16_t(CreatableClassIndex("RuneMage"));
    PlayingLevel& l = *level;

    struct Row {
        const char* what;
        const char* caster;
        std::function<Bedrock::NetworkMessage*()> message;
        State<PlayingLevel>* state;         // entered, or stayed in
        const char* passesThrough = nullptr;  // the entry line of a state left at once
    };
    const Row rows[] = {
        {"move", "RuneWarrior", [] { auto* m = New<RuneMoveMessage>(); m->column = 0; m->row = 5; return m; }, &l.unitMovingState},
        {"warrior attack", "RuneWarrior", [&] { return Aimed<RuneAttackMessage>(enemy["RuneWarrior"]); }, &l.warriorAttackState},
        {"knight attack", "RuneKnight", [&] { return Aimed<RuneAttackMessage>(enemy["RuneKnight"]); }, &l.warriorAttackState},
        {"dragon attack", "RuneDragon", [&] { return Aimed<RuneAttackMessage>(enemy["RuneDragon"]); }, &l.dragonAttackState},
        {"nova dragon attack", "RuneNovaDragon", [&] { return Aimed<RuneAttackMessage>(enemy["RuneNovaDragon"]); }, &l.dragonAttackState},
        {"mage attack", "RuneMage", [&] { return Aimed<RuneAttackMessage>(enemy["RuneMage"]); }, &l.unitAttackingState},
        {"general attack", "RuneGeneral", [&] { return Aimed<RuneAttackMessage>(enemy["RuneGeneral"]); }, &l.unitAttackingState},
        {"ice block", "RuneSorcerer", [&] { auto* m = New<RuneSummonMessage>(); m->classIndex = iceBlock; m->column = 12; m->row = 3; return m; }, &l.iceBlockState},
        {"summon", "RuneMage", [&] { auto* m = New<RuneSummonMessage>(); m->classIndex = mage; m->column = 10; m->row = 3; return m; }, &l.unitBeingSpawnedState},
        {"furious swipe", "RuneDragon", [&] { return AimedAll<RuneFuriousSwipeMessage>({enemy["RuneDragon"]}); }, &l.furiousSwipeState},
        {"heal", "RuneMage", [&] { return Aimed<RuneHealMessage>(ally["RuneMage"]); }, &l.healState},
        {"meteor strike", "RuneMage", [] { auto* m = New<RuneMeteorStrikeMessage>(); m->column = 6; m->row = 6; return m; }, &l.meteorStrikeState},
        {"plasma bolt", "RuneMage", [&] { return AimedAll<RunePlasmaBoltMessage>({enemy["RuneMage"]}); }, &l.plasmaBoltState},
        {"teleport", "RuneSorcerer", [&] { auto* m = New<RuneTeleportMessage>(); m->pawnKey = ally["RuneSorcerer"]->pawnID.key; m->column = 10; m->row = 8; return m; }, &l.teleportState},
        {"upgrade", "RuneWarrior", [&] { return Aimed<RuneUpgradeMessage>(upgraded); }, &l.upgradeState},
        {"wing strike", "RuneNovaDragon", [&] { return AimedAll<RuneWingStrikeMessage>({enemy["RuneNovaDragon"]}); }, &l.wingStrikeState},
        {"guardian", "RuneKnight", [] { return New<RuneGuardianMessage>(); }, &l.waitingState, "Entering PlayingLevel::GuardianState.\r\n"},
        {"aoe heal", "RuneMage", [&] { return AimedAll<RuneAoEHealMessage>({ally["RuneMage"], ally["RuneDragon"]}); }, &l.aoeHealState},
        {"holy bringer", "RuneKnight", [&] { return AimedAll<RuneHolyBringerMessage>({enemy["RuneKnight"]}); }, &l.holyBringerState},
        {"skewer", "RuneKnight", [&] { return AimedAll<RuneSkewerMessage>({enemy["RuneKnight"]}); }, &l.skewerState},
        {"flame bite", "RuneNovaDragon", [&] { return Aimed<RuneFlameBiteMessage>(enemy["RuneNovaDragon"]); }, &l.flameBiteState},
        {"crown", "RuneGeneral", [&] { auto* m = New<RuneBuffMessage>(); m->team = team; m->buffType = 0; return m; }, &l.waitingState},
        {"haste", "RuneMage", [&] { return Aimed<RuneHasteMessage>(ally["RuneMage"]); }, &l.hasteState},
        {"disdain", "RuneMage", [&] { return Aimed<RuneDisdainMessage>(enemy["RuneMage"]); }, &l.disdainState},
        {"weaken", "RuneMage", [&] { return Aimed<RuneWeakenMessage>(enemy["RuneMage"]); }, &l.weakenState},
        {"dispel", "RuneMage", [&] { return Aimed<RuneDispelMessage>(ally["RuneMage"]); }, &l.dispelState},
        {"sync with points left", "RuneWarrior", [&] { return SyncOf(*caster["RuneWarrior"], 3); }, &l.waitingState},
        {"end turn", "RuneWarrior", [] { return New<RuneEndTurnMessage>(); }, &l.turnDisplayState},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunePawn* acting = caster[row.caster];
        acting->stats.actionPoints.value = 30;
        level->currentTurnState.currentPawn = acting;
        level->SetState(level->waitingState);
        Frame();
        ASSERT_TRUE(In(level->waitingState));
        const int passes = row.passesThrough ? CountLines(row.passesThrough) : 0;
        const int warnings = Warnings("Warning: ");
        Deliver({row.message()});
        EXPECT_EQ(Warnings("Warning: "), warnings) << "the message fits the board";
        EXPECT_EQ(level->CurrentState(), row.state);
        if (row.passesThrough) {
            EXPECT_EQ(CountLines(row.passesThrough), passes + 1);
        }
        if (row.state == &level->turnDisplayState) break;
        // The replayed action plays out and the peer's turn goes on.
        ASSERT_TRUE(RunUntil(level->waitingState, 600));
        EXPECT_EQ(level->CurrentPawn(), acting);
    }
    EXPECT_TRUE(Bedrock::Cast<RuneKnight>(caster["RuneKnight"])->guardianActive);
}

// The order is proved by values: a sync sets the points outright and a move subtracts from them,
// so the final number tells which of the two came last.
TEST_F(WaitingStateTest, AMessageThatArrivesDuringAnActionIsHeldAndReplayedInOrder) {
    WaitForThePeer();
    RunePawn* enemy = Enemy();
    const int health = enemy->stats.health.Get(0);
    auto* attack = new RuneAttackMessage;
    attack->targetKey = enemy->pawnID.key;
    // The attack and the sync after it come in one frame: the sync waits for the attack.
    Deliver({attack, SyncOf(*peer, 3)});
    EXPECT_FALSE(In(level->waitingState));
    // The attack is already in play and no longer counts as held. Just the sync behind it does;
    // the move sent below makes it two.
    EXPECT_EQ(level->waitingState.HeldCount(), 1u);
    // Kept for the failure text alone, to show what the points were before the sync replaced them.
    const int pointsDuringAttack = peer->stats.actionPoints.Get(0);
    // A move that arrives while the attack plays waits too.
    const TileCoord step = FreeBeside(*peer);
    auto* move = new RuneMoveMessage;
    move->column = uint16_t(step.x);
    move->row = uint16_t(step.y);
    Deliver({move});
    EXPECT_EQ(level->waitingState.HeldCount(), 2u);
    ASSERT_TRUE(RunUntil(level->unitMovingState, 600));
    EXPECT_LT(enemy->stats.health.Get(0), health) << "the attack was played first";
    // The sync sets 3 and the move to a neighbouring tile takes 1, leaving 2. Were the move played
    // before the sync, the sync would put the points back to 3.
    EXPECT_EQ(peer->stats.actionPoints.Get(0), 3 - 1) << "the sync came next (3), then the move paid 1; during the attack: "
                                                       << pointsDuringAttack;
    ASSERT_TRUE(RunUntil(level->waitingState, 600));
    EXPECT_EQ(level->TileOf(*peer), step);
    EXPECT_EQ(level->waitingState.HeldCount(), 0u);
}

TEST_F(WaitingStateTest, AnEndTurnAndASyncWithoutPointsBothPassTheTurnWithTheTimerStopped) {
    // Variant 0 sends the explicit end of turn and variant 1 a sync with 0 points. Both must have
    // the same outcome, so they share the checks.
    for (int variant = 0; variant < 2; ++variant) {
        WaitForThePeer();
        // There may be no timer object at all, which counts as stopped just like a hidden one.
        EXPECT_TRUE(level->ui.timer == nullptr || level->ui.timer->hidden);
        const int turns = level->determineNextTurnState.turnsBegun;
        if (variant == 0) Deliver({new RuneEndTurnMessage});
        else Deliver({SyncOf(*peer, 0)});
        // The next turn begins in the very frame the message arrives, and exactly once.
        EXPECT_EQ(level->determineNextTurnState.turnsBegun, turns + 1) << variant;
        EXPECT_TRUE(In(level->turnDisplayState)) << variant;
        EXPECT_EQ(peer->stats.actionPoints.Get(0), 0) << variant;
        // The fixture is rebuilt by hand so that the second variant starts from a new match. The
        // record is replaced in between, and the last SetUp leaves a live match for the
        // framework's own TearDown.
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
}

TEST_F(WaitingStateTest, ASyncOverwritesTilePointsAndHealthAndAFallenPawnDies) {
    WaitForThePeer();
    const TileCoord to = FreeBeside(*peer);
    RuneSyncPawnMessage* sync = SyncOf(*peer, 2);
    sync->column = to.x;
    sync->row = to.y;
    sync->health = 7;
    Deliver({sync});
    EXPECT_TRUE(In(level->waitingState));
    EXPECT_EQ(level->TileOf(*peer), to);
    EXPECT_EQ(level->board().PawnAt(to), peer);
    EXPECT_EQ(peer->stats.actionPoints.Get(0), 2);
    EXPECT_EQ(peer->stats.health.Get(0), 7);
    EXPECT_EQ(CountLines("Received sync pawn message. Health = 7\r\n"), 1);
    RuneSyncPawnMessage* fallen = SyncOf(*peer, 2);
    fallen->health = 0;
    Deliver({fallen});
    EXPECT_TRUE(In(level->unitDyingState));
    EXPECT_EQ(level->unitDyingState.dyingPawns.back(), peer);
}

TEST_F(WaitingStateTest, ASummonRaisesAnIceBlockOrAUnitOfThePeersTeam) {
    WaitForThePeer();
    const TileCoord first = FreeBeside(*peer);
    auto* block = new RuneSummonMessage;
    block->classIndex = uint16_t(CreatableClassIndex("RuneIceBlock"));
    block->column = uint8_t(first.x);
    block->row = uint8_t(first.y);
    Deliver({block});
    EXPECT_TRUE(In(level->iceBlockState));
    EXPECT_EQ(level->iceBlockState.tile, first);
    level->SetState(level->waitingState);
    Frame();
    const TileCoord second = FreeBeside(*peer);
    auto* mage = new RuneSummonMessage;
    mage->classIndex = uint16_t(CreatableClassIndex("RuneMage"));
    mage->column = uint8_t(second.x);
    mage->row = uint8_t(second.y);
    Deliver({mage});
    ASSERT_TRUE(In(level->unitBeingSpawnedState));
    RunePawn* born = level->board().PawnAt(second);
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->ClassName(), "RuneMage");
    EXPECT_EQ(born->Team(), peer->Team());
    EXPECT_EQ(level->selectSpawnPointState.returnState, &level->currentTurnState);
}

TEST_F(WaitingStateTest, TheSyncAfterTheLastActionOfATurnThisSideHasEndedIsLeftOut) {
    WaitForThePeer();
    // Set so low that the attack uses up what is left and the turn ends here without a word from
    // the peer.
    peer->stats.actionPoints.value = 2;
    RunePawn* enemy = Enemy();
    auto* attack = new RuneAttackMessage;
    attack->targetKey = enemy->pawnID.key;
    Deliver({attack});
    // The attack spends the last points: this side ends the turn by itself...
    ASSERT_TRUE(RunUntil(level->turnDisplayState, 600));
    RunePawn* next = level->CurrentPawn();
    ASSERT_NE(next, nullptr);
    // Read after the turn has ended, so the comparison below is with the points the late sync must
    // leave alone.
    const int points = peer->stats.actionPoints.Get(0);
    const int turns = level->determineNextTurnState.turnsBegun;
    // ...and the peer's sync that closes it comes later: it must not end the next turn.
    Deliver({SyncOf(*peer, 0)});
    // The same sync passes the turn when it arrives in time. Here it names a pawn whose turn is
    // over; obeying it would take the turn away from `next`.
    EXPECT_EQ(peer->stats.actionPoints.Get(0), points);
    EXPECT_EQ(level->determineNextTurnState.turnsBegun, turns);
    EXPECT_EQ(level->CurrentPawn(), next);
    EXPECT_EQ(CountLines("The sync pawn message of a turn that has ended is left out.\r\n"), 1);
}

// The message says which form the peer played: a general that plays the crown card pays
// the card, not its action, and the card goes up without the action's sound and effects,
// as on the peer's screen.
TEST_F(WaitingStateTest, ThePeersCrownIsPaidAsTheFormItWasPlayedInByWhoeverPlayedIt) {
    WaitForThePeer();
    RunePawn* general = level->board().General(peer->Team());
    const TileCoord beside = FreeBeside(*general);
    RunePawn* unit = level->board().SpawnPawn("RuneWarrior", peer->Team(), beside.x, beside.y);
    ASSERT_NE(unit, nullptr);
    const ActionPrototype& action = level->data.actions.at("crown_shield");
    const CardPrototype& card = level->data.cards.at("crown_shield");
    ASSERT_TRUE(action.ap != card.ap || action.init != card.init) << "the forms must cost differently";
    struct Case {
        const char* what;
        bool playedAsCard;
        RunePawn* payer;
    };
    for (const Case& c : {Case{"the general's action", false, general}, Case{"the general's card", true, general},
                          Case{"a unit's card", true, unit}}) {
        level->currentTurnState.currentPawn = c.payer;
        for (RunePawn* p : {general, unit}) p->stats.actionPoints.value = 4;
        const int generalInit = general->stats.initiative.value, unitInit = unit->stats.initiative.value;
        record.sounds.clear();
        record.effects.clear();
        auto* buff = new RuneBuffMessage;
        buff->team = peer->Team();
        buff->buffType = 1;
        buff->playedAsCard = c.playedAsCard ? 1 : 0;
        Deliver({buff});
        const int ap = c.playedAsCard ? card.ap : action.ap;
        const int init = c.playedAsCard ? card.init : action.init;
        EXPECT_EQ(c.payer->stats.actionPoints.Get(0), 4 - ap) << c.what;
        EXPECT_EQ(general->stats.initiative.value, generalInit - (c.payer == general ? init : 0)) << c.what;
        EXPECT_EQ(unit->stats.initiative.value, unitInit - (c.payer == unit ? init : 0)) << c.what;
        RunePawn* other = c.payer == general ? unit : general;
        EXPECT_EQ(other->stats.actionPoints.Get(0), 4) << c.what;
        const Buff* aura = level->buffs->BuffOf(general);
        ASSERT_NE(aura, nullptr) << c.what;
        ASSERT_NE(std::find(aura->affected.begin(), aura->affected.end(), unit), aura->affected.end()) << c.what;
        const long circles = long(aura->affected.size());
        EXPECT_EQ(std::count(record.sounds.begin(), record.sounds.end(), 4), c.playedAsCard ? 0 : 1) << c.what;
        EXPECT_EQ(std::count(record.effects.begin(), record.effects.end(), "BuffDebuffCircle"),
                  c.playedAsCard ? 0 : circles)
            << c.what;
        EXPECT_TRUE(In(level->waitingState)) << c.what;
    }
    EXPECT_EQ(CountLines("Received buff message.\n"), 3);
}

// The deployed message is the dividing line: what arrives before it belongs to the opening, and
// what follows it, even in the same frame, belongs to a turn.
TEST_F(WaitingStateTest, MessagesOfThePeersDeploymentAreNotHeldForItsTurns) {
    StartMatch();
    NetworkRole = ROLE_HOST;
    auto* summon = new RuneSummonMessage;
    summon->classIndex = uint16_t(CreatableClassIndex("RuneWarrior"));
    Deliver({summon, new RuneSyncPawnMessage});
    EXPECT_EQ(level->waitingState.HeldCount(), 0u);
    // The end of turn must come second in the list. It is then held because the match is past the
    // opening but this side is not waiting yet.
    Deliver({new RuneDeployedMessage, new RuneEndTurnMessage});
    EXPECT_EQ(level->waitingState.HeldCount(), 1u) << "after the peer's last opening message its turns begin";
}

// A restart opens the match again: the peer's deployment is an opening once more, not a turn,
// until its last opening message comes again.
TEST_F(WaitingStateTest, ASecondOpeningAfterTheMatchIsLeftAndEnteredAgainIsAnOpeningToo) {
    StartMatch();
    NetworkRole = ROLE_HOST;
    Deliver({new RuneDeployedMessage});
    Deliver({new RuneEndTurnMessage});
    // Shows that the level really had left the opening, without which the check after the restart
    // would prove nothing.
    ASSERT_EQ(level->waitingState.HeldCount(), 1u) << "the first opening is over";
    // The restart comes during the peer's turn.
    level->SetState(level->waitingState);
    // Leaving and entering again keeps the same level object, so whatever it remembers about the
    // opening being over has to be reset along the way.
    level->exit();
    ASSERT_TRUE(level->Enter());
    Frame();
    auto* summon = new RuneSummonMessage;
    summon->classIndex = uint16_t(CreatableClassIndex("RuneWarrior"));
    Deliver({summon, new RuneSyncPawnMessage});
    EXPECT_EQ(level->waitingState.HeldCount(), 0u) << "the peer's deployment is not held for its turns";
    Deliver({new RuneDeployedMessage, new RuneEndTurnMessage});
    EXPECT_EQ(level->waitingState.HeldCount(), 1u) << "after the peer's last opening message its turns begin";
    // The log spans both matches, so two lines mean one report taken in each.
    EXPECT_EQ(CountLines("Received deployed message.\n"), 2) << "the deployment report is taken each time";
}

// This machine's own turn: the pawn whose turn it is belongs to this side.
TEST_F(WaitingStateTest, EveryActionOfThePeerDuringThisSidesTurnIsRefusedAndChangesNothing) {
    PlayOpening(1);
    RunePawn* own = level->CurrentPawn();
    ASSERT_NE(own, nullptr);
    NetworkRole = own->Team() == 1 ? ROLE_HOST : ROLE_CLIENT;
    Deliver({NetworkRole == ROLE_HOST ? static_cast<Bedrock::NetworkMessage*>(new RuneDeployedMessage)
                                      : new RuneCoinTossMessage});
    ASSERT_TRUE(In(level->currentTurnState));
    const std::string before = BoardDigestText(level->board());
    const TileCoord step = FreeBeside(*own);
    const std::vector<std::function<Bedrock::NetworkMessage*()>> attacks = {
        [] { return new RuneEndTurnMessage; },
        [&] {
            auto* move = new RuneMoveMessage;
            move->column = uint16_t(step.x);
            move->row = uint16_t(step.y);
            return move;
        },
        [&] { return Aimed<RuneAttackMessage>(own); },
        [&] { return Aimed<RuneHealMessage>(own); },
        [&] { return SyncOf(*own, 0); },
        [] { return new RuneGuardianMessage; },
    };
    for (size_t i = 0; i < attacks.size(); ++i) {
        Deliver({attacks[i]()});
        Frames(3);
        EXPECT_TRUE(In(level->currentTurnState)) << i;
        EXPECT_EQ(level->CurrentPawn(), own) << i;
        EXPECT_EQ(level->waitingState.HeldCount(), 0u) << i;
        EXPECT_EQ(Warnings("Warning: the peer sent "), int(i + 1)) << i;
    }
    EXPECT_EQ(BoardDigestText(level->board()), before);
}

// An end of turn and more actions in one packet: those after the end are not played for the
// pawn of this side whose turn comes next.
TEST_F(WaitingStateTest, ActionsHeldPastThePeersTurnAreRefusedWhenThisSidesTurnComes) {
    WaitForThePeer();
    RunePawn* next = nullptr;
    for (RunePawn* pawn : level->board().pawns)
        if (pawn->Team() != peer->Team()) next = pawn;
    ASSERT_NE(next, nullptr);
    const TileCoord step = FreeBeside(*next);
    auto* move = new RuneMoveMessage;
    move->column = uint16_t(step.x);
    move->row = uint16_t(step.y);
    Deliver({new RuneEndTurnMessage, move, Aimed<RuneAttackMessage>(peer)});
    int frames = 0;
    while (!IsLocallyControlled(level->CurrentPawn()) && frames++ < 600) Frame();
    ASSERT_TRUE(IsLocallyControlled(level->CurrentPawn())) << "this side has the next turn";
    RunePawn* own = level->CurrentPawn();
    const std::string before = BoardDigestText(level->board());
    ASSERT_TRUE(RunUntil(level->currentTurnState, 600));
    Frames(30);
    EXPECT_EQ(level->CurrentPawn(), own);
    EXPECT_EQ(BoardDigestText(level->board()), before);
    EXPECT_EQ(level->waitingState.HeldCount(), 0u);
    EXPECT_EQ(Warnings("Warning: 2 held messages of the peer outlived its turn"), 1);
}

TEST_F(WaitingStateTest, APeerThatSendsMoreThanPlayCanHoldIsDisconnectedWithTheReason) {
    WaitForThePeer();
    std::vector<Bedrock::NetworkMessage*> flood;
    // The attack goes first to keep play busy, so that the messages behind it pile up instead of
    // being replayed.
    flood.push_back(Aimed<RuneAttackMessage>(Enemy()));
    // 266 messages follow the attack, 10 above the limit of 256, so the queue must overflow.
    for (size_t i = 0; i < 256 + 10; ++i) flood.push_back(new RuneGuardianMessage);
    Deliver(flood);
    EXPECT_EQ(level->waitingState.HeldCount(), 0u);
    EXPECT_TRUE(In(level->disconnectedState));
    EXPECT_EQ(session.requestedSessionState, Disconnected);
    // Logged once, although ten messages were over the limit: the first one too many ends the
    // matter.
    EXPECT_EQ(Warnings("Network: the peer sent more than 256 messages ahead of play. Disconnecting."), 1);
}

// However many messages the peer sends at once, a frame plays only a few of them: the window
// goes on drawing and reading its keys, and the rest follow in the next frames.
TEST_F(WaitingStateTest, AFrameReplaysOnlyAFewHeldMessagesAndTheRestFollowInLaterFrames) {
    WaitForThePeer();
    // Far more than one frame may play, yet below the limit of 256 that would disconnect the peer.
    constexpr int kSent = 200;
    std::vector<Bedrock::NetworkMessage*> burst;
    // A sync with points left neither leaves the waiting state nor ends the turn, so no action
    // stops the replay and the limit per frame is what holds the rest back.
    for (int i = 0; i < kSent; ++i) burst.push_back(SyncOf(*peer, 3));
    Deliver(burst);
    const int firstFrame = Warnings("Received sync pawn message.");
    EXPECT_GT(firstFrame, 0);
    EXPECT_LE(firstFrame, 16);
    // Whatever the frame did not play must still be held: if it plays 16, then 184 remain.
    EXPECT_EQ(level->waitingState.HeldCount(), size_t(kSent - firstFrame));
    // As many frames as messages, which is enough even at one message per frame.
    Frames(kSent);
    EXPECT_EQ(Warnings("Received sync pawn message."), kSent);
    EXPECT_EQ(level->waitingState.HeldCount(), 0u);
    EXPECT_TRUE(In(level->waitingState));
}

TEST_F(WaitingStateTest, EndingTheMatchWithMessagesHeldForgetsThem) {
    WaitForThePeer();
    auto* attack = new RuneAttackMessage;
    attack->targetKey = Enemy()->pawnID.key;
    Deliver({attack, SyncOf(*peer, 1), new RuneEndTurnMessage});
    // The attack is in play, leaving the sync and the end of turn in the queue.
    ASSERT_EQ(level->waitingState.HeldCount(), 2u);
    // The restart: the match goes and comes again.
    level->exit();
    // Checked before the level is entered again, so it is the leaving that must empty the queue.
    EXPECT_EQ(level->waitingState.HeldCount(), 0u);
    ASSERT_TRUE(level->Enter());
    Frames(5);
    // Had the held end of turn survived, it would be played in the new match and leave this line
    // in the log.
    EXPECT_EQ(CountLines("Received end turn message.\n"), 0);
}

}  // namespace
}  // namespace match_test
