// The tile drawer without a window: board geometry, the tile set and level, highlights,
// range outlines and the cell under the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <tuple>

#include "BoardTestSupport.h"
#include "Engine/Input.h"
#include "Graphics/ResourceManager.h"
#include "Pathfinding.h"
#include "core/LogCapture.h"

namespace {

std::string WriteTempFile(const std::string& stem, const std::string& text) {
    std::string path = ::testing::TempDir() + stem;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test loads it.
    std::ofstream(path) << text;
    return path;
}

// A segment as a sortable key, independent of its direction.
using SegmentKey = std::tuple<float, float, float, float, float, float>;
// Builds the key in both directions and keeps the smaller, so (1,0,0)-(0,0,0) and (0,0,0)-(1,0,0)
// give the same key. Floats are compared exactly, which works here because cell edges lie on
// halves such as -6.5.
SegmentKey KeyOf(const TileDrawer::OutlineSegment& s) {
    SegmentKey a{s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z};
    SegmentKey b{s.to.x, s.to.y, s.to.z, s.from.x, s.from.y, s.from.z};
    return std::min(a, b);
}
// A set drops repeated edges, so comparing its size with the number of segments shows whether an
// edge was listed twice.
std::set<SegmentKey> KeysOf(const TileDrawer::OutlineSet& set) {
    std::set<SegmentKey> keys;
    for (const auto& s : set.segments) keys.insert(KeyOf(s));
    return keys;
}

// What was logged on the error channel, in order.
std::string ErrorText(const LogCapture& log) {
    std::string text;
    // Lines and channels run in parallel: the same index belongs to one message.
    for (size_t i = 0; i < log.lines.size(); ++i)
        if (log.channels[i] == LOG_ERROR) text += log.lines[i];
    return text;
}

}  // namespace

// ---- Geometry ----

struct CentreCase {
    uint32_t width, height;
    // The cell asked for; x and z below are its expected world centre.
    int column, row;
    float x, z;
};

// The board is centred on the world origin, so a centre is the index minus (size - 1) / 2. On 13
// columns, column 0 gives 0 - 6 = -6. On the 4 by 2 board, column 3 gives 3 - 1.5 = 1.5 and row 1
// gives 1 - 0.5 = 0.5.
TEST_F(BoardTest, CellCentresFollowTheBoardSize) {
    const CentreCase cases[] = {
        {13, 13, 0, 0, -6, -6}, {13, 13, 12, 12, 6, 6}, {13, 13, 6, 6, 0, 0}, {13, 13, 12, 0, 6, -6},
        {4, 2, 0, 0, -1.5f, -0.5f}, {4, 2, 3, 1, 1.5f, 0.5f},
    };
    for (const CentreCase& c : cases) {
        LevelData board = BoardTests::PlainLevel(c.width, c.height);
        // The same drawer reads a new board in each pass, so the centres must follow the latest
        // size and not the first.
        ASSERT_TRUE(tiles.ReadLevelXMLData(&board));
        const Vec3 centre = tiles.TileCenter(c.column, c.row);
        EXPECT_FLOAT_EQ(centre.x, c.x) << c.width << "x" << c.height << " cell " << c.column << "," << c.row;
        // TileCenter gives a point on the top plane at 0.5, while the instance checked below has
        // its position at height 0.
        EXPECT_FLOAT_EQ(centre.y, 0.5f);
        EXPECT_FLOAT_EQ(centre.z, c.z);
        // The instance stands at the centre, on the ground.
        const TileDrawer::TileInstance* tile = tiles.GetTile(c.column, c.row);
        ASSERT_NE(tile, nullptr);
        EXPECT_FLOAT_EQ(tile->position.x, c.x);
        EXPECT_FLOAT_EQ(tile->position.y, 0.0f);
        EXPECT_FLOAT_EQ(tile->position.z, c.z);
    }
}

struct WorldCase {
    float x, z;
    // The expected cell may lie outside the board, since WorldToTile does not clamp.
    int column, row;
};

// The expected cell is floor(coordinate + 6.5) on the 13 by 13 level: -0.51 gives floor(5.99) = 5
// and 6.49 gives 12. Points off the board show why it has to be a floor: -6.51 gives floor(-0.01)
// = -1, where cutting off the fraction would give 0 and land on the board. The upper edge belongs
// to the next cell, so 6.5 gives 13.
TEST_F(BoardTest, WorldPointsFallInTheCellThatContainsThem) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    const WorldCase cases[] = {
        {-6.5f, -6.5f, 0, 0}, {6.49f, 6.49f, 12, 12}, {0, 0, 6, 6}, {-0.51f, 0.49f, 5, 6},
        {-6.51f, 0, -1, 6},   {6.5f, 6.5f, 13, 13},   {-20, 30, -14, 36},
    };
    for (const WorldCase& c : cases) {
        const TileCoord cell = tiles.WorldToTile(c.x, c.z);
        EXPECT_EQ(cell.x, c.column) << c.x << "," << c.z;
        EXPECT_EQ(cell.y, c.row) << c.x << "," << c.z;
    }
}

// ---- Tile set ----

TEST_F(BoardTest, TheGameTileSetLoadsEveryKindWithItsTexturesAndTheBackground) {
    LogCapture log;
    ASSERT_TRUE(tiles.LoadTiles(XMLPath("default_tiles.xml")));
    const char* kinds[] = {"Default", "Tile2", "Tile3", "Tile4", "TileA", "TileB",
                           "TileC", "TileD", "TileDiamond", "RedSpawn", "BlueSpawn"};
    // Together with the lookup of each name below, the equal size proves that the set holds these
    // kinds and no others.
    EXPECT_EQ(tiles.tileSet.size(), std::size(kinds));
    for (const char* kind : kinds) {
        // Must stop the test on a missing kind: the index operator below would insert an empty
        // entry and the test would then dereference null.
        ASSERT_TRUE(tiles.tileSet.count(kind)) << kind;
        EXPECT_NE(tiles.tileSet[kind]->face, nullptr) << kind;
        EXPECT_EQ(tiles.tileSet[kind]->unusedSlot, nullptr) << kind;
    }
    EXPECT_NE(tiles.tileSet["TileC"]->sticker, nullptr);
    EXPECT_EQ(tiles.tileSet["TileA"]->sticker, nullptr);
    EXPECT_NE(tiles.background, nullptr);
    EXPECT_NE(tiles.arrowTexture, nullptr);
    EXPECT_EQ(ErrorText(log), "");
}

TEST_F(BoardTest, EveryGameTileHasSidesOfItsOwn) {
    ASSERT_TRUE(tiles.LoadTiles(XMLPath("default_tiles.xml")));
    for (const auto& [kind, entry] : tiles.tileSet) {
        EXPECT_NE(entry->side, nullptr) << kind;
        // Compares texture pointers, so a side that merely reuses the face's texture fails.
        EXPECT_NE(entry->side, entry->face) << kind;
    }
}

TEST_F(BoardTest, WithoutASideAttributeTheSidesUseTheFace) {
    // Both top and top_side are given, because leaving one out logs an error and this test expects
    // an empty error log.
    const std::string xml =
        "<tiles><tile name=\"Default\" top=\"tile_default.png\" top_side=\"tile_default.png\"/></tiles>";
    LogCapture log;
    ASSERT_TRUE(tiles.LoadTilesFromText(xml.c_str(), xml.size(), "memory"));
    ASSERT_TRUE(tiles.tileSet.count("Default"));
    EXPECT_NE(tiles.tileSet["Default"]->face, nullptr);
    // The entry records the missing attribute as a null side, not as a second pointer to the face.
    EXPECT_EQ(tiles.tileSet["Default"]->side, nullptr);
    EXPECT_EQ(ErrorText(log), "");
}

TEST_F(BoardTest, LoadingTilesResetsTheArrow) {
    // Moves the arrow away from its defaults first, so the checks below cannot pass on an
    // untouched drawer.
    tiles.ShowArrow({1, 2, 3}, 3);
    ASSERT_TRUE(tiles.LoadTiles(XMLPath("default_tiles.xml")));
    EXPECT_FALSE(tiles.arrowVisible);
    EXPECT_EQ(tiles.arrowPosition, Vec3());
    EXPECT_EQ(tiles.arrowDirection, 0u);
}

struct BadTileSetCase {
    // Becomes part of the temporary file's name.
    const char* label;
    const char* text;  // null: the file does not exist
    const char* message;  // printf format with the path
};

// Each case fails at a later stage than the one before: no file, a file that does not parse, a
// well-formed file with the wrong root, and the right root without a tile element. The whole of
// stderr is compared, so an extra message fails the test too.
TEST_F(BoardTest, UnusableTileSetFilesAreRefusedWithTheirMessage) {
    const BadTileSetCase cases[] = {
        {"missing", nullptr, "TileDrawer::LoadTiles error: tinyxml2 has error loading '%s'\n"},
        {"broken", "<tiles><tile name=\"A\" top=\"a.png\"", "TileDrawer::LoadTiles error: tinyxml2 has error loading '%s'\n"},
        {"noroot", "<board><tile name=\"A\"/></board>", "TileDrawer::LoadTiles error: File '%s' has no root level element\n"},
        {"notile", "<tiles><tyle name=\"A\"/></tiles>", "TileDrawer::LoadTiles error: Not a single tile element\n"},
    };
    for (const BadTileSetCase& c : cases) {
        const std::string path = c.text ? WriteTempFile(std::string("tiles_") + c.label + ".xml", c.text)
                                        : ::testing::TempDir() + "no_such_tiles.xml";
        char expected[512];
        // The last message has no %s; printf functions ignore a surplus argument, so one call
        // serves all the cases.
        std::snprintf(expected, sizeof expected, c.message, path.c_str());
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(tiles.LoadTiles(path)) << c.label;
        // Reading the captured text also ends the capture, which has to happen before the next
        // pass starts a new one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected) << c.label;
    }
}

// The load is not rolled back. Tile A, read before the nameless tile, stays in the set; C comes
// after it and is never reached, and neither the background nor the arrow texture is loaded.
TEST_F(BoardTest, ATileWithoutANameStopsTheLoadBeforeTheBackground) {
    const std::string path = WriteTempFile("tiles_noname.xml",
                                           "<tiles><tile name=\"A\" top=\"tile_a.png\" top_side=\"tile_a.png\"/>"
                                           "<tile top=\"tile_b.png\"/><tile name=\"C\" top=\"tile_c.png\"/></tiles>"
                                           "<background src=\"board_background.png\"/>");
    LogCapture log;
    EXPECT_FALSE(tiles.LoadTiles(path));
    EXPECT_EQ(ErrorText(log), "Error in TileDrawer::LoadTiles()- Tile with no name!\r\n");
    EXPECT_TRUE(tiles.tileSet.count("A"));
    EXPECT_FALSE(tiles.tileSet.count("C"));
    EXPECT_EQ(tiles.background, nullptr);
    EXPECT_EQ(tiles.arrowTexture, nullptr);
}

// Covers the three ways of giving the textures. Solo has only top and SideOnly only top_side; each
// logs the attribute it lacks and uses the one it has. Both has the two and logs nothing. A
// missing attribute is reported but does not fail the load.
TEST_F(BoardTest, ATileWithOnlyTopLogsTheMissingSideAndUsesTopEverywhere) {
    const std::string path = WriteTempFile("tiles_toponly.xml",
                                           "<tiles><tile name=\"Solo\" top=\"tile_a.png\"/>"
                                           "<tile name=\"Both\" top=\"tile_a.png\" top_side=\"tile_b.png\"/>"
                                           "<tile name=\"SideOnly\" top_side=\"tile_c.png\"/></tiles>");
    LogCapture log;
    ASSERT_TRUE(tiles.LoadTiles(path));
    EXPECT_EQ(ErrorText(log),
              "Error in TileDrawer::LoadTiles()- Solo has no side attribute!\r\n"
              "Error in TileDrawer::LoadTiles()- SideOnly has no top attribute!\r\n");
    // One face texture serves the top and the sides; "top_side" wins when both are given.
    ASSERT_NE(tiles.tileSet["Solo"]->face, nullptr);
    // Asking the manager for the same path returns the texture the entry already holds, so
    // comparing pointers tells which file was used.
    EXPECT_EQ(tiles.tileSet["Solo"]->face, TextureManager::Get(TexturePath("tile_a.png")));
    EXPECT_EQ(tiles.tileSet["Both"]->face, TextureManager::Get(TexturePath("tile_b.png")));
    EXPECT_EQ(tiles.tileSet["SideOnly"]->face, TextureManager::Get(TexturePath("tile_c.png")));
    // The file names no background; that leaves a null pointer and, as the log above shows, no
    // error.
    EXPECT_EQ(tiles.background, nullptr);
}

// The later element wins and the set still has one entry.
TEST_F(BoardTest, ARepeatedTileNameReplacesTheEarlierEntry) {
    const std::string path = WriteTempFile("tiles_repeat.xml",
                                           "<tiles><tile name=\"A\" top=\"tile_a.png\" top_side=\"tile_a.png\"/>"
                                           "<tile name=\"A\" top=\"tile_d.png\" top_side=\"tile_d.png\"/></tiles>");
    ASSERT_TRUE(tiles.LoadTiles(path));
    ASSERT_EQ(tiles.tileSet.size(), 1u);
    ASSERT_NE(tiles.tileSet["A"]->face, nullptr);
    EXPECT_EQ(tiles.tileSet["A"]->face, TextureManager::Get(TexturePath("tile_d.png")));
}

// ---- Level ----

TEST_F(BoardTest, TheMatchLevelMakesOneTilePerCellAndListsTheSpawnCells) {
    // Loaded before the level, as each tile's kind is compared below with an entry of this set.
    ASSERT_TRUE(tiles.LoadTiles(XMLPath("default_tiles.xml")));
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    EXPECT_EQ(tiles.Width(), 13u);
    EXPECT_EQ(tiles.Height(), 13u);
    ASSERT_EQ(tiles.Tiles().size(), 169u);
    size_t red = 0, blue = 0;
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) {
            const TileDrawer::TileInstance* tile = tiles.GetTile(c, r);
            // Tiles are stored row by row: column 2, row 1 is index 2 + 13 = 15.
            ASSERT_EQ(tile, tiles.Tiles()[size_t(c) + 13 * size_t(r)]);
            const int code = level.TileAt(c, r);
            EXPECT_EQ(tile->tileKind, tiles.tileSet[TileSetEntryName(code)].get()) << c << "," << r;
            EXPECT_FALSE(tile->highlighted);
            EXPECT_TRUE(tile->showBlock);
            if (code == TILE_RED_SPAWN) {
                // Guards the index on the next line. The counter moves on with each match, so the
                // spawn list must hold the same tiles in the same row-by-row order.
                ASSERT_LT(red, tiles.RedSpawns().size());
                EXPECT_EQ(tiles.RedSpawns()[red++], tile);
            }
            if (code == TILE_BLUE_SPAWN) {
                ASSERT_LT(blue, tiles.BlueSpawns().size());
                EXPECT_EQ(tiles.BlueSpawns()[blue++], tile);
            }
        }
    // With every listed tile matched once, equal counts show that the lists hold no extra tiles.
    EXPECT_EQ(red, tiles.RedSpawns().size());
    EXPECT_EQ(blue, tiles.BlueSpawns().size());
    // Without a spawn cell in the level the checks above would pass without testing anything.
    EXPECT_GT(red, 0u);
    EXPECT_GT(blue, 0u);
}

TEST_F(BoardTest, ReadingALevelAgainReplacesTheTiles) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    const int liveAfterFirst = GameObjectManager::LiveObjectCount();
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    // An unchanged number of live objects shows that the second read deleted the first read's
    // tiles instead of leaving them behind.
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), liveAfterFirst);
    EXPECT_EQ(tiles.Tiles().size(), 169u);
    // The match level's red and blue spawn cells together; a second read that appended to the
    // lists would give 16.
    EXPECT_EQ(tiles.RedSpawns().size() + tiles.BlueSpawns().size(), 8u);
}

TEST_F(BoardTest, ANullLevelIsReported) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(tiles.ReadLevelXMLData(nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "TileDrawer::ReadLevelXMLData error: path is null\n");
}

TEST_F(BoardTest, CellCodesOutsideTheTableLeaveTheTileWithoutAKind) {
    LevelData board = BoardTests::PlainLevel(3, 1);
    // One code for each of the 3 * 1 cells: one below the table, one above it and a valid one.
    board.tiles = {-1, 11, TILE_C};
    ASSERT_TRUE(tiles.LoadTiles(XMLPath("default_tiles.xml")));
    ASSERT_TRUE(tiles.ReadLevelXMLData(&board));
    EXPECT_EQ(tiles.GetTile(0, 0)->tileKind, nullptr);
    EXPECT_EQ(tiles.GetTile(1, 0)->tileKind, nullptr);
    EXPECT_EQ(tiles.GetTile(2, 0)->tileKind, tiles.tileSet["TileC"].get());
}

TEST_F(BoardTest, AKindMissingFromTheTileSetGivesAnEmptyEntry) {
    // No tile set loaded: every kind the level names is empty, drawn untextured.
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    const TileDrawer::TileInstance* tile = tiles.GetTile(0, 0);
    // Differs from a code outside the table, where the kind itself is null: here the kind exists
    // and only its textures are missing.
    ASSERT_NE(tile->tileKind, nullptr);
    EXPECT_EQ(tile->tileKind->face, nullptr);
    EXPECT_EQ(tile->tileKind->sticker, nullptr);
}

// ---- Highlights ----

TEST_F(BoardTest, HighlightingTwiceKeepsTheFirstCellsButRemembersOnlyTheSecond) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    const std::vector<TileCoord> first = {{1, 1}, {2, 1}};
    // Only (5, 5) is on the board; column 13 is one past the last, which is 12.
    const std::vector<TileCoord> second = {{5, 5}, {-1, 3}, {13, 0}};
    tiles.HighlightTiles(first, 1, 0, 0, 0.5f);
    tiles.HighlightTiles(second, 0, 1, 0, 0.5f);
    EXPECT_TRUE(tiles.GetTile(1, 1)->highlighted);
    EXPECT_TRUE(tiles.GetTile(2, 1)->highlighted);
    EXPECT_EQ(tiles.GetTile(1, 1)->highlightColor, (TileDrawer::RGBA{1, 0, 0, 0.5f}));
    EXPECT_TRUE(tiles.GetTile(5, 5)->highlighted);
    EXPECT_EQ(tiles.GetTile(5, 5)->highlightColor, (TileDrawer::RGBA{0, 1, 0, 0.5f}));
    // Off-board cells are remembered but change no tile.
    EXPECT_EQ(tiles.HighlightedCells(), second);
    int highlighted = 0;
    // Each flag adds 0 or 1: two cells of the first call and one of the second make 3.
    for (const auto* t : tiles.Tiles()) highlighted += t->highlighted;
    EXPECT_EQ(highlighted, 3);

    // The clear has to reach every tile and not just the remembered cells, or (1, 1) and (2, 1)
    // from the first call would stay lit.
    tiles.ClearHighlights();
    for (const auto* t : tiles.Tiles()) EXPECT_FALSE(t->highlighted);
    EXPECT_TRUE(tiles.HighlightedCells().empty());
}

TEST_F(BoardTest, APathHighlightsItsCells) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    Pathfinder finder;
    // The pathfinder has a size of its own, set here to match the board.
    finder.Resize(13, 13);
    const Path path = finder.FindPath(2, 2, 4, 2);
    // A path includes its start and its goal: columns 2, 3 and 4 of row 2.
    ASSERT_EQ(path.cells.size(), 3u);
    tiles.HighlightTiles(path, 0, 0, 1, 1);
    EXPECT_EQ(tiles.HighlightedCells(), (std::vector<TileCoord>{{2, 2}, {3, 2}, {4, 2}}));
    EXPECT_TRUE(tiles.GetTile(3, 2)->highlighted);
}

// ---- Outlines ----

TEST_F(BoardTest, RadiusZeroOutlinesTheFourEdgesOfOneCell) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    TileDrawer::OutlineSet* set = tiles.AddRangeOutline(0, 0, 0, 1, 1, 0, 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->color, (TileDrawer::RGBA{1, 1, 0, 1}));
    // Cell (0, 0) is centred on -6 in both x and z and reaches half a cell each way, so one pair
    // of bounds serves both axes. The outline lies on the top plane.
    const float a = -6.5f, b = -5.5f, y = 0.5f;
    const std::set<SegmentKey> expected = {
        KeyOf({{a, y, a}, {b, y, a}}), KeyOf({{a, y, b}, {b, y, b}}),
        KeyOf({{a, y, a}, {a, y, b}}), KeyOf({{b, y, a}, {b, y, b}})};
    // Checked besides the set of keys, which would hide a repeated edge.
    EXPECT_EQ(set->segments.size(), 4u);
    EXPECT_EQ(KeysOf(*set), expected);
    ASSERT_EQ(tiles.Outlines().size(), 1u);
    // The returned pointer is the drawer's own entry, not a copy; RemoveOutline takes this pointer
    // back.
    EXPECT_EQ(tiles.Outlines()[0].get(), set);
}

struct OutlineCase {
    // The radius counts steps along rows and columns, so radius 1 covers a cell and its four side
    // neighbours.
    int radius, column, row;
    size_t segments;
};

// The expected number is four edges per cell less two for each pair of neighbours, whose common
// edge is inside. The cross has 5 cells and 4 pairs: 20 - 8 = 12. The corner L has 3 cells and 2
// pairs: 12 - 4 = 8. The T has 4 cells and 3 pairs: 16 - 6 = 10. Where the range is cut off by the
// board, the board's edge closes the outline, so the whole board gives 4 * 13 = 52.
TEST_F(BoardTest, RangeOutlinesTraceOnlyTheBorderOfTheOnBoardArea) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    const OutlineCase cases[] = {
        {1, 6, 6, 12},    // the five-cell cross
        {1, 0, 0, 8},     // three cells in the corner: an L
        {2, 6, 6, 20},    // a diamond of 13 cells
        {1, -1, 0, 4},    // only (0, 0) lies on the board
        {40, 6, 6, 52},   // the whole board
        {1, 12, 6, 10},   // a T of four cells at the right edge
    };
    for (const OutlineCase& c : cases) {
        TileDrawer::OutlineSet* set = tiles.AddRangeOutline(c.radius, c.column, c.row, 0, 0, 1, 1);
        ASSERT_NE(set, nullptr) << c.radius << " at " << c.column << "," << c.row;
        EXPECT_EQ(set->segments.size(), c.segments) << c.radius << " at " << c.column << "," << c.row;
        // Every segment is one cell edge on the top plane, and no edge appears twice.
        EXPECT_EQ(KeysOf(*set).size(), set->segments.size());
        for (const auto& s : set->segments) {
            EXPECT_FLOAT_EQ(s.from.y, 0.5f);
            EXPECT_FLOAT_EQ(s.to.y, 0.5f);
            // For a segment along x or z one difference is zero, so the sum is its length.
            EXPECT_FLOAT_EQ(std::fabs(s.to.x - s.from.x) + std::fabs(s.to.z - s.from.z), 1.0f);
        }
    }
    // Outlines add up: each call leaves the earlier ones in place.
    EXPECT_EQ(tiles.Outlines().size(), std::size(cases));
}

TEST_F(BoardTest, AnOutlineWithNoCellOnTheBoardIsNotMade) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    // A negative radius covers no cell. In the next two cases the range falls short of the board:
    // from column 20 with radius 2 it gets down to 18, past the last column 12, and from column -4
    // with radius 3 it gets up to -1.
    EXPECT_EQ(tiles.AddRangeOutline(-1, 6, 6, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(tiles.AddRangeOutline(2, 20, 20, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(tiles.AddRangeOutline(3, -4, 6, 1, 1, 1, 1), nullptr);
    EXPECT_TRUE(tiles.Outlines().empty());
    // Extreme radii stay within the board and never overflow.
    TileDrawer::OutlineSet* all = tiles.AddRangeOutline(std::numeric_limits<int>::max(), 6, 6, 1, 1, 1, 1);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->segments.size(), 52u);
    // Column minus radius does not fit in an int here, so the range must be limited without
    // computing that difference directly.
    EXPECT_EQ(tiles.AddRangeOutline(5, std::numeric_limits<int>::min(), 0, 1, 1, 1, 1), nullptr);
}

TEST_F(BoardTest, RemovingAnOutlineLeavesTheOthers) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    TileDrawer::OutlineSet* a = tiles.AddRangeOutline(1, 3, 3, 1, 0, 0, 1);
    TileDrawer::OutlineSet* b = tiles.AddRangeOutline(1, 9, 9, 0, 1, 0, 1);
    // The pointer a is dead after this call and is not used again.
    tiles.RemoveOutline(a);
    ASSERT_EQ(tiles.Outlines().size(), 1u);
    // The remaining outline keeps its address, so a pointer held by a caller survives the removal
    // of another outline.
    EXPECT_EQ(tiles.Outlines()[0].get(), b);
    // Removing null does nothing.
    tiles.RemoveOutline(nullptr);
    EXPECT_EQ(tiles.Outlines().size(), 1u);
}

// ---- Picking ----

TEST_F(BoardTest, TheMouseOverACellPicksThatCell) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    // The four corners, the middle and one cell whose column and row differ, so that swapped axes
    // would show.
    const TileCoord cells[] = {{0, 0}, {12, 12}, {6, 6}, {0, 12}, {12, 0}, {3, 9}};
    for (const TileCoord& cell : cells) {
        const Vec3 top = tiles.TileCenter(cell.x, cell.y);
        float sx = 0, sy = 0;
        // Goes the opposite way to the picking: a point on the cell's top is projected to the
        // screen and PickAt must lead back to the cell. Offsets of 0.3 and -0.2 stay within half a
        // cell of the centre.
        camera.WorldToScreen(top.x + 0.3f, top.y, top.z - 0.2f, sx, sy);
        tiles.PickAt(sx, sy);
        EXPECT_EQ(tiles.CursorColumn(), cell.x);
        EXPECT_EQ(tiles.CursorRow(), cell.y);
        TileCoord hovered;
        EXPECT_TRUE(tiles.HoveredTileOnBoard(hovered));
        EXPECT_EQ(hovered, cell);
    }
}

TEST_F(BoardTest, DrawingWithoutAWindowPicksTheCellUnderTheEngineMouse) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    float sx = 0, sy = 0;
    camera.WorldToScreen(tiles.TileCenter(4, 7).x, 0.5f, tiles.TileCenter(4, 7).z, sx, sy);
    // The mouse has whole pixels. Aiming at the cell's centre leaves room for the rounding.
    Input.mouseX = int32_t(std::lround(sx));
    Input.mouseY = int32_t(std::lround(sy));
    // Draw picks from the engine's mouse position by itself; PickAt is not called here.
    tiles.Draw();
    EXPECT_EQ(tiles.CursorColumn(), 4);
    EXPECT_EQ(tiles.CursorRow(), 7);
    // Input is shared by the whole program, so the mouse is put back for the tests that follow.
    Input.mouseX = Input.mouseY = 0;
}

TEST_F(BoardTest, ClicksOffTheBoardNeverReachATile) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    const float inf = std::numeric_limits<float>::infinity();
    // The first two points lie in corners of the 1024 by 768 viewport that the board does not
    // fill; the others are far outside it, infinite or not a number, which must not end up as a
    // valid cell index.
    const float points[][2] = {{0, 0},       {1023, 767}, {-5000, 200},         {3e9f, -3e9f},
                               {inf, 10},    {10, -inf},  {std::nanf(""), 100}, {1e30f, 1e30f}};
    for (const auto& p : points) {
        tiles.PickAt(p[0], p[1]);
        // A value no pick can produce, so the check below shows that a failed call leaves its
        // argument untouched.
        TileCoord hovered{77, 77};
        EXPECT_FALSE(tiles.HoveredTileOnBoard(hovered)) << p[0] << "," << p[1];
        EXPECT_EQ(hovered, (TileCoord{77, 77}));
        // Whatever cell the cursor holds after such a pick, looking it up must give null and not
        // read outside the tiles.
        EXPECT_EQ(tiles.GetTile(tiles.CursorColumn(), tiles.CursorRow()), nullptr);
    }
}

TEST_F(BoardTest, ACursorOnACellWithoutAnInstanceIsNotOnTheBoard) {
    // The level is known but no tiles exist (they were cleared): nothing to hover.
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    tiles.ClearTiles();
    float sx = 0, sy = 0;
    camera.WorldToScreen(0, 0.5f, 0, sx, sy);
    tiles.PickAt(sx, sy);
    // The cell is still worked out from the level's size: world 0 falls in column 6 of 13. A valid
    // cell alone is therefore not enough for hovering; a tile has to exist there.
    EXPECT_EQ(tiles.CursorColumn(), 6);
    TileCoord hovered;
    EXPECT_FALSE(tiles.HoveredTileOnBoard(hovered));
    EXPECT_EQ(tiles.GetTile(6, 6), nullptr);
}

TEST_F(BoardTest, TileHoveringOffForgetsTheCursorAndStopsPicking) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    float sx = 0, sy = 0;
    camera.WorldToScreen(0, 0.5f, 0, sx, sy);
    Input.mouseX = int32_t(sx);
    Input.mouseY = int32_t(sy);
    // Hovering is switched on before Draw, so that the cursor is known to work before the test
    // switches it off.
    tiles.SetTileHovering(true);
    tiles.Draw();
    EXPECT_TRUE(tiles.cursorVisible);
    TileCoord hovered;
    EXPECT_TRUE(tiles.HoveredTileOnBoard(hovered));

    tiles.SetTileHovering(false);
    // The cursor is hidden at once, without waiting for the next Draw.
    EXPECT_FALSE(tiles.cursorVisible);
    // The mouse still points at the middle of the board, so a Draw that went on picking would find
    // a cell again. Column and row -1 stand for no cell.
    tiles.Draw();
    EXPECT_EQ(tiles.CursorColumn(), -1);
    EXPECT_EQ(tiles.CursorRow(), -1);
    EXPECT_FALSE(tiles.HoveredTileOnBoard(hovered));
    Input.mouseX = Input.mouseY = 0;
}

TEST_F(BoardTest, WithoutACameraNothingIsPicked) {
    ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
    // Takes away the camera that the fixture set up; without one a screen point cannot be turned
    // into a place on the board.
    tiles.SetCamera(nullptr);
    tiles.PickAt(512, 384);
    EXPECT_EQ(tiles.CursorColumn(), -1);
    // Draw has to cope with the missing camera as well as a direct PickAt.
    tiles.Draw();
    EXPECT_EQ(tiles.CursorRow(), -1);
}
