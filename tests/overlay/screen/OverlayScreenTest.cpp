// The overlay in a real window and the real frame loop: a command typed with SDL key
// events runs in the frame of its Enter, the console's text and the "System" bar are
// drawn only while the console is visible, and still after a video mode change.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "Engine/Console.h"
#include "Engine/ChatBox.h"
#include "Engine/ConsoleCommands.h"
#include "Engine/Engine.h"
#include "Engine/GameState.h"
#include "Engine/Input.h"
#include "Engine/Overlay.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/Font.h"

namespace {

// Filled in call order. It lives outside the class because the game state is created by name
// through the object manager and the tests hold no pointer to it.
std::vector<std::string> calls;

class Recorder : public Bedrock::GameState {
public:
    void enter() override { calls.push_back("enter"); }
    void update(float) override { calls.push_back("update"); }
    void exit() override { calls.push_back("exit"); }
};
Bedrock::Creator<Recorder> recorderCreator;

// Only the key symbol is filled in; the event's character field stays zero. Typed text in these
// tests can therefore come only from the symbol. SDL copies the event into its queue, so a local
// is enough.
void PushKey(Uint8 type, SDLKey key) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// Key presses of one frame: every key goes down; the keys of the previous frame go up first.
void PushKeysForOneFrame(const std::vector<SDLKey>& keys, std::vector<SDLKey>& held) {
    // Releasing first lets a key used in two successive frames go up and down again, which makes
    // it a new press.
    for (SDLKey key : held) PushKey(SDL_KEYUP, key);
    for (SDLKey key : keys) PushKey(SDL_KEYDOWN, key);
    held = keys;
}

std::vector<SDLKey> KeysOf(const std::string& text) {
    std::vector<SDLKey> keys;
    // SDL's codes for letters are their lower-case ASCII codes, so a command has to be given in
    // lower case; a capital would not name a key.
    for (char c : text) keys.push_back(c == ' ' ? SDLK_SPACE : SDLKey(c));
    return keys;
}

struct Region {
    int x, y, w, h;  // window pixels, y downwards
};

// The back buffer's pixels of a window region, RGB.
std::vector<uint8_t> ReadRegion(const Region& r) {
    std::vector<uint8_t> rgb(size_t(r.w) * size_t(r.h) * 3);
    // By default OpenGL pads each row to a multiple of four bytes. The buffer has room for exactly
    // width x height x 3, so padded rows would run past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom, while a Region counts from the top. In a window 600
    // high, y 50 and h 120 start reading at row 600 - 50 - 120 = 430.
    glReadPixels(r.x, engine.windowSettings.height - r.y - r.h, r.w, r.h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

int BrightPixels(const std::vector<uint8_t>& rgb) {
    int count = 0;
    // All three channels must be high, so white text counts but strongly coloured areas do not.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += rgb[i] > 150 && rgb[i + 1] > 150 && rgb[i + 2] > 150;
    return count;
}

int LitPixels(const std::vector<uint8_t>& rgb) {
    int count = 0;
    // Counts colour channels, not whole pixels: one white pixel adds three. Limits compared with
    // this result are in that unit.
    for (uint8_t v : rgb) count += v > 8;
    return count;
}

// The console's text: from (10, 580) of the 800 x 600 canvas downwards, the top-left of the window.
Region ConsoleRegion() {
    return {0, 0, engine.windowSettings.width / 2, engine.windowSettings.height / 5};
}
// In fixed window pixels, unlike ConsoleRegion, so the window has to be at least 950 wide and 170
// high for the whole region to lie inside it.
const Region kBarTop = {750, 50, 200, 120};

// The overlay alone on a black back buffer.
void DrawOverlayOnBlack() {
    glClearColor(0, 0, 0, 1);
    // The depth buffer is cleared too, so that depths left by the last frame cannot hide the
    // overlay.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawConsole();
    glFinish();
}

// The engine is started once and shared by the whole suite. Each test pushes key events and then
// runs real frames; the drawing tests afterwards draw the overlay again themselves and read the
// back buffer before any swap.
class OverlayScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameObjectManager::Register("OverlayRecorder", &recorderCreator);
        started = EngineInit();
        ASSERT_TRUE(started);
    }
    static void TearDownTestSuite() {
        if (started) EngineShutdown();
    }
    void SetUp() override {
        // A failed start is checked again for each test, because nothing below works without an
        // engine.
        ASSERT_TRUE(started);
        SetState("OverlayRecorder");
        // The list of held keys is new in each test, so keys still down at the end of the previous
        // test never get a release event. Clearing the input drops them.
        ClearInput();
        console.visible = false;
        // Lets the state change and the cleared input settle; whatever the recorder noted until
        // then is discarded on the next line.
        Frame({});
        calls.clear();
    }
    void TearDown() override {
        SetState("");
        // Several tests check that no quit was requested, so a request must not carry over.
        engine.quitRequested = 0;
    }
    void Frame(const std::vector<SDLKey>& keys) {
        PushKeysForOneFrame(keys, held);
        EngineRunFrame();
    }
    void OpenConsole() {
        Frame({SDLK_BACKQUOTE});
        Frame({});
        ASSERT_TRUE(console.visible);
    }
    std::vector<SDLKey> held;
    static bool started;
};
bool OverlayScreen::started = false;

TEST_F(OverlayScreen, TheSettingsNameTheKeyAndTheFont) {
    EXPECT_EQ(console.consoleKey, '`');
    EXPECT_FLOAT_EQ(console.positionX, 10);
    // Canvas heights run upwards, so 580 of 600 is close to the top edge.
    EXPECT_FLOAT_EQ(console.positionY, 580);
    // Must come before the lookup below, since indexing a map with a missing key would insert an
    // empty entry.
    ASSERT_EQ(pathMap.count("Default"), 1u);
    EXPECT_EQ(pathMap["Default"], TexturePath("console.glf"));
}

TEST_F(OverlayScreen, RestartTypedAndEnteredRunsInTheFrameOfTheEnter) {
    OpenConsole();
    // Split over two frames to show that the line builds up across frames.
    Frame(KeysOf("res"));
    Frame(KeysOf("tart"));
    calls.clear();
    Frame({SDLK_RETURN});
    // The state gets its normal update before the command runs; the restart then leaves and enters
    // it within the same frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "exit", "enter"}));
    EXPECT_EQ(console.HistoryOldestFirst().back(), "restart");
    calls.clear();
    Frame({});
    EXPECT_EQ(calls, (std::vector<std::string>{"update"}));  // once only
}

TEST_F(OverlayScreen, TheBackQuoteTypedInTheConsoleTogglesButNeverTypes) {
    OpenConsole();
    Frame(KeysOf("ab"));
    Frame({SDLK_BACKQUOTE});
    EXPECT_FALSE(console.visible);
    Frame({});
    Frame({SDLK_BACKQUOTE});
    EXPECT_TRUE(console.visible);
    EXPECT_EQ(console.inputLine, "");
}

TEST_F(OverlayScreen, TextAndBarAreDrawnOnlyWhileTheConsoleIsVisible) {
    DrawOverlayOnBlack();
    EXPECT_EQ(LitPixels(ReadRegion(ConsoleRegion())), 0);
    EXPECT_EQ(LitPixels(ReadRegion(kBarTop)), 0);
    EXPECT_FALSE(engine.quitRequested);

    OpenConsole();
    DrawOverlayOnBlack();
    // Measured with an empty input line, as the base that the entered line's extra pixels are
    // compared with.
    const int prompt = BrightPixels(ReadRegion(ConsoleRegion()));
    EXPECT_GT(prompt, 5);  // "> "
    EXPECT_GT(LitPixels(ReadRegion(kBarTop)), 2000);  // the bar's title and first rows
    EXPECT_FALSE(engine.quitRequested) << "the console font loads";

    Frame(KeysOf("hello"));
    Frame({SDLK_RETURN});
    DrawOverlayOnBlack();
    EXPECT_GT(BrightPixels(ReadRegion(ConsoleRegion())), prompt + 50);  // "hello" above the prompt
}

TEST_F(OverlayScreen, TheBarStillDrawsItsTextAfterTheVideoModeIsSetAgain) {
    OpenConsole();
    DrawOverlayOnBlack();
    const int before = BrightPixels(ReadRegion(kBarTop));
    // Guards the comparison at the end: with almost no text before, half of it would prove
    // nothing.
    ASSERT_GT(before, 50);
    // Two toggles return to the mode the test began with. Setting a video mode can discard the
    // OpenGL context and its textures, which the bar's text depends on.
    for (int i = 0; i < 2; ++i) {
        ExecuteConsoleCommand("toggle fullscreen");
        Frame({});
    }
    DrawOverlayOnBlack();
    // Half is enough because the rows show live figures, whose digits differ from one drawing to
    // the next.
    EXPECT_GT(BrightPixels(ReadRegion(kBarTop)), before / 2);
}

TEST_F(OverlayScreen, TheChatDrawsItsLinesDownwardsFromItsPlaceAndTheOpenInputLineBelow) {
    ChatBox chat;
    chat.x = 10;
    chat.y = 300;  // canvas units, y upwards: the middle of the window
    // A text row is 20 of the canvas's 600 units, scaled to the window: 20 pixels at height 600,
    // and 25 at 768 after the integer division.
    const int rowHeight = engine.windowSettings.height * 20 / 600;
    const Region firstRow = {0, engine.windowSettings.height / 2, engine.windowSettings.width / 2, rowHeight};
    const Region secondRow = {firstRow.x, firstRow.y + rowHeight, firstRow.w, rowHeight};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With no history and the input line closed, nothing at all may be drawn.
    chat.DrawChat();
    EXPECT_EQ(LitPixels(ReadRegion(firstRow)), 0);

    chat.AddReceivedLine("well played");
    glClear(GL_COLOR_BUFFER_BIT);
    chat.DrawChat();
    EXPECT_GT(BrightPixels(ReadRegion(firstRow)), 50);
    EXPECT_EQ(LitPixels(ReadRegion(secondRow)), 0);

    // Set directly, without key events, because only the drawing is tested. One history line
    // occupies the first row, so the input line has to appear in the second.
    chat.active = true;
    chat.inputLine = "thanks";
    glClear(GL_COLOR_BUFFER_BIT);
    chat.DrawChat();
    EXPECT_GT(BrightPixels(ReadRegion(secondRow)), 30);
    EXPECT_FALSE(engine.quitRequested);
}

}  // namespace
