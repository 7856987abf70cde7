// The board camera in windows of every size the game accepts: square pixels, the whole
// board inside the window, no HUD view that stays on screen while tiles are picked over
// any part of a tile top, and a click on a tile's drawn centre picking that tile.
#include <algorithm>
#include <string>

#include "BoardView.h"
#include "GameObjects/Object.h"
#include "RuneCrystal.h"
#include "Graphics/PolarCam.h"
#include "MatchHarness.h"
#include "TileDrawer.h"
#include "UI/UIRoot.h"
#include "UIPawnProfileView.h"
#include "UIPawnStack.h"

namespace {

using match_test::MatchTest;

struct WindowCase {
    int width, height;
};
const WindowCase kWindows[] = {{800, 600},  {1024, 768},  {1280, 720}, {1920, 1080}, {2560, 1440},
                               {3840, 2160}, {320, 240},  {1280, 1024}, {1000, 1400}, {2560, 1080}};

class BoardViewTest : public MatchTest {
protected:
    // The HUD views on screen while a player picks tiles, in window pixels.
    std::vector<CanvasRect> PickingHud(const InterfaceTransform& t) const {
        std::vector<CanvasRect> rects;
        for (const char* tag : {"red_panel", "blue_panel", "timer_text", "small_turn_label", "options_btn", "ap_bg",
                                "command_box", "description_bar", "cards", "cards_count", "swap_cards",
                                "waiting_text"}) {
            const UI::View* view = UI::FindView(tag);
            EXPECT_NE(view, nullptr) << tag;
            if (view) AddDrawnRects(*view, rects);
        }
        AddDrawnRects(*level->pawnStack, rects);
        AddDrawnRects(*level->profileViews[0], rects);
        for (CanvasRect& r : rects) r = t.ToWindow(r);
        return rects;
    }
    void Fit(int width, int height) {
        const InterfaceTransform t = InterfaceTransform::Fit(kInterfaceCanvas, width, height);
        std::vector<CanvasRect> hud = BoardKeepsClearOf(level->pawnStack, level->profileViews[0]);
        for (CanvasRect& r : hud) r = t.ToWindow(r);
        view = FitBoardView(*level->camera, 13, 13, float(width), float(height), hud);
        ApplyBoardView(*level->camera, view, float(width), float(height));
        level->camera->Update(0);
    }
    BoardView view;
};

TEST_F(BoardViewTest, NoHudViewCoversATileTopAndTheBoardLiesInsideTheWindow) {
    StartMatch();
    ASSERT_NE(level->pawnStack, nullptr);
    ASSERT_NE(level->profileViews[0], nullptr);
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        Fit(w.width, w.height);
        const InterfaceTransform t = InterfaceTransform::Fit(kInterfaceCanvas, w.width, w.height);
        const std::vector<CanvasRect> hud = PickingHud(t);
        int covered = 0, outside = 0;
        float left = 1e9f, right = -1e9f;
        // Points over every tile top, its edges included (just inside them).
        for (int row = 0; row < 13; ++row)
            for (int column = 0; column < 13; ++column)
                for (int i = 0; i <= 6; ++i)
                    for (int j = 0; j <= 6; ++j) {
                        const float x = float(column) - 6.5f + 0.01f + 0.98f * float(i) / 6;
                        const float z = float(row) - 6.5f + 0.01f + 0.98f * float(j) / 6;
                        float sx = 0, sy = 0;
                        level->camera->WorldToScreen(x, 0.5f, z, sx, sy);
                        left = std::min(left, sx), right = std::max(right, sx);
                        outside += sx < 0 || sy < 0 || sx > float(w.width) || sy > float(w.height);
                        for (const CanvasRect& r : hud)
                            covered += sx > r.x && sx < r.Right() && sy > r.y && sy < r.Bottom();
                    }
        EXPECT_EQ(covered, 0);
        EXPECT_EQ(outside, 0);
        // The board takes a good part of the window: at least half its width, or (in a window
        // taller than the canvas) of the canvas's width.
        EXPECT_GE(right - left, 0.5f * std::min(float(w.width), 1024 * t.scale));
        // The HUD itself is inside the window.
        for (const CanvasRect& r : hud) {
            EXPECT_GE(r.x, -0.01f);
            EXPECT_GE(r.y, -0.01f);
            EXPECT_LE(r.Right(), float(w.width) + 0.01f);
            EXPECT_LE(r.Bottom(), float(w.height) + 0.01f);
        }
    }
}

TEST_F(BoardViewTest, PixelsAreSquareAndTheMiddleOfTheBoardIsWhereTheViewPutsIt) {
    StartMatch();
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        Fit(w.width, w.height);
        const PolarCam& camera = *level->camera;
        EXPECT_EQ(camera.GetViewportWidth(), uint32_t(w.width));
        EXPECT_NEAR((camera.right - camera.left) / w.width, (camera.top - camera.bottom) / w.height, 1e-9);
        EXPECT_NEAR(1 / ((camera.right - camera.left) / w.width), view.pixelsPerUnit, 1e-3);
        const Vec3 middle = camera.WorldToScreen(Vec3(0, 0.5f, 0));
        EXPECT_NEAR(middle.x, view.middleX, 0.01);
        EXPECT_NEAR(middle.y, view.middleY, 0.01);
    }
}

TEST_F(BoardViewTest, AClickAtATilesDrawnCentrePicksThatTile) {
    StartMatch();
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        Fit(w.width, w.height);
        int wrong = 0;
        for (int row = 0; row < 13; ++row)
            for (int column = 0; column < 13; ++column) {
                const Vec3 p = level->camera->WorldToScreen(level->tileDrawer->TileCenter(column, row));
                level->tileDrawer->PickAt(p.x, p.y);
                wrong += level->tileDrawer->CursorColumn() != column || level->tileDrawer->CursorRow() != row;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The notice line ("Out of range", "Time is up") lies where the board keeps clear of at
// every window size: over no tile top and no Crystal (which rises from its tile), and below
// the banners, the tallest of which (the deployment's, 384 high) is centred on the canvas.
TEST_F(BoardViewTest, TheNoticeLineCoversNoTileNoCrystalAndNoBanner) {
    StartMatch();
    level->feedback.Say("Out of range");
    const CanvasRect notice = level->feedback.NoticeRect();
    ASSERT_GT(notice.width, 0);
    EXPECT_GE(notice.y, (kInterfaceCanvas.height + 384) / 2);
    EXPECT_LE(notice.Bottom(), kInterfaceCanvas.height);
    std::vector<const RunePawn*> crystals;
    for (RunePawn* pawn : level->board().pawns)
        if (Bedrock::Cast<RuneCrystal>(pawn)) crystals.push_back(pawn);
    ASSERT_FALSE(crystals.empty());
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        Fit(w.width, w.height);
        const CanvasRect r = InterfaceTransform::Fit(kInterfaceCanvas, w.width, w.height).ToWindow(notice);
        const auto inside = [&r](float x, float y) { return x > r.x && x < r.Right() && y > r.y && y < r.Bottom(); };
        int tiles = 0;
        for (int row = 0; row < 13; ++row)
            for (int column = 0; column < 13; ++column)
                for (float dx : {0.02f, 0.5f, 0.98f})
                    for (float dz : {0.02f, 0.5f, 0.98f}) {
                        const Vec3 p = level->camera->WorldToScreen(
                            Vec3(float(column) - 6.5f + dx, 0.5f, float(row) - 6.5f + dz));
                        tiles += inside(p.x, p.y);
                    }
        EXPECT_EQ(tiles, 0);
        for (const RunePawn* crystal : crystals) {
            const Vec3 foot = level->camera->WorldToScreen(crystal->position);
            const Vec3 top = level->camera->WorldToScreen(level->AboveHead(*crystal));
            const float half = 0.5f * view.pixelsPerUnit;
            EXPECT_FALSE(foot.x + half > r.x && foot.x - half < r.Right() && foot.y > r.y && top.y < r.Bottom())
                << "a Crystal at " << foot.x << ", " << top.y << " to " << foot.y;
        }
    }
}

// Without a window (as here) the match shows the board as in a window of the canvas's size.
TEST_F(BoardViewTest, TheMatchFitsItsCameraWhenItStarts) {
    StartMatch();
    const double started[4] = {level->camera->left, level->camera->right, level->camera->bottom,
                               level->camera->top};
    Fit(1024, 768);
    EXPECT_NEAR(started[0], level->camera->left, 1e-6);
    EXPECT_NEAR(started[1], level->camera->right, 1e-6);
    EXPECT_NEAR(started[2], level->camera->bottom, 1e-6);
    EXPECT_NEAR(started[3], level->camera->top, 1e-6);
    EXPECT_GT(view.pixelsPerUnit, 40);
}

}  // namespace
