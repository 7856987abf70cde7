// The automatic player the balance figures come from: it finishes matches through the
// match's own states, both sides act, and a seed gives the same match every time.
#include "AutoPlayer.h"

namespace match_test {
namespace {

MatchOutcome Play(uint32_t seed, int roundCap) {
    AutoPlayer player;
    AutoPlayerSettings settings;
    settings.seed = seed;
    settings.roundCap = roundCap;
    return player.PlayMatch(settings);
}

int Total(const std::map<std::string, int>& uses) {
    int n = 0;
    for (const auto& [name, count] : uses) n += count;
    return n;
}

TEST(AutoPlayerTest, ASeededMatchEndsWithBothSidesActingAndReplaysTheSame) {
    const MatchOutcome a = Play(3, 6);
    EXPECT_TRUE(a.firstTeam == 1 || a.firstTeam == 2);
    EXPECT_GE(a.rounds, 1);
    EXPECT_LE(a.rounds, 7) << "the round cap ends the match";
    for (int team = 0; team < 2; ++team) {
        SCOPED_TRACE(team + 1);
        EXPECT_GT(Total(a.actionsUsed[team]), 0);
        EXPECT_GT(a.actionsUsed[team].count("Move"), 0u) << "units walk towards the enemy";
        EXPECT_FALSE(a.classesFielded[team].empty()) << "the opening summons units";
    }
    const MatchOutcome b = Play(3, 6);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.rounds, b.rounds);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.actionsUsed[0], b.actionsUsed[0]);
    EXPECT_EQ(a.cardsPlayed[1], b.cardsPlayed[1]);
}

}  // namespace
}  // namespace match_test
