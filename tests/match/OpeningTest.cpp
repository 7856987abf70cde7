// From the main menu's "Local" to the first turn: objective, two deployments, coin toss,
// turn banner.
#include "MatchHarness.h"

#include "EventLogger.h"
#include "MatchRoles.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"

namespace match_test {
namespace {

TEST_F(MatchTest, TheOpeningLeadsToTheFirstTurnWithEveryEntryLogged) {
    PlayOpening(1);
    const char* const entries[] = {
        "Entering PlayingLevel::InitState.\r\n",
        "Entering PlayingLevel::ObjectiveState.\r\n",
        "Entering PlayingLevel::PredeploymentCheckState.\r\n",
        "Entering PlayingLevel::PredeploymentDisplayState.\r\n",
        "Entering PlayingLevel::PredeploymentPhase.\r\n",
        "Entering PlayingLevel::SelectSpawnPointState.\r\n",
        "Entering PlayingLevel::CoinTossState.\r\n",
        "Entering PlayingLevel::DetermineNextTurnState.\r\n",
        "Entering PlayingLevel::TurnDisplayState.\r\n",
        "Entering PlayingLevel::CurrentTurnState.\r\n",
    };
    size_t at = 0;
    for (const char* entry : entries) {
        auto it = std::find(log->lines.begin() + std::ptrdiff_t(at), log->lines.end(), std::string(entry));
        ASSERT_NE(it, log->lines.end()) << entry;
        at = size_t(it - log->lines.begin());
    }
    // Three deployment checks: before team 1, before team 2, before the coin toss.
    EXPECT_EQ(CountLines("Entering PlayingLevel::PredeploymentCheckState.\r\n"), 3);
    EXPECT_EQ(CountLines("Entering PlayingLevel::PredeploymentPhase.\r\n"), 4) << "each summon returns to the phase";
    ASSERT_NE(level->CurrentPawn(), nullptr);
    EXPECT_TRUE(level->redDeployed && level->blueDeployed);
}

}  // namespace
}  // namespace match_test
