// Rounds that must end whatever the board holds: more units than the turn-order strip
// shows, units whose data gives them negative action points; and a match whose unit,
// action or card data cannot be loaded, which does not start.
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "AutoPlayer.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchHarness.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "RunePawn.h"

namespace match_test {
namespace {

namespace fs = std::filesystem;

// A budget rather than a wait: PlayTurns multiplies it by the number of turns, so a request for 3
// turns may use 1800 steps, and turns that end quickly leave their share to slower ones.
constexpr int kFramesPerTurn = 60 * 10;

// One entry of the record PlayTurns makes. The pawn is null when a turn began with nobody to act,
// and its points are then 0.
struct Turn {
    RunePawn* pawn;
    int points;  // action points at the start of the turn
};

class RoundEndTest : public MatchTest {
protected:
    // The error code overload keeps a failed removal from throwing out of the teardown. Removing
    // the folder deletes the symbolic links in it, not the shipped files they point to.
    void TearDown() override {
        MatchTest::TearDown();
        std::error_code error;
        if (!dataFolder.empty()) fs::remove_all(dataFolder, error);
    }

    std::vector<RunePawn*> PlayerCharacters() const {
        std::vector<RunePawn*> list;
        for (RunePawn* p : level->board().pawns)
            if (Bedrock::Cast<RunePlayerCharacter>(p)) list.push_back(p);
        return list;
    }
    // Fills free tiles with units until the board holds `total` player characters. They
    // come as summons do: without action points until the next round.
    void CrowdTheBoard(size_t total) {
        const char* classes[] = {"RuneWarrior", "RuneMage", "RuneDragon", "RuneKnight", "RuneSorcerer", "RuneNovaDragon"};
        UnitRoster& board = level->board();
        int n = 0;
        for (uint32_t y = 0; y < board.height && PlayerCharacters().size() < total; ++y)
            for (uint32_t x = 0; x < board.width && PlayerCharacters().size() < total; ++x) {
                if (board.PawnAt({int(x), int(y)}) != nullptr) continue;
                RunePawn* p = board.SpawnPawn(classes[n % 6], 1 + n % 2, int(x), int(y));
                ASSERT_NE(p, nullptr);
                p->stats.actionPoints.value = 0;
                ++n;
            }
        ASSERT_EQ(PlayerCharacters().size(), total);
    }
    // Plays `count` more turns, each ended with "End Turn" as soon as it offers commands;
    // the turn begun before the call counts as the first. Stops early when turns stop.
    std::vector<Turn> PlayTurns(size_t count) {
        std::vector<Turn> turns{{level->CurrentPawn(), level->CurrentPawn()->stats.actionPoints.Get(0)}};
        int begun = level->determineNextTurnState.turnsBegun;
        for (int frame = 0; turns.size() < count && frame < int(count) * kFramesPerTurn; ++frame) {
            if (In(level->currentTurnState) && !EnabledCommands(*level).empty()) ChooseCommand("End Turn");
            else Frame();
            if (level->determineNextTurnState.turnsBegun == begun) continue;
            begun = level->determineNextTurnState.turnsBegun;
            RunePawn* pawn = level->CurrentPawn();
            turns.push_back({pawn, pawn ? pawn->stats.actionPoints.Get(0) : 0});
        }
        return turns;
    }
    // Data of the shipped game with one XML file replaced (null text: removed).
    void UseDataWith(const std::string& file, const char* text) {
        dataFolder = fs::temp_directory_path() / ("clangambit-roundend-" + std::to_string(::getpid()));
        const fs::path resources = dataFolder / "Resources";
        fs::create_directories(resources / "XML");
        const fs::path shipped = folders.resourceDirectory;
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "XML") fs::create_symlink(entry.path(), resources / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "XML"))
            if (entry.path().filename() != file) fs::create_symlink(entry.path(), resources / "XML" / entry.path().filename());
        if (text != nullptr) std::ofstream(resources / "XML" / file, std::ios::binary) << text;
        folders.resourceDirectory = resources.string() + "/";
    }
    // Every line logged that holds the text.
    int LinesHolding(const std::string& text) const {
        int n = 0;
        for (const std::string& line : log->lines) n += line.find(text) != std::string::npos;
        return n;
    }

    // Empty until UseDataWith runs, which tells TearDown whether there is a folder to remove.
    fs::path dataFolder;
};

TEST_F(RoundEndTest, MoreUnitsThanTheStripShowsAllPlayTheirTurnAndTheRoundEnds) {
    PlayOpening();
    // Taken before the board is crowded: the added units have no points, so they must not lengthen
    // the round already under way.
    const size_t firstRound = level->stack.roundList.size();
    ASSERT_GE(firstRound, 2u);
    const size_t total = 26;
    CrowdTheBoard(total);
    // What is left of the first round, then the whole second round, then the next one's first.
    const size_t wanted = firstRound + total + 1;
    const std::vector<Turn> turns = PlayTurns(wanted);
    ASSERT_EQ(turns.size(), wanted) << "turns stopped coming";
    std::set<RunePawn*> secondRound;
    // With 8 turns in the first round, entries 0 to 7 belong to it, 8 to 33 to the second round,
    // and entry 34 is the first of the third. As 26 turns must give 26 different pawns, no unit
    // may be skipped or play twice.
    for (size_t i = firstRound; i < firstRound + total; ++i) {
        EXPECT_GT(turns[i].points, 0) << "turn " << i << " went to a pawn without points";
        secondRound.insert(turns[i].pawn);
    }
    EXPECT_EQ(secondRound.size(), total) << "every unit played once in the second round";
    const Turn& third = turns.back();
    EXPECT_GT(third.points, 0) << "the third round began with its points refilled";
    EXPECT_EQ(level->stack.roundList.size(), total) << "the third round holds every unit";
}

TEST_F(RoundEndTest, AUnitWithNegativePointsPassesAndTheRoundStillEnds) {
    for (const int points : {-1, -7}) {
        SCOPED_TRACE(points);
        // A later pass needs a match of its own, so the fixture is taken down and set up again by
        // hand, with an empty record in between.
        if (level) {
            TearDown();
            record = PresentationRecord();
            SetUp();
        }
        PlayOpening();
        const std::vector<RunePawn*> players = PlayerCharacters();
        ASSERT_GE(players.size(), 3u);
        // The unit that is not acting now: its class's data would say `points`.
        RunePawn* bad = players[0] == level->CurrentPawn() ? players[1] : players[0];
        // The maximum is changed as well because a new round refills the points from it. Otherwise
        // the unit would be an ordinary one from the second round on.
        bad->stats.maxActionPoints.value = points;
        bad->stats.actionPoints.value = points;
        const size_t perRound = players.size();
        const std::vector<Turn> turns = PlayTurns(3 * perRound);
        ASSERT_EQ(turns.size(), 3 * perRound) << "turns stopped coming";
        int playedWithPoints = 0;
        for (const Turn& t : turns) {
            if (t.pawn == bad) EXPECT_EQ(t.points, points);
            else playedWithPoints += t.points > 0;
        }
        // With 4 player characters, 12 turns are played: 3 by the bad unit, which must show its
        // negative points, and 9 by the others with points above 0.
        EXPECT_EQ(playedWithPoints, int(3 * (perRound - 1))) << "each new round refills the other units";
    }
}

TEST_F(RoundEndTest, AMatchWithoutTheDataOfAClassItNeedsDoesNotStart) {
    struct Case {
        const char* file;
        const char* text;  // null: the file is missing
        const char* reason;
    };
    const Case cases[] = {
        {"RuneGeneral.xml", nullptr, "XML_ERROR_FILE_NOT_FOUND"},
        {"RuneIceBlock.xml", "\x89PNG\r\n\x1a\n\0\0\0", "XML_ERROR"},
        {"RuneWarrior.xml", "<unit><stats><actionPoints>3</actionPoints></stats></unit>",
         "its statistics stop before <initiative>"},
        {"RuneCrystal.xml", "", "XML_ERROR_EMPTY_DOCUMENT"},
        {"prototype_actions.xml", nullptr, "XML_ERROR_FILE_NOT_FOUND"},
        {"prototype_cards.xml", "<cards><card tag=\"haste\"/></cards>", "it has no <data> root element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (level) {
            TearDown();
            record = PresentationRecord();
            SetUp();
        }
        UseDataWith(c.file, c.text);
        log->Clear();
        level = GameObjectManager::CreateAs<PlayingLevel>("PlayingLevel");
        ASSERT_NE(level, nullptr);
        level->UsePresentation(std::make_unique<RecordingPresentation>(record));
        EXPECT_FALSE(level->Enter());
        EXPECT_EQ(LinesHolding(c.file), 1) << log->All();
        EXPECT_EQ(LinesHolding(c.reason), 1) << log->All();
        EXPECT_EQ(LinesHolding("the match cannot start"), 1) << log->All();
        const Bedrock::GameState::Transition next = level->GetTransition();
        EXPECT_TRUE(next.pending);
        EXPECT_EQ(next.nextName, "MainMenu");
        Frames(5);
        EXPECT_EQ(level->CurrentState(), nullptr) << "no substate runs";
        EXPECT_TRUE(level->board().pawns.empty()) << "no board is set up";
        EXPECT_TRUE(record.musicPlayed.empty());
    }
}

TEST_F(RoundEndTest, AStatisticBeyondTheBoundIsLimitedAndTheMatchPlays) {
    std::ifstream shipped(folders.resourceDirectory + "XML/RuneGeneral.xml");
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string from = "<initiativeRecovery>10</initiativeRecovery>";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "<initiativeRecovery>2147483647</initiativeRecovery>");
    UseDataWith("RuneGeneral.xml", text.c_str());
    PlayOpening();
    EXPECT_EQ(LinesHolding("<initiativeRecovery> 2147483647 is limited to 100000"), 1) << log->All();
    RunePawn* general = level->board().General(1);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->stats.initiative.recovery.value, 100000);
    const std::vector<Turn> turns = PlayTurns(3 * PlayerCharacters().size());
    EXPECT_EQ(turns.size(), 3 * PlayerCharacters().size());
    EXPECT_GT(general->stats.initiative.value, 100000) << "two rounds of recovery";
}

}  // namespace
}  // namespace match_test
