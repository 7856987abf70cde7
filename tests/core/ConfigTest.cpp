/*
 * Tests the typed INI readers on small files written to the temporary folder, then the lookup of
 * resource and user folders. The reader tests pass a path explicitly, whereas the window settings
 * and the path helpers work from the global folders, which must be set first. The Folders fixture
 * saves that global before each test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine/Config.h"
#include "Engine/Engine.h"

namespace {

// Binary mode keeps line ends and odd bytes exactly as given. The stream is a temporary, so the
// file is flushed and closed before the path is returned, and an older file of that name is
// replaced.
std::string WriteIni(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// An enclosing pair of quotes is dropped before the comparison, so h reads true. A missing key
// reads true even though false is passed as the default, while a key that is present but empty
// reads false.
TEST(Settings, ReadBoolAcceptsOnlyTrueAndtrue) {
    std::string path = WriteIni("bools.ini",
                                "[w]\na=True\nb=true\nc=TRUE\nd=1\ne=yes\nf=\ng=False\nh=\"true\"\n");
    struct Case {
        const char* key;
        bool expected;
    } cases[] = {{"a", true},  {"b", true},  {"c", false}, {"d", false}, {"e", false},
                 {"f", false}, {"g", false}, {"h", true},  {"missing", true}};
    for (const Case& c : cases) EXPECT_EQ(ReadBool(path, "w", c.key, false), c.expected) << c.key;
    EXPECT_TRUE(ReadBool("/nonexistent.ini", "w", "a", false)) << "a missing file reads true";
}

TEST(Settings, ReadFloatUsesLeadingNumber) {
    std::string path = WriteIni("floats.ini", "[n]\na=2.5\nb=abc\nc=1e2x\nd= -0.25 \n");
    EXPECT_FLOAT_EQ(ReadFloat(path, "n", "a", 15), 2.5f);
    // Text without a leading number gives 0, not the default of 15; the default is for a missing
    // key.
    EXPECT_FLOAT_EQ(ReadFloat(path, "n", "b", 15), 0.0f);
    EXPECT_FLOAT_EQ(ReadFloat(path, "n", "c", 15), 100.0f);
    EXPECT_FLOAT_EQ(ReadFloat(path, "n", "d", 15), -0.25f);
    EXPECT_FLOAT_EQ(ReadFloat(path, "n", "missing", 15), 15.0f);
}

TEST(Settings, ReadStringCutsAt254) {
    std::string path = WriteIni("strings.ini", "[s]\nlong=" + std::string(300, 'q') + "\nshort=hi\n");
    // Of the 300 characters, 254 are kept.
    EXPECT_EQ(ReadString(path, "s", "long", "").size(), 254u);
    EXPECT_EQ(ReadString(path, "s", "short", "x"), "hi");
    EXPECT_EQ(ReadString(path, "s", "missing", "fallback"), "fallback");
}

TEST(Settings, IntegerRules) {
    std::string path = WriteIni("ints.ini", "[i]\na=42\nb=-7\nc=12abc\nd=abc\ne=\n");
    EXPECT_EQ(ReadInt(path, "i", "a", 0), 42);
    EXPECT_EQ(ReadInt(path, "i", "b", 0), -7);
    EXPECT_EQ(ReadInt(path, "i", "c", 0), 12);
    // Text that is no number gives 0, but the empty value on the next line gives the default.
    EXPECT_EQ(ReadInt(path, "i", "d", 5), 0);
    EXPECT_EQ(ReadInt(path, "i", "e", 5), 5);
    EXPECT_EQ(ReadInt(path, "i", "missing", 2000), 2000);
}

TEST(Settings, GarbledFilesGiveDefaults) {
    // The length is passed because the data begins with a zero byte, which would otherwise end the
    // string at once and leave an empty file.
    std::string garbage("\x00\xff[[[==\r\r\n\x1a]]]\x00", 14);
    std::string path = WriteIni("garbled.ini", garbage);
    EXPECT_EQ(ReadInt(path, "window", "width", 800), 800);
    EXPECT_EQ(ReadString(path, "game", "initialState", ""), "");
    std::string empty = WriteIni("empty.ini", "");
    EXPECT_TRUE(ReadBool(empty, "window", "fullscreen", true));
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        saved = folders;
        std::string pattern = ::testing::TempDir() + "clangambit_home_XXXXXX";
        root = mkdtemp(pattern.data());
    }
    void TearDown() override { folders = saved; }
    ResourceFolders saved;
    std::string root;
};

TEST_F(Folders, DefaultsWithoutIniFiles) {
    std::string cwd = root + "/noini";
    mkdir(cwd.c_str(), 0755);
    mkdir((cwd + "/Resources").c_str(), 0755);  // the folder exists, the INI files do not
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    ASSERT_TRUE(ResolveFolders());
    WindowSettings s;
    // Starts as false so that the true expected below can only come from the read, where a missing
    // key counts as true.
    s.fullscreen = false;
    ReadWindowSettings(s);
    // Goes back before the comparisons, which need only the absolute paths already stored.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(folders.resourceDirectory, cwd + "/Resources/");
    EXPECT_EQ(ShaderPath("a.vtx"), cwd + "/Resources/Shaders/a.vtx");
    EXPECT_EQ(TexturePath("t.png"), cwd + "/Resources/Textures/t.png");
    EXPECT_EQ(MeshPath("m"), cwd + "/Resources/Meshes/m");
    EXPECT_EQ(XMLPath("x"), cwd + "/Resources/XML/x");
    EXPECT_EQ(SoundPath("s"), cwd + "/Resources/Sound/s");
    EXPECT_EQ(s.port, 2000);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.title, "STU300/350");
    EXPECT_EQ(s.frameRate, 60);
    EXPECT_FLOAT_EQ(s.framePeriod, 1.0f / 60.0f);
}

TEST_F(Folders, ShippedSettings) {
    // Points at the source tree, so this test fails when the INI files there are edited without
    // updating the values below.
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    WindowSettings s;
    ReadWindowSettings(s);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(ReadString(GameIniPath(), "game", "initialState", ""), "SplashScreen");
    // Indexing an empty result is still defined and yields a zero character, so a missing key
    // fails the comparison instead of crashing.
    EXPECT_EQ(ReadString(EngineIniPath(), "console", "consoleKey", "")[0], '`');
    EXPECT_EQ(MinimumFramePeriod(s), double(1.0f / 60.0f));
}

TEST_F(Folders, DocumentsFolderFromXdgThenHome) {
    std::string config = root + "/config";
    mkdir(config.c_str(), 0755);
    // $HOME inside the quoted value has to be expanded, and the comment line skipped.
    std::ofstream(config + "/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(FindDocumentsFolder(), root + "/Papers");
    // root/config is no longer pointed to, so its Papers entry drops out and Documents under HOME
    // is used.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(FindDocumentsFolder(), root + "/Documents");
}

TEST_F(Folders, UserDirectoryIsCreatedOrEmpty) {
    std::string docs = root + "/Documents";
    mkdir(docs.c_str(), 0755);
    EXPECT_EQ(MakeUserDirectory(docs), docs + "/Kestrel/Clan Gambit/");
    struct stat st;
    // Confirms that the folder is really on disk, not just named in the returned string.
    EXPECT_EQ(stat((docs + "/Kestrel/Clan Gambit").c_str(), &st), 0);
    EXPECT_EQ(MakeUserDirectory(docs), docs + "/Kestrel/Clan Gambit/") << "existing folders are fine";
    EXPECT_EQ(MakeUserDirectory(root + "/missing/deeper"), root + "/missing/deeper/Kestrel/Clan Gambit/")
        << "a missing documents folder is created";
    std::ofstream(root + "/plain-file") << "x";
    EXPECT_EQ(MakeUserDirectory(root + "/plain-file/docs"), "") << "no folder can be made under a file";
    EXPECT_EQ(MakeUserDirectory(""), "") << "never the root folder";
}

}  // namespace
