// The match event log: the CSV bytes, the file name, the user folder, the session calls.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Config.h"
#include "EventLogger.h"
#include "HudTestSupport.h"
#include "MatchRoles.h"
#include "core/LogCapture.h"

using namespace hud_test;

namespace {

std::tm LocalTime(int day, int month, int year, int hour, int minute) {
    // A tm counts months from 0 and years from 1900, so 5 March 2014 is stored as month 2 and year
    // 114. The remaining fields stay zero.
    std::tm t{};
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps each "\r\n" intact for the byte comparisons. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Line {
    unsigned channel;
    std::string text;
    bool operator==(const Line& o) const { return channel == o.channel && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const Line& l) { return os << l.channel << ": " << l.text; }

// What was logged, without the object manager's own lines.
std::vector<Line> LoggedLines(const LogCapture& log) {
    std::vector<Line> lines;
    // Creating and deleting a session may add lines on the object manager's channel, which would
    // upset the exact lists compared below. Channels and lines are parallel, one channel for each
    // line.
    for (size_t i = 0; i < log.lines.size(); ++i)
        if (log.channels[i] != LOG_OBJECTMANAGER) lines.push_back({log.channels[i], log.lines[i]});
    return lines;
}

// Gives each test a private user folder, a clock stopped at 5 March 2014, 9:07, and the local
// network role. File names and header lines can therefore be compared as constants.
class EventLogTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The manager is handed a pointer to the creator, so the creator is static and outlives
        // the single test.
        static Bedrock::Creator<Session> sessionCreator;
        GameObjectManager::Register("LoggingSession", &sessionCreator);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/cglog-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        folders.userDirectory = folder.string() + "/";
        At(5, 3, 2014, 9, 7);
        NetworkRole = ROLE_LOCAL;
    }
    void TearDown() override {
        // The session ends first because that may still write a file, which the removal of the
        // folder then takes away. When a test has already ended it the pointer is null, which
        // EndSession accepts.
        EndSession(session);
        SetSessionClock({});
        NetworkRole = ROLE_LOCAL;
        std::filesystem::remove_all(folder);
        HudTest::TearDown();
    }
    static void At(int day, int month, int year, int hour, int minute) {
        const std::tm t = LocalTime(day, month, year, hour, minute);
        // The lambda holds its own copy of the time, because the clock is still called after this
        // function has returned.
        SetSessionClock([t] { return t; });
    }
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        // A directory iterator promises no order, so the names are sorted before comparison.
        // Everything in the folder is listed, which also exposes leftover temporary files.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path folder;
    Session* session = nullptr;
};

// Matches the clock set in SetUp: day, month, two-digit year, hour and minute, none padded. The
// leading commas leave the first column free for event names.
constexpr const char* kHeader = ",5/3/14,9:7\r\n,Player 1,Player 2\r\n";

struct Event {
    int team;
    const char* name;
};

// file holds the complete expected bytes, header included, so a missing line ending or an extra
// line also fails.
struct LogCase {
    const char* what;
    std::vector<Event> events;
    std::string file;
};

TEST_F(EventLogTest, TheFileHoldsTheHeaderAndOneSortedLinePerEvent) {
    // In the third case team 1 records "Dragon Attack" twice and team 2 once, giving "Dragon
    // Attack,2,1". "Heal" precedes "Heal Shower" because a prefix sorts first, and in the last
    // case "Started" precedes "Starting" because e comes before i.
    const LogCase cases[] = {
        {"a match started and left at once", {}, kHeader},
        {"two events of team 2", {{2, "Summon Mage"}, {2, "Summon Mage"}}, std::string(kHeader) + "Summon Mage,0,2\r\n"},
        {"names in byte order",
         {{1, "Dragon Attack"}, {2, "Crystal Killed"}, {1, "Victory"}, {2, "Defeat"}, {1, "Heal Shower"},
          {1, "Heal"}, {2, "Dragon Attack"}, {1, "Dragon Attack"}},
         std::string(kHeader) + "Crystal Killed,0,1\r\nDefeat,0,1\r\nDragon Attack,2,1\r\nHeal,1,0\r\n"
                                "Heal Shower,1,0\r\nVictory,1,0\r\n"},
        {"capitals before lower case, space before letters",
         {{1, "Summon Warrior"}, {1, "Started First"}, {2, "Started Second"}, {1, "Summon NovaDragon"},
          {2, "Starting Warrior"}},
         std::string(kHeader) + "Started First,1,0\r\nStarted Second,0,1\r\nStarting Warrior,0,1\r\n"
                                "Summon NovaDragon,1,0\r\nSummon Warrior,1,0\r\n"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartSession(session);
        ASSERT_NE(session, nullptr);
        for (const Event& e : c.events) RecordEvent(session, e.team, e.name);
        // The clock does not move between cases, so each save lands on the same name and replaces
        // the file of the case before.
        EndSession(session);
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"CGLog_050314_0907.csv"});
        EXPECT_EQ(ReadFile(folder / "CGLog_050314_0907.csv"), c.file);
    }
}

// One moment in its three spellings: padded in the file name, bare in the file's first line, and
// bare with a space after the comma in the log.
struct TimeCase {
    int day, month, year, hour, minute;
    const char* fileName;
    const char* firstLine;
    const char* startedLine;
};

TEST_F(EventLogTest, FileNameHasTwoDigitsEachAndTheFirstLineNone) {
    // The year 2000 is the sharpest case: it gives "00" in the file name but a single 0 in the
    // header, and midnight likewise gives "0000" and "0:0".
    const TimeCase cases[] = {
        {5, 3, 2014, 9, 7, "CGLog_050314_0907.csv", ",5/3/14,9:7\r\n", "5/3/14, 9:7"},
        {31, 12, 2099, 23, 59, "CGLog_311299_2359.csv", ",31/12/99,23:59\r\n", "31/12/99, 23:59"},
        {1, 1, 2000, 0, 0, "CGLog_010100_0000.csv", ",1/1/0,0:0\r\n", "1/1/0, 0:0"},
        {10, 10, 2010, 10, 10, "CGLog_101010_1010.csv", ",10/10/10,10:10\r\n", "10/10/10, 10:10"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        // Each case has a different file name, so the folder is emptied to leave exactly one file
        // to find.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        At(c.day, c.month, c.year, c.hour, c.minute);
        LogCapture log;
        StartSession(session);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->FileName("CGLog"), c.fileName);
        EndSession(session);
        EXPECT_EQ(FilesInFolder(), std::vector<std::string>{c.fileName});
        const std::string bytes = ReadFile(folder / c.fileName);
        // Takes the text up to and including the first newline. Without a newline, npos + 1 wraps
        // to 0 and the empty result fails the comparison.
        EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), c.firstLine);
        const std::vector<Line> expected = {
            {LOG_STANDARD, std::string("Event logging session started at ") + c.startedLine + ".\r\n"},
            {LOG_STANDARD, "Saving current log session.\r\n"},
        };
        EXPECT_EQ(LoggedLines(log), expected);
    }
}

TEST_F(EventLogTest, TheSameMinuteTwiceReplacesTheFile) {
    StartSession(session);
    RecordEvent(session, 1, "Warrior Attack");
    RecordEvent(session, 1, "Warrior Attack");
    RecordEvent(session, 2, "Mage Killed");
    EndSession(session);
    StartSession(session);
    RecordEvent(session, 2, "Flame Bite");
    EndSession(session);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"CGLog_050314_0907.csv"});
    // The second session begins with no counts, and its file replaces the first instead of being
    // appended to it: nothing of the Warrior or Mage events remains.
    EXPECT_EQ(ReadFile(folder / "CGLog_050314_0907.csv"), std::string(kHeader) + "Flame Bite,0,1\r\n");
}

TEST_F(EventLogTest, AnUnwritableFolderWarnsAndWritesNothing) {
    // A regular file where the folder should be: not even root can write below it.
    const std::filesystem::path notAFolder = folder / "plain-file";
    std::ofstream(notAFolder) << "x";
    folders.userDirectory = notAFolder.string() + "/";
    StartSession(session);
    RecordEvent(session, 1, "Heal");
    // The capture begins after the start message, so only what ending the session logs is
    // compared.
    LogCapture log;
    const int live = GameObjectManager::LiveObjectCount();
    EndSession(session);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live - 1) << "the session is deleted all the same";
    const std::string expected = "Unable to save file " + notAFolder.string() + "/CGLog_050314_0907.csv!\r\n";
    // The saving line is logged before the attempt, so it appears even though the write fails.
    const std::vector<Line> lines = {{LOG_STANDARD, "Saving current log session.\r\n"}, {LOG_WARNING, expected}};
    EXPECT_EQ(LoggedLines(log), lines);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"plain-file"});
    EXPECT_EQ(ReadFile(notAFolder), "x");
}

// The file is written whole under another name first: a disk that fills up on the way
// leaves the earlier file of the same minute as it was, and no half-written file behind.
TEST_F(EventLogTest, AFullDiskKeepsTheEarlierFileWhole) {
    const std::filesystem::path file = folder / "CGLog_050314_0907.csv";
    std::ofstream(file, std::ios::binary) << "the earlier match\r\n";
    StartSession(session);
    ASSERT_NE(session, nullptr);
    const std::string temporary = UserPath(session->FileName("CGLog")) + ".part";
    // Writes to /dev/full fail on Linux as if the disk had no space. Linking the temporary name to
    // it makes the write fail without filling a real disk, so the name must equal the one Save
    // uses.
    std::filesystem::create_symlink("/dev/full", temporary);
    RecordEvent(session, 1, "Heal");
    LogCapture log;
    // Save is called directly because EndSession would delete the session, which is needed for the
    // second attempt.
    EXPECT_FALSE(session->Save("CGLog"));
    EXPECT_EQ(ReadFile(file), "the earlier match\r\n");
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"CGLog_050314_0907.csv"}) << "the temporary name is gone";
    const std::vector<Line> lines = {{LOG_WARNING, "Unable to save file " + file.string() + "!\r\n"}};
    EXPECT_EQ(LoggedLines(log), lines);
    // The failed attempt removed the link, so this one writes an ordinary temporary file and
    // replaces the earlier match.
    EXPECT_TRUE(session->Save("CGLog")) << "with room again the file is saved";
    EXPECT_EQ(ReadFile(file), std::string(kHeader) + "Heal,1,0\r\n");
}

TEST_F(EventLogTest, ASessionSavedAsItIsIsNotSavedAgainWhenItEnds) {
    StartSession(session);
    RecordEvent(session, 2, "Victory");
    EXPECT_TRUE(SaveSession(session));
    // With the file gone, a second save at the end of the session would show up as a new file.
    std::filesystem::remove(folder / "CGLog_050314_0907.csv");
    LogCapture log;
    EndSession(session);
    EXPECT_TRUE(FilesInFolder().empty());
    EXPECT_TRUE(LoggedLines(log).empty()) << log.All();
    StartSession(session);
    EXPECT_TRUE(SaveSession(session));
    // An event after the save makes the session unsaved again, so EndSession has to write once
    // more.
    RecordEvent(session, 1, "Defeat");
    EndSession(session);
    EXPECT_EQ(ReadFile(folder / "CGLog_050314_0907.csv"), std::string(kHeader) + "Defeat,1,0\r\n")
        << "what was counted after the save is saved at the end";
    EXPECT_TRUE(SaveSession(nullptr)) << "without a session there is nothing to lose";
}

TEST_F(EventLogTest, ASecondStartOnlyWarns) {
    StartSession(session);
    Session* first = session;
    RecordEvent(session, 1, "Summon Dragon");
    const int live = GameObjectManager::LiveObjectCount();
    LogCapture log;
    StartSession(session);
    EXPECT_EQ(session, first);
    // An unchanged object count shows that the refused start did not create a second session and
    // leave it behind.
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live);
    EXPECT_EQ(LoggedLines(log), (std::vector<Line>{{LOG_WARNING, "Event logging session already in progress!\r\n"}}));
    EXPECT_EQ(session->Count(1, "Summon Dragon"), 1) << "the running session keeps its counts";
}

TEST_F(EventLogTest, WithoutASessionNothingIsCountedOrSaved) {
    LogCapture log;
    // Callers may pass a null session, so match code can record events without asking whether
    // logging is on.
    RecordEvent(nullptr, 1, "Heal");
    EndSession(session);
    EXPECT_TRUE(LoggedLines(log).empty()) << log.All();
    EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(EventLogTest, TheSessionIsAnObjectOfItsOwnClass) {
    StartSession(session);
    ASSERT_NE(session, nullptr);
    // The session must come from the class registered in SetUp, so that the object manager can
    // find it by name and its class chain leads to Object.
    EXPECT_EQ(session->objectClass, Session::StaticClass());
    EXPECT_EQ(Session::StaticClass()->parent, Bedrock::Object::StaticClass());
    EXPECT_EQ(*NameTable::Get(session->name.index), "LoggingSession");
    EXPECT_EQ(GameObjectManager::Find(session->name), session);
    EXPECT_TRUE(session->eventNames.empty());
    EXPECT_TRUE(session->team1Counts.empty());
    EXPECT_TRUE(session->team2Counts.empty());
}

TEST_F(EventLogTest, CountsPerTeamStartAtZero) {
    StartSession(session);
    RecordEvent(session, 1, "Skewer");
    RecordEvent(session, 2, "Guardian");
    RecordEvent(session, 1, "Skewer");
    EXPECT_EQ(session->Count(1, "Skewer"), 2);
    // Asking for an event the team never had gives 0 and must not add an entry; the map is
    // inspected for this a few lines further down.
    EXPECT_EQ(session->Count(2, "Skewer"), 0);
    EXPECT_EQ(session->Count(1, "Guardian"), 0);
    EXPECT_EQ(session->Count(2, "Guardian"), 1);
    EXPECT_EQ(session->team2Counts.count("Skewer"), 0u) << "a team's map holds only its own events";
    // The names are the union over both teams. Contents walks them in sorted order and fills in 0
    // where a team has no count.
    EXPECT_EQ(session->eventNames, (std::set<std::string>{"Guardian", "Skewer"}));
    EXPECT_EQ(session->Contents(), std::string(kHeader) + "Guardian,0,1\r\nSkewer,2,0\r\n");
}

#ifdef NDEBUG
TEST_F(EventLogTest, ATeamOtherThanOneOrTwoIsReportedAndNotCounted) {
    StartSession(session);
    LogCapture log;
    RecordEvent(session, 3, "Heal");
    RecordEvent(session, 0, "Heal");
    // The check comes before any bookkeeping, so a rejected team leaves no event name that would
    // later produce a line of zeros.
    EXPECT_TRUE(session->eventNames.empty());
    const std::vector<Line> lines = LoggedLines(log);
    ASSERT_EQ(lines.size(), 2u) << log.All();
    EXPECT_EQ(lines[0].channel, LOG_ERROR);
}
#else
TEST_F(EventLogTest, ATeamOtherThanOneOrTwoIsAnInternalError) {
    StartSession(session);
    // The death test runs the call in a child process and matches its stderr against the failed
    // condition. The bars are escaped because a plain | means alternation in the pattern.
    EXPECT_DEATH(RecordEvent(session, 3, "Heal"), "teamNum == 1 \\|\\| teamNum == 2");
}
#endif

struct MatchCase {
    const char* iniText;  // nullptr: no DefaultGame.ini at all
    int role;
    bool logs;
};

TEST_F(EventLogTest, TheMatchLogsWhenTheSettingAllowsAndNotOnTheClient) {
    // Only "True" and "true" switch logging on; "TRUE" and "1" count as off. A missing key or file
    // means on, and the client role overrides everything.
    const MatchCase cases[] = {
        {"[logging]\nlogData=True\n", ROLE_LOCAL, true},   {"[logging]\nlogData=true\n", ROLE_HOST, true},
        {"[logging]\nlogData=True\n", ROLE_CLIENT, false}, {"[logging]\nlogData=False\n", ROLE_LOCAL, false},
        {"[logging]\nlogData=TRUE\n", ROLE_LOCAL, false},  {"[logging]\nlogData=1\n", ROLE_HOST, false},
        {"[game]\ninitialState=MainMenu\n", ROLE_LOCAL, true}, {nullptr, ROLE_LOCAL, true},
        {nullptr, ROLE_CLIENT, false},
    };
    // The resource folder lies inside the test's folder, so TearDown removes it as well.
    const std::filesystem::path resources = folder / "resources";
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.iniText ? c.iniText : "(no file)") + " role " + std::to_string(c.role));
        // An ini file from the previous case would defeat the cases that need none, so the folder
        // is made afresh.
        std::filesystem::remove_all(resources);
        std::filesystem::create_directory(resources);
        if (c.iniText) std::ofstream(resources / "DefaultGame.ini") << c.iniText;
        folders.resourceDirectory = resources.string() + "/";
        NetworkRole = c.role;
        // The cases share one file name, so an earlier log must go before existence can prove
        // anything. Removing an absent file is not an error.
        std::filesystem::remove(folder / "CGLog_050314_0907.csv");

        StartMatchLogging(session);
        EXPECT_EQ(session != nullptr, c.logs);
        // In the cases without logging the session is null here, and the call does nothing.
        RecordEvent(session, 1, "Started First");
        EndMatchLogging(session);
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(std::filesystem::exists(folder / "CGLog_050314_0907.csv"), c.logs);
    }
}

TEST_F(EventLogTest, LeavingAsTheClientSavesNothingAndTheDestructorCallStillDoes) {
    StartSession(session);  // even a session that somehow exists
    NetworkRole = ROLE_CLIENT;
    // On the client this writes no file and leaves the session alive, which is why EndSession can
    // still save it below.
    EndMatchLogging(session);
    EXPECT_TRUE(FilesInFolder().empty());
    NetworkRole = ROLE_LOCAL;
    EndSession(session);  // the match's destructor still saves it
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"CGLog_050314_0907.csv"});
}

}  // namespace
