// A replay through the match's own states: a seeded match between computer players is
// written down as the live match journals it (the decks, the opening, every action in its
// wire encoding, the swaps), then watched. Every turn must begin on the board the match had,
// the replay must end on its last board, write no journal of its own, and keep to its pace:
// paused, nothing moves and nothing is carried out; a step is one action; 4x is quicker.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BoardDigest.h"
#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "ComputerTurnDriver.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Journal.h"
#include "JournalFile.h"
#include "JournalReplay.h"
#include "JournalSwap.h"
#include "MatchAction.h"
#include "MatchHarness.h"
#include "MatchReplay.h"
#include "PlayingLevel_Substates.h"
#include "RuneMessages.h"
#include "UnitDrawer.h"

namespace match_test {
namespace {

struct WrittenMatch {
    Journal journal;
    std::vector<uint64_t> turnDigests;
    uint64_t finalDigest = 0;
    bool finished = false;
};

std::string Hex(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

class ReplayTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_TRUE(LoadComputerMatchRules(rules));
    }
    void TearDown() override {
        if (HasFailure())
            for (size_t i = log->lines.size() > 60 && !std::getenv("REPLAY_LOG") ? log->lines.size() - 60 : 0; i < log->lines.size(); ++i)
                std::printf("  log: %s", log->lines[i].c_str());
        chosenReplay.clear();
        MatchTest::TearDown();
    }

    // A seeded match between easy computer players to its end or past roundCap rounds; every
    // few turns a side swaps a card first.
    // With a peer team, as the other machine of a LAN match writes it: the peer's deck is
    // this machine's own shuffle, its swaps are not seen (only the end of the turn when a
    // swap spent its last point).
    WrittenMatch Write(uint32_t seed, int roundCap, int peerTeam = 0) {
        WrittenMatch written;
        MatchModel model;
        EXPECT_TRUE(StartingModel(rules, seed, model));
        Journal& journal = written.journal;
        journal.header = MatchJournal::NewHeader(peerTeam == 1 ? JournalSide::Network : JournalSide::Computer,
                                                 peerTeam == 2 ? JournalSide::Network : JournalSide::Computer, 0, seed);
        for (int team = 1; team <= 2; ++team) journal.decks[size_t(team - 1)] = DeckBeforeTheDeal(model, team);
        if (peerTeam != 0) {
            MatchModel elsewhere;
            EXPECT_TRUE(StartingModel(rules, seed + 1000, elsewhere));
            journal.decks[size_t(peerTeam - 1)] = DeckBeforeTheDeal(elsewhere, peerTeam);
        }
        const ComputerBudget budget = DefaultBudget(ComputerStrength::Easy);
        int choice = 0;
        while (model.phase == MatchPhase::Deployment)
            if (!Apply(model, ChooseAction(model, budget, seed + uint32_t(choice++)).action).applied) break;
        const int startingTeam = SeededStartingTeam(seed);
        WriteOpening(model, startingTeam, journal);
        BeginTurns(model, startingTeam);
        written.turnDigests.push_back(BoardDigest(model));
        std::mt19937 random(seed);
        int swappedOnTurn = -1;
        while (model.winner == kModelGoesOn && model.round <= roundCap && journal.actions.size() < 400) {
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
            } else if (std::unique_ptr<Bedrock::NetworkMessage> message = JournalRecordOf(model, action)) {
                journal.actions.push_back({WireBytes(*message)});
            }
            const ActionOutcome outcome = Apply(model, action);
            EXPECT_TRUE(outcome.applied) << ActionKindName(action.kind);
            if (!outcome.applied) break;
            if (unseen && outcome.turnEnded) journal.actions.push_back({WireBytes(RuneEndTurnMessage())});
            if (outcome.turnEnded && model.CurrentPawn()) written.turnDigests.push_back(BoardDigest(model));
        }
        written.finalDigest = BoardDigest(model);
        written.finished = model.winner != kModelGoesOn;
        if (written.finished) journal.result = JournalResult{uint8_t(model.winner > 0 ? model.winner : 0), written.finalDigest};
        return written;
    }

    std::string Save(const Journal& journal) {
        std::vector<uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(EncodeJournal(journal, bytes, why)) << why;
        const std::string path = folders.userDirectory + "watched.cgj";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }

    void Watch(const std::string& path) {
        if (level) {
            level->exit();
            GameObjectManager::Delete(level);
            level = nullptr;
        }
        chosenReplay = path;
        StartMatch();
        landed = 0;
    }

    // One frame; the projectiles launched before it land (the recording presentation flies none).
    void ReplayFrame() {
        while (landed < record.launched.size() && record.landingReaction) {
            record.landingReaction(record.launched[landed], record.launchedOwners[landed]);
            ++landed;
        }
        Frame();
    }

    int Carried() const {
        int n = 0;
        for (const std::string& line : log->lines) n += line.rfind("Replay: action ", 0) == 0 && line.find(" carried out: ") != std::string::npos;
        return n;
    }

    // Frames until the replay has logged its end; the frames it took, or -1.
    int RunToEnd(int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (level->replay && level->replay->Ended()) return frame;
            ReplayFrame();
        }
        return -1;
    }

    std::vector<std::string> LoggedTurnDigests() const {
        std::vector<std::string> digests;
        for (const std::string& line : log->lines)
            if (line.rfind("Board digest ", 0) == 0) digests.push_back(line.substr(13, 16));
        return digests;
    }

    std::string EndLine() const {
        for (const std::string& line : log->lines)
            if (line.rfind("Replay: the match ends", 0) == 0 || line.rfind("Replay: the journal ends", 0) == 0) return line;
        return "";
    }

    ComputerMatchRules rules;
    size_t landed = 0;
};

// A seed, and the team of the peer when the journal is a LAN machine's (0: none).
class ReplaySeedTest : public ReplayTest, public ::testing::WithParamInterface<std::pair<uint32_t, int>> {};

TEST_P(ReplaySeedTest, EveryTurnBeginsOnTheMatchsBoardAndTheReplayEndsOnItsLast) {
    const size_t journalsBefore = ListJournalFiles(JournalsFolder()).size();
    const WrittenMatch written = Write(GetParam().first, 12, GetParam().second);
    ASSERT_GT(written.journal.actions.size(), 10u);
    Watch(Save(written.journal));
    ASSERT_TRUE(level->Replaying());
    level->replay->pacer.SetSpeed(4);
    ASSERT_GE(RunToEnd(400000), 0) << "the replay ends";

    const std::string end = EndLine();
    if (written.finished)
        EXPECT_EQ(end, "Replay: the match ends on the board digest " + Hex(written.finalDigest) +
                           "; the live match ended on " + Hex(written.finalDigest) + ": the same.\n");
    else
        EXPECT_EQ(end, "Replay: the journal ends after " + std::to_string(written.journal.actions.size()) +
                           " actions, on the board digest " + Hex(written.finalDigest) + "; the match was not finished.\n");
    EXPECT_EQ(Carried(), int(written.journal.actions.size()));
    std::vector<std::string> expected;
    for (uint64_t digest : written.turnDigests) expected.push_back(Hex(digest));
    const std::vector<std::string> logged = LoggedTurnDigests();
    ASSERT_GE(logged.size(), expected.size() - (written.finished ? 0 : 1));
    for (size_t i = 0; i < expected.size() && i < logged.size(); ++i) EXPECT_EQ(logged[i], expected[i]) << "turn " << i;
    for (const std::string& line : log->lines) EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    EXPECT_EQ(ListJournalFiles(JournalsFolder()).size(), journalsBefore) << "a replay journals nothing";
}

std::vector<std::pair<uint32_t, int>> SeedsAndPeers() {
    std::vector<std::pair<uint32_t, int>> cases;
    for (uint32_t seed = 1; seed <= 16; ++seed) cases.push_back({seed, 0});
    for (uint32_t seed = 31; seed <= 38; ++seed) cases.push_back({seed, 1 + int(seed % 2)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplaySeedTest, ::testing::ValuesIn(SeedsAndPeers()));

TEST_F(ReplayTest, PausedNothingMovesAStepIsOneActionAndFourTimesIsQuicker) {
    const WrittenMatch written = Write(5, 2);
    const std::string path = Save(written.journal);
    const int total = int(written.journal.actions.size());
    ASSERT_GT(total, 6);

    Watch(path);
    for (int i = 0; i < 200000 && Carried() < 2; ++i) ReplayFrame();
    ASSERT_EQ(Carried(), 2);
    level->replay->pacer.Pause();
    State<PlayingLevel>* pausedIn = level->CurrentState();
    const uint64_t board = BoardDigest(level->board());
    for (int i = 0; i < 2000; ++i) ReplayFrame();
    EXPECT_EQ(Carried(), 2) << "paused, nothing is carried out";
    EXPECT_EQ(level->CurrentState(), pausedIn);
    EXPECT_EQ(BoardDigest(level->board()), board);
    EXPECT_EQ(level->unitDrawer->timeScale, 0.0f) << "the units' animations stand still";

    for (int step = 3; step <= 5; ++step) {
        level->replay->pacer.Step(level->computerDriver->Busy());
        for (int i = 0; i < 200000 && !(Carried() == step && level->replay->pacer.Paused()); ++i) ReplayFrame();
        for (int i = 0; i < 2000; ++i) ReplayFrame();
        EXPECT_EQ(Carried(), step) << "a step is one action";
        EXPECT_TRUE(level->replay->pacer.Paused()) << "and the replay pauses after it";
    }

    level->replay->pacer.Play();
    const int atOnce = RunToEnd(400000);
    ASSERT_GE(atOnce, 0);
    EXPECT_EQ(Carried(), total);

    Watch(path);
    const int frames1x = RunToEnd(800000);
    Watch(path);
    level->replay->pacer.SetSpeed(4);
    const int frames4x = RunToEnd(800000);
    ASSERT_GT(frames1x, 0);
    ASSERT_GT(frames4x, 0);
    std::printf("replay of %d actions: %d frames at 1x, %d at 4x\n", total, frames1x, frames4x);
    EXPECT_LT(frames4x * 2, frames1x) << "4x takes well under half the frames of 1x";
}

}  // namespace
}  // namespace match_test
