// Seeded matches between computer players on the model alone, on every core, and what they
// say: how often the stronger side wins, how often the side that moves first wins, how the
// matches are won (the General or the last Crystal), how many are over in two rounds.
//   computer_balance [matches per pairing] [first seed] [pairing ...]
//   computer_balance --trace seed pairing       one match, every action described
//   computer_balance --ablation matches [first seed] [pairing]
// A pairing is "hard-easy", "normal-easy", "hard-normal" or "hard-hard" (all four by default);
// in each the first strength plays red in every other match.
// The ablation plays the same seeded matches (hard-hard by default) once with the decks as
// they are and once for each variant: a card taken out of both decks, each copy replaced by a
// card drawn at random from the rest of its deck (the deck keeps its size, every other card
// its place), or a summoned class's summon cards turned into the other classes' summons, in
// turn. What changes against the unchanged decks is what the card or the class is worth to
// the game: who wins, how, and how soon.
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
#include "GameData.h"
#include "MatchModel.h"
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
    bool deckRanOut = false;    // a side had drawn its last card
};

// One match to play: its start, its settings, where its result goes.
struct MatchJob {
    const MatchModel* start = nullptr;
    ComputerMatchSettings settings;
    Played* played = nullptr;
};

// Every job on every core, the next free core taking the next job.
void PlayInParallel(const std::vector<MatchJob>& jobs) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++) {
            Played& p = *jobs[j].played;
            p.result = PlayComputerMatch(*jobs[j].start, jobs[j].settings, [&p](const MatchModel& m, const ComputerChoice&, double us) {
                p.thinking += us;
                ++p.choices;
                p.deckRanOut = p.deckRanOut || m.decks[0].count == 0 || m.decks[1].count == 0;
            });
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < cores; ++i) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
}

// The settings of a pairing's match m: the first strength red in every other match.
ComputerMatchSettings PairingSettings(const Pairing& pairing, uint32_t seed, int m, Played& p) {
    p.firstStrengthTeam = m % 2 == 0 ? 1 : 2;
    ComputerMatchSettings settings;
    settings.seed = seed;
    settings.players[p.firstStrengthTeam - 1] = pairing.first;
    settings.players[2 - p.firstStrengthTeam] = pairing.second;
    return settings;
}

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
    std::vector<MatchJob> jobs;
    for (int m = 0; m < matches; ++m)
        jobs.push_back({&starts[size_t(m)], PairingSettings(pairing, firstSeed + uint32_t(m), m, played[size_t(m)]),
                        &played[size_t(m)]});
    PlayInParallel(jobs);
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

// ---- Ablation ---------------------------------------------------------------------------------
struct Variant {
    std::string name;
    DeckChange change;  // empty: the decks as they are
};

// Each copy of the card gives its place to a card drawn from the rest of the deck.
DeckChange WithoutCard(const std::string& tag) {
    return [tag](std::vector<std::string>& deck, std::mt19937& random) {
        std::vector<std::string> others;
        for (const std::string& card : deck)
            if (card != tag) others.push_back(card);
        if (others.empty()) return;
        for (std::string& card : deck)
            if (card == tag) card = others[random() % others.size()];
    };
}

// Each copy of the summon card becomes one of the other summons, one after another.
DeckChange SummonsTurnedInto(const std::string& tag, const std::vector<std::string>& others) {
    return [tag, others](std::vector<std::string>& deck, std::mt19937&) {
        size_t turn = 0;
        for (std::string& card : deck)
            if (card == tag) card = others[turn++ % others.size()];
    };
}

// The cards of the deck, in the order of the card list; the summon cards among them.
std::vector<std::string> DeckCards(const ComputerMatchRules& rules) {
    GameData data = rules.data;
    std::vector<std::string> tags;
    if (!data.BuildDecks(XMLPath("prototype_cards.xml"), [] { return 0u; })) return tags;
    for (int id = 1; id < kCardIdCount; ++id) {
        const std::string tag = CardTag(CardId(id));
        if (std::find(data.decks[0].begin(), data.decks[0].end(), tag) != data.decks[0].end()) tags.push_back(tag);
    }
    return tags;
}

std::vector<Variant> AblationVariants(const ComputerMatchRules& rules) {
    std::vector<Variant> variants = {{"decks as they are", {}}};
    const std::vector<std::string> cards = DeckCards(rules);
    for (const std::string& tag : cards) variants.push_back({"without " + tag, WithoutCard(tag)});
    std::vector<std::string> summons;
    for (const std::string& tag : cards)
        if (IsSummonCard(tag)) summons.push_back(tag);
    for (const std::string& tag : summons) {
        std::vector<std::string> others;
        std::string into;
        for (const std::string& other : summons)
            if (other != tag) {
                others.push_back(other);
                into += (into.empty() ? "" : "/") + SummonedClass(other).substr(4);
            }
        if (!others.empty()) variants.push_back({SummonedClass(tag).substr(4) + " summons as " + into, SummonsTurnedInto(tag, others)});
    }
    return variants;
}

struct Figures {
    int decided = 0, capped = 0, draws = 0, illegal = 0, deckOut = 0;
    double firstMover = 0, byGeneral = 0, byCrystals = 0, meanRounds = 0, firstStrength = 0;
};

Figures FiguresOf(const std::vector<Played>& played) {
    Figures f;
    int firstMoverWins = 0, general = 0, crystals = 0, firstStrengthWins = 0;
    double rounds = 0;
    for (const Played& p : played) {
        const ComputerMatchResult& r = p.result;
        f.illegal += r.illegalChoice;
        f.deckOut += p.deckRanOut;
        if (r.winner < 0) {
            ++f.capped;
            continue;
        }
        if (r.winner == 0) {
            ++f.draws;
            continue;
        }
        ++f.decided;
        rounds += r.rounds;
        firstMoverWins += r.winner == r.firstTeam;
        firstStrengthWins += r.winner == p.firstStrengthTeam;
        general += r.byGeneral;
        crystals += r.byCrystals && !r.byGeneral;
    }
    f.firstMover = Percent(firstMoverWins, f.decided);
    f.byGeneral = Percent(general, f.decided);
    f.byCrystals = Percent(crystals, f.decided);
    f.firstStrength = Percent(firstStrengthWins, f.decided);
    f.meanRounds = f.decided ? rounds / f.decided : 0;
    return f;
}

void Ablation(const ComputerMatchRules& rules, const Pairing& pairing, int matches, uint32_t firstSeed) {
    const std::vector<Variant> variants = AblationVariants(rules);
    const size_t n = size_t(matches);
    std::vector<MatchModel> starts(variants.size() * n);
    std::vector<Played> played(starts.size());
    std::vector<MatchJob> jobs;
    for (size_t v = 0; v < variants.size(); ++v)
        for (size_t m = 0; m < n; ++m) {
            const uint32_t seed = firstSeed + uint32_t(m);
            const size_t at = v * n + m;
            if (!StartingModel(rules, seed, starts[at], variants[v].change)) std::exit(1);
            jobs.push_back({&starts[at], PairingSettings(pairing, seed, int(m), played[at]), &played[at]});
        }
    const auto began = std::chrono::steady_clock::now();
    PlayInParallel(jobs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("ablation, %s: the same %d seeded matches from seed %u for each variant, %zu variants in %.0f s\n",
                pairing.name.c_str(), matches, firstSeed, variants.size(), seconds);
    std::printf("  a card taken out is replaced by a card drawn from the rest of its deck; a class's summons become\n"
                "  the other classes', in turn. first: the first mover's wins, General / Crystal: won by that fall,\n"
                "  rounds: the mean length, all of decided matches; no deck: matches in which a side drew its last\n"
                "  card; not won: capped or drawn; then the change against the decks as they are.\n");
    std::printf("  %-34s %7s %7s %7s %7s %7s %7s %5s | %7s %7s %7s\n", "variant", "first", "General", "Crystal", "rounds",
                "no deck", "not won", "ill.", "d.first", "d.Gen.", "d.rnds");
    Figures base;
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::vector<Played> of(played.begin() + std::ptrdiff_t(v * n), played.begin() + std::ptrdiff_t((v + 1) * n));
        const Figures f = FiguresOf(of);
        if (v == 0) base = f;
        std::printf("  %-34s %6.1f%% %6.1f%% %6.1f%% %7.2f %6.1f%% %7d %5d | %+7.1f %+7.1f %+7.2f\n", variants[v].name.c_str(),
                    f.firstMover, f.byGeneral, f.byCrystals, f.meanRounds, Percent(f.deckOut, matches), f.capped + f.draws,
                    f.illegal, f.firstMover - base.firstMover, f.byGeneral - base.byGeneral, f.meanRounds - base.meanRounds);
    }
    std::fflush(stdout);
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
    if (argc >= 3 && std::string(argv[1]) == "--ablation") {
        Pairing pairing;
        if (!PairingNamed(argc > 4 ? argv[4] : "hard-hard", pairing)) return 2;
        RegisterUnits();
        GameObjectManager::Init();
        folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
        ComputerMatchRules rules;
        if (!LoadComputerMatchRules(rules)) return 1;
        Ablation(rules, pairing, std::max(1, std::atoi(argv[2])), argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 1);
        GameObjectManager::Shutdown();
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
