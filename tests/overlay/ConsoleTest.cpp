// The console as the frame loop drives it: its key, typing, Enter, Backspace, the ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlay/OverlayTestSupport.h"

namespace {

using overlaytest::BeginFrame;
using overlaytest::Frame;
using overlaytest::Typed;

const std::string kKey(1, char(overlaytest::kConsoleKey));
const std::string kEnter(1, char(13));
const std::string kBackspace(1, char(8));

// The tests on this fixture drive the one global console, so it is reset before and after each of
// them. A frame is always input first, then UpdateConsole, and a key counts as pressed only if it
// was up in the frame before.
class Console : public ::testing::Test {
protected:
    void SetUp() override { overlaytest::ResetConsole(); }
    void TearDown() override { overlaytest::ResetConsole(); }

    void Run(const Frame& frame) {
        BeginFrame(frame);
        UpdateConsole();
    }
    // Leaves the console visible with its key released, so that a later press in the test toggles
    // it again.
    void Open() {
        Run({kKey, kKey});
        Run({});
        ASSERT_TRUE(console.visible);
    }
    // Types a line and presses Enter in the frame after; returns that frame's command line.
    std::string Enter(const std::string& line) {
        Run(Typed(line));
        Run({kEnter, kEnter});
        // Copied before the empty frame, because the command line lasts for one frame and the next
        // update empties it. That empty frame also releases Enter for the next call.
        std::string entered = console.commandLine;
        Run({});
        return entered;
    }
};

TEST_F(Console, HiddenAtStartAndTheKeyTogglesItFrameByFrame) {
    EXPECT_FALSE(console.visible);
    Run({kKey, kKey});
    EXPECT_TRUE(console.visible);
    Run({"", kKey});  // still held: no second press
    EXPECT_TRUE(console.visible);
    Run({});
    Run({kKey, kKey});
    EXPECT_FALSE(console.visible);
    Run({});
    Run({kKey, kKey});
    EXPECT_TRUE(console.visible);
}

TEST_F(Console, TheKeyInTwoFramesShowsAndHidesAndALineTypedBeforeHidingIsGoneOnReopening) {
    Run({kKey, kKey});
    Run(Typed("half a line"));
    EXPECT_EQ(console.inputLine, "half a line");
    // This is a new press although no empty frame precedes it: BeginFrame rebuilds the held keys
    // from nothing, and the typing frame did not include the console key.
    Run({kKey, kKey});
    EXPECT_FALSE(console.visible);
    EXPECT_EQ(console.inputLine, "half a line");  // kept while hidden...
    Run({});
    Run({kKey, kKey});
    EXPECT_TRUE(console.visible);
    EXPECT_EQ(console.inputLine, "");  // ...and cleared when shown again
}

// Enter is ignored along with the text while the console is hidden, so not even an empty line gets
// into the history.
TEST_F(Console, TypingWhileHiddenGoesNowhere) {
    Run(Typed("quit"));
    Run({kEnter, kEnter});
    EXPECT_EQ(console.inputLine, "");
    EXPECT_EQ(console.commandLine, "");
    EXPECT_EQ(console.historyCount, 0);
}

TEST_F(Console, TypedTextIsFiltered) {
    struct Case {
        std::string typed;
        std::string line;
    } cases[] = {
        {"abc", "abc"},
        {"`restart`", "restart"},                      // the console key's character
        {"a\rb\nc\bd", "abcd"},                        // Enter, line feed, Backspace
        {std::string("\0A", 2), "A"},                  // Shift leaves a zero before the letter
        {"\x11\x12\x13\x14", ""},                      // arrow keys leave their low bytes
        {"\t\x1b\x7f", ""},                            // Tab, Escape, Delete
        {"~!@#$%^&*()_+", "~!@#$%^&*()_+"},            // printable, the shifted key too
        {"say \"hi\" 100%", "say \"hi\" 100%"},
    };
    for (const Case& c : cases) {
        // A fresh console for each case, since the unentered line of the previous one would
        // otherwise stay in front of the new text.
        overlaytest::ResetConsole();
        Open();
        // No key is held in this frame, so Enter, Backspace and the back quote arrive purely as
        // characters. "a\rb\nc\bd" must become "abcd": the carriage return enters nothing and the
        // backspace character does not erase the c.
        Run({c.typed, ""});
        // PrintToString escapes the control characters, so a failing case can be told apart in the
        // message.
        EXPECT_EQ(console.inputLine, c.line) << "typed " << ::testing::PrintToString(c.typed);
    }
}

TEST_F(Console, WithoutAConsoleKeyAZeroByteIsNeverTyped) {
    console.consoleKey = 0;
    // The zero in the held keys sets Input.keys[0], the key that consoleKey now names, and so
    // opens the console.
    Run({std::string("\0", 1), std::string("\0", 1)});  // a lone modifier is the toggle
    ASSERT_TRUE(console.visible);
    // The explicit length keeps the zero in the middle; a plain literal would end after "x" and
    // test nothing.
    Run({std::string("x\0y", 3), ""});
    EXPECT_EQ(console.inputLine, "xy");
}

TEST_F(Console, EnterHandsTheLineToTheCommandLineForOneFrameAndKeepsItInTheHistory) {
    Open();
    Run(Typed("suppress network"));
    EXPECT_EQ(console.commandLine, "");
    Run({kEnter, kEnter});
    EXPECT_EQ(console.commandLine, "suppress network");
    EXPECT_EQ(console.inputLine, "");
    EXPECT_EQ(console.HistoryOldestFirst(), std::vector<std::string>{"suppress network"});
    // Enter is down in two frames running, so it is not a new press. The command line still
    // empties, because its one frame is over.
    Run({"", kEnter});  // held, not pressed again
    EXPECT_EQ(console.commandLine, "");
    EXPECT_EQ(console.historyCount, 1);
}

TEST_F(Console, TextAndEnterInOneFrameEnterTheWholeLine) {
    Open();
    // The text has to be added before Enter is handled, or an empty line would be entered and
    // "restart" left behind. The character 13 is part of the typed text too and must not end up in
    // the command.
    Run({"restart" + kEnter, kEnter});
    EXPECT_EQ(console.commandLine, "restart");
    EXPECT_EQ(console.HistoryOldestFirst(), std::vector<std::string>{"restart"});
}

TEST_F(Console, BackspaceRemovesTheLastCharacterAndNothingOnAnEmptyLine) {
    Open();
    Run(Typed("exitt"));
    Run({kBackspace, kBackspace});
    EXPECT_EQ(console.inputLine, "exit");
    Run({});
    Run({kBackspace, kBackspace});
    EXPECT_EQ(console.inputLine, "exi");
    // Three characters are left, so the first three presses empty the line and the last two meet
    // an empty one.
    for (int i = 0; i < 5; ++i) {
        Run({});
        Run({kBackspace, kBackspace});
    }
    EXPECT_EQ(console.inputLine, "");
}

TEST_F(Console, TheRingKeepsTheLastTenLinesOldestFirst) {
    // The counts lie on both sides of the points where the ring changes: 9 to 12 around the tenth
    // line that fills it, 20 where the start comes round to slot 0 again, and 23 beyond that.
    for (int entered : {0, 1, 9, 10, 11, 12, 20, 23}) {
        overlaytest::ResetConsole();
        Open();
        std::vector<std::string> all;
        for (int i = 0; i < entered; ++i) {
            all.push_back("line " + std::to_string(i));
            EXPECT_EQ(Enter(all.back()), all.back());
        }
        const size_t kept = std::min<size_t>(all.size(), 10);
        const std::vector<std::string> expected(all.end() - long(kept), all.end());
        EXPECT_EQ(console.HistoryOldestFirst(), expected) << entered << " lines entered";
        EXPECT_EQ(console.historyCount, kept);
        // The start stays at 0 until the ring is full and then moves one slot per line, wrapping
        // at ten: 11 lines give 1, 20 give 0 and 23 give 3.
        EXPECT_EQ(console.historyStart, entered > 10 ? (entered - 10) % 10 : 0) << entered;
    }
}

TEST_F(Console, AnEleventhLineReplacesTheOldestAndTheDisplayStartsAtTheSecondOldest) {
    Open();
    for (int i = 1; i <= 11; ++i) Enter("L" + std::to_string(i));
    EXPECT_EQ(console.history[0], "L11");  // written over the oldest slot
    EXPECT_EQ(console.historyStart, 1);
    const std::vector<std::string> shown = console.HistoryOldestFirst();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), "L2");
    EXPECT_EQ(shown.back(), "L11");
}

TEST_F(Console, AnEmptyEnterIsAnEmptyCommandButStillAHistoryLine) {
    Open();
    Run({kEnter, kEnter});
    EXPECT_EQ(console.commandLine, "");
    // The empty command line alone could not show that Enter was handled, as it is empty in idle
    // frames too; the history count does.
    EXPECT_EQ(console.historyCount, 1);
}

// The function works only on the line, key and limit it is given, so no fixture is needed. With a
// limit of 5, "abc" takes "de" and the rest is dropped; the second call finds the line full and
// leaves it alone.
TEST(AppendTypedText, StopsAtTheLongestLine) {
    std::string line = "abc";
    AppendTypedText(line, "de\rfgh", '`', 5);
    EXPECT_EQ(line, "abcde");
    AppendTypedText(line, "x", '`', 5);
    EXPECT_EQ(line, "abcde");
}

}  // namespace
