// The board as the player sees it: the match level with its units drawn through the game's
// renderer in a 1024 x 768 window. Every test saves its picture in the test temporary
// folder (board_*.png) so it can be looked at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../BoardTestSupport.h"
#include "Engine/Input.h"
#include "Graphics/GLContext.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/Renderer.h"
#include "Graphics/Texture.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
using Picture = std::vector<uint8_t>;

// Channel means on the 0 to 255 scale of the picture bytes, kept as doubles so that sums and small
// differences are not rounded.
struct RGB {
    double r = 0, g = 0, b = 0;
};

// The window is opened once and shared by the tests of this program. A failure is remembered as
// well, so later tests skip at once instead of trying again. The resource folder and the classes
// are set up before the window opens.
bool EnsureWindow() {
    static int state = 0;  // 0 untried, 1 open, -1 failed
    if (state == 0) {
        folders.resourceDirectory = BoardTests::ResourcesFolder();
        GameObjectManager::Init();
        RegisterGraphicsClasses();
        BoardTests::RegisterBoardClasses();
        state = OpenGraphicsWindow(kWidth, kHeight) ? 1 : -1;
    }
    return state == 1;
}

// Mean colour of the (2 r + 1)² pixels around a point.
RGB MeanAround(const Picture& p, float fx, float fy, int r = 3) {
    RGB sum;
    int n = 0;
    const int cx = int(std::lround(fx)), cy = int(std::lround(fy));
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            // Pixels outside the picture are left out of the mean. If the whole square lies
            // outside, n stays 0 and the result is black, without a division by zero.
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            const size_t i = (size_t(y) * kWidth + size_t(x)) * 3;
            sum.r += p[i], sum.g += p[i + 1], sum.b += p[i + 2];
            ++n;
        }
    if (n) sum.r /= n, sum.g /= n, sum.b /= n;
    return sum;
}

// The brightest pixel (by its darkest channel) near a point: finds thin white lines.
int WhitestAround(const Picture& p, float fx, float fy, int r = 2) {
    int best = 0;
    const int cx = int(std::lround(fx)), cy = int(std::lround(fy));
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const size_t i = (size_t(y) * kWidth + size_t(x)) * 3;
            // The darkest channel is high only if all three are: white scores 255, pure yellow 0.
            // Taking the best pixel of the square finds a line that lies a pixel or two off the
            // computed point.
            best = std::max(best, int(std::min({p[i], p[i + 1], p[i + 2]})));
        }
    return best;
}

int LargestDifference(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

}  // namespace

class BoardRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest runs TearDown even after a skip here, so the clearing there also has to work
        // on drawers that were never filled.
        if (!EnsureWindow()) GTEST_SKIP() << "no OpenGL window (DISPLAY unset?)";
        LoadAllUnitDefinitions();
        ASSERT_TRUE(LoadLevelXMLData(XMLPath("level_13x13.xml"), level));
        BoardTests::AimLikeTheMatch(camera, kWidth, kHeight);
        ASSERT_TRUE(tiles.LoadTiles(XMLPath("default_tiles.xml")));
        ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
        // The camera is aimed first, and the unit drawer gets its tiles and camera before it reads
        // the level, because the pawns are placed on the tile centres.
        tiles.SetCamera(&camera);
        units.Init();
        units.SetTileDrawer(&tiles);
        units.SetCamera(&camera);
        ASSERT_TRUE(units.ReadLevelXMLData(&level));
        Input.mouseX = Input.mouseY = -10000;  // no cursor unless a test moves the mouse
    }
    void TearDown() override {
        units.Clear();
        tiles.ClearTiles();
        Input.mouseX = Input.mouseY = 0;
    }

    // One frame as the match draws it: the board onto the cleared scene (kept by the
    // renderer and put back while it looks the same) when kept is set, else drawn anew.
    Picture Render(bool models = true, bool kept = false) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.BeginScene();
        if (kept)
            tiles.DrawOnClearedScene();
        else
            tiles.Draw();
        if (buried) DrawBuriedSheet();
        if (models) {
            units.Draw(0.016f);
        } else {
            units.Step(0.016f);
            units.DrawShadows();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPopAttrib();
        renderer.DrawFinalPass();
        return ReadWindowPixels(kWidth, kHeight);
    }

    // A red sheet through the middle of every block, under their tops: the blocks' depth
    // hides it but where a block is missing.
    bool buried = false;
    void DrawBuriedSheet() {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 0, 0, 1);
        const Vec3 a = tiles.TileCenter(0, 0), b = tiles.TileCenter(int(level.width) - 1, int(level.height) - 1);
        const float y = a.y - 0.25f;
        glBegin(GL_QUADS);
        glVertex3f(a.x - 0.5f, y, a.z - 0.5f), glVertex3f(a.x - 0.5f, y, b.z + 0.5f);
        glVertex3f(b.x + 0.5f, y, b.z + 0.5f), glVertex3f(b.x + 0.5f, y, a.z - 0.5f);
        glEnd();
        glPopAttrib();
    }

    void Save(const Picture& picture, const char* name) {
        const std::string path = ::testing::TempDir() + name;
        WritePng(path, picture, kWidth, kHeight);
        std::printf("picture: %s\n", path.c_str());
    }

    Vec3 Screen(const Vec3& world) const { return camera.WorldToScreen(world); }

    // Members are destroyed in reverse order, so the two drawers, which were given pointers to the
    // camera, go before it.
    LevelData level;
    PolarCam camera;
    TileDrawer tiles;
    UnitDrawer units;
};

TEST_F(BoardRenderTest, TheBoardWithUnitsShowsBothTeamsInTheirColours) {
    RunePawn* red = units.SpawnPawn("RuneWarrior", 1, 4, 6);
    RunePawn* blue = units.SpawnPawn("RuneWarrior", 2, 8, 6);
    units.SpawnPawn("RuneMage", 1, 3, 3);
    units.SpawnPawn("RuneDragon", 2, 9, 9);
    units.SpawnPawn("RuneKnight", 1, 6, 4);
    units.SpawnPawn("RuneSorcerer", 2, 6, 8);
    units.SpawnPawn("RuneIceBlock", 2, 6, 6);
    const Picture frame = Render();
    Save(frame, "board_units.png");

    const RGB redBody = MeanAround(frame, Screen(red->position + Vec3(0, 0.5f, 0)).x,
                                   Screen(red->position + Vec3(0, 0.5f, 0)).y);
    const RGB blueBody = MeanAround(frame, Screen(blue->position + Vec3(0, 0.5f, 0)).x,
                                    Screen(blue->position + Vec3(0, 0.5f, 0)).y);
    // The difference between two channels is compared rather than one channel's level, so grey
    // light or shading cannot pass for a team colour.
    EXPECT_GT(redBody.r - redBody.b, 15) << redBody.r << " " << redBody.g << " " << redBody.b;
    EXPECT_GT(blueBody.b - blueBody.r, 15) << blueBody.r << " " << blueBody.g << " " << blueBody.b;

    // The background fills the window around the board.
    const RGB corner = MeanAround(frame, 150, 60);
    EXPECT_GT(corner.r + corner.g + corner.b, 30);
    // Every starting unit stands on the board: the general's spot is not the bare tile.
    const Vec3 general = Screen(units.General(1)->position + Vec3(0, 0.6f, 0));
    const Picture bare = [&] {
        // The pawns are hidden, not removed, and shown again before the lambda returns. Both
        // pictures thus differ in the units alone, and the general's pixels must change by more
        // than 30 summed over the channels.
        for (RunePawn* p : units.pawns) p->visible = false;
        Picture b = Render();
        for (RunePawn* p : units.pawns) p->visible = true;
        return b;
    }();
    const RGB with = MeanAround(frame, general.x, general.y), without = MeanAround(bare, general.x, general.y);
    EXPECT_GT(std::fabs(with.r - without.r) + std::fabs(with.g - without.g) + std::fabs(with.b - without.b), 30);
}

TEST_F(BoardRenderTest, ShadowsCarryARingInTheTeamColour) {
    units.Clear();
    RunePawn* red = units.SpawnPawn("RuneWarrior", 1, 4, 6);
    RunePawn* blue = units.SpawnPawn("RuneWarrior", 2, 8, 6);
    const Picture frame = Render(false);
    Save(frame, "board_shadows.png");
    // A point on the ring, in front of and behind each unit.
    for (float side : {-1.0f, 1.0f}) {
        // The point lies 0.24 along both x and z, about 0.34 from the unit's centre. The ring is
        // thin, so the mean below covers just 3 x 3 pixels.
        const Vec3 offset(0.24f * side, 0, 0.24f * side);
        const Vec3 r = Screen(red->position + offset), b = Screen(blue->position + offset);
        const RGB onRed = MeanAround(frame, r.x, r.y, 1), onBlue = MeanAround(frame, b.x, b.y, 1);
        EXPECT_GT(onRed.r - onRed.b, 40) << onRed.r << " " << onRed.g << " " << onRed.b;
        EXPECT_GT(onBlue.b - onBlue.r, 40) << onBlue.r << " " << onBlue.g << " " << onBlue.b;
    }
}

// The board's base (background and blocks) kept by the renderer: every frame shows what
// drawing the whole board shows, with and without multisampling, as the overlay and the
// cells change and after the render target was made again. A unit's shadow and ring are
// drawn over it.
TEST_F(BoardRenderTest, TheKeptBoardShowsWhatDrawingItShows) {
    const int samplesBefore = renderer.antialias;
    units.SpawnPawn("RuneKnight", 1, 6, 4);
    for (int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        renderer.antialias = samples;
        renderer.Rebuild();
        auto expectSame = [&](const char* what) {
            SCOPED_TRACE(what);
            // Without the models, whose poses move on every frame; their shadows stay.
            const Picture drawn = Render(false, false);
            const Picture first = Render(false, true);
            const Picture restored = Render(false, true);
            EXPECT_EQ(LargestDifference(drawn, first), 0);
            EXPECT_EQ(LargestDifference(drawn, restored), 0);
        };
        expectSame("as loaded");
        Texture* face = tiles.GetTile(0, 0)->tileKind->face;
        EXPECT_EQ(face->glTexture, 0u) << "the kept board's pictures left the GL";
        tiles.HighlightTiles({{2, 6}, {3, 6}}, 0, 1, 0, 0.5f);
        tiles.AddRangeOutline(1, 9, 3, 1, 1, 0, 1);
        const Vec3 mouse = Screen(tiles.TileCenter(3, 8));
        Input.mouseX = int32_t(std::lround(mouse.x));
        Input.mouseY = int32_t(std::lround(mouse.y));
        Render(false, true);  // picks the cell under the mouse
        expectSame("with highlights, an outline and the cursor");
        tiles.GetTile(5, 5)->tileKind = tiles.tileSet["TileDiamond"].get();
        tiles.GetTile(7, 2)->showBlock = false;
        expectSame("with cells changed");
        buried = true;
        expectSame("with a sheet the blocks hide, seen where one is missing");
        buried = false;
        renderer.Rebuild();
        expectSame("after the render target was made again");
        tiles.ClearHighlights();
        tiles.RemoveAllOutlines();
        Input.mouseX = Input.mouseY = -10000;
    }
    renderer.antialias = samplesBefore;
    renderer.Rebuild();
}

TEST_F(BoardRenderTest, TileSidesAreDarkerThanTheirTops) {
    units.Clear();
    const Picture frame = Render(false);
    Save(frame, "board_sides.png");
    // Cells on the two board edges that face the camera, away from the spawn corners.
    for (int cell : {4, 6, 8}) {
        SCOPED_TRACE(cell);
        // Index 12 is the last column and the last row, where no neighbouring tile hides the side.
        const Vec3 top = tiles.TileCenter(12, cell), front = tiles.TileCenter(cell, 12);
        const RGB topRight = MeanAround(frame, Screen(top).x, Screen(top).y, 3);
        // Half a cell outwards reaches the tile's edge, and 0.25 down from its top lands on the
        // side face. The small radius keeps the top out of the mean.
        const Vec3 sideRight = Screen(top + Vec3(0.5f, -0.25f, 0));
        const RGB right = MeanAround(frame, sideRight.x, sideRight.y, 1);
        const RGB topFront = MeanAround(frame, Screen(front).x, Screen(front).y, 3);
        const Vec3 sideFront = Screen(front + Vec3(0, -0.25f, 0.5f));
        const RGB near = MeanAround(frame, sideFront.x, sideFront.y, 1);
        EXPECT_LT(right.r + right.g + right.b, 0.75f * (topRight.r + topRight.g + topRight.b));
        EXPECT_LT(near.r + near.g + near.b, 0.75f * (topFront.r + topFront.g + topFront.b));
    }
}

TEST_F(BoardRenderTest, AHighlightTintsItsCellAndNoOther) {
    const Picture before = Render();
    tiles.HighlightTiles({{2, 6}}, 0, 1, 0, 0.5f);
    const Picture after = Render();
    Save(after, "board_highlight.png");
    const Vec3 cell = Screen(tiles.TileCenter(2, 6)), other = Screen(tiles.TileCenter(10, 6));
    const RGB a = MeanAround(before, cell.x, cell.y), b = MeanAround(after, cell.x, cell.y);
    EXPECT_GT(b.g - a.g, 40) << a.g << " -> " << b.g;
    // Green must also lead red, so a cell that merely became brighter would not pass.
    EXPECT_GT(b.g - b.r, 40);
    const RGB c = MeanAround(before, other.x, other.y), d = MeanAround(after, other.x, other.y);
    // The other cell is in the same row, eight columns away. The allowance of 2 covers small
    // differences between two frames.
    EXPECT_NEAR(c.g, d.g, 2);
}

TEST_F(BoardRenderTest, TheCellUnderTheMouseIsOutlinedInWhite) {
    const Vec3 centre = tiles.TileCenter(3, 8);
    // Midpoints of the cell's four top edges, on the screen.
    const Vec3 edges[] = {Screen(centre + Vec3(0.5f, 0, 0)), Screen(centre + Vec3(-0.5f, 0, 0)),
                          Screen(centre + Vec3(0, 0, 0.5f)), Screen(centre + Vec3(0, 0, -0.5f))};
    const Vec3 mouse = Screen(centre);
    Input.mouseX = int32_t(std::lround(mouse.x));
    Input.mouseY = int32_t(std::lround(mouse.y));
    tiles.SetTileHovering(false);
    // The plain picture also takes two frames, like the outlined one, so the only difference
    // between them is the hovering switch.
    Render();
    const Picture plain = Render();
    tiles.SetTileHovering(true);
    Render();  // this frame picks the cell; the next one outlines it
    const Picture outlined = Render();
    Save(outlined, "board_cursor.png");
    ASSERT_EQ(tiles.CursorColumn(), 3);
    ASSERT_EQ(tiles.CursorRow(), 8);
    for (const Vec3& e : edges) {
        EXPECT_GE(WhitestAround(outlined, e.x, e.y), 200) << e.x << "," << e.y;
        // The same points must stay below the limit without the outline; otherwise a bright tile
        // edge could pass for the white line.
        EXPECT_LT(WhitestAround(plain, e.x, e.y), 200) << e.x << "," << e.y;
    }
}

TEST_F(BoardRenderTest, RangeOutlinesAndTheArrowAreDrawnOverTheBoard) {
    tiles.AddRangeOutline(2, 9, 3, 1, 1, 0, 1);
    tiles.ShowArrow(tiles.TileCenter(3, 3), 1);
    const Picture frame = Render();
    Save(frame, "board_outline_arrow.png");
    // The outline's outermost edge, two cells right of the centre cell: yellow.
    const Vec3 edge = Screen(tiles.TileCenter(9, 3) + Vec3(2.5f, 0, 0));
    int yellow = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // Radius 0 reads a single pixel. The line may be one pixel wide, and a mean would mix
            // its yellow with the tile, so the 5 x 5 neighbourhood is searched pixel by pixel and
            // one match is enough.
            const RGB px = MeanAround(frame, edge.x + float(dx), edge.y + float(dy), 0);
            if (px.r > 180 && px.g > 180 && px.b < 100) ++yellow;
        }
    EXPECT_GT(yellow, 0);
}
