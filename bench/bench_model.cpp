// The match model on the seeded match scene of bench_match (the level's generals and
// crystals and the same eight summoned units), without a window: for every summoned unit in
// turn holding the turn with five action points,
//
//   copy+apply    a copy of the MatchModel and one Apply of each of its legal actions
//   legal         LegalActions of the pawn whose turn it is
//
// each timed call by call; the median and the 99th percentile in microseconds. Run from the
// repository root (it reads Resources/).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "GameData.h"
#include "GameObjects/GameObjectManager.h"
#include "LevelData.h"
#include "MatchAction.h"
#include "MatchSnapshot.h"
#include "RunePawn.h"
#include "StackManager.h"
#include "UnitDefinition.h"
#include "UnitRoster.h"

namespace {

constexpr unsigned kSeed = 20261221;  // bench_match's scene
constexpr int kSummoned = 8;
constexpr int kRounds = 400;

using Clock = std::chrono::steady_clock;

// bench_match's summoning, on the rules board.
std::vector<RunePawn*> Summon(UnitRoster& board, const LevelData& level) {
    static const char* const kClasses[] = {"RuneWarrior", "RuneMage", "RuneDragon",
                                           "RuneKnight",  "RuneSorcerer", "RuneNovaDragon"};
    std::mt19937 random(kSeed);
    std::vector<RunePawn*> placed;
    for (int attempt = 0; int(placed.size()) < kSummoned && attempt < 1000; ++attempt) {
        const int team = 1 + int(placed.size()) % 2;
        const int column = int(random() % level.width);
        const int row = int(random() % level.height);
        if (board.PawnAt(column, row) != nullptr) continue;
        RunePawn* pawn = board.SpawnPawn(kClasses[random() % std::size(kClasses)], team, column, row);
        if (pawn != nullptr) placed.push_back(pawn);
    }
    return placed;
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5));
    return samples[index];
}

template <class F>
double Microseconds(F&& f) {
    const Clock::time_point start = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main() {
    folders.resourceDirectory = (std::filesystem::current_path() / "Resources").string() + "/";
    GameObjectManager::Init();
    RegisterAllCreatableClasses();
    GameData data;
    LevelData level;
    if (!LoadAllUnitDefinitions() || !data.LoadActionPrototypes(XMLPath("prototype_actions.xml")) ||
        !data.LoadCardPrototypes(XMLPath("prototype_cards.xml")) || !LoadLevelXMLData(XMLPath("level_13x13.xml"), level) ||
        !data.BuildDecks(XMLPath("prototype_cards.xml"), [] {
            static std::mt19937 random(kSeed);
            return unsigned(random());
        })) {
        std::fprintf(stderr, "bench_model: the rules data could not be read from Resources/\n");
        return 1;
    }
    UnitRoster board;
    board.ReadLevelXMLData(&level);
    const std::vector<RunePawn*> summoned = Summon(board, level);
    Hand hands[2];
    for (int team = 0; team < 2; ++team) {
        ClearHand(hands[team]);
        RefillHand(hands[team], data.decks[team]);
    }
    MatchTables tables;
    if (!BuildMatchTables(data, level, tables)) return 1;
    StackManager stack;

    std::vector<double> copyApply, legal;
    std::vector<Action> actions;
    size_t listed = 0;
    uint64_t checksum = 0;
    for (RunePawn* pawn : summoned) {
        pawn->stats.actionPoints.value = 5;
        LiveMatch live;
        live.board = &board;
        live.stack = &stack;
        live.currentPawn = pawn;
        for (int team = 0; team < 2; ++team) {
            live.hands[team] = &hands[team];
            live.decks[team] = &data.decks[team];
        }
        MatchModel model;
        if (!SnapshotMatch(live, tables, model)) return 1;
        LegalActions(model, actions);
        listed += actions.size();
        for (int round = 0; round < kRounds; ++round) {
            legal.push_back(Microseconds([&] { LegalActions(model, actions); }));
            for (size_t i = size_t(round) % 8; i < actions.size(); i += 8) {
                MatchModel copy;
                copyApply.push_back(Microseconds([&] {
                    copy = model;
                    checksum += Apply(copy, actions[i]).applied;
                }));
            }
        }
    }
    std::printf("scene: %zu pawns, %zu summoned units taking the turn, %zu legal actions in all, model %zu bytes\n",
                board.pawns.size(), summoned.size(), listed, sizeof(MatchModel));
    std::printf("copy+apply median %.2f us p99 %.2f us (%zu calls)\n", Percentile(copyApply, 0.5),
                Percentile(copyApply, 0.99), copyApply.size());
    std::printf("legal      median %.2f us p99 %.2f us (%zu calls)\n", Percentile(legal, 0.5), Percentile(legal, 0.99),
                legal.size());
    if (checksum == 0) std::printf("no action applied\n");
    board.Clear();
    GameObjectManager::Shutdown();
    return 0;
}
