// What the match writes into its event log, and how host and client exchange their
// deployments and the coin toss.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "EventLogger.h"
#include "MatchAction.h"
#include "MatchHarness.h"
#include "MatchRoles.h"
#include "Network/Session.h"
#include "RuneGeneral.h"
#include "RuneCrystal.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_PreDeploymentCheckState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_VictoryState.h"

namespace match_test {
namespace {

// tm counts months from 0 and years from 1900, so these fields mean 5 March 2014, 9:07. The log
// header prints them unpadded as "5/3/14,9:7", while the file name pads them to "050314_0907".
std::tm FixedTime() {
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 114;
    t.tm_hour = 9;
    t.tm_min = 7;
    return t;
}

// Fixture for the log and message tests. The session clock is pinned, so the log's name and first
// header line are known in advance and can be compared exactly.
class EventLogTest : public MatchTest {
protected:
    // The clock is pinned before a test body starts its match. The fixed time gives each test the
    // same file name, so a log left by an earlier one is removed first; otherwise it could pass
    // for this test's output.
    void SetUp() override {
        MatchTest::SetUp();
        SetSessionClock(FixedTime);
        std::filesystem::remove(LogFile());
    }
    // The base class tears the match down while the clock is still pinned; only then is the fixed
    // time taken away, so that it does not reach other tests.
    void TearDown() override {
        MatchTest::TearDown();
        SetSessionClock({});
    }
    // Built from the user folder at the time of the call, so a test that changes
    // folders.userDirectory also changes the path this returns.
    std::string LogFile() const { return folders.userDirectory + "CGLog_050314_0907.csv"; }
    // Binary mode keeps the "\r\n" endings as they are on disk, which the expected texts spell
    // out. A file that cannot be opened gives an empty string.
    std::string FileText() const {
        std::ifstream in(LogFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Both opening hands hold what the test names.
    void GiveHands(const Hand& red, const Hand& blue) {
        // Hands are indexed by team number minus one: red is team 1 at index 0, blue is team 2 at
        // index 1.
        level->hands[0] = red;
        level->hands[1] = blue;
    }
    // Picks the messages of one type out of the outgoing queue by dynamic_cast, in the order they
    // were queued. The pointers are borrowed: the queue still holds them, so callers must not
    // delete them.
    template <class M>
    std::vector<M*> Sent() const {
        std::vector<M*> found;
        for (Bedrock::NetworkMessage* m : session.outgoingMessages)
            if (auto* typed = dynamic_cast<M*>(m)) found.push_back(typed);
        return found;
    }
};

TEST_F(EventLogTest, AMatchLeftAtOnceWritesTheTwoHeaderLinesOnly) {
    StartMatch();
    Frame();
    // The match is left and freed before the file is read, so the text compared is what remains on
    // disk. Clearing the pointer keeps later code from using the freed level.
    level->exit();
    GameObjectManager::Delete(level);
    level = nullptr;
    EXPECT_EQ(FileText(), ",5/3/14,9:7\r\n,Player 1,Player 2\r\n");
}

TEST_F(EventLogTest, TheOpeningCountsStartingUnitsAndWhoStarted) {
    StartMatch();
    Frame();
    // These hands decide the expected counts: red can summon one warrior and one dragon, blue two
    // mages. Haste summons nothing, so it must stay in red's hand and out of the log.
    GiveHands({"summon_warrior", "haste", "summon_dragon", "", "", ""}, {"summon_mage", "summon_mage", "", "", "", ""});
    ClickAt(512, 100);
    for (int team = 0; team < 2; ++team) {
        ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
        ClickAt(512, 100);
        DeployTeam(2);
        // A spent card leaves an empty name in its slot and the others do not move up: haste is
        // still in the second slot after the cards on both sides of it are gone.
        if (team == 0) {
            EXPECT_EQ(level->hands[0], (Hand{"", "haste", "", "", "", ""})) << "summoned cards are spent";
        }
    }
    ASSERT_TRUE(RunUntil(level->turnDisplayState));
    // The teams are 1 and 2, so 3 minus one gives the other. Building the expected text from the
    // toss result lets the test hold whichever team starts.
    const int first = startingTeam, second = 3 - startingTeam;
    // Makes the red and blue columns of a line; the comparisons passed in turn into 1 or 0. If
    // blue starts, "Started First" is followed by ",0,1" and "Started Second" by ",1,0".
    auto counts = [](int red, int blue) { return "," + std::to_string(red) + "," + std::to_string(blue) + "\r\n"; };
    std::string expected = ",5/3/14,9:7\r\n,Player 1,Player 2\r\n";
    expected += "Started First" + counts(first == 1, first == 2);
    expected += "Started Second" + counts(second == 1, second == 2);
    expected += "Starting Dragon" + counts(1, 0);
    expected += "Starting Mage" + counts(0, 2);
    expected += "Starting Warrior" + counts(1, 0);
    ASSERT_NE(level->logSession, nullptr);
    EXPECT_EQ(level->logSession->Contents(), expected);
}

// The totals are saved as the result shows; when they cannot be, the result says so.
TEST_F(EventLogTest, TheResultScreenSaysWhenTheLogCouldNotBeSaved) {
    const std::string notAFolder = folders.userDirectory + "not-a-folder";
    std::ofstream(notAFolder) << "x";
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "a writable user folder" : "a user folder that is a file");
        PlayOpening();
        if (!writable) folders.userDirectory = notAFolder + "/";
        level->unitDyingState.dyingPawns.push_back(level->board().General(2));
        level->SetState(level->unitDyingState);
        ASSERT_TRUE(RunUntil(level->victoryState, 200));
        UI::View* notice = level->ui.logUnsaved;
        ASSERT_NE(notice, nullptr);
        ASSERT_EQ(notice->children.size(), 1u);
        EXPECT_EQ(notice->children[0]->label, "The match log could not be saved.");
        EXPECT_EQ(notice->hidden, writable);
        EXPECT_FALSE(level->ui.victoryMessage->hidden);
        EXPECT_GE(notice->y, level->ui.victoryMessage->y + level->ui.victoryMessage->height) << "below the picture";
        if (writable) {
            EXPECT_NE(FileText().find("Victory,1,0\r\n"), std::string::npos) << "saved as the result shows";
        }
        EXPECT_EQ(CountLines("Unable to save file " + notAFolder + "/CGLog_050314_0907.csv!\r\n"), writable ? 0 : 1);
        level->SetState(level->currentTurnState);
        EXPECT_TRUE(notice->hidden) << "leaving the result takes the notice away";
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
    std::filesystem::remove(notAFolder);
}

TEST_F(EventLogTest, AFlipCountOfTwelveLetsRedStartAndThirteenBlue) {
    StartMatch();
    level->SetState(level->coinTossState);
    // Either count is accepted, and the starting team and the spin are then checked against it.
    // The speed is the count times half of pi: about 18.85 for 12 and 20.42 for 13.
    const int flips = level->coinTossState.flipCount;
    ASSERT_TRUE(flips == 12 || flips == 13);
    EXPECT_EQ(startingTeam, flips == 12 ? 1 : 2);
    EXPECT_FLOAT_EQ(level->coinTossState.spinSpeed, float(flips) * 3.14159265358979f / 2.0f);
    Frames(200);
    EXPECT_TRUE(In(level->turnDisplayState));
    EXPECT_EQ(Count(startingTeam, "Started First"), 1);
    EXPECT_EQ(Count(3 - startingTeam, "Started Second"), 1);
}

TEST_F(EventLogTest, TheClientOfANetworkMatchKeepsNoLog) {
    // The role has to be set before StartMatch, so that the match starts as a client. The last
    // check means something because SetUp removed any older file of that name.
    NetworkRole = ROLE_CLIENT;
    StartMatch();
    Frame();
    EXPECT_EQ(level->logSession, nullptr);
    level->exit();
    GameObjectManager::Delete(level);
    level = nullptr;
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(EventLogTest, TheDeploymentTimerEndsATeamsDeployment) {
    StartMatch();
    Frame();
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
    // Nobody deploys here; 3660 frames pass instead. That is long enough for red's time to run out
    // and the phase to move on to team 2, but not for blue's time to run out as well.
    Frames(60 * 61);
    EXPECT_TRUE(level->redDeployed);
    EXPECT_FALSE(level->blueDeployed);
    EXPECT_EQ(level->preDeploymentPhase.team, 2);
}

TEST_F(EventLogTest, TheHostTakesTheClientsUnitsAndAnswersWithItsOwnAndTheOrder) {
    NetworkRole = ROLE_HOST;
    StartMatch();
    Frame();
    GiveHands({"summon_warrior", "", "", "", "", ""}, {"", "", "", "", "", ""});
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
    ClickAt(512, 100);
    DeployTeam(1);
    Frames(5);
    ASSERT_TRUE(In(level->preDeploymentCheckState)) << "the host waits for the client";
    TileCoord blueSpawn = level->tileDrawer->WorldToTile(level->tileDrawer->BlueSpawns().front()->position.x,
                                                         level->tileDrawer->BlueSpawns().front()->position.z);
    auto* deployed = new RuneDeployedMessage;
    deployed->keys[0] = MakePawnKey(uint16_t(CreatableClassIndex("RuneMage")), 0, 2);
    deployed->columns[0] = uint8_t(blueSpawn.x);
    deployed->rows[0] = uint8_t(blueSpawn.y);
    std::vector<Action> told;
    level->onPerformed = [&](const Action& a) { told.push_back(a); };
    session.receivedMessages = {deployed};
    Frame();
    RunePawn* mage = level->board().PawnAt(blueSpawn);
    ASSERT_NE(mage, nullptr);
    EXPECT_EQ(mage->ClassName(), "RuneMage");
    EXPECT_EQ(mage->Team(), 2);
    // The client's unit is an action of the match like any other, placed at once: the client
    // showed its summon on its own screen.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, ActionKind::Deploy);
    EXPECT_EQ(told[0].team, 2);
    EXPECT_EQ(told[0].summonClass, UnitClass::Mage);
    EXPECT_EQ(told[0].Tile(), blueSpawn);
    EXPECT_EQ(told[0].cardSlot, -1) << "the client's hand is not known here";
    level->onPerformed = nullptr;
    std::vector<RuneServerDeployFinalizeMessage*> answers = Sent<RuneServerDeployFinalizeMessage>();
    ASSERT_EQ(answers.size(), 1u);
    const std::vector<RunePawn*>& pawns = level->board().pawns;
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(answers[0]->allKeys[i], i < pawns.size() ? pawns[i]->pawnID.key : 0u) << i;
    EXPECT_EQ(answers[0]->keys[0], MakePawnKey(uint16_t(CreatableClassIndex("RuneWarrior")), 0, 1));
    EXPECT_EQ(answers[0]->keys[1], 0u);
    EXPECT_TRUE(In(level->coinTossState));
    std::vector<RuneCoinTossMessage*> tosses = Sent<RuneCoinTossMessage>();
    ASSERT_EQ(tosses.size(), 1u);
    EXPECT_EQ(tosses[0]->team, startingTeam);
}

// The client's deployment is checked: each unit a summon card of its own deck could have
// placed, of its own team, on a free spawn tile of its own team, no more of a class than its
// cards hold. A refused unit is left out with a warning; the rest are placed.
TEST_F(EventLogTest, TheHostPlacesOnlyTheClientUnitsItsSummonsCouldHavePlaced) {
    struct Entry {
        const char* className;
        int team;
        int spawn;  // index into the blue spawns; -1 the red general's tile, -2 a red spawn
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        int placed;
    };
    const std::vector<Case> cases = {
        {"a mage and a dragon", {{"RuneMage", 2, 0}, {"RuneDragon", 2, 1}}, 2},
        {"an ice block", {{"RuneIceBlock", 2, 0}}, 0},
        {"a general", {{"RuneGeneral", 2, 0}}, 0},
        {"a crystal", {{"RuneCrystal", 2, 0}}, 0},
        {"a red mage", {{"RuneMage", 1, 0}}, 0},
        {"on the red general", {{"RuneDragon", 2, -1}}, 0},
        {"on a red spawn", {{"RuneMage", 2, -2}}, 0},
        {"two on one tile", {{"RuneMage", 2, 0}, {"RuneMage", 2, 0}}, 1},
        {"more dragons than cards", {{"RuneDragon", 2, 0}, {"RuneDragon", 2, 1}}, 1},
        {"more units than cards", {{"RuneMage", 2, 0}, {"RuneMage", 2, 1}, {"RuneMage", 2, 2}}, 2},
    };
    for (const Case& c : cases) {
        NetworkRole = ROLE_HOST;
        StartMatch();
        Frame();
        GiveHands({"summon_warrior", "", "", "", "", ""}, {"summon_mage", "", "", "", "", ""});
        level->data.decks[1] = {"haste", "summon_dragon", "summon_mage"};
        ClickAt(512, 100);
        ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
        ClickAt(512, 100);
        DeployTeam(1);
        Frames(5);
        ASSERT_TRUE(In(level->preDeploymentCheckState)) << c.what;
        RunePawn* redGeneral = level->board().General(1);
        const TileCoord redGeneralTile = level->TileOf(*redGeneral);
        auto tileOf = [&](TileDrawer::TileInstance* t) { return level->tileDrawer->WorldToTile(t->position.x, t->position.z); };
        TileCoord redSpawn{-1, -1};
        for (TileDrawer::TileInstance* t : level->tileDrawer->RedSpawns())
            if (t && !level->board().PawnAt(tileOf(t))) redSpawn = tileOf(t);
        const size_t before = level->board().pawns.size();
        auto* deployed = new RuneDeployedMessage;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const Entry& e = c.entries[i];
            TileCoord at = e.spawn == -1   ? redGeneralTile
                           : e.spawn == -2 ? redSpawn
                                           : tileOf(level->tileDrawer->BlueSpawns().at(size_t(e.spawn)));
            deployed->keys[i] = MakePawnKey(uint16_t(CreatableClassIndex(e.className)), uint16_t(i), e.team);
            deployed->columns[i] = uint8_t(at.x);
            deployed->rows[i] = uint8_t(at.y);
        }
        const size_t logged = log->lines.size();
        session.receivedMessages = {deployed};
        Frame();
        EXPECT_TRUE(In(level->coinTossState)) << c.what << ": the opening goes on";
        EXPECT_EQ(level->board().pawns.size(), before + size_t(c.placed)) << c.what;
        int warnings = 0;
        for (size_t i = logged; i < log->lines.size(); ++i)
            warnings += log->lines[i].rfind("Warning: ignored a deployed unit", 0) == 0;
        EXPECT_EQ(warnings, int(c.entries.size()) - c.placed) << c.what;
        EXPECT_EQ(level->board().PawnAt(redGeneralTile), redGeneral) << c.what;
        for (RunePawn* p : level->board().pawns) {
            if (p->Team() != 2) continue;
            EXPECT_EQ(level->board().PawnAt(level->TileOf(*p)), p) << c.what;
        }
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
}

TEST_F(EventLogTest, TheClientReportsItsUnitsThenTakesTheHostsOrderAndCoin) {
    NetworkRole = ROLE_CLIENT;
    StartMatch();
    Frame();
    GiveHands({"", "", "", "", "", ""}, {"", "", "summon_dragon", "", "", ""});
    std::vector<Action> told;
    level->onPerformed = [&](const Action& a) { told.push_back(a); };
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
    ClickAt(512, 100);
    DeployTeam(1);
    Frames(3);
    // This side's deployment names the slot of its card.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, ActionKind::Deploy);
    EXPECT_EQ(told[0].team, 2);
    EXPECT_EQ(told[0].cardSlot, 2);
    std::vector<RuneDeployedMessage*> reports = Sent<RuneDeployedMessage>();
    ASSERT_EQ(reports.size(), 1u);
    const uint32_t dragonKey = MakePawnKey(uint16_t(CreatableClassIndex("RuneDragon")), 0, 2);
    EXPECT_EQ(reports[0]->keys[0], dragonKey);
    EXPECT_EQ(reports[0]->keys[1], 0u);
    // The host's order: its warrior first, the client's general left out.
    TileCoord redSpawn = level->tileDrawer->WorldToTile(level->tileDrawer->RedSpawns().front()->position.x,
                                                        level->tileDrawer->RedSpawns().front()->position.z);
    auto* finalize = new RuneServerDeployFinalizeMessage;
    const uint32_t warriorKey = MakePawnKey(uint16_t(CreatableClassIndex("RuneWarrior")), 0, 1);
    finalize->keys[0] = warriorKey;
    finalize->columns[0] = uint8_t(redSpawn.x);
    finalize->rows[0] = uint8_t(redSpawn.y);
    const uint32_t order[] = {warriorKey, dragonKey, level->board().General(1)->pawnID.key, 0x7FFF0000u};
    for (size_t i = 0; i < std::size(order); ++i) finalize->allKeys[i] = order[i];
    session.receivedMessages = {finalize};
    Frame();
    ASSERT_TRUE(In(level->coinTossState));
    ASSERT_EQ(told.size(), 2u) << "the host's warrior is placed as an action too";
    EXPECT_EQ(told[1].kind, ActionKind::Deploy);
    EXPECT_EQ(told[1].team, 1);
    EXPECT_EQ(told[1].summonClass, UnitClass::Warrior);
    EXPECT_EQ(told[1].Tile(), redSpawn);
    level->onPerformed = nullptr;
    const std::vector<RunePawn*>& pawns = level->board().pawns;
    ASSERT_EQ(pawns.size(), 3u) << "keys without a pawn are skipped";
    EXPECT_EQ(pawns[0]->pawnID.key, warriorKey);
    EXPECT_EQ(pawns[1]->pawnID.key, dragonKey);
    EXPECT_TRUE(level->coinTossState.awaitingCoinToss);
    auto* coin = new RuneCoinTossMessage;
    coin->team = 2;
    session.receivedMessages = {coin};
    Frame();
    EXPECT_FALSE(level->coinTossState.awaitingCoinToss);
    EXPECT_EQ(startingTeam, 2) << "the client takes the host's toss";
}

TEST_F(EventLogTest, HostileDeploymentBytesPlaceNothingWrongAndBreakNothing) {
    NetworkRole = ROLE_CLIENT;
    StartMatch();
    Frame();
    GiveHands({"", "", "", "", "", ""}, {"", "", "", "", "", ""});
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
    ClickAt(512, 100);
    DeployTeam(0);
    Frames(3);
    const size_t before = level->board().pawns.size();
    auto* finalize = new RuneServerDeployFinalizeMessage;
    const uint32_t general1 = level->board().General(1)->pawnID.key;
    const uint32_t hostile[] = {0xFFFFFFFFu, MakePawnKey(uint16_t(CreatableClassIndex("PlayingLevel")), 0, 1),
                                general1, MakePawnKey(uint16_t(CreatableClassIndex("RuneWarrior")), 3, 2)};
    for (size_t i = 0; i < 4; ++i) {
        finalize->keys[i] = hostile[i];
        finalize->columns[i] = uint8_t(i == 3 ? 250 : 0);
        finalize->rows[i] = 0;
    }
    finalize->allKeys = {general1, general1, 0xFFFFFFFFu, level->board().General(2)->pawnID.key};
    session.receivedMessages = {finalize};
    Frame();
    ASSERT_TRUE(In(level->coinTossState));
    const std::vector<RunePawn*>& pawns = level->board().pawns;
    ASSERT_EQ(pawns.size(), 2u) << "each pawn once, unknown keys skipped; before: " << before;
    EXPECT_EQ(pawns[0], level->board().General(1));
    EXPECT_EQ(pawns[1], level->board().General(2));
    EXPECT_EQ(level->board().General(1)->pawnID.key, general1) << "no second general";
}

}  // namespace
}  // namespace match_test
