// The match's chat box: opening with Enter, sending, the peer's lines, and the console
// keeping the keyboard to itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ChatBox.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "overlay/OverlayTestSupport.h"

namespace {

using overlaytest::BeginFrame;
using overlaytest::Frame;
using overlaytest::Typed;

// One-character strings rather than chars, so they can be joined into typed text and also serve as
// key codes: BeginFrame turns each character of the held keys into an index of Input.keys.
const std::string kKey(1, char(overlaytest::kConsoleKey));
const std::string kEnter(1, char(13));
const std::string kBackspace(1, char(8));

// The lists hold raw owning pointers, so the messages are deleted first; clearing then keeps the
// next user of the global session from seeing dangling pointers.
void DeleteAll(std::vector<Bedrock::NetworkMessage*>& messages) {
    for (Bedrock::NetworkMessage* m : messages) delete m;
    messages.clear();
}

// Collects texts in queue order. The cast yields null for other message types, which are passed
// over, so a count of these texts is not the length of the queue.
std::vector<std::string> SentTexts() {
    std::vector<std::string> texts;
    for (Bedrock::NetworkMessage* m : session.outgoingMessages)
        if (auto* line = dynamic_cast<Bedrock::StringMessage*>(m)) texts.push_back(line->Text());
    return texts;
}

// The chat box is a member and starts fresh in each test, but the session and the console are
// globals. Both must therefore be put back around every test, or one test's messages and open
// console would leak into the next.
class Chat : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Bedrock::RegisterEngineMessages(); }
    void SetUp() override { overlaytest::ResetConsole(); }
    void TearDown() override {
        DeleteAll(session.outgoingMessages);
        DeleteAll(session.receivedMessages);
        overlaytest::ResetConsole();
    }

    // One frame of the match: its update (and with it the chat's), then the console's.
    void Run(const Frame& frame) {
        // The input has to be in place before either reader runs. As the chat comes first,
        // console.visible still has last frame's value when the chat looks at it.
        BeginFrame(frame);
        chat.UpdateChat();
        UpdateConsole();
    }
    std::string RunCapturingOutput(const Frame& frame) {
        ::testing::internal::CaptureStdout();
        Run(frame);
        return ::testing::internal::GetCapturedStdout();
    }
    void OpenChat() {
        // The empty frame after the press releases Enter. Without it, the key would still be held
        // and the next Enter would not count as a new press.
        Run({kEnter, kEnter});
        Run({});
        // A fatal assertion in a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(chat.active);
    }
    void Receive(const std::string& text) {
        // The received list takes over the message, which is deleted by DeleteAll, either in the
        // test or in TearDown.
        auto* message = new Bedrock::StringMessage();
        message->SetText(text);
        session.receivedMessages.push_back(message);
    }

    ChatBox chat;
};

TEST_F(Chat, EnterOpensTheInputLineAndSaysSo) {
    const std::string out = RunCapturingOutput({kEnter, kEnter});
    EXPECT_TRUE(chat.active);
    EXPECT_EQ(out, "Enabling chat\n");
    EXPECT_TRUE(session.outgoingMessages.empty());
}

TEST_F(Chat, AnEnteredLineIsShownAndSentToThePeer) {
    OpenChat();
    Run(Typed("good game"));
    EXPECT_EQ(chat.inputLine, "good game");
    // No empty frame is needed before this press: the typing frame held only the letters and the
    // space, so Enter goes from up to down here.
    Run({kEnter, kEnter});
    EXPECT_FALSE(chat.active);
    EXPECT_EQ(chat.sentLine, "good game");
    EXPECT_EQ(chat.inputLine, "");
    EXPECT_EQ(chat.HistoryOldestFirst(), std::vector<std::string>{"[You] good game"});
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"good game"});
    Run({});
    EXPECT_EQ(chat.sentLine, "");  // only in the frame it was entered
}

TEST_F(Chat, AnEmptyEnterClosesTheInputLineAndSendsNothing) {
    OpenChat();
    Run({kEnter, kEnter});
    EXPECT_FALSE(chat.active);
    EXPECT_EQ(chat.historyCount, 0);
    EXPECT_TRUE(session.outgoingMessages.empty());
}

TEST_F(Chat, TypingIsFilteredLikeTheConsoleAndBackspaceRemovesACharacter) {
    OpenChat();
    // The length 6 keeps the embedded zero; without it the string would end after "h". The zero,
    // the back quote and the tab are dropped, which leaves "hI!".
    Run({std::string("h\0I`\t!", 6), ""});
    EXPECT_EQ(chat.inputLine, "hI!");
    Run({kBackspace, kBackspace});
    EXPECT_EQ(chat.inputLine, "hI");
}

TEST_F(Chat, EnterWithTheConsoleOpenDoesNotOpenTheChat) {
    Run({kKey, kKey});
    ASSERT_TRUE(console.visible);
    Run({});
    Run(Typed("restart"));
    Run({kEnter, kEnter});
    EXPECT_FALSE(chat.active);
    // The line reaching the console's command line proves that the Enter was acted on, only not by
    // the chat.
    EXPECT_EQ(console.commandLine, "restart");
    EXPECT_EQ(chat.inputLine, "");
}

TEST_F(Chat, TheFrameThatOpensTheConsoleKeepsItsTypingFromTheChat) {
    // The hardest case for the order in Run: the chat updates while console.visible is still
    // false, so visibility alone cannot hold it back. The same frame also carries an Enter, which
    // must not open the chat.
    Run({"hi" + kKey + "quit" + kEnter, kKey + kEnter});
    EXPECT_TRUE(console.visible);
    EXPECT_FALSE(chat.active);
    EXPECT_EQ(chat.historyCount, 0);
}

TEST_F(Chat, AnOpenChatLineGetsNoConsoleTyping) {
    OpenChat();
    Run(Typed("ab"));
    Run({kKey, kKey});  // the console opens over the open chat line
    Run(Typed("quit"));
    Run({kEnter, kEnter});
    EXPECT_EQ(console.commandLine, "quit");
    EXPECT_TRUE(chat.active);
    // The chat stays open underneath and keeps "ab"; "quit" and its Enter went to the console
    // alone, so nothing was sent.
    EXPECT_EQ(chat.inputLine, "ab");
    EXPECT_TRUE(session.outgoingMessages.empty());
}

TEST_F(Chat, ALongLineIsCutToWhatOneStringMessageCarries) {
    OpenChat();
    const std::string longText(3000, 'x');
    Run({longText, ""});
    EXPECT_EQ(chat.inputLine.size(), ChatBox::kMaxLineLength);
    Run({kEnter, kEnter});
    ASSERT_EQ(SentTexts().size(), 1u);
    EXPECT_EQ(SentTexts()[0], std::string(ChatBox::kMaxLineLength, 'x'));
    // The limit applies to the typed text, not to the shown line: the history entry is six
    // characters longer because of its "[You] " prefix.
    EXPECT_EQ(chat.HistoryOldestFirst()[0], "[You] " + SentTexts()[0]);
    // The whole line and its closing zero travel in the message's data.
    auto* message = dynamic_cast<Bedrock::StringMessage*>(session.outgoingMessages[0]);
    EXPECT_EQ(message->length, Bedrock::VariableData::kCapacity);
}

TEST_F(Chat, LinesThePeerSendsShowAsTheOpponentsInTheFrameTheyArrive) {
    Receive("hello");
    // Control characters are removed without leaving a space, so the two halves join up as
    // "secondline".
    Receive("second\r\nline\x01");
    Run({});
    EXPECT_EQ(chat.HistoryOldestFirst(),
              (std::vector<std::string>{"[Opponent] hello", "[Opponent] secondline"}));
    DeleteAll(session.receivedMessages);  // the next network service replaces the list
    Run({});
    EXPECT_EQ(chat.historyCount, 2);
}

TEST_F(Chat, ThePeersLinesArriveWhileTheConsoleIsOpenToo) {
    Run({kKey, kKey});
    Receive("still here");
    Run({});
    EXPECT_EQ(chat.HistoryOldestFirst(), std::vector<std::string>{"[Opponent] still here"});
}

TEST_F(Chat, TheHistoryKeepsTheLastTenLines) {
    for (int i = 0; i < 12; ++i) chat.AddReceivedLine(std::to_string(i));
    const std::vector<std::string> shown = chat.HistoryOldestFirst();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), "[Opponent] 2");
    EXPECT_EQ(shown.back(), "[Opponent] 11");
    EXPECT_EQ(chat.historyStart, 2);
}

}  // namespace
