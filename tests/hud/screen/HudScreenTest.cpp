// The HUD widgets drawn by the interface pass in a real window: what reaches the pixels.
// With HUD_SCREENSHOT_DIR set, every test also leaves a screenshot (PPM) there.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "Graphics/GLContext.h"
#include "Graphics/Texture.h"
#include "PawnStats.h"
#include "StackManager.h"
#include "hud/HudTestSupport.h"

using namespace hud_test;

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// Blending and conversion to bytes may round either way: half of 51 is 25.5 and can be read back
// as 25 or 26. Three steps per channel cover that and still tell the colours used here apart.
bool Near(const Rgb& a, const Rgb& b) {
    const int tolerance = 3;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// One window and GL context serve the whole run. The flag is set before the attempt, so opening is
// tried once and not again for later tests.
void EnsureWindow() {
    static bool open = false;
    if (open) return;
    open = true;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    glewInit();
    Bedrock::EnsureImageLibrary();
}

// Background of every frame: dark grey, so the bar's half-transparent black shows.
const Rgb kClearColour{51, 51, 51};
const Rgb kBarBackground{26, 26, 26};  // black at alpha 0.5 over the grey
const Rgb kYellow{255, 255, 0};
const Rgb kOrange{255, 64, 0};
const Rgb kGreen{0, 255, 0};

class HudScreenTest : public HudTest {
protected:
    // The window comes first, since GL calls need a current context. The creator is static because
    // the manager is given its address and the object must live on after SetUp returns.
    void SetUp() override {
        EnsureWindow();
        HudTest::SetUp();
        static Bedrock::Creator<Texture> textureCreator;
        GameObjectManager::Register("Texture", &textureCreator);
        UI::CreateUserInterface(kWidth, kHeight);
        root = UI::GetRoot();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        UI::ClearUserInterface();
        HudTest::TearDown();
    }
    // One frame: the interface pass (update, then draw) into the back buffer.
    void Frame() {
        glClearColor(kClearColour.r / 255.0f, kClearColour.g / 255.0f, kClearColour.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        UI::UpdateAndDrawUserInterface();
        // The buffers are not swapped afterwards: Pixel and Screenshot read the back buffer, whose
        // content is undefined after a swap.
        glFinish();
    }
    // The colour at window pixel (x, y), y counted from the top.
    Rgb Pixel(int x, int y) const {
        unsigned char p[3] = {0, 0, 0};
        // GL counts rows from the bottom, so y = 50 from the top is read at 480 - 1 - 50 = 429.
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    void Screenshot(const std::string& name) const {
        const char* dir = std::getenv("HUD_SCREENSHOT_DIR");
        if (dir == nullptr) return;
        std::vector<unsigned char> rows(size_t(kWidth) * kHeight * 3);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
        if (f == nullptr) return;
        std::fprintf(f, "P6 %d %d 255\n", kWidth, kHeight);
        // GL delivers the bottom row first and PPM wants the top one, so the rows are written
        // backwards. They are packed without gaps because 640 * 3 = 1920 bytes is a multiple of 4,
        // GL's default row alignment; another width may need that setting changed.
        for (int y = kHeight - 1; y >= 0; --y) std::fwrite(&rows[size_t(y) * kWidth * 3], 1, size_t(kWidth) * 3, f);
        std::fclose(f);
    }
    // Frame reaches the widgets through the root, so one that is made but not attached would leave
    // no pixels.
    template <class T>
    T* Attach(const char* className) {
        T* widget = Make<T>(className);
        UI::AddChild(root, widget);
        return widget;
    }
    UI::View* root = nullptr;
};

TEST_F(HudScreenTest, AHitShowsTheFillAtOnceAndTheTrailFadesIntoIt) {
    UIHealthBar* bar = Attach<UIHealthBar>("UIHealthBar");
    bar->Init(UIHealthBar::kFromLeft, 40, 40, 200, 20);
    bar->SetValueNow(1);
    // The bar covers x 40 to 240, so 0.5 ends the fill at 140 and the pixels 138 and 142 lie on
    // either side of that edge. After one step the trail stands at 0.98, which is x = 236: 230 is
    // still orange, 238 is not.
    bar->SetValue(0.5f);
    Frame();  // this frame's update already moves the trail by 0.02 (4 pixels)
    Screenshot("healthbar_hit");
    EXPECT_PRED2(Near, Pixel(60, 50), kYellow) << "fill over the left half";
    EXPECT_PRED2(Near, Pixel(138, 50), kYellow);
    EXPECT_PRED2(Near, Pixel(142, 50), kOrange) << "the trail beyond the fill";
    EXPECT_PRED2(Near, Pixel(230, 50), kOrange);
    EXPECT_PRED2(Near, Pixel(238, 50), kBarBackground) << "the first frame's step";
    EXPECT_PRED2(Near, Pixel(250, 50), kClearColour) << "outside the bar";
    // The trail has 0.5 to go at 0.02 a frame, which takes 25 frames; with the one already drawn,
    // 31 leave some margin.
    for (int i = 0; i < 30; ++i) Frame();
    Screenshot("healthbar_settled");
    EXPECT_PRED2(Near, Pixel(138, 50), kYellow);
    EXPECT_PRED2(Near, Pixel(142, 50), kBarBackground) << "the trail has gone";
    EXPECT_PRED2(Near, Pixel(230, 50), kBarBackground);
}

TEST_F(HudScreenTest, ARightToLeftBarFillsFromTheRightEdge) {
    UIHealthBar* bar = Attach<UIHealthBar>("UIHealthBar");
    bar->Init(UIHealthBar::kFromRight, 300, 100, 100, 10);
    bar->SetFillColor({206 / 255.0f, 11 / 255.0f, 11 / 255.0f, 1});
    // A quarter of 100 pixels, counted from the right edge at 400, covers x 375 to 400.
    bar->SetValueNow(0.25f);
    Frame();
    EXPECT_PRED2(Near, Pixel(390, 105), (Rgb{206, 11, 11}));
    EXPECT_PRED2(Near, Pixel(310, 105), kBarBackground);
}

TEST_F(HudScreenTest, TheProfilePanelShowsItsHealthInGreen) {
    RunePawn* unit = roster.SpawnPawn("RuneWarrior", 1, 3, 3);
    ASSERT_NE(unit, nullptr);
    UIPawnProfileView* view = Attach<UIPawnProfileView>("UIPawnProfileView");
    view->SetFrame(10, 300, 177, 144);
    PawnStats stats = unit->stats;
    stats.maxHealth = 100;
    stats.health.value = 60;
    stats.attack.value = 12;
    view->Show(unit, stats, 1);
    Frame();
    Screenshot("profile");
    // The bar spans x 45 to 177 at y 424 to 439; 60 % of it is green.
    EXPECT_PRED2(Near, Pixel(50, 431), kGreen);
    // 60 % of 132 is 79.2, so the green ends near x = 124: 120 lies inside it and 130 beyond. The
    // grey is 0.75 * 255, about 191.
    EXPECT_PRED2(Near, Pixel(45 + 75, 431), kGreen);
    EXPECT_PRED2(Near, Pixel(45 + 85, 431), (Rgb{191, 191, 191})) << "the grey of the empty part";
}

TEST_F(HudScreenTest, TheWholeHudForALook) {
    // The list is built before the loop body runs, so the four definitions are loaded, in this
    // order, before the first assertion or spawn.
    for (bool loaded : {RuneWarrior::LoadUnitDefinition(), RuneMage::LoadUnitDefinition(),
                        RuneDragon::LoadUnitDefinition(), RuneGeneral::LoadUnitDefinition()})
        ASSERT_TRUE(loaded);
    RunePawn* w = roster.SpawnPawn("RuneWarrior", 1, 1, 1);
    RunePawn* m = roster.SpawnPawn("RuneMage", 2, 2, 2);
    RunePawn* d = roster.SpawnPawn("RuneDragon", 2, 3, 3);
    RunePawn* g = roster.SpawnPawn("RuneGeneral", 1, 4, 4);
    ASSERT_TRUE(w && m && d && g);
    UIPawnStack* stack = Attach<UIPawnStack>("UIPawnStack");
    stack->Init(440, 20, 180, 340);
    std::vector<StackEntry> order;
    for (RunePawn* p : {w, m, d, w, g, w, m}) order.push_back({p->name.ToString()});
    stack->Refresh(order);

    UIMarbles* marbles = Attach<UIMarbles>("UIMarbles");
    marbles->SetFrame(40, 200, 100, 20);
    marbles->SetAvailableImage("marble-gold-icon.png");
    marbles->SetSpentImage("marble-platinum-icon.png");
    marbles->SetPreviewImage("marble-red-icon.png");
    marbles->Build();
    marbles->SetAvailable(4);
    marbles->SetPreview(2);

    UIPawnCondition* condition = Attach<UIPawnCondition>("UIPawnCondition");
    condition->SetFrame(300, 250, 24, 24);
    condition->color = {0, 0, 0, 0};
    PawnStats changed = w->stats;
    changed.attack.value += 3;
    changed.movementRange.value -= 1;
    condition->Refresh(w, changed);

    UIPawnProfileView* view = Attach<UIPawnProfileView>("UIPawnProfileView");
    view->SetFrame(10, 300, 177, 144);
    m->stats.health.value = m->stats.maxHealth * 3 / 4;
    view->Show(m, m->stats, 2);

    UIHealthBar* bar = Attach<UIHealthBar>("UIHealthBar");
    bar->Init(UIHealthBar::kFromLeft, 40, 40, 200, 20);
    bar->SetValueNow(0.8f);
    bar->SetValue(0.3f);
    // Five frames catch the bar in mid-fade: the fill already ends at 0.3, x = 100, while the
    // trail has gone from 0.8 to 0.7, x = 180.
    for (int i = 0; i < 5; ++i) Frame();
    Screenshot("hud");
    EXPECT_PRED2(Near, Pixel(60, 50), kYellow);
    // The icon's picture is not compared, just that something other than the background is drawn
    // at x = 292, while x = 274 stays clear because the condition widget itself is transparent.
    EXPECT_FALSE(Near(Pixel(300 - 23 + 15, 250), kClearColour)) << "the attack icon";
    EXPECT_PRED2(Near, Pixel(300 - 23 - 3, 250), kClearColour) << "left of the icons";
}

}  // namespace
