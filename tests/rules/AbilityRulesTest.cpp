// Aims, areas, reach and arithmetic of the units' special actions and the meteor strike.
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "AbilityRules.h"
#include "RulesTestSupport.h"

namespace {

using Tiles = std::vector<TileCoord>;

// Makes comparisons independent of the order of the tiles. Duplicates vanish in a set, so a test
// that cares about them has to compare sizes as well.
std::set<std::pair<int, int>> AsSet(const Tiles& tiles) {
    std::set<std::pair<int, int>> s;
    for (TileCoord t : tiles) s.insert({t.x, t.y});
    return s;
}

TEST(AbilityTiles, DistanceRingsStayOnTheBoardAndKeepTheirBounds) {
    // In the open, distance 5 covers 1 + 4 x (1+2+3+4+5) = 61 tiles, and leaving out distances 0
    // and 1 removes five: 56. In a corner, distance d has d + 1 tiles, so 0 to 5 gives 21 and 2 to
    // 5 gives 18. A minimum above the maximum, or a negative maximum, gives nothing.
    struct Case {
        TileCoord centre;
        int minDistance, maxDistance;
        size_t expected;  // on a 13 x 13 board
    };
    const Case cases[] = {
        {{6, 6}, 2, 5, 60 - 4},  // the diamond of radius 5 (61 tiles) less the centre and its 4 neighbours
        {{6, 6}, 0, 2, 13},       // heal: the caster's own tile included
        {{6, 6}, 0, 0, 1},
        {{0, 0}, 2, 5, 18},       // a corner keeps only the quarter inside
        {{0, 0}, 0, 5, 21},
        {{12, 6}, 1, 1, 3},       // an edge loses one neighbour
        {{6, 6}, 3, 2, 0},
        {{6, 6}, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.centre.x << "," << c.centre.y << " " << c.minDistance << ".." << c.maxDistance);
        Tiles tiles = TilesWithinDistance(c.centre, c.minDistance, c.maxDistance, 13, 13);
        // The right number, no duplicates, and every tile on the board within the bounds: together
        // these pin down the exact set without listing it.
        EXPECT_EQ(tiles.size(), c.expected);
        EXPECT_EQ(AsSet(tiles).size(), tiles.size()) << "no tile twice";
        for (TileCoord t : tiles) {
            EXPECT_TRUE(InsideBoard(t, 13, 13));
            int d = ManhattanDistance(t, c.centre);
            EXPECT_GE(d, c.minDistance);
            EXPECT_LE(d, c.maxDistance);
        }
    }
}

TEST(AbilityTiles, APlasmaBoltIsNeverAimedNextToTheCasterNorBeyondFive) {
    Tiles aim = TilesWithinDistance({6, 6}, 2, 5, 13, 13);
    // Distances 0, 1, 1, 6 and 6: too near or just too far. Both (6,12) and (9,9) fail, as the
    // distance is the sum of the two differences.
    for (TileCoord t : {TileCoord{6, 6}, TileCoord{6, 7}, TileCoord{5, 6}, TileCoord{6, 12}, TileCoord{9, 9}})
        EXPECT_FALSE(ContainsTile(aim, t)) << t.x << "," << t.y;
    // (7,7) touches the caster's corner but is two steps away, so it is a valid aim; (8,9) is at
    // the limit with 2 + 3 = 5.
    for (TileCoord t : {TileCoord{6, 8}, TileCoord{7, 7}, TileCoord{6, 11}, TileCoord{1, 6}, TileCoord{8, 9}})
        EXPECT_TRUE(ContainsTile(aim, t)) << t.x << "," << t.y;
}

TEST(AbilityTiles, ThePlusAreaIsCutAtTheEdges) {
    EXPECT_EQ(AsSet(PlusArea({6, 6}, 13, 13)), AsSet({{6, 6}, {5, 6}, {7, 6}, {6, 5}, {6, 7}}));
    EXPECT_EQ(AsSet(PlusArea({0, 0}, 13, 13)), AsSet({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(AsSet(PlusArea({12, 5}, 13, 13)), AsSet({{12, 5}, {11, 5}, {12, 4}, {12, 6}}));
    // Of the centre (-1,3) and its four neighbours, only (0,3) has both coordinates on the board.
    // The centre gets no special treatment.
    EXPECT_TRUE(PlusArea({-1, 3}, 13, 13).size() == 1u && PlusArea({-1, 3}, 13, 13)[0] == (TileCoord{0, 3}))
        << "a centre off the board keeps only its neighbour on the board";
    EXPECT_EQ(NeighbourTiles({0, 12}, 13, 13).size(), 2u);
}

// A clicked tile in the caster's row or column gives a step of length one towards it, however far
// away it is: (4,12) seen from (4,4) gives (0,1). The caster's own tile and a diagonal have no
// direction and give no value.
TEST(AbilityTiles, LineStepsFollowTheClickedTile) {
    struct Case {
        TileCoord clicked;
        std::optional<TileCoord> step;
    };
    const TileCoord caster{4, 4};
    const Case cases[] = {
        {{4, 0}, TileCoord{0, -1}}, {{4, 3}, TileCoord{0, -1}}, {{4, 12}, TileCoord{0, 1}},
        {{0, 4}, TileCoord{-1, 0}}, {{5, 4}, TileCoord{1, 0}},  {{4, 4}, std::nullopt},
        {{5, 5}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clicked.x << "," << c.clicked.y);
        std::optional<TileCoord> step = LineStep(caster, c.clicked);
        // Fatal, so the values below are compared only when both exist.
        ASSERT_EQ(step.has_value(), c.step.has_value());
        if (step) {
            EXPECT_EQ(*step, *c.step);
        }
    }
    Tiles line = StraightLineTiles(caster, 13, 13);
    // The row and the column have 13 tiles each; without the caster that is 12 + 12.
    EXPECT_EQ(line.size(), 24u);
    EXPECT_FALSE(ContainsTile(line, caster));
    for (TileCoord t : line) EXPECT_TRUE(LineStep(caster, t).has_value());
}

TEST(AbilityTiles, TheLanceReachesThreeTilesAndStopsAtTheEdge) {
    struct Case {
        TileCoord caster, step;
        Tiles expected;
    };
    const Case cases[] = {
        {{6, 6}, {1, 0}, {{7, 6}, {8, 6}, {9, 6}}},
        {{6, 6}, {-1, 0}, {{5, 6}, {4, 6}, {3, 6}}},
        {{6, 6}, {0, 1}, {{6, 7}, {6, 8}, {6, 9}}},
        {{6, 6}, {0, -1}, {{6, 5}, {6, 4}, {6, 3}}},
        {{11, 2}, {1, 0}, {{12, 2}}},
        {{1, 0}, {-1, 0}, {{0, 0}}},
        {{3, 0}, {0, -1}, {}},
        {{3, 12}, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.caster.x << "," << c.caster.y << " step " << c.step.x << "," << c.step.y);
        // From (11,2) to the right only (12,2) is left, because tiles beyond the edge are dropped
        // and not replaced. Comparing sets leaves the order of the tiles open.
        EXPECT_EQ(AsSet(TilesAlong(c.caster, c.step, 3, 13, 13)), AsSet(c.expected));
        // The same walk with a reach of one: a single tile, or none when the caster stands at the
        // edge.
        Tiles one = TilesAlong(c.caster, c.step, 1, 13, 13);
        EXPECT_EQ(one.size(), std::min<size_t>(1, c.expected.size()));
    }
    // A step of zero would stay on the caster's tile; it must give no tiles instead of that one
    // three times.
    EXPECT_TRUE(TilesAlong({6, 6}, {0, 0}, 3, 13, 13).empty());
}

TEST(AbilityTiles, TheSwipeFacesTheLargerDifferenceAndCoversThreeTiles) {
    struct Case {
        TileCoord hovered;
        TileCoord step;
        Tiles swipe;
    };
    const TileCoord caster{6, 6};
    const Case cases[] = {
        {{9, 7}, {1, 0}, {{7, 5}, {7, 6}, {7, 7}}},
        {{2, 5}, {-1, 0}, {{5, 5}, {5, 6}, {5, 7}}},
        {{7, 10}, {0, 1}, {{5, 7}, {6, 7}, {7, 7}}},
        {{5, 1}, {0, -1}, {{5, 5}, {6, 5}, {7, 5}}},
        {{8, 8}, {0, 1}, {{5, 7}, {6, 7}, {7, 7}}},  // equal differences: the row axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hovered.x << "," << c.hovered.y);
        // From (6,6), hovering (9,7) differs by 3 in x and 1 in y, so the swipe faces right. At
        // (8,8) both differ by 2, and y wins.
        std::optional<TileCoord> step = FacingStep(caster, c.hovered);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(*step, c.step);
        // The area is the tile ahead and its two neighbours across the facing: facing right from
        // (6,6), that is (7,6) with (7,5) and (7,7).
        EXPECT_EQ(AsSet(SwipeTiles(caster, *step, 13, 13)), AsSet(c.swipe));
    }
    EXPECT_FALSE(FacingStep(caster, caster).has_value());
    // The tile ahead is (1,0); its neighbour (1,-1) is off the board, which leaves two.
    EXPECT_EQ(AsSet(SwipeTiles({0, 0}, {1, 0}, 13, 13)), AsSet({{1, 0}, {1, 1}}));
    EXPECT_TRUE(SwipeTiles({12, 4}, {1, 0}, 13, 13).empty());
}

// The first three factors round up. Attack 33 gives 33 x 1.4 = 46.2, so 47; x 0.6 = 19.8, so 20; x
// 3.5 = 115.5, so 116. A negative attack gives 0 in all three. The bite differs: attack 1 gives 0,
// and -5 gives -4, so it keeps the sign.
TEST(AbilityArithmetic, FactorsRoundAsTheAbilitiesSay) {
    struct Case {
        int attack, plasma, swipe, holy, bite;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},      {1, 2, 1, 4, 0},      {5, 7, 3, 18, 4},     {7, 10, 5, 25, 6},
        {10, 14, 6, 35, 8},   {33, 47, 20, 116, 28}, {50, 70, 30, 175, 42}, {99, 139, 60, 347, 84},
        {-5, 0, 0, 0, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attack);
        EXPECT_EQ(PlasmaBoltAttack(c.attack), c.plasma);
        EXPECT_EQ(FuriousSwipeAttack(c.attack), c.swipe);
        EXPECT_EQ(HolyBringerAttack(c.attack), c.holy);
        EXPECT_EQ(FlameBiteAttack(c.attack), c.bite);
    }
    EXPECT_EQ(HealAmount(30, 1), 60);
    EXPECT_EQ(HealAmount(30, 0), 30);
    // A negative second argument counts as zero and never lowers the amount below the first.
    EXPECT_EQ(HealAmount(30, -4), 30);
}

class AbilityPawns : public RulesTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the roster then gets the board size that the
        // placements and the out-of-board tiles below assume.
        RulesTest::SetUp();
        roster.Resize(13, 13);
    }
};

TEST_F(AbilityPawns, SidesAreRelativeToTheCastersTeamAndFollowTheTiles) {
    RunePawn* ally = Place("RuneWarrior", 1, 6, 6);
    RunePawn* enemy1 = Place("RuneMage", 2, 6, 7);
    RunePawn* enemy2 = Place("RuneKnight", 2, 5, 6);
    ASSERT_TRUE(ally && enemy1 && enemy2);
    // Includes an empty tile, (7,6), and two tiles off the board. None of them may add a pawn or a
    // null pointer to the result.
    Tiles area = {{6, 7}, {6, 6}, {5, 6}, {7, 6}, {-1, 0}, {13, 2}};
    EXPECT_EQ(PawnsOn(area, roster, 1, Side::Enemies), (std::vector<RunePawn*>{enemy1, enemy2}));
    EXPECT_EQ(PawnsOn(area, roster, 1, Side::Allies), (std::vector<RunePawn*>{ally}));
    // The same area seen from team 2: the pawn that was an ally is now the only enemy.
    EXPECT_EQ(PawnsOn(area, roster, 2, Side::Enemies), (std::vector<RunePawn*>{ally}));
    // The order is that of the area's tiles, not of placement: the ally was placed first but
    // stands on the second tile.
    EXPECT_EQ(PawnsOn(area, roster, 1, Side::Anyone), (std::vector<RunePawn*>{enemy1, ally, enemy2}));
}

}  // namespace
