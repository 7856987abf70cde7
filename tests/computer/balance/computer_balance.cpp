// Seeded matches between computer players on the model alone, on every core, and what they
// say: how often the stronger side wins, how often the side that moves first wins, how the
// matches are won (the General or the last Crystal), how many are over in two rounds.
//   computer_balance [matches per pairing] [first seed] [pairing ...]
//   computer_balance --trace seed pairing       one match, every action described
// A pairing is "hard-easy", "normal-easy", "hard-normal" or "hard-hard" (all four by default);
// in each the first strength plays red in every other match.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ComputerMatch.h"
#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "GameObjects/Factory.h"
#include "GameObjects/GameObjectManager.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "UnitClassCreators.h"

namespace {

struct Pairing {
    std::string name;
    ComputerBudget first, second;
    std::string firstName, secondName;
};

// A side: a strength, with changes to its budget and weights to try, "hard:beam=8,casterInMelee=40".
bool SideNamed(const std::string& text, ComputerBudget& out, std::string& name) {
    const size_t colon = text.find(':');
    auto strength = ComputerStrengthNamed(text.substr(0, colon));
    if (!strength) return false;
    out = DefaultBudget(*strength);
    name = text;
    if (colon == std::string::npos) return true;
    double positions = out.positions, depth = out.planDepth, beam = out.beamWidth, replies = out.repliesWeighed,
           threats = out.weights.weighThreats, turns = out.turnsPlayedOut;
    PositionWeights& w = out.weights;
    const std::pair<const char*, double*> fields[] = {
        {"positions", &positions}, {"depth", &depth}, {"beam", &beam}, {"replies", &replies}, {"turns", &turns},
        {"random", &out.randomShare}, {"threats", &threats}, {"generalHealth", &w.generalHealth},
        {"generalStanding", &w.generalStanding}, {"generalLowHealth", &w.generalLowHealth},
        {"generalLowLine", &w.generalLowLine}, {"generalThreat", &w.generalThreat}, {"generalPeril", &w.generalPeril}, {"crystalStanding", &w.crystalStanding},
        {"lastCrystal", &w.lastCrystal}, {"unitStanding", &w.unitStanding}, {"summonInHand", &w.summonInHand},
        {"otherCardInHand", &w.otherCardInHand}, {"crownRaised", &w.crownRaised},
        {"actionPointLeft", &w.actionPointLeft}, {"stepFromTargets", &w.stepFromTargets},
        {"casterInMelee", &w.casterInMelee}, {"threatByNextSide", &w.threatByNextSide},
        {"threatByOtherSide", &w.threatByOtherSide}, {"walkedShare", &w.walkedShare}};
    size_t at = colon + 1;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        const size_t eq = item.find('=');
        bool known = false;
        for (const auto& [key, field] : fields)
            if (eq != std::string::npos && item.substr(0, eq) == key) {
                *field = std::atof(item.c_str() + eq + 1);
                known = true;
            }
        if (!known) return false;
        at = end + 1;
    }
    out.positions = int(positions);
    out.planDepth = int(depth);
    out.beamWidth = int(beam);
    out.repliesWeighed = int(replies);
    out.turnsPlayedOut = int(turns);
    out.weights.weighThreats = threats != 0;
    return true;
}

// "hard-easy", or two sides apart by a slash: "hard:beam=8/hard".
bool PairingNamed(const std::string& name, Pairing& out) {
    size_t split = name.find('/');
    if (split == std::string::npos) split = name.find('-');
    if (split == std::string::npos) return false;
    out.name = name;
    return SideNamed(name.substr(0, split), out.first, out.firstName) &&
           SideNamed(name.substr(split + 1), out.second, out.secondName);
}

struct Played {
    ComputerMatchResult result;
    int firstStrengthTeam = 1;  // the team the pairing's first strength played
    double thinking = 0;        // microseconds of choosing, summed
    int choices = 0;
};

double Percent(int part, int whole) { return whole ? 100.0 * part / whole : 0; }

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void RegisterUnits() { RegisterCreatableClasses(UnitClassCreators()); }

std::vector<Played> PlayPairing(const ComputerMatchRules& rules, const Pairing& pairing, int matches, uint32_t firstSeed) {
    std::vector<MatchModel> starts(static_cast<size_t>(matches));
    for (int m = 0; m < matches; ++m)
        if (!StartingModel(rules, firstSeed + uint32_t(m), starts[size_t(m)])) std::exit(1);
    std::vector<Played> played(static_cast<size_t>(matches));
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int m = next++; m < matches; m = next++) {
            Played& p = played[size_t(m)];
            p.firstStrengthTeam = m % 2 == 0 ? 1 : 2;
            ComputerMatchSettings settings;
            settings.seed = firstSeed + uint32_t(m);
            settings.players[p.firstStrengthTeam - 1] = pairing.first;
            settings.players[2 - p.firstStrengthTeam] = pairing.second;
            p.result = PlayComputerMatch(starts[size_t(m)], settings, [&p](const MatchModel&, const ComputerChoice&, double us) {
                p.thinking += us;
                ++p.choices;
            });
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < cores; ++i) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return played;
}

void Report(const Pairing& pairing, const std::vector<Played>& played, double seconds) {
    int firstWins = 0, secondWins = 0, draws = 0, capped = 0, illegal = 0, firstMoverWins = 0, decided = 0;
    int byGeneral = 0, byCrystals = 0, early = 0, choices = 0;
    double thinking = 0;
    std::vector<int> rounds;
    for (const Played& p : played) {
        const ComputerMatchResult& r = p.result;
        illegal += r.illegalChoice;
        thinking += p.thinking;
        choices += p.choices;
        if (r.winner < 0) {
            ++capped;
            continue;
        }
        rounds.push_back(r.rounds);
        if (r.rounds <= 2) ++early;
        if (r.winner == 0) {
            ++draws;
            continue;
        }
        ++decided;
        (r.winner == p.firstStrengthTeam ? firstWins : secondWins)++;
        firstMoverWins += r.winner == r.firstTeam;
        byGeneral += r.byGeneral;
        byCrystals += r.byCrystals && !r.byGeneral;
    }
    const int n = int(played.size());
    std::printf("%s: %d matches in %.0f s\n", pairing.name.c_str(), n, seconds);
    std::printf("  %s wins %d (%.1f %%), %s wins %d (%.1f %%), draws %d, capped %d, illegal choices %d\n",
                pairing.firstName.c_str(), firstWins, Percent(firstWins, n), pairing.secondName.c_str(),
                secondWins, Percent(secondWins, n), draws, capped, illegal);
    std::printf("  first mover wins %.1f %% of decided matches\n", Percent(firstMoverWins, decided));
    std::printf("  won by the General's fall %.1f %%, by the last Crystal's %.1f %%\n", Percent(byGeneral, decided),
                Percent(byCrystals, decided));
    std::printf("  decided in the first two rounds %d (%.1f %%), median length %d rounds\n", early, Percent(early, n),
                Median(rounds));
    std::printf("  thinking %.1f ms per action on average\n", choices ? thinking / choices / 1000.0 : 0);
    std::fflush(stdout);
}

// One match of a pairing, the first strength red, with what each side did.
void Trace(const ComputerMatchRules& rules, const Pairing& pairing, uint32_t seed) {
    MatchModel start;
    if (!StartingModel(rules, seed, start)) return;
    ComputerMatchSettings settings;
    settings.seed = seed;
    settings.players[0] = pairing.first;
    settings.players[1] = pairing.second;
    const ComputerMatchResult r =
        PlayComputerMatch(start, settings, [&](const MatchModel& m, const ComputerChoice& c, double us) {
            MatchModel after = m;
            const ActionOutcome outcome = Apply(after, c.action);
            std::printf("round %2d  %-60s  score %9.1f  positions %5d  %6.1f ms\n", m.round,
                        DescribeAction(m, c.action, outcome, rules.data).c_str(), c.score, c.positions, us / 1000);
        });
    std::printf("winner %d, first team %d, %d rounds, %d actions, by general %d, by crystals %d%s\n", r.winner,
                r.firstTeam, r.rounds, r.actions, r.byGeneral, r.byCrystals, r.illegalChoice ? (" ILLEGAL " + r.illegal).c_str() : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--trace") {
        Pairing pairing;
        if (!PairingNamed(argv[3], pairing)) return 2;
        RegisterUnits();
        GameObjectManager::Init();
        folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
        ComputerMatchRules rules;
        if (!LoadComputerMatchRules(rules)) return 1;
        Trace(rules, pairing, uint32_t(std::strtoul(argv[2], nullptr, 10)));
        return 0;
    }
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const uint32_t firstSeed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::vector<Pairing> pairings;
    for (int i = 3; i < argc; ++i) {
        Pairing p;
        if (!PairingNamed(argv[i], p)) {
            std::fprintf(stderr, "computer_balance: unknown pairing %s\n", argv[i]);
            return 2;
        }
        pairings.push_back(p);
    }
    if (pairings.empty())
        for (const char* name : {"hard-easy", "normal-easy", "hard-normal", "hard-hard"}) {
            Pairing p;
            PairingNamed(name, p);
            pairings.push_back(p);
        }
    RegisterUnits();  // first: the class names take the name-table indices pawn keys carry
    GameObjectManager::Init();
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    ComputerMatchRules rules;
    if (!LoadComputerMatchRules(rules)) return 1;
    std::printf("computer against computer on the match model, %d matches per pairing from seed %u, %u cores\n", matches,
                firstSeed, std::max(1u, std::thread::hardware_concurrency()));
    for (const Pairing& pairing : pairings) {
        const auto began = std::chrono::steady_clock::now();
        const std::vector<Played> played = PlayPairing(rules, pairing, matches, firstSeed);
        Report(pairing, played, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
    GameObjectManager::Shutdown();
    return 0;
}
