// A match continued from its journal, through the match's own substates: a hot-seat match
// played a few actions in and left without a result, as a kill leaves it, comes back in the
// next match entered with its journal: the same board, hands, decks, auras and turn order,
// at the same pawn's turn with a full clock, and it plays on into the same journal. Against
// the computer, the computer takes its side's turns again.
#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "BoardDigest.h"
#include "CardMatchFixture.h"
#include "ComputerPlayer.h"
#include "ComputerTurnDriver.h"
#include "JournalContinue.h"
#include "LiveMatchModel.h"
#include "MatchAction.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "ComputerMatch.h"
#include "JournalReplay.h"

namespace match_test {
namespace {

// What a snapshot reads, pawns by key; hands, decks, auras and the turn order included.
std::string Text(const MatchModel& m) {
    std::ostringstream os;
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        os << p.key << " @" << int(p.x) << "," << int(p.y) << " f" << int(p.facing) << (p.inRound ? " round" : "")
           << (p.guardianActive ? " guard" : "");
        for (int s = 0; s < kStatCount; ++s) os << " " << p.stats[StatId(s)];
        os << "\n";
    }
    for (int c = 0; c < m.crownCount; ++c) os << "crown " << m.crowns[size_t(c)].ownerKey << " " << int(m.crowns[size_t(c)].buffType) << "\n";
    for (int t = 0; t < 2; ++t) {
        for (CardId c : m.hands[size_t(t)].slots) os << CardTag(c) << ",";
        os << " |";
        for (int i = 0; i < m.decks[size_t(t)].count; ++i) os << " " << CardTag(m.decks[size_t(t)].cards[size_t(i)]);
        os << "\n";
    }
    const ModelPawn* current = m.CurrentPawn();
    os << "current " << (current ? current->key : 0) << " starting " << int(m.startingTeam) << "\n";
    return os.str();
}

class ContinueMatchTest : public CardMatchTest {
protected:
    void TearDown() override {
        CardMatchTest::TearDown();
        computerTeam = 0;
    }

    // A hot-seat match to its first turn, then seeded command-list actions through the
    // match, each shown to its end (an attack whenever one may be made, with `attacking`);
    // the match is left in a turn's commands.
    void PlayAHotSeatMatch(int actions, bool attacking = false) {
        Restart();
        PlayOpening(2);
        ASSERT_TRUE(BuildMatchTables(level->data, level->level, tables));
        std::mt19937 random(17);
        for (int n = 0; n < actions; ++n) {
            MatchModel model;
            ASSERT_TRUE(SnapshotOf(*level, tables, model));
            std::vector<Action> legal = LegalActions(model);
            std::erase_if(legal, [](const Action& a) {
                return a.kind == ActionKind::OpenCards || a.kind == ActionKind::Swap || AbilityRules(a.kind).isCard;
            });
            ASSERT_FALSE(legal.empty());
            std::vector<Action> attacks;
            for (const Action& a : legal)
                if (a.kind == ActionKind::Attack) attacks.push_back(a);
            if (attacking && !attacks.empty()) legal = attacks;
            ASSERT_TRUE(level->Perform(legal[random() % legal.size()]));
            ASSERT_TRUE(RunUntil(level->currentTurnState));
        }
        path = level->journal.Path();
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(SnapshotOf(*level, tables, stood));
        talliedBefore = level->tally;
    }

    // The journal made the match of the computer on that side, at that strength.
    void GiveTheComputer(int team, ComputerStrength strength) {
        JournalReading reading = ReadJournalFile(path);
        reading.journal.header.sides[size_t(team - 1)] = JournalSide::Computer;
        reading.journal.header.computerStrength = uint8_t(strength);
        std::vector<uint8_t> bytes;
        std::string why;
        ASSERT_TRUE(EncodeJournal(reading.journal, bytes, why)) << why;
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // The next match entered as "Continue" enters it: the sides from the journal.
    void ContinueTheMatch() {
        Restart();
        const JournalHeader header = ReadJournalFile(path).journal.header;
        computerTeam = ComputerTeamOf(header);
        computerStrength = header.computerStrength;
        RequestContinuedMatch(path);
        StartMatch();
        Frame();
    }

    MatchTables tables;
    MatchModel stood;
    MatchTally talliedBefore;
    std::string path;
};

TEST_F(ContinueMatchTest, AHotSeatMatchComesBackAsItStoodAndPlaysOnIntoItsJournal) {
    PlayAHotSeatMatch(8);
    const std::string before = Text(stood);
    const uint64_t digest = BoardDigest(stood);
    ContinueTheMatch();
    EXPECT_EQ(level->continuedJournal, "");
    EXPECT_TRUE(In(level->turnDisplayState)) << "the turn is shown as a turn begins";
    EXPECT_EQ(level->journal.Path(), path) << "the same journal goes on";
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    MatchModel now;
    ASSERT_TRUE(SnapshotOf(*level, tables, now));
    EXPECT_EQ(Text(now), before);
    EXPECT_EQ(BoardDigest(*level->unitDrawer), digest);
    EXPECT_TRUE(level->redDeployed && level->blueDeployed);
    EXPECT_NEAR(level->turnTimer->remaining, level->turnTimer->turnSeconds, 0.5f) << "the clock starts afresh";

    // Play goes on, and the journal holds the whole match: it replays to the board now.
    const size_t journaled = ReadJournalFile(path).journal.actions.size();
    ASSERT_TRUE(level->Perform(ActionBy(level->CurrentPawn(), ActionKind::EndTurn)));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    const JournalReading reading = ReadJournalFile(path);
    EXPECT_EQ(reading.end, JournalEnd::Unfinished);
    EXPECT_EQ(reading.journal.actions.size(), journaled + 1);
    ComputerMatchRules rules;
    ASSERT_TRUE(LoadComputerMatchRules(rules));
    const JournalReplay replay = ReplayJournal(rules, reading.journal);
    EXPECT_TRUE(replay.Complete()) << replay.problem;
    EXPECT_EQ(BoardDigest(replay.model), BoardDigest(*level->unitDrawer));
}

// The result screen's rounds, units lost and damage dealt count the match from its start,
// not from the Continue.
TEST_F(ContinueMatchTest, TheResultScreensCountsIncludeThePartPlayedBeforeTheStop) {
    PlayAHotSeatMatch(60, true);
    const std::vector<std::string> before = talliedBefore.SummaryLines();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[2], "Damage dealt: Red 0, Blue 0") << "the seeded match strikes blows";
    ContinueTheMatch();
    EXPECT_EQ(level->tally.SummaryLines(), before);
    std::cout << before[0] << "; " << before[1] << "; " << before[2] << "\n";
}

TEST_F(ContinueMatchTest, AgainstTheComputerTheComputerTakesItsSideAgain) {
    PlayAHotSeatMatch(3);
    const int waiting = stood.CurrentPawn()->team;
    GiveTheComputer(waiting, ComputerStrength::Easy);
    ContinueTheMatch();
    ASSERT_NE(level->computerDriver, nullptr);
    std::vector<Action> done;
    level->onPerformed = [&done](const Action& a) { done.push_back(a); };
    for (int n = 0; n < 20000 && done.empty(); ++n) {
        for (int waited = 0; level->computerDriver->Thinking() && waited < 120000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    ASSERT_FALSE(done.empty()) << "the computer plays the turn it was given";
    EXPECT_EQ(done.front().team, waiting);
}

// A journal that cannot be continued leaves the match unplayed, with the line saying why.
TEST_F(ContinueMatchTest, AJournalThatCannotBeContinuedIsNotPlayed) {
    PlayAHotSeatMatch(1);
    JournalReading reading = ReadJournalFile(path);
    reading.journal.result = JournalResult{1, 0};
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(EncodeJournal(reading.journal, bytes, why));
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ContinueTheMatch();
    EXPECT_EQ(level->CurrentPawn(), nullptr);
    EXPECT_GT(CountLines("Warning: the match of " + path + " cannot be continued; back to the menu.\r\n"), 0);
}

}  // namespace
}  // namespace match_test
