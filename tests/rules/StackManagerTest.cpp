/*
 * Checks how StackManager turns the pawns' initiative into a turn order. Compute keeps the pawns
 * still to act in roundList and fills order with them, then with projected later rounds, up to the
 * given number of entries. Passing a pawn puts it in front, and passing true with it takes it out
 * of the round; when the round runs empty, the same call starts the next. Preview works out the
 * effect of a cost in lists of its own.
 */
#include <climits>
#include <set>

#include "MatchRoles.h"
#include "RulesTestSupport.h"
#include "StackManager.h"

namespace {

class Stack : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
        // startingTeam is a global that decides ties, and one test below changes it, so it is set
        // again for each test.
        startingTeam = 1;
    }
    RunePawn* Unit(const char* cls, int team, int x, int y, int initiative, int recovery) {
        RunePawn* p = roster.SpawnPawn(cls, team, x, y);
        p->stats.initiative.value = initiative;
        p->stats.initiative.recovery.value = recovery;
        return p;
    }
    // "name:value" for each entry.
    static std::vector<std::string> Show(const std::vector<StackEntry>& list, const std::map<std::string, std::string>& alias) {
        // A pawn without an alias makes at() throw, so an entry nobody expected fails the test.
        std::vector<std::string> out;
        for (const StackEntry& e : list) out.push_back(alias.at(e.name) + ":" + std::to_string(e.value));
        return out;
    }
    StackManager stack;
};

// Entries are sorted within a round, not across rounds. A goes 10, 12, 14 and B goes 8, 13, 18, so
// A leads round 0 and B leads from round 1 on. Two pawns per round fill 20 entries with rounds 0
// to 9, and the crystal takes no place in any of them.
TEST_F(Stack, ProjectedRoundsInterleaveByInitiative) {
    RunePawn* a = Unit("RuneWarrior", 1, 1, 1, 10, 2);
    RunePawn* b = Unit("RuneMage", 1, 2, 1, 8, 5);
    roster.SpawnPawn("RuneCrystal", 1, 3, 3);  // never takes turns
    std::map<std::string, std::string> alias{{a->name.ToString(), "A"}, {b->name.ToString(), "B"}};
    stack.Reset();
    stack.Compute(20, 120, nullptr, false, roster.pawns);
    ASSERT_EQ(stack.order.size(), 20u);
    std::vector<std::string> shown = Show(stack.order, alias);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
              (std::vector<std::string>{"A:10", "B:8", "B:13", "A:12", "B:18", "A:14"}));
    EXPECT_EQ(stack.order[19].round, 9);
    EXPECT_EQ(stack.roundList.size(), 2u);
    EXPECT_EQ(stack.base.size(), 2u);

    // A has acted: round 0 holds only B, then both in every projected round.
    stack.Compute(20, 120, a, true, roster.pawns);
    shown = Show(stack.order, alias);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), (std::vector<std::string>{"B:8", "B:13", "A:12"}));
    EXPECT_EQ(stack.order.size(), 20u);
    EXPECT_FALSE(stack.roundFinished);
    EXPECT_FALSE(stack.currentRemoved) << "cleared at the end of Compute";

    // B was the last pawn left in round 0, so removing it empties the round and the list is
    // refilled at once.
    stack.Compute(20, 120, b, true, roster.pawns);
    EXPECT_TRUE(stack.roundFinished);
    EXPECT_EQ(stack.roundList.size(), 2u) << "the same Compute starts the next round";
}

// All four pawns have initiative 10, so only the tie rules order them: the starting team first,
// then the order of the class names, then the order of placement.
TEST_F(Stack, TiesGoToTheStartingTeamThenClassThenPlacement) {
    RunePawn* blueMage = Unit("RuneMage", 2, 1, 1, 10, 1);
    RunePawn* redMage2 = Unit("RuneMage", 1, 2, 2, 10, 1);
    RunePawn* redWarrior = Unit("RuneWarrior", 1, 3, 3, 10, 1);
    RunePawn* redMage1 = roster.mages[0][0];
    ASSERT_EQ(redMage1, redMage2) << "first red mage";
    RunePawn* redMageB = Unit("RuneMage", 1, 4, 4, 10, 1);
    std::map<std::string, std::string> alias{{blueMage->name.ToString(), "blueMage"},
                                             {redMage2->name.ToString(), "redMage0"},
                                             {redWarrior->name.ToString(), "redWarrior"},
                                             {redMageB->name.ToString(), "redMage1"}};
    // Class names compare by their place in the name table, not by spelling, so the test asks the
    // table which comes first.
    bool warriorFirst = NameTable::FindOrAdd("RuneWarrior") < NameTable::FindOrAdd("RuneMage");
    for (int starting : {1, 2}) {
        startingTeam = starting;
        // Without the reset, the round list built for the other starting team would carry over.
        stack.Reset();
        stack.Compute(20, 120, nullptr, false, roster.pawns);
        std::vector<std::string> reds = warriorFirst ? std::vector<std::string>{"redWarrior:10", "redMage0:10", "redMage1:10"}
                                                     : std::vector<std::string>{"redMage0:10", "redMage1:10", "redWarrior:10"};
        std::vector<std::string> expected = reds;
        if (starting == 1) expected.push_back("blueMage:10");
        else expected.insert(expected.begin(), "blueMage:10");
        std::vector<std::string> shown = Show(stack.order, alias);
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4), expected) << "starting team " << starting;
    }
}

TEST_F(Stack, ActingPawnMovesToTheFrontAndPreviewShowsTheCost) {
    RunePawn* a = Unit("RuneWarrior", 1, 1, 1, 10, 2);
    RunePawn* b = Unit("RuneMage", 2, 2, 1, 8, 5);
    std::map<std::string, std::string> alias{{a->name.ToString(), "A"}, {b->name.ToString(), "B"}};
    stack.Reset();
    stack.Compute(20, 120, nullptr, false, roster.pawns);
    // B acts now and has not finished, so it leads with 8 although A has 10.
    stack.Compute(20, 120, b, false, roster.pawns);
    EXPECT_EQ(Show(stack.order, alias)[0], "B:8");
    EXPECT_EQ(stack.lastPawn, b);

    std::vector<StackEntry> orderBefore = stack.order;
    // A cost of 5 takes A from 10 to 5, and as the acting pawn it still leads B's 8. The cost
    // carries on into later rounds: in round 1 A has 5 + 2 = 7, behind B's 13.
    stack.Preview(a->name.ToString(), 5, a);
    std::vector<std::string> shown = Show(stack.previewOrder, alias);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4), (std::vector<std::string>{"A:5", "B:8", "B:13", "A:7"}));
    EXPECT_EQ(stack.previewOrder.size(), 20u);
    EXPECT_EQ(stack.order.size(), orderBefore.size()) << "Preview leaves the order alone";
    EXPECT_EQ(stack.order[0].name, orderBefore[0].name);
    EXPECT_EQ(stack.base[0].value, 10);
}

// The first Compute fixes who belongs to round 0, so the dragon's 30 does not put it ahead of A's
// 10. It first appears in round 1, with one recovery added: 30 + 3 = 33.
TEST_F(Stack, UnitSummonedMidRoundWaitsForTheNextRound) {
    RunePawn* a = Unit("RuneWarrior", 1, 1, 1, 10, 2);
    stack.Reset();
    stack.Compute(20, 120, nullptr, false, roster.pawns);
    RunePawn* c = Unit("RuneDragon", 1, 5, 5, 30, 3);
    stack.Compute(20, 120, a, false, roster.pawns);
    EXPECT_EQ(stack.order[0].name, a->name.ToString());
    EXPECT_EQ(stack.order[0].round, 0);
    EXPECT_EQ(stack.order[1].name, c->name.ToString());
    EXPECT_EQ(stack.order[1].round, 1);
    EXPECT_EQ(stack.order[1].value, 33);
}

TEST_F(Stack, RemoveRenameResetAndNoPlayers) {
    RunePawn* a = Unit("RuneWarrior", 1, 1, 1, 10, 2);
    RunePawn* b = Unit("RuneMage", 1, 2, 1, 8, 5);
    stack.Compute(20, 120, nullptr, false, roster.pawns);
    stack.RenamePawn(a->name.ToString(), "RuneKnight_9");
    EXPECT_EQ(stack.roundList[0].name, "RuneKnight_9");
    stack.RemovePawn(b->name.ToString());
    EXPECT_EQ(stack.roundList.size(), 1u);
    stack.Reset();
    EXPECT_TRUE(stack.order.empty() && stack.roundList.empty() && stack.base.empty());
    EXPECT_EQ(stack.maxEntries, 0);
    EXPECT_EQ(stack.lastPawn, nullptr);

    // Crystals take no turns, so each projected round adds nothing and the order could never reach
    // 20 entries; the projection has to stop by itself.
    std::vector<RunePawn*> onlyCrystals = {roster.SpawnPawn("RuneCrystal", 1, 6, 6)};
    stack.Compute(20, 120, nullptr, false, onlyCrystals);  // must not hang
    EXPECT_TRUE(stack.order.empty());
}

// More pawns than the order shows: the order is cut, the round is not.
class CrowdedStack : public Stack {
protected:
    void SetUp() override {
        Stack::SetUp();
        const char* classes[] = {"RuneWarrior", "RuneMage", "RuneDragon", "RuneKnight", "RuneSorcerer", "RuneNovaDragon"};
        // The pawns fill the two first rows of the 13-wide board. Initiative runs from 10 to 85 in
        // steps of 3, so there are no ties and a later index means an earlier turn.
        for (int i = 0; i < kPawns; ++i)
            crowd.push_back(Unit(classes[i % 6], 1 + i % 2, i % 13, i / 13, 10 + 3 * i, 1 + i % 4));
    }
    static constexpr int kPawns = 26;
    std::vector<RunePawn*> crowd;
};

TEST_F(CrowdedStack, EveryPawnHasItsTurnBeforeTheRoundEnds) {
    stack.Reset();
    RunePawn* acting = nullptr;
    std::set<std::string> played;
    // Each pass lets the front pawn act and hands it to the next Compute as finished. The limit of
    // twice the pawn count ends the loop even if the round does not.
    for (int turn = 0; turn < 2 * kPawns && !stack.roundFinished; ++turn) {
        stack.Compute(20, 120, acting, acting != nullptr, roster.pawns);
        // The call that finishes the round has already loaded the next one, so its front pawn must
        // not be counted as a turn of this round.
        if (stack.roundFinished) break;
        ASSERT_FALSE(stack.order.empty());
        EXPECT_LE(stack.order.size(), 20u) << "only the order shown is cut";
        const std::string next = stack.order.front().name;
        EXPECT_TRUE(played.insert(next).second) << next << " plays twice in one round";
        acting = Bedrock::Cast<RunePawn>(GameObjectManager::Find(Name::FromString(next)));
        ASSERT_NE(acting, nullptr);
    }
    EXPECT_TRUE(stack.roundFinished);
    EXPECT_EQ(played.size(), size_t(kPawns)) << "every pawn of the round had its turn";
    EXPECT_EQ(stack.roundList.size(), size_t(kPawns)) << "the next round holds them all again";
}

TEST_F(CrowdedStack, ThePawnActingNowLeadsTheOrderWhereverItsInitiativeFalls) {
    stack.Reset();
    stack.Compute(20, 120, nullptr, false, roster.pawns);
    ASSERT_EQ(stack.roundList.size(), size_t(kPawns));
    RunePawn* slowest = crowd.front();  // the lowest initiative: past the 20th place
    stack.Compute(20, 120, slowest, false, roster.pawns);
    ASSERT_EQ(stack.order.size(), 20u);
    EXPECT_EQ(stack.order.front().name, slowest->name.ToString());
    EXPECT_EQ(stack.order.front().round, 0);
    EXPECT_EQ(stack.order[1].name, crowd.back()->name.ToString()) << "then the highest initiative";
    stack.Preview(slowest->name.ToString(), 4, slowest);
    ASSERT_EQ(stack.previewOrder.size(), 20u);
    EXPECT_EQ(stack.previewOrder.front().name, slowest->name.ToString());
    EXPECT_EQ(stack.previewOrder.front().value, 10 - 4);
}

// Sums are held at the ends of int instead of wrapping. One recovery of 100000 passes INT_MAX from
// 5 below it, so each projected round shows the limit; round 0 is skipped because nothing has been
// added there yet.
TEST_F(Stack, ProjectedInitiativeStopsAtTheEndOfInt) {
    RunePawn* a = Unit("RuneWarrior", 1, 1, 1, INT_MAX - 5, 100000);
    RunePawn* b = Unit("RuneMage", 2, 2, 1, INT_MIN + 5, -100000);
    stack.Reset();
    stack.Compute(20, 120, nullptr, false, roster.pawns);
    ASSERT_EQ(stack.order.size(), 20u);
    for (const StackEntry& e : stack.order) {
        if (e.round == 0) continue;
        const int expected = e.name == a->name.ToString() ? INT_MAX : INT_MIN;
        EXPECT_EQ(e.value, expected) << e.name << " round " << e.round;
    }
    stack.Preview(b->name.ToString(), INT_MAX, b);
    EXPECT_EQ(stack.previewBase[1].value, INT_MIN);
    // A negative cost raises initiative. INT_MIN has no positive counterpart in int, so the
    // subtraction needs a wider type or a check before it.
    stack.Preview(a->name.ToString(), INT_MIN, a);
    EXPECT_EQ(stack.previewBase[0].value, INT_MAX);
}

}  // namespace
