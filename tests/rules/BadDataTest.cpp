// Data files that cannot serve, and values no rule may add or subtract past the ends of
// int: a file that does not load is a line naming it and why; a value out of bounds is
// limited; a pawn with fewer than 1 action point has none left, for its turn and its round.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "GameData.h"
#include "MatchRules.h"
#include "RulesTestSupport.h"
#include "UnitDefinition.h"
#include "core/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Format string with three %s slots, filled in the order action points, initiative, recovery. All
// other statistics are fixed and present, so a test that fills the slots varies just those three
// values. As this is a printf format, a literal percent sign added to the text must be doubled.
const char* const kStats = R"(<unit><stats>
  <actionPoints>%s</actionPoints><initiative>%s</initiative><initiativeRecovery>%s</initiativeRecovery>
  <health>180</health><movementRange>4</movementRange><attack>45</attack><defense>25</defense>
  <attackRange>1</attackRange><magicAttack>0</magicAttack><magicDefense>10</magicDefense>
  <magicRange>0</magicRange><animWalkSpeed>2.5</animWalkSpeed></stats>
  <model><mesh>Warrior.mesh</mesh><p1Texture>r.png</p1Texture><p2Texture>b.png</p2Texture></model></unit>)";

// Puts the three values into the template as raw text, so a test can pass numbers too large for
// int. The template takes under 500 characters of the buffer; snprintf would cut a longer result
// at 1023 characters without an error, and the XML would then end early.
std::string Stats(const char* ap, const char* initiative, const char* recovery) {
    char text[1024];
    std::snprintf(text, sizeof text, kStats, ap, initiative, recovery);
    return text;
}

// A folder of its own for the files a test writes.
class DataFiles : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        // The process id keeps runs going on at the same time out of each other's files. Tests
        // within one process share the name, which works because TearDown removes the folder after
        // each.
        folder = fs::temp_directory_path() / ("clangambit-baddata-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing, so the base
        // TearDown below still runs when a file can't be deleted.
        std::error_code error;
        fs::remove_all(folder, error);
        RulesTest::TearDown();
    }
    // The path of a file holding text; a null text leaves no file there.
    std::string Write(const std::string& name, const char* text) {
        const fs::path path = folder / name;
        // Cases reuse one file name, so the file of the case before must go first; otherwise a
        // null text would find old content and not a missing file. Removing a file that isn't
        // there is no error.
        fs::remove(path);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Binary mode keeps line-end bytes as the case gives
        // them.
        if (text != nullptr) std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The lines logged that name the file.
    std::vector<std::string> LinesNaming(const std::string& path) const {
        // Returns copies, which stay valid after the log is cleared. Lines that don't contain the
        // path are left out, so other logging doesn't upset the counts the tests make.
        std::vector<std::string> found;
        for (const std::string& line : log.lines)
            if (line.find(path) != std::string::npos) found.push_back(line);
        return found;
    }

    fs::path folder;
    // Collects for the whole test, so the loops clear it before each load; without that, lines
    // from earlier cases with the same path would be counted again.
    LogCapture log;
};

// Two results are kept apart: whether the file could be parsed, and whether its statistics are
// complete. A wrong root or missing statistics still reads as true, with statsComplete false and
// one line giving the reason.
TEST_F(DataFiles, AUnitFileThatCannotServeIsOneLineNamingItAndWhy) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool read;
        // Compared only when read is true; after a failed read the test asks nothing of
        // statsComplete.
        bool complete;
        // Text that the one logged line must contain; null means that the file must log no line at
        // all.
        const char* reason;
    };
    // The table below keeps bare pointers into this string and noHealth, so both must outlive it.
    const std::string wholeStats = Stats("3", "12", "9");
    // Movement range is present although health and others are absent. The expected reason names
    // health, so the reader must report the first gap in its own order, not the last element
    // found.
    const std::string noHealth = std::string(R"(<unit><stats><actionPoints>3</actionPoints><initiative>1</initiative>
        <initiativeRecovery>2</initiativeRecovery><movementRange>4</movementRange></stats></unit>)");
    const Case cases[] = {
        {"missing", nullptr, false, false, "XML_ERROR_FILE_NOT_FOUND"},
        {"empty", "", false, false, "XML_ERROR_EMPTY_DOCUMENT"},
        {"cut short", "<unit><stats><actionPoints>3</actionPo", false, false, "XML_ERROR"},
        {"wrong root", "<data><stats/></data>", true, false, "it has no <unit> root element"},
        {"no stats", "<unit><model><mesh>a.mesh</mesh></model></unit>", true, false, "it has no <stats> in <unit>"},
        {"no health", noHealth.c_str(), true, false, "its statistics stop before <health>"},
        {"no walk speed", "<unit><stats><actionPoints>3</actionPoints><initiative>1</initiative>"
                          "<initiativeRecovery>2</initiativeRecovery><health>5</health><movementRange>4</movementRange>"
                          "<attack>1</attack><defense>1</defense><attackRange>1</attackRange><magicAttack>1</magicAttack>"
                          "<magicDefense>1</magicDefense><magicRange>1</magicRange></stats></unit>",
         true, false, "its statistics stop before <animWalkSpeed>"},
        {"whole", wholeStats.c_str(), true, true, nullptr},
    };
    const UnitDefinitionFormat format{false, false, "humanoid_anim.xml"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("RuneWarrior.xml", c.text);
        log.Clear();
        UnitDefinition def;
        // The loader has to write false itself for an incomplete file. Starting from true catches
        // one that only ever sets the flag on success.
        def.statsComplete = true;  // left from an earlier match
        EXPECT_EQ(LoadUnitDefinitionFile(path, format, def), c.read);
        if (c.read) {
            EXPECT_EQ(def.statsComplete, c.complete);
        }
        const std::vector<std::string> lines = LinesNaming(path);
        if (c.reason == nullptr) {
            EXPECT_TRUE(lines.empty()) << log.All();
            continue;
        }
        // This has to be an ASSERT, since lines[0] is read next and would be out of range for an
        // empty list. A failure here ends the whole test, not just this case.
        ASSERT_EQ(lines.size(), 1u) << log.All();
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // The captured entry must carry its own line end, or the next message would run on in the
        // same line.
        EXPECT_EQ(lines[0].back(), '\n');
    }
}

// The bound is 100000 in both directions. A value exactly on it is kept silently, one past it is
// replaced by the nearer bound, and each replaced value gives its own line.
TEST_F(DataFiles, StatisticsBeyondTheBoundAreLimitedWithALine) {
    struct Case {
        const char *ap, *initiative, *recovery;
        int apKept, initiativeKept, recoveryKept;
        // The number of values limited in this case, since the three are reported separately.
        size_t lines;
    };
    // In the fourth row, -2147483648 becomes -100000 and 100001 becomes 100000, while 5 is kept,
    // so two lines are expected. The third row holds numbers that don't fit an int at all: they
    // must end at the bound on their own side and not wrap round. Negative action points within
    // the bound, as -3, are kept.
    const Case cases[] = {
        {"4", "100000", "-100000", 4, 100000, -100000, 0},
        {"4", "2147483647", "2147483647", 4, 100000, 100000, 2},
        {"4", "99999999999999", "-99999999999999", 4, 100000, -100000, 2},
        {"-2147483648", "100001", "5", -100000, 100000, 5, 2},
        {"-3", "10", "5", -3, 10, 5, 0},
    };
    const UnitDefinitionFormat format{false, false, "humanoid_anim.xml"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ap) + " " + c.initiative + " " + c.recovery);
        const std::string text = Stats(c.ap, c.initiative, c.recovery);
        const std::string path = Write("RuneMage.xml", text.c_str());
        log.Clear();
        UnitDefinition def;
        ASSERT_TRUE(LoadUnitDefinitionFile(path, format, def));
        // A limited value still counts as given, so it must not make the statistics incomplete.
        EXPECT_TRUE(def.statsComplete);
        // One element in the file feeds both the maximum and the current points, so the limit has
        // to reach both.
        EXPECT_EQ(def.defaultStats.maxActionPoints.value, c.apKept);
        EXPECT_EQ(def.defaultStats.actionPoints.value, c.apKept);
        EXPECT_EQ(def.defaultStats.initiative.value, c.initiativeKept);
        EXPECT_EQ(def.defaultStats.initiative.recovery.value, c.recoveryKept);
        const std::vector<std::string> lines = LinesNaming(path);
        EXPECT_EQ(lines.size(), c.lines) << log.All();
        for (const std::string& line : lines) EXPECT_NE(line.find("is limited to"), std::string::npos) << line;
    }
}

// Each bad text goes through all three loaders, which read different parts of the same layout. The
// whole file therefore needs actions, cards and a default deck, so that none of them has a reason
// to log.
TEST_F(DataFiles, AnActionOrCardFileThatCannotServeIsOneLineNamingItAndWhy) {
    struct Case {
        const char* name;
        const char* text;
        bool loaded;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", nullptr, false, "XML_ERROR_FILE_NOT_FOUND"},
        {"empty", "", false, "XML_ERROR_EMPTY_DOCUMENT"},
        {"garbage", "\x89PNG\r\n\x1a\n", false, "XML_ERROR"},
        {"cut short", "<data><actions><action tag=\"move\"", false, "XML_ERROR"},
        {"wrong root", "<units><unit type=\"RuneWarrior\"/></units>", false, "it has no <data> root element"},
        {"whole", "<data><actions><action tag=\"move\" ap=\"1\"/></actions><cards><card tag=\"haste\"/></cards>"
                  "<decks><deck tag=\"default\"><card tag=\"haste\"/></deck></decks></data>",
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("prototype.xml", c.text);
        struct Loader {
            const char* what;
            // A plain function pointer is enough because the lambdas below capture nothing. They
            // give the three loaders one signature.
            bool (*load)(GameData&, const std::string&);
        };
        // BuildDecks also takes a callable that returns a number; a constant one gives it the same
        // input on every run.
        const Loader loaders[] = {
            {"actions", [](GameData& d, const std::string& p) { return d.LoadActionPrototypes(p); }},
            {"cards", [](GameData& d, const std::string& p) { return d.LoadCardPrototypes(p); }},
            {"decks", [](GameData& d, const std::string& p) { return d.BuildDecks(p, [] { return 0u; }); }},
        };
        for (const Loader& loader : loaders) {
            SCOPED_TRACE(loader.what);
            log.Clear();
            // A new object for each loader, so that nothing loaded by one can help or disturb the
            // next.
            GameData data;
            EXPECT_EQ(loader.load(data, path), c.loaded);
            const std::vector<std::string> lines = LinesNaming(path);
            if (c.reason == nullptr) {
                EXPECT_TRUE(lines.empty()) << log.All();
                // Goes on to the next loader, not the next case.
                continue;
            }
            ASSERT_EQ(lines.size(), 1u) << log.All();
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
            // The label used for the trace is also the word the line must contain, so a reader can
            // tell which of the three loads failed on a shared file.
            EXPECT_NE(lines[0].find(loader.what), std::string::npos) << lines[0];
        }
    }
}

// A file without a default deck is still a successful load: the call returns true, both decks stay
// empty, and the message is looked for on stderr instead of in the captured log.
TEST_F(DataFiles, ADeckFileWithoutADefaultDeckSaysSo) {
    const std::string path = Write("prototype_cards.xml", "<data><decks><deck tag=\"other\"><card tag=\"haste\"/></deck></decks></data>");
    GameData data;
    // Capturing has to start before the call and be ended by the matching Get, which also gives
    // stderr back.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(data.BuildDecks(path, [] { return 0u; }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no deck is tagged \"default\""), std::string::npos) << err;
    EXPECT_TRUE(data.decks[0].empty() && data.decks[1].empty());
}

class Rounds : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
    }
};

// The rule looks at each pawn by itself, never at a sum: points of -2 and 2 add up to 0, yet the
// round goes on because one warrior still has 2. Crystals don't count, so a crystal with 5 points
// leaves the round over.
TEST_F(Rounds, ARoundIsOverWhenNoPlayerCharacterHasMoreThanZeroPoints) {
    struct Case {
        // One warrior is spawned for each entry.
        std::vector<int> points;
        int crystalPoints;
        bool over;
    };
    const Case cases[] = {
        {{0, 0}, 0, true},     {{-1, 0}, 0, true},  {{-100000, -3}, 0, true}, {{0, INT_MIN}, 0, true},
        {{1, 0}, 0, false},    {{-2, 2}, 0, false}, {{0, 0}, 5, true},        {{0, INT_MAX}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.points));
        // Pawns of the case before would count towards RoundIsOver, so each case starts from an
        // emptied board that is sized again.
        roster.Clear();
        roster.Resize(13, 13);
        int column = 0;
        for (int points : c.points) {
            // The column moves on with each warrior, so no two share a tile; the crystal below
            // stands in row 5, clear of them all.
            RunePawn* p = roster.SpawnPawn("RuneWarrior", 1, column++, 0);
            p->stats.actionPoints.value = points;
            EXPECT_EQ(p->stats.HasActionPointsLeft(), points > 0) << "the turn ends on the same rule";
        }
        roster.SpawnPawn("RuneCrystal", 2, column, 5)->stats.actionPoints.value = c.crystalPoints;
        EXPECT_EQ(RoundIsOver(roster.pawns), c.over);
    }
}

// Both the projection and the real start of a round must stop at the limits, since signed overflow
// is undefined in C++. INT_MAX - 3 plus a recovery of 100000 has to give INT_MAX, and a further
// round from there must stay put.
TEST(StatArithmetic, InitiativeStopsAtTheEndsOfInt) {
    PawnStats s;
    s.maxActionPoints.value = 2;
    s.initiative.value = INT_MAX - 3;
    s.initiative.recovery.value = 100000;
    EXPECT_EQ(s.initiative.ProjectInitiative(1), INT_MAX);
    // Fifty rounds of 100000 are 5000000, which fits an int by itself; only the sum with the
    // initiative passes the end.
    EXPECT_EQ(s.initiative.ProjectInitiative(50), INT_MAX);
    s.BeginNewRound();
    EXPECT_EQ(s.initiative.value, INT_MAX);
    s.BeginNewRound();
    EXPECT_EQ(s.initiative.value, INT_MAX);

    // The same check at the lower end, where a negative recovery pulls the value down.
    s.initiative.value = INT_MIN + 3;
    s.initiative.recovery.value = -100000;
    EXPECT_EQ(s.initiative.ProjectInitiative(2), INT_MIN);
    s.BeginNewRound();
    EXPECT_EQ(s.initiative.value, INT_MIN);

    s.initiative.value = 10;
    s.initiative.recovery.value = 5;
    s.BeginNewRound();
    EXPECT_EQ(s.initiative.value, 15) << "in range, a plain sum";
}

// PayCost subtracts, so a negative cost adds. With initiative 10 and a cost of INT_MIN the true
// result is 2147483658, which is past the end and becomes INT_MAX. INT_MIN + 1 less 5 stops at
// INT_MIN in the same way. Points and initiative are limited independently.
TEST_F(Rounds, CostsStopAtTheEndsOfInt) {
    struct Case {
        int points, initiative, ap, init;
        int pointsAfter, initiativeAfter;
    };
    const Case cases[] = {
        {3, 10, 2, 4, 1, 6},
        {3, 10, 0, INT_MIN, 3, INT_MAX},
        {3, INT_MIN + 1, 0, 5, 3, INT_MIN},
        {3, 10, INT_MIN, 0, INT_MAX, 10},
        {INT_MIN + 1, 10, 2, 0, INT_MIN, 10},
    };
    // One pawn serves all cases because each sets both values anew before paying.
    RunePawn* pawn = roster.SpawnPawn("RuneWarrior", 1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ap) + " " + std::to_string(c.init));
        pawn->stats.actionPoints.value = c.points;
        pawn->stats.initiative.value = c.initiative;
        PayCost(*pawn, c.ap, c.init);
        EXPECT_EQ(pawn->stats.actionPoints.value, c.pointsAfter);
        EXPECT_EQ(pawn->stats.initiative.value, c.initiativeAfter);
    }
}

}  // namespace
