/*
 * Feeds hand-made SDL events to HandleEvent and reads the outcome from the global Input. One table
 * checks how TranslateKey turns a key symbol and its modifiers into a code; the fixture tests then
 * play out frames, each opened with BeginInputFrame before its events are sent. They separate
 * state that lasts while something is held, such as keys and mouseButtons, from state that belongs
 * to a single frame, such as press counts, typed text, mouse delta and wheel flags. Input is
 * shared by the tests, so the fixture clears it before each one.
 */
#include <gtest/gtest.h>

#include "Engine/Input.h"

namespace {

constexpr unsigned kShift = KMOD_LSHIFT, kCaps = KMOD_CAPS, kCtrl = KMOD_LCTRL, kNum = KMOD_NUM;

// Caps Lock acts like Shift even on digits, so '1' gives '!' with either. Ctrl turns a letter into
// its place in the alphabet ('z' gives 26) but leaves digits alone, and Shift wins when both are
// down. Symbols 256 to 266 give characters with Num Lock on and navigation codes with it off: 265
// becomes '9' or 280. A result of 0 means the key has no code.
TEST(TranslateKey, Table) {
    struct Case {
        int symbol;
        unsigned mods;
        uint16_t code;
    } cases[] = {
        {'a', 0, 'a'},          {'a', kShift, 'A'},      {'z', kCaps, 'Z'},
        {'1', kShift, '!'},     {'1', kCaps, '!'},       {'2', kShift, '@'},
        {'3', kShift, '#'},     {'4', kShift, '$'},      {'5', kShift, '%'},
        {'6', kShift, '^'},     {'7', kShift, '&'},      {'8', kShift, '*'},
        {'9', kShift, '('},     {'0', kShift, ')'},      {'\'', kShift, '"'},
        {',', kShift, '<'},     {'-', kShift, '_'},      {'.', kShift, '>'},
        {'/', kShift, '?'},     {';', kShift, ':'},      {'=', kShift, '+'},
        {'[', kShift, '{'},     {'\\', kShift, '|'},     {']', kShift, '}'},
        {'`', kShift, '~'},     {'`', 0, '`'},           {' ', kShift, ' '},
        {'a', kCtrl, 1},        {'z', kCtrl, 26},        {'a', kCtrl | kShift, 'A'},
        {'1', kCtrl, '1'},      {267, 0, '/'},           {268, 0, '*'},
        {269, 0, '-'},          {270, 0, '+'},           {271, 0, 13},
        {256, kNum, '0'},       {265, kNum, '9'},        {266, kNum, '.'},
        {256, 0, 277},          {257, 0, 279},           {258, 0, 274},
        {259, 0, 281},          {260, 0, 276},           {261, 0, 0},
        {262, 0, 275},          {263, 0, 278},           {264, 0, 273},
        {265, 0, 280},          {266, 0, 127},           {300, 0, 0},
        {304, kShift, 0},       {314, 0, 0},             {315, 0, 315},
        {273, 0, 273},          {13, 0, 13},             {8, 0, 8},
    };
    // The symbol and modifiers go into the message because the rows share one assertion and could
    // not be told apart otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(TranslateKey(c.symbol, c.mods), c.code) << "symbol " << c.symbol << " mods " << c.mods;
}

// SDL_Event is a union whose members begin with the same type byte, so setting e.type also sets
// the key event's type. The other fields start at zero.
SDL_Event Key(Uint8 type, int sym, unsigned mods = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLKey(sym);
    e.key.keysym.mod = SDLMod(mods);
    return e;
}

// The button argument is SDL's own number, not a MOUSE_ index. HandleEvent does that conversion,
// and the tests read the result by index.
SDL_Event Button(Uint8 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    return e;
}

class InputFrames : public ::testing::Test {
protected:
    void SetUp() override { ClearInput(); }
};

// KeyPressed reports the press of the current frame, while keys holds 1 until the release arrives,
// however many frames pass. Typed text is emptied when a frame begins.
TEST_F(InputFrames, APressIsSeenInItsFirstFrameOnly) {
    BeginInputFrame();
    HandleEvent(Key(SDL_KEYDOWN, 'k'));
    EXPECT_TRUE(Input.KeyPressed('k'));
    EXPECT_EQ(Input.typedText, "k");
    BeginInputFrame();
    EXPECT_FALSE(Input.KeyPressed('k'));
    EXPECT_EQ(Input.keys['k'], 1);
    EXPECT_EQ(Input.typedText, "");
    HandleEvent(Key(SDL_KEYUP, 'k'));
    EXPECT_EQ(Input.keys['k'], 0);
}

TEST_F(InputFrames, ShiftedKeysAndModifiers) {
    BeginInputFrame();
    HandleEvent(Key(SDL_KEYDOWN, '1', kShift));
    // Entries are indexed by the translated code, not the SDL symbol: Shift and '1' give '!',
    // which is 33.
    EXPECT_EQ(Input.keys[33], 1);
    EXPECT_EQ(Input.typedText, "!");
    HandleEvent(Key(SDL_KEYDOWN, SDLK_LSHIFT, kShift));
    EXPECT_EQ(Input.keys[0], 1) << "a lone modifier sets entry 0";
    // With Num Lock off the keypad 8 translates to 273, the same code as the up arrow, so both
    // keys share one entry.
    HandleEvent(Key(SDL_KEYDOWN, SDLK_KP8));
    EXPECT_EQ(Input.keys[SDLK_UP], 1);
}

// The delta comes from positions, since the events leave their relative fields at zero. It covers
// the last event alone: going from (10, 20) to (15, 18) gives 5 and -2, not the 15 and 18
// travelled over the whole frame.
TEST_F(InputFrames, MouseMotionKeepsTheLastDelta) {
    BeginInputFrame();
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 10;
    m.motion.y = 20;
    HandleEvent(m);
    m.motion.x = 15;
    m.motion.y = 18;
    HandleEvent(m);
    EXPECT_EQ(Input.mouseX, 15);
    EXPECT_EQ(Input.mouseY, 18);
    EXPECT_EQ(Input.mouseDeltaX, 5);
    EXPECT_EQ(Input.mouseDeltaY, -2);
    // A new frame without motion must report no movement, yet the pointer stays where it was.
    BeginInputFrame();
    EXPECT_EQ(Input.mouseDeltaX, 0);
    EXPECT_EQ(Input.mouseX, 15);
}

TEST_F(InputFrames, ButtonsAndWheel) {
    BeginInputFrame();
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 1));
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 3));
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 4));
    // A second notch in the same frame leaves the flag at 1, because wheel entries are flags and
    // not counts.
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 4));
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 5));
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 7));
    EXPECT_TRUE(Input.ButtonClicked(MOUSE_LEFT));
    EXPECT_TRUE(Input.ButtonClicked(MOUSE_RIGHT));
    EXPECT_EQ(Input.mouseButtons[MOUSE_WHEEL_UP], 1);
    EXPECT_EQ(Input.mouseButtons[MOUSE_WHEEL_DOWN], 1);
    // Button 7 has no index of its own, and it must not fall through to entry 0.
    EXPECT_EQ(Input.mouseButtons[0], 0);
    // SDL sends a wheel notch as a press and a release together, so clearing the flag on release
    // would hide the notch from code that reads it later in the frame.
    HandleEvent(Button(SDL_MOUSEBUTTONUP, 4));
    EXPECT_EQ(Input.mouseButtons[MOUSE_WHEEL_UP], 1) << "wheel flags clear only at the next frame";
    BeginInputFrame();
    EXPECT_EQ(Input.mouseButtons[MOUSE_WHEEL_UP], 0);
    EXPECT_EQ(Input.mouseButtons[MOUSE_LEFT], 1);
    EXPECT_FALSE(Input.ButtonClicked(MOUSE_LEFT)) << "holding is not clicking";
}

// A quick click, or a tap on a slow frame, brings its press and release in one frame.
TEST_F(InputFrames, PressAndReleaseInOneFrameIsAClickSeenOnce) {
    struct Case {
        Uint8 sdlButton;
        int index;
    } cases[] = {{1, MOUSE_LEFT}, {2, MOUSE_MIDDLE}, {3, MOUSE_RIGHT}};
    for (const Case& c : cases) {
        // Each row starts from cleared state so that counts from the previous button cannot
        // satisfy its checks.
        ClearInput();
        BeginInputFrame();
        HandleEvent(Button(SDL_MOUSEBUTTONDOWN, c.sdlButton));
        HandleEvent(Button(SDL_MOUSEBUTTONUP, c.sdlButton));
        // The button is already up again here, so the click can only be recognised from the press
        // count.
        EXPECT_EQ(Input.mouseButtons[c.index], 0) << "button " << int(c.sdlButton);
        EXPECT_TRUE(Input.ButtonClicked(c.index)) << "button " << int(c.sdlButton);
        EXPECT_EQ(Input.mousePresses[c.index], 1);
        EXPECT_EQ(Input.mouseReleases[c.index], 1);
        BeginInputFrame();
        EXPECT_FALSE(Input.ButtonClicked(c.index)) << "the click belongs to its own frame only";
        EXPECT_EQ(Input.mousePresses[c.index], 0);
        EXPECT_EQ(Input.mouseReleases[c.index], 0);
    }
}

TEST_F(InputFrames, EveryPressAndReleaseOfAFrameIsCounted) {
    BeginInputFrame();
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 1));
    // The button stays down across this frame change, so the counts below start from zero while
    // mouseButtons is still 1.
    BeginInputFrame();
    EXPECT_FALSE(Input.ButtonClicked(MOUSE_LEFT));
    // Released and pressed again within one frame: still down, and a new click.
    HandleEvent(Button(SDL_MOUSEBUTTONUP, 1));
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 1));
    HandleEvent(Button(SDL_MOUSEBUTTONUP, 1));
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 1));
    EXPECT_EQ(Input.mouseButtons[MOUSE_LEFT], 1);
    EXPECT_TRUE(Input.ButtonClicked(MOUSE_LEFT));
    EXPECT_EQ(Input.mousePresses[MOUSE_LEFT], 2);
    EXPECT_EQ(Input.mouseReleases[MOUSE_LEFT], 2);
    EXPECT_FALSE(Input.ButtonClicked(MOUSE_RIGHT));
    // No releases come between these presses, and each is still counted. An 8-bit counter that
    // wrapped would show 44 after 300 presses instead of stopping at 255.
    for (int i = 0; i < 300; ++i) HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 3));
    EXPECT_EQ(Input.mousePresses[MOUSE_RIGHT], 255) << "the count saturates";
    HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 7));
    EXPECT_EQ(Input.mousePresses[0], 0) << "other buttons are ignored";
}

TEST_F(InputFrames, AKeyTappedWithinOneFrameIsPressed) {
    BeginInputFrame();
    HandleEvent(Key(SDL_KEYDOWN, 8));
    HandleEvent(Key(SDL_KEYUP, 8));
    EXPECT_EQ(Input.keys[8], 0);
    EXPECT_TRUE(Input.KeyPressed(8));
    HandleEvent(Key(SDL_KEYDOWN, 8));
    HandleEvent(Key(SDL_KEYUP, 8));
    EXPECT_EQ(Input.keyPresses[8], 2);
    EXPECT_EQ(Input.keyReleases[8], 2);
    // Backspace is added to the typed text as a character, once per press, so whoever reads the
    // text must handle '\b'.
    EXPECT_EQ(Input.typedText, std::string(2, '\b'));
    BeginInputFrame();
    EXPECT_FALSE(Input.KeyPressed(8));
    EXPECT_EQ(Input.keyPresses[8], 0);
}

TEST_F(InputFrames, OtherEventsChangeNothingAndNeverQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit event gives the same return value as an event that is ignored, so callers cannot
    // learn of a quit from HandleEvent.
    EXPECT_EQ(HandleEvent(quit), 0);
    SDL_Event active{};
    active.type = SDL_ACTIVEEVENT;
    EXPECT_EQ(HandleEvent(active), 0);
    for (int k = 0; k < kKeyCount; ++k) EXPECT_EQ(Input.keys[k], 0);
}

}  // namespace
