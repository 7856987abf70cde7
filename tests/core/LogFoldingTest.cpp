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
using Line = RepeatedLineFolder::Line;

// One step of a case: a line logged at a time, or (text null) only the frame's check of
// the counts at that time.
struct Step {
    double at;
    const char* text;
    int times = 1;  // logged this many times at `at`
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
        for (int i = 0; step.text && i < step.times; ++i) folder.Take(step.channel, step.text, step.at, out);
    }
    folder.AllCounts(out);
    std::vector<std::string> texts;
    for (const Line& line : out) texts.push_back(line.text);
    return texts;
}

TEST(LogFolding, IdenticalLinesWithinASecondAreCountedAndTheCountWrittenWhenTheSecondIsOver) {
    const char* rx = "Receiving 1024 bytes.\n";
    const char* msg = "Received message 250.\r\n";
    const char* refused = "Warning: the peer sent an attack outside its turn; it is refused.\r\n";
    const FoldCase cases[] = {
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
        {"other lines in between are written at once and fold on their own",
         {{0.0, msg}, {0.0, refused}, {0.1, msg}, {0.1, refused}, {0.2, msg}, {0.2, refused}, {0.3, rx},
          {1.0, nullptr}},
         {msg, refused, rx, "Received message 250. ... 2 more\r\n",
          "Warning: the peer sent an attack outside its turn; it is refused. ... 2 more\r\n"}},
        {"the same text on another channel is another line",
         {{0.0, "Closed TCP socket.\r\n", 1, LOG_NETWORK}, {0.1, "Closed TCP socket.\r\n", 1, LOG_STANDARD}},
         {"Closed TCP socket.\r\n", "Closed TCP socket.\r\n"}},
        {"a line without a line ending keeps none in its count", {{0.0, "bare"}, {0.5, "bare"}, {1.0, nullptr}},
         {"bare", "bare ... 1 more"}},
        {"counts still held when the log closes are written", {{0.0, rx}, {0.1, rx, 41}}, {rx, "Receiving 1024 bytes. ... 41 more\n"}},
        {"a repeat after a quiet second is written in full again",
         {{0.0, rx}, {0.5, rx}, {1.0, nullptr}, {2.1, rx}},
         {rx, "Receiving 1024 bytes. ... 1 more\n", rx}},
    };
    for (const FoldCase& c : cases) EXPECT_EQ(Play(c.steps), c.written) << c.what;
}

TEST(LogFolding, LinesBeyondThoseFollowedAreWrittenEveryTime) {
    RepeatedLineFolder folder;
    std::vector<Line> out;
    for (size_t i = 0; i < RepeatedLineFolder::kMaxFollowed; ++i)
        folder.Take(LOG_NETWORK, "line " + std::to_string(i) + "\n", 0.0, out);
    out.clear();
    for (int i = 0; i < 3; ++i) folder.Take(LOG_NETWORK, "one more line\n", 0.1, out);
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

// Through the log: the network channel's lines and those logged with LogFolded fold once
// the game has given the log its clock; every other line is written as it comes.
TEST(LogFolding, TheLogFoldsNetworkLinesAndLinesMarkedAsFoldedOnceItHasAClock) {
    LogCapture log;
    fakeNow = 100;
    for (int i = 0; i < 3; ++i) Log(LOG_NETWORK, "Receiving %d bytes.\n", 1024);
    EXPECT_EQ(log.lines.size(), 3u) << "without a clock nothing is folded";
    log.Clear();
    Bedrock::SetLogClock(FakeClock);
    for (int i = 0; i < 500; ++i) {
        Log(LOG_NETWORK, "Receiving %d bytes.\n", 1024);
        LogFolded(LOG_STANDARD, "Received message %d.\r\n", 250);
        Log(LOG_STANDARD, "Received sync pawn message. Health = %d\r\n", 7);
    }
    EXPECT_EQ(log.lines.size(), 2u + 500u);
    EXPECT_EQ(log.lines[0], "Receiving 1024 bytes.\n");
    EXPECT_EQ(log.lines[1], "Received message 250.\r\n");
    EXPECT_EQ(log.lines[2], "Received sync pawn message. Health = 7\r\n");
    log.Clear();
    fakeNow = 100.5;
    Bedrock::WriteDueRepeatCounts();
    EXPECT_TRUE(log.lines.empty()) << "the second is not over";
    fakeNow = 101;
    Bedrock::WriteDueRepeatCounts();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Receiving 1024 bytes. ... 499 more\n");
    EXPECT_EQ(log.channels[0], unsigned(LOG_NETWORK));
    EXPECT_EQ(log.lines[1], "Received message 250. ... 499 more\r\n");
    EXPECT_EQ(log.channels[1], unsigned(LOG_STANDARD));
    log.Clear();
    // The flood's next second has begun: its first line is counted too, and the count is
    // written when the log closes.
    Log(LOG_NETWORK, "Receiving %d bytes.\n", 1024);
    EXPECT_TRUE(log.lines.empty());
    Bedrock::WriteHeldRepeatCounts();
    EXPECT_EQ(log.lines, std::vector<std::string>{"Receiving 1024 bytes. ... 1 more\n"});
}

}  // namespace
