// What the frame loop puts on screen, read back from the X server like a screenshot: the
// front-end pictures drawn with the frame's shortcuts match the full composition (scene
// target, final pass, every view blended), and a still menu answers a hover, a click and
// an expose event in the very next frame.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "CreatableClassCreators.h"
#include "CreditsScreen.h"
#include "Engine/Engine.h"
#include "Engine/FramePresenter.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/DrawObserver.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/Renderer.h"
#include "MainMenu.h"
#include "SplashScreen.h"
#include "UIHealthBar.h"
#include "Engine/Config.h"
#include "UI/InterfaceLayer.h"
#include "UI/UIButton.h"
#include "UI/UIRoot.h"
#include "XScreen.h"

namespace {

using xscreen::Picture;

unsigned long GameWindow() { return engine.windowSettings.nativeWindow.window; }

Picture Screenshot() {
    glFinish();
    return xscreen::Screenshot(GameWindow());
}

int LargestDifference(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) largest = std::max(largest, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return largest;
}

// Mean brightness (0 to 255) of a rectangle.
double MeanLevel(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
    return sum / double((x1 - x0) * (y1 - y0));
}

bool Uniform(const Picture& p) {
    for (size_t i = 3; i < p.rgb.size(); ++i)
        if (p.rgb[i] != p.rgb[i % 3]) return false;
    return true;
}

// With FRAME_TEST_PICTURES naming a folder, the pictures compared are left there as PNG.
void KeepForInspection(const std::string& what, const Picture& picture) {
    const char* folder = std::getenv("FRAME_TEST_PICTURES");
    if (folder == nullptr || picture.rgb.empty()) return;
    std::string file = what;
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    WritePng(std::string(folder) + "/" + file + ".png", picture.rgb, picture.width, picture.height);
}

void SendPointerTo(int x, int y) { xscreen::MovePointer(GameWindow(), x, y); }

// One frame of the game at a fixed splash time: its update adds nothing to the timer.
void FrameAtSplashTime(float t) {
    splashTimer = t;
    engine.deltaTime = 0;
    EngineRunFrame();
}

void Frame() { EngineRunFrame(); }

// Frames until the picture is still (a frame that draws nothing); false when it never is.
bool RunUntilStill(int limit = 20) {
    for (int i = 0; i < limit; ++i) {
        Frame();
        if (!framePresenter.lastFrameDrawn) return true;
    }
    return false;
}

void CentreOf(const char* tag, int& x, int& y) {
    UI::View* view = UI::FindView(tag);
    ASSERT_NE(view, nullptr) << tag;
    float ax, ay;
    view->AbsolutePosition(ax, ay);
    x = int(ax + view->width / 2);
    y = int(ay + view->height / 2);
}

void PressButton(const char* tag) {
    MainMenu* menu = dynamic_cast<MainMenu*>(engine.currentState);
    UIButton* button = Bedrock::Cast<UIButton>(UI::FindView(tag));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(button, nullptr) << tag;
    menu->OnButtonClick(button);
}

// A screen that shows nothing: no interface and no scene.
class BlankScreen : public Bedrock::GameState {
public:
    void enter() override { UI::ClearUserInterface(); }
    void update(float) override {}
    void exit() override {}
};
Bedrock::Creator<BlankScreen> blankScreenCreator;

// One engine for the whole program, as in the game: started once, shut down at the end.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static std::string home = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/clangambit-frames-XXXXXX";
        if (mkdtemp(home.data())) setenv("HOME", home.c_str(), 1);
        RegisterAllCreatableClasses();
        GameObjectManager::Register("BlankScreen", &blankScreenCreator);
        ASSERT_TRUE(EngineInit());
        ASSERT_TRUE(xscreen::Connect());
    }
    void TearDown() override {
        SetState("BlankScreen");
        EngineShutdown();
    }
};
const ::testing::Environment* const engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

class FramePresentation : public ::testing::Test {
protected:
    void SetUp() override {
        framePresenter.fullComposition = false;
        menuFadePending = false;
        engine.quitRequested = 0;
        // The pointer rests where no button is.
        SendPointerTo(1010, 5);
    }
    void TearDown() override { framePresenter.fullComposition = false; }

    // The picture a frame leaves on screen, drawn the full way and with the shortcuts.
    template <class Frame>
    void ComparePaths(const char* what, Frame frame, bool varied = true) {
        SCOPED_TRACE(what);
        framePresenter.fullComposition = true;
        frame();
        ASSERT_TRUE(framePresenter.lastFrameHadScene);
        const Picture full = Screenshot();
        framePresenter.fullComposition = false;
        RequestRepaint();
        frame();
        ASSERT_TRUE(framePresenter.lastFrameDrawn);
        EXPECT_FALSE(framePresenter.lastFrameHadScene) << "the front end needs no off-screen target";
        const Picture fast = Screenshot();
        KeepForInspection(what, fast);
        ASSERT_EQ(full.width, 1024);
        ASSERT_EQ(full.height, 768);
        if (varied) {
            EXPECT_FALSE(Uniform(full)) << "the reference picture shows something";
        }
        EXPECT_LE(LargestDifference(full, fast), 1);
    }
};

TEST_F(FramePresentation, SplashPicturesAtFixedTimesMatchTheFullComposition) {
    SetState("SplashScreen");
    // Through every phase of the splash table: fades, still logos, the fade to black.
    const float times[] = {0.0f, 0.4f, 0.75f, 1.5f, 2.5f, 3.5f, 4.25f, 5.0f, 6.0f, 7.0f, 8.0f, 8.5f, 9.25f, 9.9f};
    for (float t : times) {
        const std::string label = "splash at " + std::to_string(t) + " s";
        // Fully opaque white and nearly opaque black overlays leave one colour on screen.
        const bool varied = t != 0.0f && t != 5.0f && t < 9.5f;
        ComparePaths(label.c_str(), [t] { FrameAtSplashTime(t); }, varied);
    }
}

TEST_F(FramePresentation, MenuInstructionPagesAndCreditsMatchTheFullComposition) {
    SetState("MainMenu");
    ComparePaths("main menu", Frame);
    PressButton("help");
    ComparePaths("instructions as opened", Frame);
    for (const char* tab : {"inst_objective", "inst_ap", "inst_turns", "inst_cards", "inst_controls"}) {
        PressButton(tab);
        ComparePaths(tab, Frame);
    }
    PressButton("close");
    SetState("CreditsScreen");
    ComparePaths("credits", Frame);
}

TEST_F(FramePresentation, APartialLayoutOverTheClearedWindowMatchesTheFullComposition) {
    SetState("BlankScreen");
    ComparePaths("no screen at all", Frame, false);
    UI::CreateUserInterface(1024, 768);
    ASSERT_NE(UI::LoadLayout(std::string(CLANGAMBIT_TEST_DATA) + "/frames/partial.xml"), nullptr);
    UI::FindView("page")->color = {0, 0, 0, 0};
    UI::FindView("translucent_picture")->color = {1, 1, 1, 0.6f};
    UI::FindView("panel")->color = {0.2f, 0.5f, 0.9f, 0.5f};
    UI::FindView("caption")->textColor = {1, 1, 0.5f, 1};
    ComparePaths("partial layout", Frame);
    UI::ClearUserInterface();
}

TEST_F(FramePresentation, AFadeOverAPlainPageMatchesTheFullCompositionAtEveryStrength) {
    SetState("BlankScreen");
    UI::CreateUserInterface(1024, 768);
    ASSERT_NE(UI::LoadLayout(std::string(CLANGAMBIT_TEST_DATA) + "/frames/partial.xml"), nullptr);
    UI::View* page = UI::FindView("page");
    page->color = {0.3f, 0.6f, 0.9f, 1};
    UI::FindView("caption")->label.clear();  // labels keep the fade from being folded
    UI::View* veil = GameObjectManager::CreateAs<UI::View>("UIView");
    ASSERT_NE(veil, nullptr);
    veil->SetFrame(0, 0, 1024, 768);
    UI::AddChild(page, veil);
    for (int step = 1; step < 20; ++step) {
        veil->color = {0.8f, 0.2f, 0.1f, float(step) / 20};
        ComparePaths(("fade at " + std::to_string(step * 5) + " %").c_str(), Frame);
    }
    UI::ClearUserInterface();
}

TEST_F(FramePresentation, AMenuFadeDrawsEveryFrameThenTheStillMenuIsNotDrawnAgain) {
    menuFadePending = true;
    SetState("MainMenu");
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_TRUE(framePresenter.lastFrameDrawn) << "frame " << i << " of the fade";
    }
    menuFadePending = false;
    Frame();
    ASSERT_TRUE(RunUntilStill());
    const uint64_t drawn = framePresenter.framesDrawn;
    const Picture before = Screenshot();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(framePresenter.framesDrawn, drawn) << "a still menu is not drawn again";
    // Still frames keep the pace: no faster than the frame period.
    EXPECT_GE(engine.deltaTime, 0.016666668f * 0.999);
    EXPECT_EQ(LargestDifference(before, Screenshot()), 0) << "and the picture stays on screen";
}

TEST_F(FramePresentation, AHoverAfterTheMenuWentStillShowsInTheNextFrame) {
    SetState("MainMenu");
    ASSERT_TRUE(RunUntilStill());
    int x, y;
    CentreOf("Local", x, y);
    EXPECT_LT(MeanLevel(Screenshot(), x - 40, y - 10, x + 40, y + 10), 150) << "white text on the dark backdrop";
    SendPointerTo(x, y);
    Frame();
    EXPECT_TRUE(framePresenter.lastFrameDrawn);
    EXPECT_GT(MeanLevel(Screenshot(), x - 40, y - 10, x + 40, y + 10), 170) << "the button turned white";
    SendPointerTo(1010, 5);
    Frame();
    EXPECT_LT(MeanLevel(Screenshot(), x - 40, y - 10, x + 40, y + 10), 150) << "and back when the pointer left";
}

TEST_F(FramePresentation, AClickAfterTheMenuWentStillShowsInTheNextFrame) {
    SetState("MainMenu");
    int x, y;
    CentreOf("help", x, y);
    SendPointerTo(x, y);
    ASSERT_TRUE(RunUntilStill());
    const Picture menu = Screenshot();
    xscreen::PressLeftButton(GameWindow(), x, y);
    Frame();
    xscreen::ReleaseLeftButton(GameWindow(), x, y);
    Frame();
    EXPECT_TRUE(framePresenter.lastFrameDrawn);
    UI::View* instructions = UI::FindView("instructions");
    ASSERT_NE(instructions, nullptr);
    EXPECT_FALSE(instructions->hidden) << "the click opened the instructions";
    // The instructions page sits in the middle of the frame; the menu's backdrop is gone there.
    const Picture opened = Screenshot();
    double change = 0;
    for (int yy = 200; yy < 600; yy += 4)
        for (int xx = 100; xx < 900; xx += 4)
            change += std::abs(opened.At(xx, yy)[0] - menu.At(xx, yy)[0]);
    EXPECT_GT(change / (100.0 * 200.0), 10) << "the instructions show on screen";
}

TEST_F(FramePresentation, AnExposeAfterTheMenuWentStillRepaintsInTheNextFrame) {
    SetState("MainMenu");
    ASSERT_TRUE(RunUntilStill());
    const Picture menu = Screenshot();
    // Another window passed over the game: its picture there is gone.
    xscreen::Scribble(GameWindow(), 100, 100, 600, 400);
    ASSERT_GT(LargestDifference(menu, Screenshot()), 100) << "the window's picture was spoilt";
    Frame();
    EXPECT_FALSE(framePresenter.lastFrameDrawn) << "without an expose event nothing is drawn";
    xscreen::SendExpose(GameWindow(), 100, 100, 600, 400);
    Frame();
    EXPECT_TRUE(framePresenter.lastFrameDrawn);
    EXPECT_LE(LargestDifference(menu, Screenshot()), 1) << "the expose event repainted the menu";
}

TEST_F(FramePresentation, AnObserverThatDrawsTakesTheFullPathEveryFrame) {
    struct Painter : Bedrock::DrawObserver {
        void Draw() override {
            glClearColor(0.2f, 0.4f, 0.6f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } painter;
    SetState("CreditsScreen");
    ASSERT_TRUE(RunUntilStill());
    AddDrawObserver(&painter);
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_TRUE(framePresenter.lastFrameDrawn);
        EXPECT_TRUE(framePresenter.lastFrameHadScene);
    }
    RemoveDrawObserver(&painter);
    Frame();
    EXPECT_TRUE(framePresenter.lastFrameDrawn) << "the first frame without the scene draws";
    EXPECT_FALSE(framePresenter.lastFrameHadScene);
    ASSERT_TRUE(RunUntilStill());
}

// A white triangle with long slanted edges in the middle of the scene (clear of the final
// pass's darkened corners), on black.
struct SlantedTriangle : Bedrock::DrawObserver {
    void Draw() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_TRIANGLES);
        glVertex3f(-0.4f, -0.35f, 0);
        glVertex3f(0.45f, -0.2f, 0);
        glVertex3f(-0.1f, 0.4f, 0);
        glEnd();
    }
};

// Pixels of the middle of the picture that are neither black nor white: edge pixels that
// a sample grid shares between the triangle and the background.
int PartlyCoveredPixels(const Picture& p) {
    int count = 0;
    for (int y = 200; y < 568; ++y)
        for (int x = 250; x < 774; ++x) {
            const int level = p.At(x, y)[1];
            if (level > 8 && level < 247) ++count;
        }
    return count;
}

// Three colours over the whole window, edges through the darkened corners, on grey.
struct ColouredTriangle : Bedrock::DrawObserver {
    void Draw() override {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_TRIANGLES);
        glColor4f(1, 0.1f, 0.1f, 1), glVertex3f(-1.3f, -1.1f, 0);
        glColor4f(0.1f, 1, 0.2f, 1), glVertex3f(1.1f, -0.85f, 0);
        glColor4f(0.2f, 0.3f, 1, 1), glVertex3f(-0.75f, 1.2f, 0);
        glEnd();
        glColor4f(1, 1, 1, 1);
    }
};

class Multisampling : public FramePresentation {
protected:
    void TearDown() override {
        RemoveDrawObserver(&triangle);
        RemoveDrawObserver(&coloured);
        renderer.resolveSamples = false;
        renderer.antialias = ReadAntialiasSetting();
        renderer.Rebuild();
        FramePresentation::TearDown();
    }
    Picture SceneWithSamples(int asked) {
        renderer.antialias = asked;
        renderer.Rebuild();
        Frame();
        const Picture picture = Screenshot();
        KeepForInspection("scene with " + std::to_string(asked) + " samples", picture);
        return picture;
    }
    SlantedTriangle triangle;
    ColouredTriangle coloured;
};

TEST_F(Multisampling, SmoothsTheSceneEdgesWhenOnAndLeavesThemHardWhenOff) {
    SetState("BlankScreen");
    AddDrawObserver(&triangle);
    const Picture hard = SceneWithSamples(0);
    EXPECT_EQ(renderer.samples, 0);
    EXPECT_EQ(PartlyCoveredPixels(hard), 0) << "without samples an edge pixel is in or out";
    const Picture smooth = SceneWithSamples(4);
    ASSERT_EQ(renderer.samples, 4) << "Mesa's software renderer offers 4 samples";
    EXPECT_GT(PartlyCoveredPixels(smooth), 500) << "the three edges are blended with the background";
    // The inside and the outside stay as they were.
    EXPECT_EQ(smooth.At(512, 400)[1], hard.At(512, 400)[1]);
    EXPECT_EQ(smooth.At(300, 250)[1], hard.At(300, 250)[1]);
}

TEST_F(Multisampling, TheFinalPassAveragingTheSamplesShowsWhatResolvingThemShows) {
    SetState("BlankScreen");
    AddDrawObserver(&coloured);
    renderer.resolveSamples = true;
    const Picture resolved = SceneWithSamples(4);
    ASSERT_EQ(renderer.samples, 4);
    EXPECT_NE(renderer.colorTexture, 0u) << "resolved into the colour texture";
    renderer.resolveSamples = false;
    const Picture averaged = SceneWithSamples(4);
    ASSERT_NE(renderer.multisampleColorTexture, 0u) << "Mesa's software renderer samples multisampled textures";
    EXPECT_EQ(renderer.colorTexture, 0u) << "no colour texture to hold the average";
    EXPECT_GT(PartlyCoveredPixels(averaged), 500);
    EXPECT_LE(LargestDifference(resolved, averaged), 1);
    EXPECT_LT(MeanLevel(averaged, 0, 0, 40, 40), 124) << "the grey corner is darkened by the vignette";
}

TEST_F(Multisampling, AskingForMoreSamplesThanTheDriverHasGetsItsMost) {
    SetState("BlankScreen");
    AddDrawObserver(&triangle);
    SceneWithSamples(1000);
    EXPECT_GE(renderer.samples, 2);
    EXPECT_LE(renderer.samples, 1000);
    EXPECT_GT(PartlyCoveredPixels(Screenshot()), 500);
}

TEST_F(Multisampling, TheFrontEndDrawsNoSceneEvenWithSamplesOn) {
    renderer.antialias = 4;
    renderer.Rebuild();
    SetState("MainMenu");
    Frame();
    EXPECT_TRUE(framePresenter.lastFrameDrawn);
    EXPECT_FALSE(framePresenter.lastFrameHadScene);
}

// The match's interface over a scene: drawn through its kept picture, every frame shows
// what drawing every view onto the scene shows, while views change, move, appear and go.
class InterfaceOverScene : public FramePresentation {
protected:
    void SetUp() override {
        FramePresentation::SetUp();
        SetState("BlankScreen");
        UI::CreateUserInterface(1024, 768);
        ASSERT_NE(UI::LoadLayout(XMLPath("playinglevel_ui.xml")), nullptr);
        for (const char* tag : {"timer_text", "timer", "ap_bg", "command_box", "cards", "swap_cards", "swap_overlay"})
            if (UI::View* v = UI::FindView(tag)) v->Show();
        UI::View* holder = UI::FindView("p1_general_health");
        ASSERT_NE(holder, nullptr);
        bar = GameObjectManager::CreateAs<UIHealthBar>("UIHealthBar");
        ASSERT_NE(bar, nullptr);
        UI::AddChild(holder, bar);
        bar->Init(UIHealthBar::kFromLeft, 0, 0, holder->width, holder->height);
        bar->SetValueNow(1);
        // A half-transparent labelled panel over the half-transparent swap strip and card
        // tray: translucent views stacked over the scene.
        veil = GameObjectManager::CreateAs<UI::View>("UIView");
        UI::AddChild(UI::FindView("main"), veil);
        veil->SetFrame(240, 540, 300, 60);
        veil->color = {0.2f, 0.4f, 0.9f, 0.45f};
        veil->label = "Veil";
        veil->textColor = {1, 1, 0.5f, 1};
        AddDrawObserver(&scene);
    }
    void TearDown() override {
        RemoveDrawObserver(&scene);
        UI::ClearUserInterface();
        FramePresentation::TearDown();
    }
    // The frame drawn the plain way, then through the picture (updated from what it held).
    void Compare(const char* what) {
        SCOPED_TRACE(what);
        framePresenter.fullComposition = true;
        Frame();
        const Picture full = Screenshot();
        framePresenter.fullComposition = false;
        Frame();
        ASSERT_TRUE(framePresenter.lastFrameHadScene);
        const Picture kept = Screenshot();
        KeepForInspection(std::string("interface over the scene, ") + what, kept);
        EXPECT_LE(LargestDifference(full, kept), 1);
        lastKept = kept;
    }
    ColouredTriangle scene;
    Picture lastKept;
    UIHealthBar* bar = nullptr;
    UI::View* veil = nullptr;
};

TEST_F(InterfaceOverScene, EveryFrameShowsWhatDrawingEveryViewShows) {
    Compare("as laid out");
    const uint64_t framesShown = UI::interfaceLayerCounters.framesShown;
    Frame();
    EXPECT_EQ(UI::interfaceLayerCounters.framesShown, framesShown + 1);
    EXPECT_EQ(UI::interfaceLayerCounters.viewsDrawn, 0u) << "nothing changed: nothing drawn into the picture";

    bar->SetValueNow(0.35f);
    UI::FindView("timer")->label = "42";
    const uint64_t partDraws = UI::interfaceLayerCounters.partDraws;
    Compare("a bar and a label changed");
    EXPECT_EQ(UI::interfaceLayerCounters.partDraws, partDraws + 1);
    EXPECT_GT(UI::interfaceLayerCounters.viewsDrawn, 0u);
    EXPECT_LT(UI::interfaceLayerCounters.viewsDrawn, 12u) << "only the views round the changes";

    veil->SetFrame(300, 500, 300, 60);
    Compare("a translucent view moved over others");
    veil->color.a = 0.8f;
    Compare("its colour changed");
    UI::FindView("cards")->Hide();
    Compare("views hidden");
    UI::FindView("victory_msg")->Show();
    Compare("a picture shown over the board");
}

// The player drags the window to another size: the frame that hears of it follows.
void ResizeWindowTo(int width, int height) {
    SDL_Event event{};
    event.type = SDL_VIDEORESIZE;
    event.resize.w = width;
    event.resize.h = height;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
    Frame();
    ASSERT_EQ(int(engine.windowSettings.width), width);
    ASSERT_EQ(int(engine.windowSettings.height), height);
}

// The canvas scaled into wider, narrower and larger windows than its own: the picture is
// kept in window pixels, and what lies beyond the canvas is window too.
TEST_F(InterfaceOverScene, InWindowsOfOtherShapesEveryFrameShowsWhatDrawingEveryViewShows) {
    const bool wasResizable = engine.windowSettings.resizable;
    engine.windowSettings.resizable = true;
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{700, 760}, Size{1270, 1000}}) {
        const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height);
        SCOPED_TRACE(name);
        ResizeWindowTo(size.width, size.height);
        Compare((name + " as laid out").c_str());
        ASSERT_EQ(lastKept.width, size.width);
        EXPECT_GT(MeanLevel(lastKept, size.width - 8, size.height / 2 - 4, size.width, size.height / 2 + 4), 60)
            << "the scene reaches the window's right edge (grey or the triangle, never black)";
        EXPECT_GT(MeanLevel(lastKept, 0, 0, 8, 8), 60) << "and its top";
        Frame();
        EXPECT_EQ(UI::interfaceLayerCounters.viewsDrawn, 0u) << "nothing changed: nothing drawn into the picture";
        bar->SetValueNow(bar->value > 0.5f ? 0.2f : 0.9f);
        UI::FindView("timer")->label = name;
        veil->SetFrame(veil->x + 37, veil->y - 23, 300, 60);
        Compare((name + " views changed and moved").c_str());
    }
    ResizeWindowTo(1024, 768);
    engine.windowSettings.resizable = wasResizable;
}
}  // namespace
