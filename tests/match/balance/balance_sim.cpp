// Plays a few hundred seeded matches between two automatic players and prints how the
// game balances: who wins, how long matches last, and what each class and card is worth.
//   balance_sim [matches] [first seed] [round cap] [data folder]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "CreatableClassCreators.h"

namespace {

// Plays matches one after another, each with its own player and seed, and folds every outcome into
// running counters and into tallies kept by name. A progress line goes to stderr after each match,
// and the report goes to stdout after the last one, so the two can be redirected apart. The
// tallies take only matches that somebody won and count each team separately. The win rate without
// an item is never counted directly: it comes from subtracting the item's tally from the totals
// over all decided teams.
struct Tally {
    int teams = 0;  // team-matches in which it appeared
    int wins = 0;   // of those, won
    int uses = 0;   // times used
};

// A zero whole gives 0 instead of a division by zero, so an item that every decided team had
// prints 0.0 % in the "without" column.
double Percent(int part, int whole) { return whole ? 100.0 * part / whole : 0; }

// Picks the nearest rank from a sorted copy, leaving the caller's order alone. With 4 values and p
// 0.5 the index is 0.5 * 3 + 0.5 = 2, the upper of the two middle values; nothing is interpolated.
int Percentile(std::vector<int> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

void PrintTallies(const char* title, const std::map<std::string, Tally>& tallies, int decidedTeams, int decidedWins) {
    std::printf("\n%s (team-matches with it, their win rate; win rate without it; total uses)\n", title);
    for (const auto& [name, t] : tallies) {
        // With 200 decided teams and 100 wins, a card seen in 50 teams that won 30 shows 60.0 %
        // with it and 70 of 150, 46.7 %, without it.
        const int withoutTeams = decidedTeams - t.teams, withoutWins = decidedWins - t.wins;
        std::printf("  %-24s %5d  %5.1f %%  | without %5.1f %%  | uses %6d\n", name.c_str(), t.teams,
                    Percent(t.wins, t.teams), Percent(withoutWins, withoutTeams), t.uses);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number becomes 0 in atoi and is then raised to 1, so a mistyped count plays
    // one match, not the default 300.
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const uint32_t firstSeed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    const int roundCap = argc > 3 ? std::max(1, std::atoi(argv[3])) : 40;
    RegisterAllCreatableClasses();

    int firstWins = 0, secondWins = 0, draws = 0, capped = 0, frameCapped = 0, early = 0;
    std::vector<int> lengths;
    std::map<std::string, Tally> classes, actions, cards, earlyCards;
    int decidedTeams = 0, decidedWins = 0;
    for (int m = 0; m < matches; ++m) {
        match_test::AutoPlayer player;
        match_test::AutoPlayerSettings settings;
        // Seeds are consecutive, so the seed on a progress line can be passed as the first seed,
        // with a count of 1, to play that seed alone.
        settings.seed = firstSeed + uint32_t(m);
        settings.roundCap = roundCap;
        if (argc > 4) settings.resourceDirectory = argv[4];
        match_test::MatchOutcome o = player.PlayMatch(settings);
        frameCapped += o.frameCapped;
        // A negative winner means the match ended undecided, 0 is a draw, and a positive value is
        // the winning team's number.
        if (o.winner < 0) ++capped;
        else if (o.winner == 0) ++draws;
        else if (o.winner == o.firstTeam) ++firstWins;
        else ++secondWins;
        // Draws count here too, so the lengths and the early count cover every finished match,
        // while the early listing on stderr is limited to won ones.
        if (o.winner >= 0) {
            lengths.push_back(o.decidedRound);
            if (o.decidedRound <= 2) ++early;
        }
        // The winner test in the loop condition keeps draws and capped matches out of the tallies.
        // Teams are numbered from 1 but the outcome's arrays start at 0.
        for (int team = 1; team <= 2 && o.winner > 0; ++team) {
            const bool won = o.winner == team;
            ++decidedTeams;
            decidedWins += won;
            for (const std::string& c : o.classesFielded[team - 1]) {
                ++classes[c].teams;
                classes[c].wins += won;
            }
            // A label used 3 times by one team adds 1 to its teams and 3 to its uses. Classes come
            // without a count, so their uses stay 0.
            for (const auto& [label, n] : o.actionsUsed[team - 1]) {
                ++actions[label].teams;
                actions[label].wins += won;
                actions[label].uses += n;
            }
            for (const auto& [tag, n] : o.cardsPlayed[team - 1]) {
                ++cards[tag].teams;
                cards[tag].wins += won;
                cards[tag].uses += n;
            }
            for (const auto& [tag, n] : o.earlyCards[team - 1]) {
                ++earlyCards[tag].teams;
                earlyCards[tag].wins += won;
                earlyCards[tag].uses += n;
            }
        }
        std::fprintf(stderr, "match %d seed %u: winner %d first %d rounds %d frames %d%s\n", m + 1, settings.seed,
                     o.winner, o.firstTeam, o.rounds, o.frames, o.frameCapped ? " (frame cap)" : "");
        if (o.winner > 0 && o.decidedRound <= 2) {
            for (int team = 1; team <= 2; ++team) {
                std::fprintf(stderr, "  early, team %d:", team);
                for (const auto& [tag, n] : o.earlyCards[team - 1]) std::fprintf(stderr, " %s x%d", tag.c_str(), n);
                std::fprintf(stderr, "\n");
            }
        }
    }
    const int decided = firstWins + secondWins;
    std::printf("matches %d (seeds %u..%u, round cap %d)\n", matches, firstSeed, firstSeed + uint32_t(matches) - 1,
                roundCap);
    std::printf("first mover wins %d, second mover wins %d: first-mover win rate %.1f %% of decided matches\n",
                firstWins, secondWins, Percent(firstWins, decided));
    std::printf("draws %d, capped %d (by the frame cap %d)\n", draws, capped, frameCapped);
    std::printf("length in rounds of finished matches: median %d, 95th percentile %d\n", Percentile(lengths, 0.5),
                Percentile(lengths, 0.95));
    std::printf("decided in the first two rounds: %d (%.1f %% of all matches)\n", early, Percent(early, matches));
    PrintTallies("classes fielded", classes, decidedTeams, decidedWins);
    PrintTallies("actions", actions, decidedTeams, decidedWins);
    PrintTallies("cards", cards, decidedTeams, decidedWins);
    // The totals are those of whole matches, so "without" here includes teams that played the card
    // only after the second round.
    PrintTallies("cards played in the first two rounds", earlyCards, decidedTeams, decidedWins);
    return 0;
}
