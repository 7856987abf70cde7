// The interface's canvas fitted into windows of every shape: scale, centring, the mouse
// mapped back, full-window views and labels at the drawn size.
#include <GL/glew.h>

#include <array>
#include <cmath>
#include <string>

#include "FrontEndSupport.h"
#include "Graphics/InterfaceTransform.h"
#include "UI/UIButton.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

namespace {

struct FitCase {
    int width, height;
    float scale, offsetX, offsetY;
};

TEST(InterfaceTransform, FitsTheCanvasIntoEveryWindowByOneScaleAndCentresIt) {
    const FitCase cases[] = {
        {1024, 768, 1, 0, 0},          {800, 600, 0.78125f, 0, 0},   {1280, 720, 0.9375f, 160, 0},
        {1920, 1080, 1.40625f, 240, 0}, {2560, 1440, 1.875f, 320, 0}, {3840, 2160, 2.8125f, 480, 0},
        {1280, 1024, 1.25f, 0, 32},    {320, 240, 0.3125f, 0, 0},    {1000, 2000, 1000.0f / 1024, 0, 625},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const InterfaceTransform t = InterfaceTransform::Fit(kInterfaceCanvas, c.width, c.height);
        EXPECT_FLOAT_EQ(t.scale, c.scale);
        EXPECT_NEAR(t.offsetX, c.offsetX, 1e-3);
        EXPECT_NEAR(t.offsetY, c.offsetY, 1e-3);
        // The canvas lies inside the window and touches two opposite sides of it.
        const CanvasRect drawn = t.ToWindow({0, 0, 1024, 768});
        EXPECT_GE(drawn.x, -1e-3);
        EXPECT_GE(drawn.y, -1e-3);
        EXPECT_LE(drawn.Right(), float(c.width) + 1e-3f);
        EXPECT_LE(drawn.Bottom(), float(c.height) + 1e-3f);
        EXPECT_TRUE(std::abs(drawn.width - float(c.width)) < 1e-2f || std::abs(drawn.height - float(c.height)) < 1e-2f);
        // The mouse goes back through the same transform.
        for (const std::array<float, 2>& p : {std::array<float, 2>{0, 0}, {512, 384}, {1023, 767}, {-50, 900}}) {
            EXPECT_NEAR(t.ToCanvasX(t.ToWindowX(p[0])), p[0], 1e-3);
            EXPECT_NEAR(t.ToCanvasY(t.ToWindowY(p[1])), p[1], 1e-3);
        }
        // The whole window, in canvas units, is the canvas widened on two sides.
        const CanvasRect seen = t.VisibleCanvas();
        EXPECT_NEAR(seen.x, -c.offsetX / c.scale, 1e-3);
        EXPECT_NEAR(seen.width * t.scale, float(c.width), 1e-2);
        EXPECT_NEAR(seen.height * t.scale, float(c.height), 1e-2);
    }
}

TEST(InterfaceTransform, TheConsoleCanvasFitsTheSameWay) {
    const InterfaceTransform t = InterfaceTransform::Fit(kConsoleCanvas, 1920, 1080);
    EXPECT_FLOAT_EQ(t.scale, 1.8f);
    EXPECT_FLOAT_EQ(t.offsetX, 240);
    EXPECT_FLOAT_EQ(t.offsetY, 0);
}

TEST(InterfaceTransform, AWindowWithoutASizeShowsTheCanvasAtScaleOne) {
    for (const std::array<int, 2>& size : {std::array<int, 2>{0, 0}, {-5, 600}, {800, 0}}) {
        const InterfaceTransform t = InterfaceTransform::Fit(kInterfaceCanvas, size[0], size[1]);
        EXPECT_EQ(t.scale, 1);
        EXPECT_EQ(t.offsetX, 0);
        EXPECT_EQ(t.windowWidth, 1024);
    }
}

struct CropCase {
    float windowWidth, windowHeight;
    TextureCrop crop;
};

TEST(InterfaceTransform, APictureCoversTheWindowCutAtTwoSidesKeepingItsShape) {
    const CropCase cases[] = {
        {1024, 768, {0, 0, 1, 1}},
        {1920, 1080, {0, 0.125f, 1, 0.875f}},      // 16:9: a quarter of the height cut
        {2048, 768, {0, 0.25f, 1, 0.75f}},          // twice as wide: half the height shown
        {768, 768, {0.125f, 0, 0.875f, 1}},        // square: an eighth of the width off each side
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
        const TextureCrop crop = CoverCrop(1024, 768, c.windowWidth, c.windowHeight);
        EXPECT_NEAR(crop.u0, c.crop.u0, 1e-5);
        EXPECT_NEAR(crop.v0, c.crop.v0, 1e-5);
        EXPECT_NEAR(crop.u1, c.crop.u1, 1e-5);
        EXPECT_NEAR(crop.v1, c.crop.v1, 1e-5);
        // The part shown has the window's shape.
        EXPECT_NEAR((crop.u1 - crop.u0) * 1024 / ((crop.v1 - crop.v0) * 768), c.windowWidth / c.windowHeight, 1e-4);
    }
}

// Drawn into the fixture's 64 x 64 window: a 32 x 16 canvas is shown twice as large, with
// 16 window rows above and below it.
class FittedInterfaceTest : public frontend_test::FrontEndFixture {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        UI::CreateUserInterface(32, 16);
    }
    void TearDown() override {
        UI::ClearUserInterface();
        FrontEndFixture::TearDown();
    }
    UI::View* AddView(float x, float y, float w, float h, UI::Color color) {
        auto* view = GameObjectManager::CreateAs<UI::View>("UIView");
        view->SetFrame(x, y, w, h);
        view->color = color;
        UI::AddChild(UI::GetRoot(), view);
        return view;
    }
    static std::array<int, 3> PixelAt(int x, int y) {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, frontend_test::kWindowSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static void Frame() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        UI::UpdateAndDrawUserInterface();
        glFinish();
    }
};

TEST_F(FittedInterfaceTest, ViewsAreDrawnScaledAndCentredAndAFullCanvasViewFillsTheWindow) {
    const InterfaceTransform t = UI::CurrentTransform();
    ASSERT_FLOAT_EQ(t.scale, 2);
    ASSERT_FLOAT_EQ(t.offsetY, 16);
    AddView(0, 0, 32, 16, {0, 0, 1, 1});  // the canvas: the whole window
    AddView(4, 2, 8, 4, {1, 0, 0, 1});     // window pixels 8 to 24 across, 20 to 28 down
    Frame();
    EXPECT_EQ(PixelAt(1, 1), (std::array<int, 3>{0, 0, 255}));    // above the canvas
    EXPECT_EQ(PixelAt(62, 62), (std::array<int, 3>{0, 0, 255}));  // below it
    EXPECT_EQ(PixelAt(9, 21), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelAt(23, 27), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelAt(7, 21), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelAt(25, 21), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelAt(9, 19), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelAt(9, 29), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(FittedInterfaceTest, TheMouseReachesAButtonWhereItIsDrawn) {
    auto* button = GameObjectManager::CreateAs<UIButton>("UIButton");
    button->SetFrame(4, 2, 8, 4);
    UI::AddChild(UI::GetRoot(), button);
    struct Case {
        int x, y;
        bool over;
    };
    // Canvas (4, 2) to (12, 6) is window (8, 20) to (24, 28).
    for (const Case& c : {Case{16, 24, true}, Case{9, 21, true}, Case{23, 27, true}, Case{6, 24, false},
                          Case{26, 24, false}, Case{16, 18, false}, Case{16, 30, false}, Case{5, 5, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        SDL_WarpMouse(Uint16(c.x), Uint16(c.y));
        SDL_PumpEvents();
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ASSERT_EQ(x, c.x);
        UI::UpdateUserInterface();
        EXPECT_EQ(button->IsHover(), c.over);
    }
}

TEST_F(FittedInterfaceTest, ALabelIsBakedForItsHeightInWindowPixels) {
    // A 24-unit view shown at scale 2: its "a" is 40 window pixels, from the label face.
    const Font* font = UI::GetLabelFont(24);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, UI::GetUIFont());
    EXPECT_EQ(UI::LabelCellPixels(24), 40);
    EXPECT_EQ(font->GlyphAHeight(), 40);
    EXPECT_EQ(UI::GetLabelFont(24), font);  // baked once
    EXPECT_NE(UI::GetLabelFont(14), font);
    EXPECT_EQ(UI::GetLabelFont(14)->GlyphAHeight(), 20);
}

}  // namespace
