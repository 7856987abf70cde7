/*
 * Follows messages from Log through the channel switches to the attached writers, and checks the
 * console and file writers on their own as well. Lines logged before the switches are read are
 * held back, then filtered and delivered once they are known. The log is shared by the whole
 * process, so tests reset it directly or through LogCapture, whose constructor and destructor both
 * do so.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "LogCapture.h"

namespace {

TEST(Logging, LongMessagesAreCutAt1023Characters) {
    LogCapture log;
    std::string big(5000, 'x');
    Log(LOG_STANDARD, "%s", big.c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].size(), 1023u);
}

// An argument must not be treated as a format a second time: the %s and %n in the file name have
// to come out as they went in.
TEST(Logging, PercentSignsInArgumentsAreWrittenVerbatim) {
    LogCapture log;
    Log(LOG_WARNING, "Could not load %s\n", "100%_%s_%n.png");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Could not load 100%_%s_%n.png\n");
    EXPECT_EQ(log.channels[0], unsigned(LOG_WARNING));
}

// Channel numbers past the last one and a null format are dropped quietly, with no warning line in
// their place.
TEST(Logging, ChannelsBeyondTheSixthAndNullFormatsAreDropped) {
    LogCapture log;
    Log(7, "seven\n");
    Log(1000, "far\n");
    Log(LOG_STANDARD, nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST(Logging, SwitchesFromTheIniFile) {
    std::string path = ::testing::TempDir() + "logger_switches.ini";
    std::ofstream(path) << "[logger]\nobjectManager=False\nnetwork=TRUE\ngraphics=true\n";
    Bedrock::ResetLogForTests();
    // The reset comes first so that switches left by an earlier test cannot pass for values read
    // from this file.
    Bedrock::ReadLogChannelSwitches(path);
    EXPECT_FALSE(Bedrock::IsLogChannelOn(LOG_OBJECTMANAGER));
    EXPECT_FALSE(Bedrock::IsLogChannelOn(LOG_NETWORK)) << "only True and true switch on";
    EXPECT_TRUE(Bedrock::IsLogChannelOn(LOG_GRAPHICS));
    EXPECT_TRUE(Bedrock::IsLogChannelOn(LOG_STANDARD)) << "missing keys are on";
    Bedrock::ResetLogForTests();
}

// The channel filter is applied on release, not when the line is logged. The file turns only the
// standard channel off, so of the two held lines the object manager's arrives and the other is
// lost.
TEST(Logging, LinesBeforeTheSwitchesAreHeldThenFiltered) {
    Bedrock::ResetLogForTests();
    LogCapture* capture = nullptr;
    struct Sink : Bedrock::LogWriter {
        std::vector<std::string> lines;
        void Write(unsigned, const char* text) override { lines.push_back(text); }
    } sink;
    (void)capture;
    Bedrock::AttachLogWriter(&sink);
    Log(LOG_OBJECTMANAGER, "Registering A (1) with the object factory.\n");
    Log(LOG_STANDARD, "early standard\n");
    EXPECT_TRUE(sink.lines.empty());
    std::string path = ::testing::TempDir() + "logger_held.ini";
    std::ofstream(path) << "[logger]\nstandard=False\n";
    Bedrock::ReadLogChannelSwitches(path);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "Registering A (1) with the object factory.\n");
    // The sink is a local variable, so the log has to let go of it before the test returns.
    Bedrock::ResetLogForTests();
}

TEST(Logging, WritersRunInOrderAndNullEntriesAreSkipped) {
    LogCapture first;
    struct Second : Bedrock::LogWriter {
        std::vector<std::string> lines;
        void Write(unsigned, const char* text) override { lines.push_back(text); }
    } second;
    // The null entry sits between two real writers, so the second one gets its line only if
    // delivery carries on past it.
    Bedrock::AttachLogWriter(nullptr);
    Bedrock::AttachLogWriter(&second);
    Log(LOG_ERROR, "boom\n");
    EXPECT_EQ(first.lines, std::vector<std::string>{"boom\n"});
    EXPECT_EQ(second.lines, std::vector<std::string>{"boom\n"});
}

// Standard text is bold, warnings bold yellow and errors bold red. The remaining channels get a
// bare reset, which also ends a colour left over from an earlier line.
TEST(ConsoleColours, TableMatchesTheChannels) {
    Bedrock::ConsoleWriter writer;
    writer.SetUseColour(true);
    EXPECT_STREQ(writer.ColourFor(LOG_STANDARD), "\x1b[0;1m");
    EXPECT_STREQ(writer.ColourFor(LOG_WARNING), "\x1b[0;1;33m");
    EXPECT_STREQ(writer.ColourFor(LOG_ERROR), "\x1b[0;1;31m");
    for (unsigned c : {LOG_OBJECTMANAGER, LOG_NETWORK, LOG_GRAPHICS, LOG_STATES})
        EXPECT_STREQ(writer.ColourFor(c), "\x1b[0m");
    writer.SetUseColour(false);
    EXPECT_STREQ(writer.ColourFor(LOG_WARNING), "") << "plain text when not a terminal";
}

TEST(DebugWriter, WritesTheSameTextToItsFileAfresh) {
    std::string path = ::testing::TempDir() + "log_writer.txt";
    std::ofstream(path) << "old run\n";
    {
        // The inner block destroys the writer, and so closes its file, before the text is read
        // back.
        Bedrock::VisualStudioDebugWriter writer;
        ASSERT_TRUE(writer.Open(path));
        writer.Write(LOG_WARNING, "first\n");
        writer.Write(LOG_STANDARD, "100% second\r\n");
    }
    // Binary mode keeps the line ends as they are, so "\r\n" can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\n100% second\r\n");
}

// Write may still be called after a failed Open, so callers need not remember whether it
// succeeded.
TEST(DebugWriter, WithoutAFileNothingHappens) {
    Bedrock::VisualStudioDebugWriter writer;
    EXPECT_FALSE(writer.Open("/nonexistent-folder/log.txt"));
    writer.Write(LOG_STANDARD, "dropped\n");
}

// A full disk, or a user folder that is a file: the player learns once that log.txt is
// missing lines, from the other writers, and the lines still reach them.
TEST(DebugWriter, AFileThatCannotBeWrittenIsReportedOnce) {
    // A path below an ordinary file can never be opened, which makes Open fail even for a user
    // with full rights.
    const std::string notAFolder = ::testing::TempDir() + "log_writer_not_a_folder";
    std::ofstream(notAFolder) << "a file\n";
    struct Case {
        const char* what;
        std::string path;
        // /dev/full opens normally and fails only when data is written, so the two rows cover a
        // failure in Write and a failure in Open.
        bool opens;
    } cases[] = {
        {"a full disk", "/dev/full", true},
        {"a folder that is a file", notAFolder + "/log.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Attached before the writer opens its file, so a report is caught whether it comes from
        // Open or from a later Write.
        LogCapture log;
        Bedrock::VisualStudioDebugWriter writer;
        EXPECT_EQ(writer.Open(c.path), c.opens);
        Bedrock::AttachLogWriter(&writer);
        // Three lines are sent because a writer that reported each failure would then give three
        // reports instead of one.
        for (int i = 0; i < 3; ++i) Log(LOG_STANDARD, "line %d\n", i);
        int reports = 0, lines = 0;
        for (size_t i = 0; i < log.lines.size(); ++i) {
            if (log.lines[i].rfind("Unable to ", 0) == 0) {
                ++reports;
                EXPECT_EQ(log.channels[i], unsigned(LOG_WARNING));
                EXPECT_NE(log.lines[i].find(c.path), std::string::npos) << log.lines[i];
            } else if (log.lines[i].rfind("line ", 0) == 0) {
                ++lines;
            }
        }
        EXPECT_EQ(reports, 1) << log.All();
        EXPECT_EQ(lines, 3);
    }
    std::remove(notAFolder.c_str());
}

}  // namespace
