// A match's journal rebuilds it on the model: seeded matches between computer players are
// written down as the live match writes its journal (the decks, the deployments and coin
// toss as the network opening reports them, each action in its wire encoding, a swap as the
// message only journals keep), and the replay must begin every turn on the board the match
// had, and end on its last board, also for the journal of a LAN match's machine, which
// never saw the peer's hand.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "CreatableClasses.h"
#include "GameObjects/Name.h"
#include "Journal.h"
#include "JournalContinue.h"
#include "JournalFile.h"
#include "JournalReplay.h"
#include "JournalSwap.h"
#include "MatchAction.h"
#include "Network/NetworkMessage.h"
#include "core/LogCapture.h"
#include "RuneMessages.h"
#include "rules/RulesTestSupport.h"

namespace {

struct WrittenMatch {
    Journal journal;
    std::vector<ReplayedTurn> turns;
    uint64_t finalDigest = 0;
    int swaps = 0;
};

void NoteTurn(const MatchModel& model, size_t actions, std::vector<ReplayedTurn>& turns) {
    if (const ModelPawn* pawn = model.CurrentPawn()) turns.push_back({BoardDigest(model), pawn->key, actions});
}

class JournalReplayTest : public RulesTest {
protected:
    void SetUp() override {
        for (const std::string& name : CreatableClassNames()) NameTable::FindOrAdd(name);
        RulesTest::SetUp();
        ASSERT_TRUE(LoadComputerMatchRules(rules));
    }

    // A seeded match between computer players, written down as the live match writes it;
    // every few turns a side swaps a card first, so that swaps are in it. With a peer team,
    // as the other machine of a LAN match writes it: the peer's swaps are not seen, only the
    // end of the turn when a swap spent the last point. (A swap before the last point the
    // other machine learns of only through the next SyncPawn, which journals do not keep;
    // the peer's side here swaps with its last point only.)
    WrittenMatch Write(uint32_t seed, int roundCap, int peerTeam = 0) {
        WrittenMatch written;
        MatchModel model;
        EXPECT_TRUE(StartingModel(rules, seed, model));
        Journal& journal = written.journal;
        journal.header.randomSeed = seed;
        for (int team = 1; team <= 2; ++team) journal.decks[size_t(team - 1)] = DeckBeforeTheDeal(model, team);
        const ComputerBudget budget = DefaultBudget(ComputerStrength::Easy);
        int choice = 0;
        while (model.phase == MatchPhase::Deployment) {
            const Action deploy = ChooseAction(model, budget, seed + uint32_t(choice++)).action;
            if (!Apply(model, deploy).applied) break;
        }
        const int startingTeam = SeededStartingTeam(seed);
        WriteOpening(model, startingTeam, journal);
        BeginTurns(model, startingTeam);
        NoteTurn(model, 0, written.turns);
        std::mt19937 random(seed);
        int swappedOnTurn = -1;
        while (model.winner == kModelGoesOn && model.round <= roundCap && journal.actions.size() < 3000) {
            Action action = ChooseAction(model, budget, seed + uint32_t(choice++)).action;
            if (model.turnsBegun != swappedOnTurn && random() % 4 == 0) {
                swappedOnTurn = model.turnsBegun;
                for (const Action& legal : LegalActions(model))
                    if (legal.kind == ActionKind::Swap) action = legal;
            }
            const ModelPawn* acting = model.CurrentPawn();
            if (action.kind == ActionKind::Swap && action.team == peerTeam && acting &&
                model.Stat(*acting, StatId::ActionPoints) > 1)
                action = Action{ActionKind::EndTurn, action.team, acting->key};
            const bool unseen = action.kind == ActionKind::Swap && action.team == peerTeam;
            if (unseen) {
                // Written below, once it is known whether it ended the turn.
            } else {
                std::unique_ptr<Bedrock::NetworkMessage> message = JournalRecordOf(model, action);
                EXPECT_NE(message, nullptr) << ActionKindName(action.kind);
                if (!message) break;
                journal.actions.push_back({WireBytes(*message)});
                if (action.kind == ActionKind::Swap) ++written.swaps;
            }
            const ActionOutcome outcome = Apply(model, action);
            EXPECT_TRUE(outcome.applied) << ActionKindName(action.kind) << ": " << WhyIllegal(model, action);
            if (!outcome.applied) break;
            if (unseen && outcome.turnEnded) journal.actions.push_back({WireBytes(RuneEndTurnMessage())});
            if (outcome.turnEnded) NoteTurn(model, journal.actions.size(), written.turns);
        }
        written.finalDigest = BoardDigest(model);
        return written;
    }

    void ExpectSameMatch(const WrittenMatch& written, const JournalReplay& replay) {
        EXPECT_TRUE(replay.Complete()) << replay.problem;
        EXPECT_EQ(replay.actionsApplied, written.journal.actions.size());
        ASSERT_EQ(replay.turns.size(), written.turns.size());
        for (size_t i = 0; i < written.turns.size(); ++i) {
            EXPECT_EQ(replay.turns[i].digest, written.turns[i].digest) << "turn " << i;
            EXPECT_EQ(replay.turns[i].pawnKey, written.turns[i].pawnKey) << "turn " << i;
            EXPECT_EQ(replay.turns[i].actionsBefore, written.turns[i].actionsBefore) << "turn " << i;
        }
        EXPECT_EQ(BoardDigest(replay.model), written.finalDigest);
    }

    ComputerMatchRules rules;
};

TEST_F(JournalReplayTest, SeededMatchesReplayTurnByTurnToTheirLastBoard) {
    int swaps = 0;
    for (uint32_t seed : {11u, 2026u, 90210u}) {
        const WrittenMatch written = Write(seed, 40);
        ASSERT_GT(written.turns.size(), 10u) << "seed " << seed;
        swaps += written.swaps;
        // Through the file format as well: what is read back replays the same.
        std::vector<uint8_t> bytes;
        std::string why;
        ASSERT_TRUE(EncodeJournal(written.journal, bytes, why)) << why;
        const JournalReading reading = ReadJournal(bytes.data(), bytes.size(), "seeded");
        ASSERT_EQ(reading.end, JournalEnd::Unfinished) << reading.problem;
        ExpectSameMatch(written, ReplayJournal(rules, reading.journal));
    }
    EXPECT_GT(swaps, 0);
}

// The host of a LAN match shuffled a deck of its own for the peer's side and never saw the
// peer's hand: the peer's cards are taken as played, and the board is the same.
TEST_F(JournalReplayTest, AJournalWhosePeersHandWasNeverSeenReplaysTheSameBoards) {
    WrittenMatch written = Write(4242, 30, 2);
    written.journal.header.sides = {JournalSide::Human, JournalSide::Network};
    std::vector<std::string>& peerDeck = *written.journal.decks[1];
    std::reverse(peerDeck.begin(), peerDeck.end());
    ExpectSameMatch(written, ReplayJournal(rules, written.journal));
}

TEST_F(JournalReplayTest, AnActionTheBoardDoesNotAllowStopsTheReplayThereSayingWhich) {
    WrittenMatch written = Write(77, 20);
    ASSERT_GT(written.journal.actions.size(), 8u);
    RuneAttackMessage attack;
    attack.targetKey = 0x7FFF0000u;  // no pawn has it
    written.journal.actions.insert(written.journal.actions.begin() + 5, {WireBytes(attack)});
    const JournalReplay replay = ReplayJournal(rules, written.journal);
    EXPECT_EQ(replay.actionsApplied, 5u);
    EXPECT_NE(replay.problem.find("action 6 does not play"), std::string::npos) << replay.problem;
}

TEST_F(JournalReplayTest, AJournalWithoutItsDecksOrOpeningDoesNotPlay) {
    WrittenMatch written = Write(5, 2);
    Journal noDeck = written.journal;
    noDeck.decks[1].reset();
    EXPECT_NE(ReplayJournal(rules, noDeck).problem.find("no deck of team 2"), std::string::npos);
    Journal noToss = written.journal;
    noToss.opening.pop_back();
    EXPECT_NE(ReplayJournal(rules, noToss).problem.find("lacks its deployments or its coin toss"), std::string::npos);
}

// The console's "endgame" fells the blue General outside any action; the journal keeps it,
// and the replay ends where the match ended: red the winner, the General off the board, and
// nothing after it plays.
TEST_F(JournalReplayTest, TheConsolesEndgameReplaysToRedsVictory) {
    WrittenMatch written = Write(77, 3);
    Journal cut = written.journal;
    cut.actions.resize(std::min<size_t>(cut.actions.size(), 6));
    cut.actions.push_back({WireBytes(RuneJournalEndgameMessage())});
    const JournalReplay replay = ReplayJournal(rules, cut);
    EXPECT_TRUE(replay.Complete()) << replay.problem;
    EXPECT_EQ(replay.actionsApplied, cut.actions.size());
    EXPECT_EQ(replay.model.winner, 1);
    EXPECT_EQ(replay.model.General(2), nullptr);
    EXPECT_NE(replay.model.General(1), nullptr);
    cut.actions.push_back({WireBytes(RuneJournalEndgameMessage())});
    EXPECT_NE(ReplayJournal(rules, cut).problem.find("finds no blue General standing"), std::string::npos);
}

// ---- Continuing a match from its journal ----------------------------------------------

// A folder of journals, named so that they sort in the order they are added.
class ContinueTest : public JournalReplayTest {
protected:
    void SetUp() override {
        JournalReplayTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("clangambit-continue-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        JournalReplayTest::TearDown();
    }

    std::string Add(const std::vector<uint8_t>& bytes) {
        const std::string path = (folder / JournalFileName(1800000000000 + int64_t(added++) * 1000)).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    static std::vector<uint8_t> Bytes(const Journal& journal) {
        std::vector<uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(EncodeJournal(journal, bytes, why)) << why;
        return bytes;
    }

    // A seeded match written as this game writes it, with this game's data digest.
    WrittenMatch WriteHere(uint32_t seed, int roundCap) {
        WrittenMatch written = Write(seed, roundCap);
        written.journal.header.dataDigest = GameDataDigest();
        return written;
    }

    std::filesystem::path folder;
    int added = 0;
    std::unique_ptr<LogCapture> log = std::make_unique<LogCapture>();
};

Journal Finished(Journal journal) {
    journal.result = JournalResult{1, 0};
    return journal;
}

Journal OfALanMatch(Journal journal) {
    journal.header.sides = {JournalSide::Human, JournalSide::Network};
    return journal;
}

// The bytes of a journal whose last record a kill cut in two.
std::vector<uint8_t> CutInItsLastRecord(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 3);
    return bytes;
}

// A bit flipped in the body of an action record somewhere in the middle.
std::vector<uint8_t> Damaged(std::vector<uint8_t> bytes) {
    bytes[bytes.size() * 2 / 3] ^= 0x10;
    return bytes;
}

TEST_F(ContinueTest, TheNewestMatchOfThisMachineIsContinuedWhereItStoodAndNoOtherIs) {
    const WrittenMatch written = WriteHere(2026, 6);
    const Journal& match = written.journal;
    Journal ofOtherData = match;
    ofOtherData.header.dataDigest ^= 1;
    ASSERT_GT(match.actions.size(), 10u);
    Journal inDeployment = match;
    inDeployment.opening.clear();
    inDeployment.actions.clear();
    Journal shorter = match;
    shorter.actions.resize(match.actions.size() - 1);
    const size_t all = match.actions.size();
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> journals;  // oldest first
        int continued;  // the journal continued, -1 none
        size_t actions;  // the actions its replay carried out
        const char* line;  // what the log says, "" nothing
    };
    const std::vector<Case> cases = {
        {"an unfinished hot-seat match", {Bytes(match)}, 0, all, ""},
        {"a match that ended after it", {Bytes(match), Bytes(Finished(match))}, -1, 0, ""},
        {"a LAN match after it", {Bytes(match), Bytes(OfALanMatch(match))}, 0, all, ""},
        {"a match of other game data after it", {Bytes(match), Bytes(ofOtherData)}, 0, all, "is refused"},
        {"its last action cut short by a kill", {Bytes(Finished(match)), CutInItsLastRecord(Bytes(match))}, 1, all - 1, ""},
        {"a damaged journal after it", {Bytes(shorter), Damaged(Bytes(match))}, -1, 0, "its journal is damaged"},
        {"a match stopped in its deployment", {Bytes(shorter), Bytes(inDeployment)}, -1, 0, "cannot be continued"},
        {"no journal", {}, -1, 0, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::vector<std::string> paths;
        for (const std::vector<uint8_t>& bytes : c.journals) paths.push_back(Add(bytes));
        log->lines.clear();
        const std::optional<ContinuableMatch> found = FindMatchToContinue(rules, folder.string());
        EXPECT_EQ(found.has_value(), c.continued >= 0) << c.name << ": " << (found ? found->path : "");
        if (c.continued < 0) {
        } else if (found.has_value()) {
            EXPECT_EQ(found->path, paths[size_t(c.continued)]) << c.name;
            EXPECT_TRUE(found->replay.Complete()) << c.name << ": " << found->replay.problem;
            EXPECT_EQ(found->replay.actionsApplied, c.actions) << c.name;
            EXPECT_EQ(found->replay.model.phase, MatchPhase::Turns) << c.name;
            if (c.actions == all) {
                EXPECT_EQ(BoardDigest(found->replay.model), written.finalDigest) << c.name;
            }
        }
        bool said = c.line[0] == '\0';
        for (const std::string& line : log->lines) said |= line.find(c.line) != std::string::npos;
        EXPECT_TRUE(said) << c.name << ": no line says \"" << c.line << "\"";
    }
}

// The journal of a continued match goes on in the same file: a record a kill cut short is
// dropped, what is appended after it reads back whole and replays on from where the match
// stood; a journal whose match ended is not continued.
TEST_F(ContinueTest, AContinuedJournalDropsTheRecordCutShortAndGoesOnWhole) {
    const WrittenMatch written = WriteHere(90210, 4);
    const std::string path = Add(CutInItsLastRecord(Bytes(written.journal)));
    std::optional<ContinuableMatch> found = MatchToContinueAt(rules, path);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->reading.end, JournalEnd::Truncated);
    MatchJournal journal;
    ASSERT_TRUE(journal.Continue(path, found->reading));
    MatchModel model = found->replay.model;
    std::vector<Action> next;
    for (int n = 0; n < 3; ++n) {
        const Action action = ChooseAction(model, DefaultBudget(ComputerStrength::Easy), uint32_t(n)).action;
        std::unique_ptr<Bedrock::NetworkMessage> message = JournalRecordOf(model, action);
        ASSERT_NE(message, nullptr) << ActionKindName(action.kind);
        journal.RecordMessage(*message);
        ASSERT_TRUE(Apply(model, action).applied);
    }
    journal.Close();
    const JournalReading reading = ReadJournalFile(path);
    EXPECT_EQ(reading.end, JournalEnd::Unfinished) << reading.problem;
    EXPECT_EQ(reading.journal.actions.size(), written.journal.actions.size() - 1 + 3);
    const JournalReplay replay = ReplayJournal(rules, reading.journal);
    EXPECT_TRUE(replay.Complete()) << replay.problem;
    EXPECT_EQ(BoardDigest(replay.model), BoardDigest(model));

    const std::string ended = Add(Bytes(Finished(written.journal)));
    MatchJournal other;
    EXPECT_FALSE(other.Continue(ended, ReadJournalFile(ended)));
    EXPECT_FALSE(other.Recording());
    EXPECT_FALSE(MatchToContinueAt(rules, ended).has_value());
}

TEST(ContinueRoles, TheComputerPlaysTheSideTheJournalGivesIt) {
    const struct {
        JournalSide red, blue;
        int computerTeam;
    } cases[] = {{JournalSide::Human, JournalSide::Human, 0},
                 {JournalSide::Computer, JournalSide::Human, 1},
                 {JournalSide::Human, JournalSide::Computer, 2}};
    for (const auto& c : cases) {
        JournalHeader header;
        header.sides = {c.red, c.blue};
        EXPECT_EQ(ComputerTeamOf(header), c.computerTeam);
    }
}

}  // namespace
