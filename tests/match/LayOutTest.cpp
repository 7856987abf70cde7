// The running match laid out from a match model: seeded actions played on a model of a real
// match, the match laid out from it, and the match read back gives the same model and board
// digest; the match then plays on from there as the model does.
#include <random>
#include <sstream>

#include "BoardDigest.h"
#include "Buffs.h"
#include "CardMatchFixture.h"
#include "LiveMatchModel.h"
#include "MatchAction.h"
#include "MatchLayOut.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "RuneKnight.h"
#include "RuneSorcerer.h"
#include "UIHealthBar.h"

namespace match_test {
namespace {

// Everything a snapshot reads, pawns by key (ids differ between a model and its snapshot).
std::string ModelText(const MatchModel& m) {
    std::ostringstream os;
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        os << p.key << " " << UnitClassName(p.unitClass) << " t" << int(p.team) << " @" << int(p.x) << "," << int(p.y)
           << " f" << int(p.facing) << (p.active ? "" : " fallen") << (p.guardianActive ? " guard" : "")
           << (p.inRound ? " round" : "");
        for (int s = 0; s < kStatCount; ++s) os << " " << p.stats[StatId(s)];
        os << " max" << p.stats.maxHealth;
        const int owner = m.IndexOfId(p.iceOwner);
        if (owner >= 0) os << " ice of " << m.pawns[size_t(owner)].key;
        os << "\n";
    }
    for (int cell = 0; cell < m.width * m.height; ++cell) {
        const uint8_t index = m.grid[size_t(cell)];
        if (index != kNoPawn) os << "cell " << cell << ": " << m.pawns[index].key << "\n";
    }
    for (int c = 0; c < m.crownCount; ++c)
        os << "crown " << m.crowns[size_t(c)].ownerKey << " t" << int(m.crowns[size_t(c)].team) << " type "
           << int(m.crowns[size_t(c)].buffType) << "\n";
    for (int t = 0; t < 2; ++t) {
        os << "hand " << t + 1 << ":";
        for (CardId c : m.hands[size_t(t)].slots) os << " " << CardTag(c);
        os << "\ndeck " << t + 1 << ":";
        for (int i = 0; i < m.decks[size_t(t)].count; ++i) os << " " << CardTag(m.decks[size_t(t)].cards[size_t(i)]);
        os << "\n";
    }
    const ModelPawn* current = m.CurrentPawn();
    os << "crystals " << int(m.crystalCounts[0]) << " " << int(m.crystalCounts[1]) << " current "
       << (current ? current->key : 0) << " phase " << int(m.phase) << " winner " << int(m.winner) << " starting "
       << int(m.startingTeam) << " deployed " << m.deployed[0] << m.deployed[1] << " modifiers "
       << int(m.modifierCount) << "\n";
    return os.str();
}

// What the seeded play reached, so that the table is known to lay out more than bare boards.
struct Reached {
    bool crown = false, guard = false, iceBlock = false, upgraded = false, fallen = false, secondRound = false;
    void Note(const MatchModel& m, int roundsBefore) {
        crown |= m.crownCount > 0;
        secondRound |= m.round > roundsBefore;
        for (int i = 0; i < m.pawnCount; ++i) {
            const ModelPawn& p = m.pawns[size_t(i)];
            guard |= p.guardianActive;
            iceBlock |= p.unitClass == UnitClass::IceBlock;
            upgraded |= p.unitClass == UnitClass::Knight || p.unitClass == UnitClass::Sorcerer ||
                        p.unitClass == UnitClass::NovaDragon;
        }
    }
};

// A seeded choice among the legal actions, the end of a turn and the card window's opening
// seldom, so that turns hold several actions and cards get played.
std::optional<Action> SeededChoice(const MatchModel& model, std::mt19937& random, bool cards = true) {
    std::vector<Action> legal = LegalActions(model);
    if (!cards)
        std::erase_if(legal, [](const Action& a) { return a.kind == ActionKind::Swap || AbilityRules(a.kind).isCard; });
    std::vector<Action> doing;
    for (const Action& a : legal)
        if (a.kind != ActionKind::OpenCards && a.kind != ActionKind::EndTurn && a.kind != ActionKind::Swap)
            doing.push_back(a);
    const bool endTurn = doing.empty() || random() % 6 == 0;
    for (const Action& a : legal)
        if (endTurn && a.kind == ActionKind::EndTurn) return a;
    if (doing.empty()) return std::nullopt;
    // What changes the board's make-up first, then abilities and cards before walks, which
    // are most of the list.
    std::vector<Action> shaping;
    for (const Action& a : doing)
        if (a.kind == ActionKind::IceBlock || a.kind == ActionKind::Upgrade || a.kind == ActionKind::Guardian ||
            a.kind == ActionKind::CrownAction || a.kind == ActionKind::CrownCard || a.kind == ActionKind::Summon)
            shaping.push_back(a);
    if (!shaping.empty() && random() % 2 == 0) return shaping[random() % shaping.size()];
    std::vector<Action> notWalks;
    for (const Action& a : doing)
        if (a.kind != ActionKind::Move) notWalks.push_back(a);
    const std::vector<Action>& from = !notWalks.empty() && random() % 4 != 0 ? notWalks : doing;
    return from[random() % from.size()];
}

struct Seed {
    uint32_t seed;
    int actions;
};

void PrintTo(const Seed& s, std::ostream* os) { *os << "seed " << s.seed << ", " << s.actions << " actions"; }

class LayOutTest : public CardMatchTest, public ::testing::WithParamInterface<Seed> {
protected:
    // A real match at its first turn, each side with two units deployed, and its model.
    void StartAMatch() {
        Restart();
        PlayOpening(2);
        ASSERT_TRUE(BuildMatchTables(level->data, level->level, tables));
        ASSERT_TRUE(SnapshotOf(*level, tables, start));
    }

    // The model after seeded actions from the start, as long as the match goes on.
    MatchModel Played(uint32_t seed, int actions) {
        MatchModel model = start;
        std::mt19937 random(seed);
        for (int n = 0; n < actions; ++n) {
            std::optional<Action> action = SeededChoice(model, random);
            if (!action) break;
            MatchModel next = model;
            if (!Apply(next, *action).applied) {
                ADD_FAILURE() << "a listed action does not apply: " << ActionKindName(action->kind);
                break;
            }
            if (next.phase != MatchPhase::Turns) break;  // lay out a match still going on
            model = next;
        }
        return model;
    }

    void ExpectTheMatchIs(const MatchModel& model) {
        MatchModel back;
        ASSERT_TRUE(SnapshotOf(*level, tables, back));
        EXPECT_EQ(ModelText(back), ModelText(model));
        EXPECT_EQ(BoardDigestText(*level->unitDrawer), BoardDigestText(model));
        EXPECT_EQ(BoardDigest(*level->unitDrawer), BoardDigest(model));
    }

    MatchTables tables;
    MatchModel start;
};

TEST_P(LayOutTest, TheMatchLaidOutFromAModelReadsBackAsTheModelAndPlaysOnAsItDoes) {
    StartAMatch();
    MatchModel model = Played(GetParam().seed, GetParam().actions);
    ASSERT_EQ(model.phase, MatchPhase::Turns);
    ASSERT_TRUE(LayOutLevel(*level, model));
    ExpectTheMatchIs(model);
    EXPECT_EQ(level->determineNextTurnState.turnsBegun, model.turnsBegun);
    EXPECT_EQ(startingTeam, int(model.startingTeam));

    // The turn is shown as a turn begins, and the match plays on from the laid-out board as the
    // model does: a few seeded actions of the command list carried out by the match (a card
    // leaves the hand in the card window, before the match carries it out).
    ResumeTurn(*level);
    EXPECT_TRUE(In(level->turnDisplayState));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    ExpectTheMatchIs(model);
    std::mt19937 random(GetParam().seed + 1);
    for (int n = 0; n < 4 && model.phase == MatchPhase::Turns; ++n) {
        std::optional<Action> action = SeededChoice(model, random, false);
        ASSERT_TRUE(action.has_value());
        ASSERT_TRUE(Apply(model, *action).applied);
        ASSERT_TRUE(level->Perform(*action)) << ActionKindName(action->kind);
        if (model.phase != MatchPhase::Turns) break;
        ASSERT_TRUE(RunUntil(level->currentTurnState)) << ActionKindName(action->kind);
        ExpectTheMatchIs(model);
    }
}

// Enough actions for summons, crowns, guards, upgrades and rounds to come up; the table
// as a whole must reach each of them (checked below).
std::vector<Seed> Seeds() { return {{1, 12}, {2, 25}, {3, 40}, {4, 60}, {5, 80}, {6, 120}, {7, 160}, {8, 200}}; }

INSTANTIATE_TEST_SUITE_P(SeededPlay, LayOutTest, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<Seed>& info) { return "seed" + std::to_string(info.param.seed); });

class LayOutTableTest : public LayOutTest {};

TEST_F(LayOutTableTest, TheSeededPlayReachesAurasGuardsIceBlocksUpgradesAndNewRounds) {
    StartAMatch();
    Reached reached;
    for (const Seed& s : Seeds()) reached.Note(Played(s.seed, s.actions), start.round);
    EXPECT_TRUE(reached.crown);
    EXPECT_TRUE(reached.guard);
    EXPECT_TRUE(reached.iceBlock);
    EXPECT_TRUE(reached.upgraded);
    EXPECT_TRUE(reached.secondRound);
}

// A board laid out over a fuller one keeps none of it, and the crystal bars keep counting the
// crystals the match began with.
TEST_F(LayOutTableTest, LayingOutAgainLeavesNothingOfTheBoardBeforeAndKeepsTheCrystalBars) {
    StartAMatch();
    const int crystalTotal[2] = {level->board().CrystalMaxHealthTotal(1), level->board().CrystalMaxHealthTotal(2)};
    MatchModel later = Played(6, 120);
    ASSERT_TRUE(LayOutLevel(*level, later));
    ExpectTheMatchIs(later);
    // The last blue crystal gone from the board (no key behind it to renumber).
    MatchModel fewer = start;
    for (int i = fewer.pawnCount - 1; i >= 0; --i)
        if (fewer.pawns[size_t(i)].unitClass == UnitClass::Crystal && fewer.pawns[size_t(i)].team == 2) {
            MatchModel copy = fewer;
            copy.grid.fill(kNoPawn);
            int kept = 0;
            for (int j = 0; j < fewer.pawnCount; ++j) {
                if (j == i) continue;
                copy.pawns[size_t(kept)] = fewer.pawns[size_t(j)];
                const ModelPawn& p = copy.pawns[size_t(kept)];
                copy.grid[size_t(p.x) + size_t(copy.width) * p.y] = uint8_t(kept);
                ++kept;
            }
            copy.pawnCount = uint8_t(kept);
            if (copy.currentId != kNoPawn && copy.IndexOfId(copy.currentId) < 0) copy.currentId = kNoPawn;
            copy.crystalCounts[1] = int8_t(copy.crystalCounts[1] - 1);
            fewer = copy;
            break;
        }
    ASSERT_EQ(fewer.crystalCounts[1], start.crystalCounts[1] - 1);
    ASSERT_TRUE(LayOutLevel(*level, fewer));
    ExpectTheMatchIs(fewer);
    EXPECT_EQ(level->board().CrystalMaxHealthTotal(1), crystalTotal[0]);
    EXPECT_EQ(level->board().CrystalMaxHealthTotal(2), crystalTotal[1]);
    EXPECT_LT(level->healthBars[3]->value, 1.0f) << "the blue crystal bar counts the lost crystal";
    EXPECT_FLOAT_EQ(level->healthBars[3]->trailValue, level->healthBars[3]->value) << "without animation";
}

// Models the running match cannot become are refused with a line, never laid out halfway
// into a crash.
TEST_F(LayOutTableTest, AModelTheMatchCannotBecomeIsRefusedWithALine) {
    StartAMatch();
    struct Case {
        const char* name;
        void (*spoil)(MatchModel&);
        const char* line;
    };
    const Case cases[] = {
        {"a model in deployment", [](MatchModel& m) { m.phase = MatchPhase::Deployment; }, "it is not in the turns"},
        {"a timed modifier",
         [](MatchModel& m) {
             m.modifiers[0] = {m.pawns[0].id, StatId::Attack, 2, 5};
             m.modifierCount = 1;
         },
         "it holds timed modifiers"},
        {"a key the board does not give", [](MatchModel& m) { m.pawns[size_t(m.pawnCount - 1)].key += 7; },
         "is given the key"},
        {"two generals of a team",
         [](MatchModel& m) {
             ModelPawn extra = *m.General(1);
             extra.x = 0;
             extra.y = 6;
             extra.id = m.nextId++;
             m.pawns[m.pawnCount++] = extra;
         },
         "cannot be placed"},
    };
    for (const Case& c : cases) {
        MatchModel model = start;
        c.spoil(model);
        log->lines.clear();
        EXPECT_FALSE(LayOutLevel(*level, model)) << c.name;
        bool said = false;
        for (const std::string& line : log->lines) said |= line.find(c.line) != std::string::npos;
        EXPECT_TRUE(said) << c.name << ": no line says \"" << c.line << "\"";
        // The match can still be laid out from a good model afterwards.
        ASSERT_TRUE(LayOutLevel(*level, start)) << c.name;
        ExpectTheMatchIs(start);
    }
}

}  // namespace
}  // namespace match_test
