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

#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "CreatableClasses.h"
#include "GameObjects/Name.h"
#include "Journal.h"
#include "JournalReplay.h"
#include "JournalSwap.h"
#include "MatchAction.h"
#include "Network/NetworkMessage.h"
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
        RuneDeployedMessage deployed;
        ReportUnits(model, 2, deployed);
        RuneServerDeployFinalizeMessage finalize;
        ReportUnits(model, 1, finalize);
        for (int i = 0; i < model.pawnCount && i < int(finalize.allKeys.size()); ++i)
            finalize.allKeys[size_t(i)] = model.pawns[size_t(i)].key;
        RuneCoinTossMessage toss;
        toss.team = SeededStartingTeam(seed);
        journal.opening = {{WireBytes(deployed)}, {WireBytes(finalize)}, {WireBytes(toss)}};
        BeginTurns(model, toss.team);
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
            } else if (action.kind == ActionKind::Swap) {
                RuneJournalSwapMessage swap;
                swap.team = action.team;
                swap.slot = uint8_t(action.cardSlot);
                swap.card = uint8_t(model.hands[size_t(action.team - 1)].slots[size_t(action.cardSlot)]);
                journal.actions.push_back({WireBytes(swap)});
                ++written.swaps;
            } else {
                std::unique_ptr<Bedrock::NetworkMessage> message = Encode(action);
                EXPECT_NE(message, nullptr) << ActionKindName(action.kind);
                if (!message) break;
                journal.actions.push_back({WireBytes(*message)});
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

}  // namespace
