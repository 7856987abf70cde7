// Lines the other machine can make this one write at any rate are folded once a second;
// nothing a reader needs is swallowed: the first of each second is written, a line not
// repeated within its second leaves no count, and every count is written in the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/LogFolding.h"
#include "LogCapture.h"

namespace {

using Bedrock::RepeatedLineFolder;
using Fold = RepeatedLineFolder::Fold;
using Line = RepeatedLineFolder::Line;

// One step of a case: a line logged at a time, or (text null) only the frame's check of
// the counts at that time.
struct Step {
    double at;
    const char* text;
    int times = 1;  // logged this many times at `at`
    Fold fold = Fold::Anywhere;
    unsigned channel = LOG_NETWORK;
};

struct FoldCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> written;  // everything written, the closing counts included
};

std::vector<std::string> Play(const std::vector<Step>& steps) {
    RepeatedLineFolder folder;
    std::vector<Line> out;
    for (const Step& step : steps) {
        if (step.text == nullptr) folder.CountsDue(step.at, out);
        for (int i = 0; step.text && i < step.times; ++i) folder.Take(step.channel, step.text, step.fold, step.at, out);
    }
    folder.AllCounts(out);
    std::vector<std::string> texts;
    for (const Line& line : out) texts.push_back(line.text);
    return texts;
}

void ExpectCases(const std::vector<FoldCase>& cases) {
    for (const FoldCase& c : cases) EXPECT_EQ(Play(c.steps), c.written) << c.what;
}

const char* const rx = "Receiving 1024 bytes.\n";
const char* const msg = "Received message 250.\r\n";
const char* const refused = "Warning: the peer sent an attack outside its turn; it is refused.\r\n";

TEST(LogFolding, IdenticalLinesWithinASecondAreCountedAndTheCountWrittenWhenTheSecondIsOver) {
    ExpectCases({
        {"a line logged once is written once, with no count", {{0.0, rx}, {5.0, nullptr}}, {rx}},
        {"two lines a second apart are both written in full", {{0.0, rx}, {1.0, rx}, {2.5, rx}}, {rx, rx, rx}},
        {"repeats within the second: the first written, the count once the second is over",
         {{0.0, rx}, {0.2, rx}, {0.9, rx}, {1.0, nullptr}},
         {rx, "Receiving 1024 bytes. ... 2 more\n"}},
        {"the count uses thousands separators", {{0.0, msg}, {0.5, msg, 2314}, {1.2, nullptr}},
         {msg, "Received message 250. ... 2,314 more\r\n"}},
        {"a flood over three seconds writes one count a second, then stops",
         {{0.0, msg}, {0.5, msg, 1000}, {1.0, nullptr}, {1.5, msg, 1000}, {2.0, nullptr}, {2.5, msg, 1000},
          {3.0, nullptr}, {4.0, nullptr}, {9.0, msg}},
         {msg, "Received message 250. ... 1,000 more\r\n", "Received message 250. ... 1,000 more\r\n",
          "Received message 250. ... 1,000 more\r\n", msg}},
        {"a count whose second is over is written before the next line",
         {{0.0, msg}, {0.1, msg, 3}, {1.4, rx}}, {msg, "Received message 250. ... 3 more\r\n", rx}},
        {"the same text on another channel is another line",
         {{0.0, msg, 1, Fold::Anywhere, LOG_NETWORK}, {0.1, msg, 1, Fold::Anywhere, LOG_STANDARD}}, {msg, msg}},
        {"a line without a line ending keeps none in its count", {{0.0, "bare"}, {0.5, "bare"}, {1.0, nullptr}},
         {"bare", "bare ... 1 more"}},
        {"counts still held when the log closes are written", {{0.0, rx}, {0.1, rx, 41}},
         {rx, "Receiving 1024 bytes. ... 41 more\n"}},
        {"a repeat after a quiet second is written in full again", {{0.0, rx}, {0.5, rx}, {1.0, nullptr}, {2.1, rx}},
         {rx, "Receiving 1024 bytes. ... 1 more\n", rx}},
    });
}

// A peer's message and its refusal come in turn: each folds on its own.
TEST(LogFolding, LinesFoldedAnywhereFoldWhateverComesBetweenThem) {
    ExpectCases({
        {"a message and its refusal in turn",
         {{0.0, msg}, {0.0, refused}, {0.1, msg}, {0.1, refused}, {0.2, msg}, {0.2, refused}, {0.3, rx},
          {1.0, nullptr}},
         {msg, refused, rx, "Received message 250. ... 2 more\r\n",
          "Warning: the peer sent an attack outside its turn; it is refused. ... 2 more\r\n"}},
        {"a line that is not folded goes out at once and leaves the folding as it is",
         {{0.0, msg}, {0.1, "Frame 7\n", 1, Fold::None}, {0.2, msg}, {1.0, nullptr}},
         {msg, "Frame 7\n", "Received message 250. ... 1 more\r\n"}},
    });
}

// The network channel's own lines: only repeats that follow each other are one run; two
// events with another line between them stay two lines.
TEST(LogFolding, ARunIsFoldedUntilAnotherLineComes) {
    const char* cancelled = "Cancelled game at 10.0.0.1\r\n";
    const char* heard = "Received waiting game at 10.0.0.1\r\n";
    const char* closed = "Closed TCP socket.\r\n";
    ExpectCases({
        {"repeats in a row: the first written, the count when the second is over",
         {{0.0, rx, 1, Fold::Run}, {0.1, rx, 500, Fold::Run}, {1.0, nullptr}, {1.1, rx, 1, Fold::Run}, {2.5, nullptr}},
         {rx, "Receiving 1024 bytes. ... 500 more\n", "Receiving 1024 bytes. ... 1 more\n"}},
        {"another line ends the run: the count goes out before it",
         {{0.0, closed, 1, Fold::Run}, {0.0, closed, 1, Fold::Run}, {0.0, "Closed UDP socket.\r\n", 1, Fold::Run}},
         {closed, "Closed TCP socket. ... 1 more\r\n", "Closed UDP socket.\r\n"}},
        {"the same words after another line are written in full",
         {{0.0, cancelled, 1, Fold::Run}, {0.3, heard, 1, Fold::Run}, {0.6, cancelled, 1, Fold::Run}},
         {cancelled, heard, cancelled}},
        {"a line that is not folded ends the run too",
         {{0.0, closed, 3, Fold::Run}, {0.1, "Frame 7\n", 1, Fold::None}, {0.2, closed, 1, Fold::Run}},
         {closed, "Closed TCP socket. ... 2 more\r\n", "Frame 7\n", closed}},
        {"so does a line folded anywhere",
         {{0.0, closed, 2, Fold::Run}, {0.1, msg}, {0.2, closed, 1, Fold::Run}},
         {closed, "Closed TCP socket. ... 1 more\r\n", msg, closed}},
    });
}

TEST(LogFolding, LinesBeyondThoseFollowedAreWrittenEveryTime) {
    RepeatedLineFolder folder;
    std::vector<Line> out;
    for (size_t i = 0; i < RepeatedLineFolder::kMaxFollowed; ++i)
        folder.Take(LOG_NETWORK, "line " + std::to_string(i) + "\n", Fold::Anywhere, 0.0, out);
    out.clear();
    for (int i = 0; i < 3; ++i) folder.Take(LOG_NETWORK, "one more line\n", Fold::Anywhere, 0.1, out);
    EXPECT_EQ(out.size(), 3u) << "nothing is lost when the table is full";
    EXPECT_EQ(folder.FollowedCount(), RepeatedLineFolder::kMaxFollowed);
    folder.CountsDue(1.5, out);
    EXPECT_EQ(folder.FollowedCount(), 0u) << "lines without repeats leave the table after their second";
}

TEST(LogFolding, ThousandsSeparators) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {2314, "2,314"}, {123456, "123,456"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Bedrock::WithThousandsSeparators(n), text) << n;
}

double fakeNow = 0;
double FakeClock() { return fakeNow; }

// Through the log: once the game has given the log its clock, the network channel's runs
// and the lines logged with LogFolded fold; every other line is written as it comes.
TEST(LogFolding, TheLogFoldsNetworkRunsAndLinesMarkedAsFoldedOnceItHasAClock) {
    LogCapture log;
    fakeNow = 100;
    for (int i = 0; i < 3; ++i) LogFolded(LOG_STANDARD, "Received message %d.\r\n", 250);
    EXPECT_EQ(log.lines.size(), 3u) << "without a clock nothing is folded";
    log.Clear();
    Bedrock::SetLogClock(FakeClock);
    for (int i = 0; i < 3; ++i) Log(LOG_NETWORK, "Closed TCP socket.\r\n");
    for (int i = 0; i < 500; ++i) {
        LogFolded(LOG_STANDARD, "Received message %d.\r\n", 250);
        LogFolded(LOG_WARNING, "Warning: the peer sent %s outside its turn; it is refused.\r\n", "an end turn");
        Log(LOG_STANDARD, "Received sync pawn message. Health = %d\r\n", 7);
    }
    ASSERT_EQ(log.lines.size(), 4u + 500u);
    EXPECT_EQ(log.lines[0], "Closed TCP socket.\r\n");
    EXPECT_EQ(log.lines[1], "Closed TCP socket. ... 2 more\r\n") << "the run ends with the next line";
    EXPECT_EQ(log.channels[1], unsigned(LOG_NETWORK));
    EXPECT_EQ(log.lines[2], "Received message 250.\r\n");
    EXPECT_EQ(log.lines[3], "Warning: the peer sent an end turn outside its turn; it is refused.\r\n");
    EXPECT_EQ(log.lines[4], "Received sync pawn message. Health = 7\r\n");
    log.Clear();
    fakeNow = 100.5;
    Bedrock::WriteDueRepeatCounts();
    EXPECT_TRUE(log.lines.empty()) << "the second is not over";
    fakeNow = 101;
    Bedrock::WriteDueRepeatCounts();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Received message 250. ... 499 more\r\n");
    EXPECT_EQ(log.channels[0], unsigned(LOG_STANDARD));
    EXPECT_EQ(log.lines[1], "Warning: the peer sent an end turn outside its turn; it is refused. ... 499 more\r\n");
    EXPECT_EQ(log.channels[1], unsigned(LOG_WARNING));
    log.Clear();
    // The flood's next second has begun: its first line is counted too, and the count is
    // written when the log closes.
    LogFolded(LOG_STANDARD, "Received message %d.\r\n", 250);
    EXPECT_TRUE(log.lines.empty());
    Bedrock::WriteHeldRepeatCounts();
    EXPECT_EQ(log.lines, std::vector<std::string>{"Received message 250. ... 1 more\r\n"});
}

}  // namespace
