// Settings and folders a player can get wrong: sizes, frame rates, unreadable INI files,
// missing documents folders, long working directories, a missing data folder.
#include <gtest/gtest.h>

#include <cmath>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "LogCapture.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct SizeCase {
    int width, height, screenWidth, screenHeight;
    int expectedWidth, expectedHeight;
    bool warns;
};

TEST(WindowSize, KeptOnlyBetweenTheMinimumAndTheScreen) {
    // The rows step over each edge by one: 320 x 240 and the exact screen size are kept, while
    // 319, 239, 1281 or 1025 on one side replaces the whole pair. 65536 + 800 by 65536 + 600 is
    // there because its low 16 bits alone would look like a valid 800 x 600.
    const SizeCase cases[] = {
        {1024, 768, 1280, 1024, 1024, 768, false},
        {1280, 1024, 1280, 1024, 1280, 1024, false},
        {320, 240, 1280, 1024, 320, 240, false},
        {319, 240, 1280, 1024, 1024, 768, true},
        {320, 239, 1280, 1024, 1024, 768, true},
        {1281, 1024, 1280, 1024, 1024, 768, true},
        {1280, 1025, 1280, 1024, 1024, 768, true},
        {100000, 100000, 1280, 1024, 1024, 768, true},
        {65535, 65535, 1280, 1024, 1024, 768, true},
        {65536 + 800, 65536 + 600, 1280, 1024, 1024, 768, true},
        {20000, 20000, 1280, 1024, 1024, 768, true},
        {-800, -600, 1280, 1024, 1024, 768, true},
        {0, 0, 1280, 1024, 1024, 768, true},
        {0, 600, 1280, 1024, 1024, 768, true},
        {5000, 4000, 0, 0, 5000, 4000, false},      // screen unknown: only the minimum holds
        {65535, 65535, 0, 0, 65535, 65535, false},  // the largest size the record can hold
        {65536, 600, 0, 0, 1024, 768, true},        // would be cut to 16 bits
        {-1, 600, 0, 0, 1024, 768, true},
    };
    for (const SizeCase& c : cases) {
        // A new capture for each case keeps one case's warnings out of the next one's count.
        LogCapture log;
        WindowSize size = CheckedWindowSize(c.width, c.height, c.screenWidth, c.screenHeight);
        const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height) + " on " +
                                  std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight);
        EXPECT_EQ(size.width, c.expectedWidth) << label;
        EXPECT_EQ(size.height, c.expectedHeight) << label;
        int warnings = 0;
        // The comparison adds 0 or 1, so lines on other channels do not count against the case.
        for (unsigned channel : log.channels) warnings += channel == LOG_WARNING;
        EXPECT_EQ(warnings, c.warns ? 1 : 0) << label << ": " << log.All();
        if (c.warns) {
            // The warning has to quote the rejected width, so that a player can find the bad
            // setting.
            EXPECT_NE(log.All().find(std::to_string(c.width)), std::string::npos) << log.All();
        }
    }
}

TEST(WindowSize, ReadFromTheFileAsFullIntegers) {
    const std::string dir = ::testing::TempDir() + "bigwindow/";
    // The result is ignored because the folder may remain from an earlier run.
    mkdir(dir.c_str(), 0755);
    // 66336 is 65536 + 800 and 66136 is 65536 + 600.
    std::ofstream(dir + "DefaultGame.ini") << "[window]\nwidth=66336\nheight=66136\n";
    // The folders are global and ReadWindowSettings takes its INI path from them, so they are put
    // back as soon as the read is done.
    ResourceFolders saved = folders;
    folders.resourceDirectory = dir;
    WindowSettings s;
    ReadWindowSettings(s);
    folders = saved;
    // Cut to 16 bits these would read 800 x 600 and pass.
    EXPECT_EQ(s.width, kFallbackWindowWidth);
    EXPECT_EQ(s.height, kFallbackWindowHeight);
}

TEST(FrameRate, BelowTenIsRaisedAndNoCapIsKept) {
    struct Case {
        int in, out;
        bool warns;
    } cases[] = {{60, 60, false}, {10, 10, false}, {9, 10, true},  {4, 10, true},   {1, 10, true},
                 {0, 0, false},   {-5, -5, false}, {1000, 1000, false}};
    // Zero and negative rates mean no cap and pass through silently; only 1 to 9 are raised to 10.
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(CheckedFrameRate(c.in), c.out) << c.in;
        EXPECT_EQ(log.lines.size(), c.warns ? 1u : 0u) << c.in << ": " << log.All();
    }
    WindowSettings s;
    s.frameRate = CheckedFrameRate(4);
    s.framePeriod = 1.0f / float(s.frameRate);
    // The period is a float widened to double, so the exact comparison needs double(0.1f); the
    // double 0.1 is a different number.
    EXPECT_EQ(MinimumFramePeriod(s), double(0.1f));
}

TEST(TimeScale, OutsideItsRangeRunsInRealTimeWithOneWarning) {
    struct Case {
        double in, out;
        bool warns;
    } cases[] = {{1, 1, false},   {3, 3, false},  {0.25, 0.25, false}, {16, 16, false}, {0.2, 1, true},
                 {0, 1, true},    {-2, 1, true},  {17, 1, true},       {1e30, 1, true}};
    // Both ends, 0.25 and 16, belong to the range. Values outside become 1 rather than the nearest
    // end: 17 gives 1, not 16.
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(CheckedTimeScale(c.in), c.out) << c.in;
        EXPECT_EQ(log.lines.size(), c.warns ? 1u : 0u) << c.in << ": " << log.All();
    }
    LogCapture log;
    // NaN compares false with everything, so a check written as "below the minimum or above the
    // maximum" would let it through.
    EXPECT_EQ(CheckedTimeScale(std::nan("")), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

class UnreadableIni : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "clangambit_ini_XXXXXX";
        // mkdtemp writes the unique name over the X characters in place, so it needs the string's
        // own writable buffer. The result is copied into root before that buffer goes away.
        root = mkdtemp(pattern.data());
    }
    std::string root;
};

TEST_F(UnreadableIni, CountsAsMissingWithOneWarning) {
    const std::string directory = root + "/DefaultGame.ini";
    mkdir(directory.c_str(), 0755);
    std::ofstream(root + "/plain") << "x";
    // Three ways to be unreadable: a directory bearing the file's name, a file that does not
    // exist, and a path whose parent is a plain file.
    const std::string paths[] = {directory, root + "/missing.ini", root + "/plain/under-a-file.ini"};
    for (const std::string& path : paths) {
        LogCapture log;
        EXPECT_EQ(ReadInt(path, "window", "width", 800), 800) << path;
        EXPECT_EQ(ReadString(path, "game", "initialState", "x"), "x") << path;
        EXPECT_TRUE(ReadBool(path, "window", "fullscreen", true)) << path;
        EXPECT_FLOAT_EQ(ReadFloat(path, "network", "timeout", 15), 15.0f) << path;
        // Four reads of the same path must share a single warning, so the report is made once per
        // file and not once per read.
        EXPECT_EQ(CountOf(log.All(), path), 1) << "one warning naming the file: " << log.All();
        // This has to stop the test on failure, since the next line indexes the first channel.
        ASSERT_EQ(log.channels.size(), 1u);
        EXPECT_EQ(log.channels[0], unsigned(LOG_WARNING));
    }
}

TEST_F(UnreadableIni, AReadableFileGivesNoWarning) {
    const std::string path = root + "/good.ini";
    std::ofstream(path) << "[window]\nwidth=640\n";
    LogCapture log;
    EXPECT_EQ(ReadInt(path, "window", "width", 800), 640);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

// Environment variables and the global folders belong to the whole process. They are recorded
// before each test and put back afterwards, even when an assertion ends the test early.
class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        saved = folders;
        std::string pattern = ::testing::TempDir() + "clangambit_user_XXXXXX";
        root = mkdtemp(pattern.data());
        for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"}) {
            const char* value = getenv(name);
            // The flag tells an unset variable from an empty one, as both are stored with an empty
            // value.
            env.push_back({name, value ? value : "", value != nullptr});
        }
    }
    void TearDown() override {
        folders = saved;
        for (const Saved& e : env) {
            if (e.set) setenv(e.name.c_str(), e.value.c_str(), 1);
            else unsetenv(e.name.c_str());
        }
    }
    struct Saved {
        std::string name, value;
        bool set;
    };
    std::vector<Saved> env;
    ResourceFolders saved;
    std::string root;
};

TEST_F(UserFolder, DocumentsDirectoryVariableComesFirst) {
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Papers").c_str(), 1);
    // Papers was never created, so the variable's value is returned without the folder having to
    // exist.
    EXPECT_EQ(FindDocumentsFolder(), root + "/Papers");
    setenv("XDG_DOCUMENTS_DIR", "", 1);
    // An empty variable counts as unset. Pointing the configuration folder at a missing path keeps
    // the machine's own user-dirs file from deciding the result.
    setenv("XDG_CONFIG_HOME", (root + "/no-config").c_str(), 1);
    EXPECT_EQ(FindDocumentsFolder(), root + "/Documents");
}

TEST_F(UserFolder, WithoutHomeThePasswordDatabaseIsAsked) {
    unsetenv("HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("XDG_CONFIG_HOME", (root + "/no-config").c_str(), 1);
    const passwd* entry = getpwuid(getuid());
    // The entry is dereferenced on the next line, so a user without one must end the test here.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(FindDocumentsFolder(), std::string(entry->pw_dir) + "/Documents");
}

TEST_F(UserFolder, AHomeWithoutDocumentsGetsOne) {
    // Nothing exists below root yet, so Documents and both folders under it have to be created.
    folders.userDirectory = MakeUserDirectory(root + "/Documents");
    EXPECT_EQ(folders.userDirectory, root + "/Documents/Kestrel/Clan Gambit/");
    EXPECT_EQ(UserPath("log.txt"), root + "/Documents/Kestrel/Clan Gambit/log.txt");
}

TEST_F(UserFolder, NoWritableFolderMeansNoPathAtAll) {
    // A plain file in the middle of the path makes creating a folder below it fail, whatever the
    // user's permissions.
    std::ofstream(root + "/file") << "x";
    folders.userDirectory = MakeUserDirectory(root + "/file/Documents");
    EXPECT_EQ(folders.userDirectory, "");
    EXPECT_EQ(UserPath("log.txt"), "") << "never the working directory";
    EXPECT_EQ(MakeUserDirectory(""), "") << "never the root folder";
}

// The working directory is shared by the whole process, so TearDown returns to the old one;
// otherwise later tests would resolve relative paths from a temporary folder.
class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        saved = folders;
        old = WorkingDirectory();
        std::string pattern = ::testing::TempDir() + "clangambit_cwd_XXXXXX";
        root = mkdtemp(pattern.data());
    }
    void TearDown() override {
        EXPECT_EQ(chdir(old.c_str()), 0);
        folders = saved;
    }
    ResourceFolders saved;
    std::string old, root;
};

TEST_F(WorkingFolder, LongerThan260CharactersIsReadWhole) {
    std::string deep = root;
    // Each pass adds 50 characters and creates that level at once, because mkdir makes only the
    // last component of a path.
    while (deep.size() < 600) {
        deep += "/a-rather-long-folder-name-for-a-working-directory";
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    // ResolveFolders succeeds only when the working directory holds a Resources folder.
    ASSERT_EQ(mkdir((deep + "/Resources").c_str(), 0755), 0);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    // The temporary folder may be reached through a symbolic link, while the working directory is
    // reported resolved, so the expected path is resolved as well. With a null buffer realpath
    // allocates the result, which must be freed.
    char* real = realpath(deep.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string expected = real;
    std::free(real);
    EXPECT_EQ(WorkingDirectory(), expected);
    ASSERT_TRUE(ResolveFolders());
    EXPECT_EQ(folders.resourceDirectory, expected + "/Resources/");
}

TEST_F(WorkingFolder, NoResourcesFolderIsAFailureThatSaysWhereItLooked) {
    ASSERT_EQ(chdir(root.c_str()), 0);
    ::testing::internal::CaptureStderr();
    // The result is kept and checked only after the capture ends, so that a failure message is not
    // swallowed by it.
    const bool found = ResolveFolders();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(found);
    EXPECT_NE(said.find(WorkingDirectory() + "/Resources/"), std::string::npos) << said;
}

}  // namespace
