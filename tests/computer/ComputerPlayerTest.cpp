// The computer player on the model alone: matches between the strengths from seeded starts
// run to their end with only legal choices and replay exactly; in positions with one right
// answer it finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "CreatableClasses.h"
#include "GameObjects/Name.h"
#include "MatchAction.h"
#include "MatchSnapshot.h"
#include "rules/RulesTestSupport.h"

namespace {

class ComputerTest : public RulesTest {
protected:
    void SetUp() override {
        // Before the object manager adds names of its own: pawn keys carry these indices.
        for (const std::string& name : CreatableClassNames()) NameTable::FindOrAdd(name);
        RulesTest::SetUp();
        ASSERT_TRUE(LoadComputerMatchRules(rules));
    }

    MatchModel Start(uint32_t seed) {
        MatchModel model;
        EXPECT_TRUE(StartingModel(rules, seed, model));
        return model;
    }

    ComputerMatchResult Play(uint32_t seed, ComputerStrength red, ComputerStrength blue, int roundCap = 60) {
        ComputerMatchSettings settings;
        settings.seed = seed;
        settings.players[0] = DefaultBudget(red);
        settings.players[1] = DefaultBudget(blue);
        settings.roundCap = roundCap;
        return PlayComputerMatch(Start(seed), settings);
    }

    // A position in the middle of a match: the level's generals and crystals, the pawns the
    // test places, and the turn of `current`.
    MatchModel Position(RunePawn* current) {
        LiveMatch live;
        live.board = &roster;
        live.currentPawn = current;
        live.phase = MatchPhase::Turns;
        live.deployed[0] = live.deployed[1] = true;
        MatchModel model;
        EXPECT_TRUE(SnapshotMatch(live, rules.tables, model));
        return model;
    }

    // The acting side's whole turn as the computer plays it; the model after it.
    MatchModel PlayTurn(MatchModel model, ComputerStrength strength, uint32_t seed = 7) {
        const uint8_t pawn = model.currentId;
        const int turn = model.turnsBegun;
        for (int i = 0; i < 12 && model.winner == kModelGoesOn && model.currentId == pawn && model.turnsBegun == turn; ++i) {
            const ComputerChoice choice = ChooseAction(model, strength, seed + uint32_t(i));
            EXPECT_TRUE(IsLegal(model, choice.action)) << ActionKindName(choice.action.kind) << ": "
                                                       << WhyIllegal(model, choice.action);
            if (!Apply(model, choice.action).applied) break;
        }
        return model;
    }

    RunePawn* PlaceAt(const char* cls, int team, int x, int y) {
        RunePawn* pawn = roster.SpawnPawn(cls, team, x, y);
        EXPECT_NE(pawn, nullptr) << cls;
        return pawn;
    }

    void BoardOfTheLevel() { ASSERT_TRUE(roster.ReadLevelXMLData(&rules.level)); }

    ComputerMatchRules rules;
};

const ComputerStrength kStrengths[] = {ComputerStrength::Easy, ComputerStrength::Normal, ComputerStrength::Hard};

TEST_F(ComputerTest, EveryPairingOfStrengthsPlaysSeededMatchesToTheirEndWithLegalChoicesOnly) {
    struct Case {
        ComputerStrength red, blue;
        uint32_t seed;
    };
    const Case cases[] = {
        {ComputerStrength::Easy, ComputerStrength::Easy, 11},     {ComputerStrength::Normal, ComputerStrength::Normal, 12},
        {ComputerStrength::Hard, ComputerStrength::Hard, 13},     {ComputerStrength::Hard, ComputerStrength::Easy, 14},
        {ComputerStrength::Easy, ComputerStrength::Normal, 15},   {ComputerStrength::Normal, ComputerStrength::Hard, 16},
    };
    int decided = 0;
    for (const Case& c : cases) {
        const ComputerMatchResult result = Play(c.seed, c.red, c.blue);
        const std::string name = std::string(ComputerStrengthName(c.red)) + " against " + ComputerStrengthName(c.blue) +
                                 ", seed " + std::to_string(c.seed);
        EXPECT_FALSE(result.illegalChoice) << name << ": " << result.illegal;
        EXPECT_GT(result.actions, 20) << name;
        EXPECT_TRUE(result.firstTeam == 1 || result.firstTeam == 2) << name << ": the turns began";
        EXPECT_LE(result.rounds, 61) << name;
        if (result.winner >= 0) {
            ++decided;
            EXPECT_TRUE(result.winner == 0 || result.byGeneral || result.byCrystals) << name << ": how it was won";
        }
    }
    EXPECT_GE(decided, 5) << "matches between computer players come to an end well within the round cap";
}

TEST_F(ComputerTest, TheSameSeedGivesTheSameMatchAndOtherSeedsOtherMatches) {
    for (ComputerStrength strength : kStrengths) {
        const ComputerMatchResult first = Play(21, strength, strength, 4);
        const ComputerMatchResult again = Play(21, strength, strength, 4);
        EXPECT_EQ(first.actionTrail, again.actionTrail) << ComputerStrengthName(strength);
        EXPECT_EQ(first.digest, again.digest) << ComputerStrengthName(strength);
        EXPECT_EQ(first.actions, again.actions) << ComputerStrengthName(strength);
        std::set<uint64_t> trails = {first.actionTrail};
        for (uint32_t seed : {22u, 23u}) trails.insert(Play(seed, strength, strength, 4).actionTrail);
        EXPECT_EQ(trails.size(), 3u) << ComputerStrengthName(strength) << ": seeds lead to different matches";
    }
}

TEST_F(ComputerTest, EachChoiceIsOneOfTheLegalActionsAndLeavesTheModelUntouched) {
    ComputerMatchSettings settings;
    settings.seed = 31;
    settings.players[0] = settings.players[1] = DefaultBudget(ComputerStrength::Normal);
    settings.roundCap = 6;
    std::vector<MatchModel> positions;
    PlayComputerMatch(Start(31), settings, [&](const MatchModel& m, const ComputerChoice&, double) {
        if (positions.size() < 60) positions.push_back(m);
    });
    ASSERT_GE(positions.size(), 30u);
    for (size_t i = 0; i < positions.size(); ++i) {
        const uint64_t before = BoardDigest(positions[i]);
        const std::vector<Action> legal = LegalActions(positions[i]);
        for (ComputerStrength strength : kStrengths) {
            const Action chosen = ChooseAction(positions[i], strength, uint32_t(i)).action;
            EXPECT_NE(std::find(legal.begin(), legal.end(), chosen), legal.end())
                << ComputerStrengthName(strength) << " at position " << i << ": " << ActionKindName(chosen.kind);
        }
        EXPECT_EQ(BoardDigest(positions[i]), before) << "position " << i;
    }
}

// The cards a side cannot see in another order: the other side's hand and deck dealt anew
// from the same cards (its hand keeps its size and empty slots), the side's own deck shuffled.
MatchModel WithHiddenCardsReordered(MatchModel model, int team, uint32_t seed) {
    std::mt19937 random(seed);
    ModelHand& hand = model.hands[size_t(2 - team)];
    ModelDeck& deck = model.decks[size_t(2 - team)];
    std::vector<CardId> cards;
    for (CardId card : hand.slots)
        if (card != CardId::None) cards.push_back(card);
    cards.insert(cards.end(), deck.cards.begin(), deck.cards.begin() + deck.count);
    std::shuffle(cards.begin(), cards.end(), random);
    size_t next = 0;
    for (CardId& card : hand.slots)
        if (card != CardId::None) card = cards[next++];
    for (int i = 0; i < deck.count; ++i) deck.cards[size_t(i)] = cards[next++];
    ModelDeck& own = model.decks[size_t(team - 1)];
    std::shuffle(own.cards.begin(), own.cards.begin() + own.count, random);
    return model;
}

TEST_F(ComputerTest, TheChoiceDoesNotHangOnTheOrderOfTheCardsTheSideCannotSee) {
    ComputerMatchSettings settings;
    settings.seed = 51;
    settings.players[0] = settings.players[1] = DefaultBudget(ComputerStrength::Normal);
    settings.roundCap = 8;
    std::vector<MatchModel> positions;
    int seen = 0;
    PlayComputerMatch(Start(51), settings, [&](const MatchModel& m, const ComputerChoice&, double) {
        if (m.phase == MatchPhase::Turns && seen++ % 4 == 0 && positions.size() < 10) positions.push_back(m);
    });
    ASSERT_GE(positions.size(), 8u);
    int handsChanged = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const int team = ActingTeam(positions[i]);
        ASSERT_TRUE(team == 1 || team == 2) << "position " << i;
        const MatchModel reorderings[] = {WithHiddenCardsReordered(positions[i], team, 1 + uint32_t(i) * 7),
                                          WithHiddenCardsReordered(positions[i], team, 2 + uint32_t(i) * 7)};
        for (const MatchModel& reordered : reorderings)
            handsChanged += reordered.hands[size_t(2 - team)].slots != positions[i].hands[size_t(2 - team)].slots;
        for (ComputerStrength strength : {ComputerStrength::Normal, ComputerStrength::Hard}) {
            const Action chosen = ChooseAction(positions[i], strength, 90 + uint32_t(i)).action;
            for (int order = 0; order < 2; ++order) {
                const Action again = ChooseAction(reorderings[order], strength, 90 + uint32_t(i)).action;
                EXPECT_TRUE(chosen == again) << ComputerStrengthName(strength) << " at position " << i << ", order " << order
                                             << ": " << ActionKindName(chosen.kind) << " became " << ActionKindName(again.kind);
            }
        }
    }
    EXPECT_GE(handsChanged, 10) << "the reordering reaches the other side's hand, not only its deck";
}

TEST_F(ComputerTest, DeploymentPlacesTheSummonsOfTheOpeningHandAndEndsIt) {
    for (ComputerStrength strength : kStrengths) {
        MatchModel model = Start(41);
        const int before = model.pawnCount;
        for (int i = 0; i < 20 && model.phase == MatchPhase::Deployment && model.deployingTeam == 1; ++i) {
            const ComputerChoice choice = ChooseAction(model, strength, uint32_t(i));
            ASSERT_TRUE(Apply(model, choice.action).applied) << ComputerStrengthName(strength);
        }
        EXPECT_FALSE(model.phase == MatchPhase::Deployment && model.deployingTeam == 1)
            << ComputerStrengthName(strength) << ": red ended its deployment";
        EXPECT_GE(model.pawnCount - before, 2) << ComputerStrengthName(strength) << ": red deployed its summons";
    }
}

TEST_F(ComputerTest, AGeneralWithinReachAndAlmostDeadIsStruckDown) {
    BoardOfTheLevel();
    RunePawn* blueGeneral = roster.General(2);
    roster.PlacePawn(blueGeneral, {6, 6});
    blueGeneral->stats.health.value = 20;
    RunePawn* warrior = PlaceAt("RuneWarrior", 1, 6, 8);
    PlaceAt("RuneWarrior", 2, 3, 3);
    warrior->stats.actionPoints.value = 3;
    for (ComputerStrength strength : {ComputerStrength::Normal, ComputerStrength::Hard}) {
        const MatchModel after = PlayTurn(Position(warrior), strength);
        EXPECT_EQ(after.winner, 1) << ComputerStrengthName(strength) << " walks up and strikes the General down";
    }
}

TEST_F(ComputerTest, AHurtGeneralStepsOutOfTheReachOfTheWarriorsNextToIt) {
    BoardOfTheLevel();
    RunePawn* redGeneral = roster.General(1);
    roster.PlacePawn(redGeneral, {6, 6});
    redGeneral->stats.health.value = 60;
    redGeneral->stats.actionPoints.value = 4;
    PlaceAt("RuneWarrior", 2, 6, 5);
    PlaceAt("RuneWarrior", 2, 5, 6);
    const MatchModel before = Position(redGeneral);
    const MatchModel after = PlayTurn(before, ComputerStrength::Hard);
    const ModelPawn* general = after.General(1);
    ASSERT_NE(general, nullptr);
    int nearest = 100;
    for (int i = 0; i < after.pawnCount; ++i) {
        const ModelPawn& p = after.pawns[size_t(i)];
        if (p.active && p.team == 2 && p.unitClass == UnitClass::Warrior)
            nearest = std::min(nearest, ManhattanDistance(p.Tile(), general->Tile()));
    }
    EXPECT_GT(nearest, 2) << "the General ends its turn out of a warrior's next blow";
}

TEST_F(ComputerTest, StrengthsAreNamedAndReadBackInAnyCase) {
    for (ComputerStrength strength : kStrengths) {
        EXPECT_EQ(ComputerStrengthNamed(ComputerStrengthName(strength)), strength);
    }
    EXPECT_EQ(ComputerStrengthNamed("hard"), ComputerStrength::Hard);
    EXPECT_EQ(ComputerStrengthNamed("NORMAL"), ComputerStrength::Normal);
    EXPECT_FALSE(ComputerStrengthNamed("hardest").has_value());
    EXPECT_FALSE(ComputerStrengthNamed("").has_value());
}

TEST_F(ComputerTest, TheDescriptionNamesTheActorTheActionTheTargetsAndTheDamage) {
    BoardOfTheLevel();
    RunePawn* mage = PlaceAt("RuneMage", 1, 6, 8);
    PlaceAt("RuneWarrior", 2, 6, 5);
    mage->stats.actionPoints.value = 3;
    const MatchModel before = Position(mage);
    const std::vector<Action> legal = LegalActions(before);
    auto bolt = std::find_if(legal.begin(), legal.end(), [](const Action& a) { return a.kind == ActionKind::PlasmaBolt; });
    ASSERT_NE(bolt, legal.end());
    MatchModel after = before;
    const ActionOutcome outcome = Apply(after, *bolt);
    ASSERT_TRUE(outcome.applied);
    ASSERT_EQ(outcome.changedCount, 1);
    const int damage = outcome.changed[0].before - outcome.changed[0].after;
    EXPECT_EQ(DescribeAction(before, *bolt, outcome, rules.data),
              "Red Mage: Plasma Bolt on Blue Warrior, " + std::to_string(damage) + " damage");
    auto end = std::find_if(legal.begin(), legal.end(), [](const Action& a) { return a.kind == ActionKind::EndTurn; });
    ASSERT_NE(end, legal.end());
    MatchModel ended = before;
    EXPECT_EQ(DescribeAction(before, *end, Apply(ended, *end), rules.data), "Red Mage: End Turn");
}

}  // namespace
