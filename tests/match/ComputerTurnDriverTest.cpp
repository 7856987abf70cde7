// The computer's side of a single-player match through the match's own substates: it
// deploys and plays its turns by itself, every action it carries out ends as its model
// foresaw, the person's clicks do not reach the match while it acts, and the description bar
// says what it did.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ComputerPlayer.h"
#include "ComputerTurnDriver.h"
#include "MatchHarness.h"
#include "MatchRoles.h"
#include "PlayingLevel_Substates.h"
#include "RunePawn.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"

namespace match_test {
namespace {

class ComputerDriverTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        computerTeam = 2;
        computerStrength = int(ComputerStrength::Easy);
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : log->lines)
                if (line.find("omputer") != std::string::npos || line.find("Warning") != std::string::npos ||
                    line.find("VictoryState") != std::string::npos)
                    std::printf("  log: %s", line.c_str());
        MatchTest::TearDown();
        computerTeam = 0;
    }

    int Logged(const std::string& start) const {
        int n = 0;
        for (const std::string& line : log->lines) n += line.rfind(start, 0) == 0;
        return n;
    }

    // One frame, once the computer's search on its worker is done: the test's frames run far
    // quicker than the game's, and a slow build's search would see the turn timer run out.
    void Step() {
        for (int waited = 0; level->computerDriver && level->computerDriver->Thinking() && waited < 120000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }

    bool StepUntil(const State<PlayingLevel>& state, int limit) {
        for (int i = 0; i < limit && !In(state); ++i) Step();
        return In(state);
    }

    bool RedsTurn() const {
        RunePawn* pawn = level->CurrentPawn();
        return In(level->currentTurnState) && pawn && pawn->Team() == 1 && !level->ui.commandWindow->hidden;
    }

    // From the start: red deploys one unit by clicks, blue is left to the computer.
    void OpenTheMatch() {
        StartMatch();
        Frame();
        ClickAt(512, 100);  // the objective
        ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
        ClickAt(512, 100);
        DeployTeam(1);
        ASSERT_TRUE(StepUntil(level->coinTossState, 20000)) << "the computer ends blue's deployment";
        Frames(2);  // the frame after its last click tells what it was
    }
};

class ComputerDriverStrengthTest : public ComputerDriverTest, public ::testing::WithParamInterface<ComputerStrength> {
protected:
    void SetUp() override {
        ComputerDriverTest::SetUp();
        computerStrength = int(GetParam());
    }
};

TEST_P(ComputerDriverStrengthTest, TheComputerDeploysAndPlaysBlueAndEachActionEndsAsItsModelForesaw) {
    OpenTheMatch();
    EXPECT_GE(Logged("Computer: Blue: Summon "), 1) << "the computer summons blue units";
    EXPECT_EQ(Logged("Computer: Blue: deployment ended"), 1);
    int blueTurns = 0;
    bool wasBlue = false;
    for (int frame = 0; frame < 60000 && !In(level->victoryState) && Logged("Computer: Blue ") < 40; ++frame) {
        RunePawn* pawn = level->CurrentPawn();
        const bool blue = pawn && pawn->Team() == 2 && In(level->currentTurnState);
        if (blue && !wasBlue) ++blueTurns;
        wasBlue = blue;
        if (RedsTurn()) ChooseCommand("End Turn");
        else Step();
    }
    EXPECT_GE(blueTurns, 5);
    EXPECT_GE(Logged("Computer: Blue "), 20) << "the computer acts on blue's turns";
    EXPECT_EQ(Logged("Warning: the computer's"), 0) << "every action is legal, happens and ends as foreseen";
    for (const std::string& line : log->lines)
        if (line.rfind("Warning: the computer", 0) == 0) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(EveryStrength, ComputerDriverStrengthTest,
                         ::testing::Values(ComputerStrength::Easy, ComputerStrength::Normal, ComputerStrength::Hard),
                         [](const ::testing::TestParamInfo<ComputerStrength>& info) {
                             return std::string(ComputerStrengthName(info.param));
                         });

TEST_F(ComputerDriverTest, APersonsClickDoesNotReachTheMatchWhileTheComputerActs) {
    OpenTheMatch();
    bool tried = false;
    for (int frame = 0; frame < 20000 && !tried; ++frame) {
        RunePawn* pawn = level->CurrentPawn();
        if (RedsTurn()) {
            ChooseCommand("End Turn");
        } else if (pawn && pawn->Team() == 2 && In(level->currentTurnState)) {
            // The computer waits its pace before its first click: the person's comes first.
            const int decided = CountLines("Entering PlayingLevel::DetermineNextTurnState.\r\n");
            ChooseCommand("End Turn");
            EXPECT_EQ(level->CurrentPawn(), pawn);
            EXPECT_EQ(CountLines("Entering PlayingLevel::DetermineNextTurnState.\r\n"), decided)
                << "the row clicked does not end the computer's turn";
            EXPECT_FALSE(level->ui.main->enabled) << "the match's buttons take no clicks";
            tried = true;
        } else {
            Step();
        }
    }
    ASSERT_TRUE(tried) << "blue had a turn";
    // The options menu, outside "main", still opens.
    ClickView(level->ui.optionsButton);
    EXPECT_FALSE(level->ui.options->hidden) << "the options menu opens during the computer's turn";
    ClickView(level->ui.cancelButton);
    EXPECT_TRUE(level->ui.options->hidden);
    for (int frame = 0; frame < 20000 && !RedsTurn() && !In(level->victoryState); ++frame) Step();
    if (RedsTurn()) {
        EXPECT_TRUE(level->ui.main->enabled) << "red's turn gives the person the match's buttons back";
    }
}

TEST_F(ComputerDriverTest, TheDescriptionBarSaysWhatTheComputerDid) {
    OpenTheMatch();
    std::string shown;
    for (int frame = 0; frame < 40000 && shown.empty() && !In(level->victoryState); ++frame) {
        if (RedsTurn()) {
            ChooseCommand("End Turn");
            continue;
        }
        Step();
        RunePawn* pawn = level->CurrentPawn();
        if (pawn && pawn->Team() == 2 && In(level->currentTurnState) && !level->ui.descriptionBar->hidden &&
            level->ui.descriptionText->label.rfind("Blue ", 0) == 0)
            shown = level->ui.descriptionText->label;
    }
    ASSERT_FALSE(shown.empty()) << "the bar names a blue unit";
    EXPECT_NE(shown.find(": "), std::string::npos) << shown;
    bool logged = false;
    for (const std::string& line : log->lines) logged = logged || line == "Computer: " + shown + "\n";
    EXPECT_TRUE(logged) << shown;
}

}  // namespace
}  // namespace match_test
