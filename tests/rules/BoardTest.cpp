/*
 * Checks the board from its level text to the tiles an attack can reach. Texts are read into
 * levels and weight grids, searches run over those grids, and pawns on a 13 by 13 roster supply
 * the blocking maps and targets. Cell arrays are row by row, index x + width * y, and a weight of
 * 255 closes a cell. The reader tests capture stderr around each load and look for exact lines.
 * Search results are compared with cells worked out by hand and, on random boards, with a separate
 * cheapest-cost search. Spawn order matters in the roster tests, because keys hold positions.
 */
#include <cstring>
#include <queue>
#include <random>

#include "AttackRules.h"
#include "LevelData.h"
#include "Pathfinding.h"
#include "RulesTestSupport.h"
#include "core/LogCapture.h"

namespace {

// The text holds warnings as well as errors, so it can be filled although ok is true.
struct ReadResult {
    bool ok;
    std::string err;
};

// Capturing starts before the load and ends in the return statement, after ok is already known.
// GoogleTest allows one stderr capture at a time, so a caller must not have its own running. The
// file name is passed only to appear in messages.
ReadResult ReadLevel(const std::string& text, LevelData& level) {
    testing::internal::CaptureStderr();
    bool ok = LoadLevelXMLDataFromText(text.data(), text.size(), "test.xml", level);
    return {ok, testing::internal::GetCapturedStderr()};
}

TEST(LevelReader, LabelsDataAndUnits) {
    LevelData level;
    // Spaces and line ends in the data don't count, so the tile rows give six characters for 3 by
    // 2 cells. The key "RR" still matches a single R. The q has a label with an unknown value and
    // the z has no label, and both become default tiles. Among the units only g places one: t is
    // labelled with a tile, and the capital G has no label.
    ReadResult r = ReadLevel(R"(<level><name>Tiny</name><width>3</width><height>2</height>
        <tiles><label key="RR" val="REDSPAWN"/><label key="d" val="TILEDIAMOND"/><label key="q" val="NOSUCH"/>
        <data>
          R d q
          z d R
        </data></tiles>
        <units><label key="g" val="REDGENERAL"/><label key="t" val="TILE2"/><data>g..
        .tG</data></units></level>)", level);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(level.name, "Tiny");
    EXPECT_EQ(level.tiles, (std::vector<int>{TILE_RED_SPAWN, TILE_DIAMOND, TILE_DEFAULT, TILE_DEFAULT, TILE_DIAMOND, TILE_RED_SPAWN}));
    ASSERT_EQ(level.units.size(), 1u) << "tile labels and unlabelled characters place nothing";
    // The size is asserted first, since this reads the first unit.
    EXPECT_EQ(level.units[0].type, UNIT_RED_GENERAL);
    EXPECT_EQ(level.units[0].x, 0);
    EXPECT_EQ(level.units[0].y, 0);
    // Unknown label values and characters without a label pass silently.
    EXPECT_EQ(r.err, "");
}

struct LevelErrorCase {
    const char* text;
    bool ok;
    // The complete line with its line end, so a message that is cut or goes on differently doesn't
    // match.
    const char* line;
};

// The expected line is searched for within the output, not compared with all of it, because one
// text can cause several warnings. The same 1 by 1 level appears three times, once each for its
// missing labels, name and units.
TEST(LevelReader, EveryProblemHasItsLine) {
    // Sizes must be plain decimal numbers from 1 to 255, so 0x0D is refused although it would be
    // 13 in hexadecimal. Too few or too many data characters are only a warning: three characters
    // for a 2 by 2 board still load, with the last cell left empty.
    const LevelErrorCase cases[] = {
        {"<level", false, "LoadLevelXMLData error: tinyxml2 has error loading 'test.xml'\n"},
        {"<other/>", false, "LoadLevelXMLData error: File 'test.xml' has no root level element\n"},
        {"<level><height>2</height></level>", false, "LoadLevelXMLData error: required width element is not found\n"},
        {"<level><width>2</width></level>", false, "LoadLevelXMLData error: required height element is not found\n"},
        {"<level><width>2</width><height>2</height></level>", false, "LoadLevelXMLData error: required tiles element is not found\n"},
        {"<level><width>2</width><height>2</height><tiles><label val='TILE2'/><data/></tiles></level>", false,
         "LoadLevelXMLData error: label has no key attribute\n"},
        {"<level><width>2</width><height>2</height><tiles><label key='a'/><data/></tiles></level>", false,
         "LoadLevelXMLData error: label has no val attribute\n"},
        {"<level><width>2</width><height>2</height><tiles/></level>", false,
         "LoadLevelXMLData error: required data child element in tiles element is not found\n"},
        {"<level><width>1</width><height>1</height><tiles><data>a</data></tiles></level>", true,
         "LoadLevelXMLData warning: optional label child element in tiles element is not found\n"},
        {"<level><width>1</width><height>1</height><tiles><data>a</data></tiles></level>", true,
         "LoadLevelXMLData warning: optional name element is not found\n"},
        {"<level><width>1</width><height>1</height><tiles><data>a</data></tiles></level>", true,
         "LoadLevelXMLData warning: optional units element is not found\n"},
        {"<level><width>1</width><height>1</height><tiles><data>a</data></tiles><units/></level>", false,
         "LoadLevelXMLData error: required data child element in units element is not found\n"},
        {"<level><width>1</width><height>1</height><tiles><data>a</data></tiles><units><data>a</data></units></level>", true,
         "LoadLevelXMLData warning: optional label child element in units element is not found\n"},
        {"<level><width>0</width><height>1</height></level>", false,
         "LoadLevelXMLData error: width element must hold a number from 1 to 255\n"},
        {"<level><width>4000000000</width><height>4000000000</height></level>", false,
         "LoadLevelXMLData error: width element must hold a number from 1 to 255\n"},
        {"<level><width>0x0D</width><height>13</height></level>", false,
         "LoadLevelXMLData error: width element must hold a number from 1 to 255\n"},
        {"<level><width>2</width><height>two</height></level>", false,
         "LoadLevelXMLData error: height element must hold a number from 1 to 255\n"},
        {"<level><width>2</width><height>2</height><tiles><data>abc</data></tiles></level>", true,
         "LoadLevelXMLData warning: data of tiles element has 3 significant characters where the board has 4 cells; "
         "missing cells are left empty\n"},
        {"<level><width>1</width><height>1</height><tiles><data>ab</data></tiles><units><data>xyz</data></units></level>", true,
         "LoadLevelXMLData warning: data of units element has 3 significant characters where the board has 1 cells; "
         "the extra characters are ignored\n"},
    };
    for (const LevelErrorCase& c : cases) {
        LevelData level;
        ReadResult r = ReadLevel(c.text, level);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.text << "\n got: " << r.err;
        // Checked after failed loads too, so a caller can index by width and height whatever the
        // outcome. The cast makes the product a size_t before multiplying.
        EXPECT_EQ(level.tiles.size(), size_t(level.width) * level.height) << "cells always match the size";
    }
}

// The two characters fill indexes 0 and 1 of nine cells, and the rest keep the default tile. In
// the unit data the dots hold their places, so the g at index 2 stands at column 2 of the first
// row.
TEST(LevelReader, ShortDataLeavesDefaultCells) {
    LevelData level;
    ReadResult r = ReadLevel("<level><width>3</width><height>3</height><tiles><label key='a' val='TILEA'/><data>aa</data></tiles>"
                             "<units><label key='g' val='BLUEGENERAL'/><data>..g.</data></units></level>", level);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(level.tiles.size(), 9u);
    EXPECT_EQ(level.tiles[1], TILE_A);
    EXPECT_EQ(level.tiles[2], TILE_DEFAULT);
    ASSERT_EQ(level.units.size(), 1u);
    EXPECT_EQ(level.units[0].x, 2);
}

// Tiles are one unit wide and the board is centred on the origin: with 13 columns, column 0 lies
// at 0 - 12 / 2 = -6 and column 12 at 6. The edges are therefore at -6.5 and 6.5, and a point at
// 6.49 is still in the last tile.
TEST(BoardGeometry, TileCentresAndWorldTiles) {
    Vec3 c0 = TileCenter(0, 0, 13, 13), c12 = TileCenter(12, 12, 13, 13);
    EXPECT_FLOAT_EQ(c0.x, -6);
    EXPECT_FLOAT_EQ(c0.z, -6);
    EXPECT_FLOAT_EQ(c12.x, 6);
    EXPECT_FLOAT_EQ(c0.y, 0.5f);
    EXPECT_EQ(WorldToTile(-6.5f, -6.5f, 13, 13), (TileCoord{0, 0}));
    EXPECT_EQ(WorldToTile(6.49f, 6.49f, 13, 13), (TileCoord{12, 12}));
}

// Builds a grid from one character per cell, row by row: a digit is the cost of entering and x
// closes the cell. A short text leaves the remaining cells as Resize set them, and characters past
// the last cell are ignored.
Pathfinder Grid(unsigned w, unsigned h, const std::string& weights = "") {
    Pathfinder p;
    p.Resize(w, h);
    for (size_t i = 0; i < weights.size() && i < p.weights.size(); ++i)
        p.weights[i] = weights[i] == 'x' ? 255 : uint8_t(weights[i] - '0');
    return p;
}

// A path holds pointers to cells; copying out the coordinates lets whole paths be compared by
// value, order included.
std::vector<TileCoord> Cells(const Path& path) {
    std::vector<TileCoord> out;
    for (const Cell* c : path.cells) out.push_back({c->x, c->y});
    return out;
}

// Two routes of equal cost lead to the middle, and units must walk the same one every time. From
// the corner the cell at index 1 is preferred to the one at 3, so in both directions the neighbour
// with the lower index wins.
TEST(PathfinderSearch, EqualRoutesKeepTheFirstFound) {
    Pathfinder p = Grid(3, 3);
    EXPECT_EQ(Cells(p.FindPath(0, 0, 1, 1)), (std::vector<TileCoord>{{0, 0}, {1, 0}, {1, 1}}));
    // From below right the cell above (index 5) comes before the one to the left (7).
    EXPECT_EQ(Cells(p.FindPath(2, 2, 1, 1)), (std::vector<TileCoord>{{2, 2}, {2, 1}, {1, 1}}));
}

// Failure is an empty path, whether the target is closed, cut off or outside the grid. A search
// from a cell to itself is a success with that one cell.
TEST(PathfinderSearch, BlockedTargetsStartAndOutsideTheGrid) {
    Pathfinder p = Grid(3, 3,
                        "1x1"
                        "1x1"
                        "111");
    EXPECT_TRUE(p.FindPath(0, 0, 1, 0).cells.empty());
    EXPECT_EQ(Cells(p.FindPath(2, 2, 2, 2)), (std::vector<TileCoord>{{2, 2}}));
    EXPECT_TRUE(p.FindPath(0, 0, 3, 0).cells.empty());
    EXPECT_TRUE(p.FindPath(-1, 0, 1, 1).cells.empty());
    // The wall fills the middle column in the top two rows, so the way goes down the left side,
    // across the bottom and up the right: 3 + 1 + 3 = 7 cells, both ends included.
    EXPECT_EQ(p.FindPath(0, 0, 2, 0).cells.size(), 7u) << "around the wall";
    Pathfinder closedOff = Grid(3, 1, "1x1");
    EXPECT_TRUE(closedOff.FindPath(0, 0, 2, 0).cells.empty());
    EXPECT_TRUE(p.FindReachable(5, 5, 3).cells.empty());
}

// The budget limits the summed cost of the cells entered, and the start is included for free. On a
// grid of ones that gives 1 cell for budget 0, 1 + 4 = 5 for budget 1 and 5 + 8 = 13 for budget 2.
TEST(PathfinderSearch, BudgetsAndFreeCells) {
    Pathfinder ones = Grid(5, 5);
    Path zero = ones.FindReachable(2, 2, 0);
    EXPECT_EQ(Cells(zero), (std::vector<TileCoord>{{2, 2}}));
    // An area has no target of its own, so both start and target are set to the cell the search
    // began from.
    EXPECT_EQ(zero.startX, 2);
    EXPECT_EQ(zero.targetY, 2);
    EXPECT_EQ(ones.FindReachable(2, 2, 1).cells.size(), 5u);
    EXPECT_EQ(ones.FindReachable(2, 2, 2).cells.size(), 13u);
    Path one = ones.FindReachable(2, 2, 1);
    EXPECT_EQ(Cells(one), (std::vector<TileCoord>{{2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}})) << "row-major order";

    // The three middle cells cost nothing to enter, so a budget of 0 still spreads over them. It
    // stops at the two ends, which cost 1 each.
    Pathfinder free = Grid(5, 1, "10001");
    EXPECT_EQ(Cells(free.FindReachable(1, 0, 0)), (std::vector<TileCoord>{{1, 0}, {2, 0}, {3, 0}}));
}

// Breadth-first costs with the same step rule: entering a cell costs its weight.
std::vector<int> CheapestCosts(const Pathfinder& p, int sx, int sy) {
    // The value 1 << 30 marks a cell that was not reached. It is far above the cost of a route on
    // these boards, and adding a weight to it would still fit an int.
    std::vector<int> cost(p.weights.size(), 1 << 30);
    using Item = std::pair<int, int>;
    // The greater comparison puts the cheapest entry on top. As no weight is negative, a cell's
    // cost is final when it is first taken from the queue.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    cost[sx + p.width * sy] = 0;
    queue.push({0, int(sx + p.width * sy)});
    while (!queue.empty()) {
        auto [c, i] = queue.top();
        queue.pop();
        // A cell is queued again whenever a cheaper way to it is found, and older entries stay
        // behind; they are recognised by their higher cost and skipped.
        if (c > cost[i]) continue;
        int x = i % int(p.width), y = i / int(p.width);
        const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            // Column and row must be tested before the index is formed: column -1 of one row would
            // otherwise become the last cell of the row before it.
            if (nx < 0 || ny < 0 || nx >= int(p.width) || ny >= int(p.height)) continue;
            int ni = nx + int(p.width) * ny;
            if (p.weights[ni] == 255) continue;
            // Strictly cheaper is needed. If equal costs were queued again, neighbouring cells of
            // weight 0 would keep queuing each other without end.
            if (c + p.weights[ni] < cost[ni]) {
                cost[ni] = c + p.weights[ni];
                queue.push({cost[ni], ni});
            }
        }
    }
    return cost;
}

// Compares both searches with CheapestCosts on 200 boards. The fixed seed gives the same boards on
// each run, so a round number in a failure message is enough to find its board again.
TEST(PathfinderSearch, ReachableAreaAndPathsAreExactOnRandomBoards) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        Pathfinder p = Grid(9, 9);
        // About one cell in four is closed and the others cost 1, so the cost of a route is also
        // its number of steps.
        for (uint8_t& w : p.weights) w = random() % 4 == 0 ? 255 : 1;
        int sx = int(random() % 9), sy = int(random() % 9);
        // The start may have been drawn as closed, so it is opened before any search begins.
        p.weights[sx + 9 * sy] = 1;
        int budget = int(random() % 7);
        std::vector<int> cost = CheapestCosts(p, sx, sy);
        std::vector<TileCoord> expected;
        // Walking the indexes upwards builds the list row by row, the order in which FindReachable
        // must return its cells.
        for (int i = 0; i < 81; ++i)
            if (cost[i] <= budget) expected.push_back({i % 9, i / 9});
        ASSERT_EQ(Cells(p.FindReachable(sx, sy, budget)), expected) << "round " << round;
        int tx = int(random() % 9), ty = int(random() % 9);
        Path path = p.FindPath(sx, sy, tx, ty);
        int c = cost[tx + 9 * ty];
        // The target may be closed or walled in, and its cost is then still the starting marker.
        // The path must be empty.
        if (c >= (1 << 30)) {
            EXPECT_TRUE(path.cells.empty());
        } else {
            // The path lists its start as well, so a route of cost c has c + 1 cells; a target
            // equal to the start has cost 0 and one cell.
            ASSERT_EQ(int(path.cells.size()), c + 1) << "shortest path, round " << round;
            for (size_t i = 1; i < path.cells.size(); ++i)
                EXPECT_EQ(std::abs(path.cells[i]->x - path.cells[i - 1]->x) + std::abs(path.cells[i]->y - path.cells[i - 1]->y), 1);
        }
    }
}

// The position is measured in cells along the path, so 0.5 lies halfway between the first two.
// Values before the start or past the end are held at the first and last cell: -1 gives x = 0 and
// 9 gives x = 2.
TEST(PathfinderSearch, PathPositionInterpolates) {
    Pathfinder p = Grid(4, 4);
    Path path = p.FindPath(0, 0, 2, 0);
    PathPoint a = Pathfinder::PathPosition(path, -1), b = Pathfinder::PathPosition(path, 0.5f),
              c = Pathfinder::PathPosition(path, 9);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(b.x, 0.5f);
    EXPECT_FLOAT_EQ(c.x, 2);
    EXPECT_FLOAT_EQ(c.y, 0);
}

// Whether a load succeeds can't be told from the wording: a level without tileweights loads,
// although its line says error. Missing weight characters are filled with cost 1, so 1x on a 2 by
// 2 board leaves two cells at 1.
TEST(PathfinderReader, MessagesAndWeights) {
    struct Case {
        const char* text;
        bool ok;
        const char* line;
    };
    const Case cases[] = {
        {"<x", false, "Pathfinder::LoadFromFile error: tinyxml2 has error loading 'p.xml'\n"},
        {"<a/>", false, "Pathfinder::LoadFromFile error: File 'p.xml' has no root level element\n"},
        {"<level><height>1</height></level>", false, "Pathfinder::LoadFromFile error: required width element is not found\n"},
        {"<level><width>1</width></level>", false, "Pathfinder::LoadFromFile error: required height element is not found\n"},
        {"<level><width>2</width><height>1</height></level>", true,
         "Pathfinder::LoadFromFile error: optional tileweights element is not found\n"},
        {"<level><width>2</width><height>1</height><tileweights/></level>", false,
         "Pathfinder::LoadFromFile error: required data child element in tileweights element is not found\n"},
        {"<level><width>0x0D</width><height>1</height></level>", false,
         "Pathfinder::LoadFromFile error: width element must hold a number from 1 to 255\n"},
        {"<level><width>2</width><height>2</height><tileweights><data>1x</data></tileweights></level>", true,
         "Pathfinder::LoadFromFile warning: tileweights data has 2 significant characters where the board has 4 cells; missing cells cost 1\n"},
    };
    for (const Case& c : cases) {
        Pathfinder p;
        testing::internal::CaptureStderr();
        bool ok = p.LoadFromText(c.text, std::strlen(c.text), "p.xml");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.text << "\n got: " << err;
        // Must hold after a failed load too, since the searches index the weights by width and
        // height.
        EXPECT_EQ(p.weights.size(), size_t(p.width) * p.height);
    }
    Pathfinder p;
    // Spaces, tabs and line ends between the characters are skipped, leaving 9, x and 0, which
    // become the weights 9, 255 and 0.
    const char* text = "<level><width>3</width><height>1</height><tileweights><data> 9\n x\t0 </data></tileweights></level>";
    ASSERT_TRUE(p.LoadFromText(text, std::strlen(text), "p.xml"));
    EXPECT_EQ(p.weights, (std::vector<uint8_t>{9, 255, 0}));
}

class Roster : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
    }
};

// A key has three parts: the top bit is set for team 2, the class's index in the name table starts
// at bit 16, and the low 16 bits hold the position among pawns of that class and team. Removing a
// pawn moves the later ones down, so their keys change.
TEST_F(Roster, KeysNamePawnsAndFollowRemovals) {
    RunePawn* m0 = roster.SpawnPawn("RuneMage", 2, 1, 1);
    RunePawn* m1 = roster.SpawnPawn("RuneMage", 2, 2, 1);
    RunePawn* m2 = roster.SpawnPawn("RuneMage", 2, 3, 1);
    RunePawn* red = roster.SpawnPawn("RuneMage", 1, 3, 3);
    uint16_t mageIndex = NameTable::FindOrAdd("RuneMage");
    EXPECT_EQ(m0->pawnID.key, 0x80000000u | (uint32_t(mageIndex) << 16));
    EXPECT_EQ(roster.GetPawn(0x80000000u | (uint32_t(mageIndex) << 16)), m0);
    EXPECT_EQ(roster.GetPawn(m2->pawnID.key), m2);
    EXPECT_EQ(roster.GetPawn(red->pawnID.key), red);
    // The red mage is at position 0 although three mages were made before it, because each team is
    // counted separately.
    EXPECT_EQ(red->pawnID.key, uint32_t(mageIndex) << 16);
    // The last mage moves from position 2 to 1 and so takes over the key that the removed one had.
    // A key stored before a removal may afterwards name a different pawn.
    roster.DespawnPawn(m1);
    EXPECT_EQ(m2->pawnID.key & 0xFFFF, 1u) << "renumbered to its new position";
    EXPECT_EQ(roster.GetPawn(m2->pawnID.key), m2);
    EXPECT_EQ(roster.PawnAt(2, 1), nullptr);
    EXPECT_EQ(roster.pawns.size(), 3u);
    RunePawn* general = roster.SpawnPawn("RuneGeneral", 2, 6, 1);
    // This is the only general on the board, so counting would have given 0; team 2 gives 1.
    EXPECT_EQ(general->pawnID.key & 0xFFFF, 1u) << "a general's position is its team - 1";
    EXPECT_EQ(roster.GetPawn(general->pawnID.key), general);
    EXPECT_EQ(general->facing, 1);
    EXPECT_EQ(red->facing, 0);
    EXPECT_EQ(roster.TileOf(*general), (TileCoord{6, 1}));
}

// Covers a position just past the list, the largest position, a team without warriors, an index
// that names no pawn class, zero, and a name in the table that is no unit. Each must give null and
// a single warning rather than read outside a list.
TEST_F(Roster, KeysFromTheNetworkThatNameNoPawnGiveNull) {
    roster.SpawnPawn("RuneWarrior", 1, 1, 1);
    uint32_t warriorKey = uint32_t(NameTable::FindOrAdd("RuneWarrior")) << 16;
    const uint32_t keys[] = {warriorKey | 1, warriorKey | 0xFFFF, warriorKey | kTeam2KeyBit, 0x7FFF0000u, 0u,
                             uint32_t(NameTable::FindOrAdd("UIView")) << 16};
    for (uint32_t key : keys) {
        // A new capture for each key, so the whole log can be compared with one expected line.
        LogCapture log;
        EXPECT_EQ(roster.GetPawn(key), nullptr) << std::hex << key;
        char expected[96];
        // The key is printed as a signed number, so one with the team 2 bit set appears negative.
        std::snprintf(expected, sizeof expected, "UnitDrawer::GetPawn() does not have a pawn for PawnID %d!\r\n", int(key));
        EXPECT_EQ(log.All(), expected);
        EXPECT_EQ(log.channels.at(0), unsigned(LOG_WARNING));
    }
}

// Ice blocks of both teams share one list and their keys lack the team bit, so positions count
// across teams. Here they are 0 for keep, 1 and 2 for the sorcerer's own, and 3 for last.
TEST_F(Roster, SorcererTakesItsIceBlocksAlongAndIceKeysAreTeamless) {
    auto* sorcerer = static_cast<RuneSorcerer*>(roster.SpawnPawn("RuneSorcerer", 2, 5, 5));
    RunePawn* keep = roster.SpawnPawn("RuneIceBlock", 1, 0, 0);
    RunePawn* own1 = roster.SpawnPawn("RuneIceBlock", 2, 5, 6);
    RunePawn* own2 = roster.SpawnPawn("RuneIceBlock", 2, 5, 7);
    RunePawn* last = roster.SpawnPawn("RuneIceBlock", 2, 9, 9);
    // Removal follows this list, not the team: the last block is also of team 2 but isn't listed,
    // so it must remain.
    sorcerer->iceBlocks = {static_cast<RuneIceBlock*>(own1), static_cast<RuneIceBlock*>(own2)};
    EXPECT_EQ(own2->pawnID.key & kTeam2KeyBit, 0u);
    roster.DespawnPawn(sorcerer);
    EXPECT_EQ(roster.iceBlocks, (std::vector<RunePawn*>{keep, last}));
    // With two blocks gone from in front of it, the last one moves from position 3 to 1.
    EXPECT_EQ(last->pawnID.key & 0xFFFF, 1u);
    EXPECT_EQ(roster.pawns.size(), 2u);
    EXPECT_EQ(roster.PawnAt(5, 6), nullptr);
}

// The warrior at column 1, row 0 has index 1, and the crystal at column 0, row 1 has index 13. For
// team 1 only the crystal's cell is closed and the path runs straight through the warrior; for
// team 2 the two change places.
TEST_F(Roster, BlockingMapBlocksOnlyTheOtherTeam) {
    roster.SpawnPawn("RuneWarrior", 1, 1, 0);
    roster.SpawnPawn("RuneCrystal", 2, 0, 1);
    Pathfinder p;
    p.Resize(13, 13);
    p.SetWeights(roster.BlockingMapFor(1));
    EXPECT_EQ(p.weights[1], 1);
    EXPECT_EQ(p.weights[13], 255);
    EXPECT_EQ(p.FindPath(0, 0, 2, 0).cells.size(), 3u) << "through its own warrior";
    EXPECT_TRUE(p.FindPath(0, 0, 0, 1).cells.empty()) << "not onto the enemy crystal";
    p.SetWeights(roster.BlockingMapFor(2));
    EXPECT_EQ(p.weights[1], 255);
    EXPECT_EQ(p.weights[13], 1);
}

// The minimum distance depends on the action: this pawn's plain attack starts at distance 2, its
// dragon_attack at 1. With a range of 2 as well, the plain attack leaves just the ring of 4 * 2 =
// 8 tiles. Tiles without an enemy are listed too, so the list tells reach and not who stands
// there.
TEST_F(Roster, AttackTargetingReachAndMinimumDistance) {
    RunePawn* nova = roster.SpawnPawn("RuneNovaDragon", 1, 6, 6);
    nova->stats.attackRange.value = 2;
    roster.SpawnPawn("RuneWarrior", 1, 6, 5);  // own unit: not a target
    roster.SpawnPawn("RuneWarrior", 2, 6, 8);  // enemy: a target
    EXPECT_EQ(AttackMinimumDistance("attack", *nova), 2);
    EXPECT_EQ(AttackMinimumDistance("dragon_attack", *nova), 1);
    std::vector<TileCoord> tiles = AttackTargetTiles(*nova, roster, 2);
    EXPECT_EQ(tiles.size(), 8u);  // the ring at distance 2
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), TileCoord{6, 8}), tiles.end());
    EXPECT_EQ(AttackFollowUpFor("attack", *nova), AttackFollowUp::DragonAttack);

    RunePawn* mage = roster.SpawnPawn("RuneMage", 1, 0, 0);
    // With no attack range the reach must come from the magic range. The minimum distance of 1
    // below keeps the mage's own tile out of the list.
    mage->stats.attackRange.value = 0;
    mage->stats.magicRange.value = 3;
    tiles = AttackTargetTiles(*mage, roster, 1);
    EXPECT_EQ(tiles.size(), 9u) << "magic range in the corner: 2 + 3 + 4 tiles";
    EXPECT_EQ(AttackFollowUpFor("attack", *mage), AttackFollowUp::UnitAttacking);
    // The action's name decides here, not the class of the pawn: a mage given warrior_attack gets
    // the warrior's follow-up.
    EXPECT_EQ(AttackFollowUpFor("warrior_attack", *mage), AttackFollowUp::WarriorAttack);
}

}  // namespace
