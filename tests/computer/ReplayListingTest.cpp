// The replays list: every journal of the folder, newest first, told by date, sides, length
// (actions and rounds) and result; a journal that cannot be read or whose opening does not
// play is listed as unreadable with a log line, and nothing that is no journal is listed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "CreatableClasses.h"
#include "GameObjects/Name.h"
#include "Journal.h"
#include "JournalFile.h"
#include "JournalReplay.h"
#include "MatchAction.h"
#include "ReplayListing.h"
#include "RuneMessages.h"
#include "core/LogCapture.h"
#include "rules/RulesTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kMarch2014 = 1394010432345;  // 2014-03-05 09:07:12.345 UTC

class ReplayListingTest : public RulesTest {
protected:
    void SetUp() override {
        for (const std::string& name : CreatableClassNames()) NameTable::FindOrAdd(name);
        RulesTest::SetUp();
        RegisterRuneMessages();
        ASSERT_TRUE(LoadComputerMatchRules(rules));
        std::string pattern = (fs::temp_directory_path() / "clangambit-replays-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        RulesTest::TearDown();
    }

    // A seeded match of easy computer players, to its end or past roundCap rounds.
    Journal Played(uint32_t seed, int roundCap, int& roundsBegun) {
        Journal journal;
        MatchModel model;
        EXPECT_TRUE(StartingModel(rules, seed, model));
        journal.header = MatchJournal::NewHeader(JournalSide::Human, JournalSide::Computer, 2, seed);
        for (int team = 1; team <= 2; ++team) journal.decks[size_t(team - 1)] = DeckBeforeTheDeal(model, team);
        const ComputerBudget budget = DefaultBudget(ComputerStrength::Easy);
        uint32_t choice = seed;
        while (model.phase == MatchPhase::Deployment)
            if (!Apply(model, ChooseAction(model, budget, choice++).action).applied) break;
        const int startingTeam = SeededStartingTeam(seed);
        WriteOpening(model, startingTeam, journal);
        BeginTurns(model, startingTeam);
        while (model.winner == kModelGoesOn && model.round <= roundCap) {
            const Action action = ChooseAction(model, budget, choice++).action;
            if (action.kind == ActionKind::Swap) continue;
            std::unique_ptr<Bedrock::NetworkMessage> message = Encode(action);
            if (!message || !Apply(model, action).applied) break;
            journal.actions.push_back({WireBytes(*message)});
        }
        roundsBegun = model.round + 1;
        if (model.winner != kModelGoesOn) journal.result = JournalResult{uint8_t(model.winner), BoardDigest(model)};
        return journal;
    }

    std::string Put(int64_t at, const std::vector<uint8_t>& bytes) {
        const std::string path = folder + JournalFileName(at);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }

    std::string Put(int64_t at, const Journal& journal) {
        std::vector<uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(EncodeJournal(journal, bytes, why)) << why;
        return Put(at, bytes);
    }

    bool Logged(const std::string& start) const {
        for (const std::string& line : log.lines)
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }

    ComputerMatchRules rules;
    std::string folder;
    LogCapture log;
};

TEST_F(ReplayListingTest, JournalsAreListedNewestFirstWithWhatTheyHoldAndTheUnreadableSaySo) {
    int finishedRounds = 0, unfinishedRounds = 0, ignored = 0;
    Journal finished = Played(4, 40, finishedRounds);
    ASSERT_TRUE(finished.result.has_value()) << "the seeded match ends within 40 rounds";
    finished.header.startedAt = kMarch2014;
    const Journal unfinished = Played(9, 2, unfinishedRounds);
    ASSERT_FALSE(unfinished.result.has_value());
    Journal noOpening = Played(11, 1, ignored);
    noOpening.opening.clear();
    Journal otherData = unfinished;
    otherData.header.dataDigest ^= 1;

    std::vector<uint8_t> cut;
    std::string why;
    ASSERT_TRUE(EncodeJournal(finished, cut, why));
    cut.resize(cut.size() - 3);  // killed while writing the result

    const int64_t minute = 60000;
    Put(kMarch2014 + 1 * minute, finished);
    Put(kMarch2014 + 2 * minute, unfinished);
    Put(kMarch2014 + 3 * minute, cut);
    Put(kMarch2014 + 4 * minute, std::vector<uint8_t>{'C', 'G', 'J', 'R', 1, 0, 9, 9, 9});
    Put(kMarch2014 + 5 * minute, std::vector<uint8_t>{});
    Put(kMarch2014 + 6 * minute, otherData);
    Put(kMarch2014 + 7 * minute, noOpening);
    std::ofstream(folder + "notes.txt") << "not a journal";

    const std::vector<ReplayEntry> entries = ListReplays(folder, &rules);
    ASSERT_EQ(entries.size(), 7u) << "every journal, nothing else";
    const std::vector<std::string> files = [&] {
        std::vector<std::string> names;
        for (const ReplayEntry& e : entries) names.push_back(e.file);
        return names;
    }();
    for (size_t i = 0; i + 1 < files.size(); ++i) EXPECT_GT(files[i], files[i + 1]) << "newest first";

    struct Expected {
        bool watchable;
        std::string result;
    };
    // From the newest: no opening, other data, empty, garbage, cut short, unfinished, finished.
    const Expected expected[] = {{false, "Unreadable"}, {false, "Unreadable"}, {false, "Unreadable"}, {false, "Unreadable"},
                                 {true, "Cut short"},   {true, "Not finished"}, {true, finished.result->winner == 1 ? "Red won" : "Blue won"}};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].file);
        EXPECT_EQ(entries[i].watchable, expected[i].watchable);
        EXPECT_EQ(entries[i].result, expected[i].result);
        if (!entries[i].watchable) {
            EXPECT_EQ(entries[i].Line(), entries[i].file + "   unreadable");
        }
    }
    const ReplayEntry& whole = entries[6];
    EXPECT_EQ(whole.date, "2014-03-05 09:07");
    EXPECT_EQ(whole.sides, "Red: player, Blue: computer (Hard)");
    EXPECT_EQ(whole.actions, finished.actions.size());
    EXPECT_EQ(whole.rounds, finishedRounds);
    EXPECT_EQ(whole.Line(), "2014-03-05 09:07   Red: player, Blue: computer (Hard)   " +
                                std::to_string(finished.actions.size()) + " actions, " + std::to_string(finishedRounds) +
                                " rounds   " + expected[6].result);
    EXPECT_EQ(entries[5].rounds, unfinishedRounds);
    EXPECT_EQ(entries[4].actions, finished.actions.size()) << "a journal cut in its result keeps every action";
    for (const ReplayEntry& e : entries) {
        if (!e.watchable) {
            EXPECT_TRUE(Logged("Replays: " + e.file + " cannot be watched: ")) << e.file;
        }
    }
}

TEST_F(ReplayListingTest, AnEmptyOrMissingFolderListsNothing) {
    EXPECT_TRUE(ListReplays(folder, &rules).empty());
    EXPECT_TRUE(ListReplays(folder + "missing/", &rules).empty());
    EXPECT_TRUE(ListReplays("", nullptr).empty());
}

}  // namespace
