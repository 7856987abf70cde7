// Rebuilding a match from its journal: a seeded match between computer players (up to 40
// rounds) written down as the live match writes its journal, then ReplayJournal on the
// model from the bytes read back, timed run by run (median and 99th percentile), and the
// journal's bytes per action. Run from the repository root (it reads Resources/).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "ComputerMatch.h"
#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Journal.h"
#include "JournalReplay.h"
#include "JournalSwap.h"
#include "RuneMessages.h"

namespace {

constexpr uint32_t kSeed = 20261221;
constexpr int kRuns = 50;

void WriteAction(const MatchModel& model, const Action& action, Journal& journal) {
    if (std::unique_ptr<Bedrock::NetworkMessage> message = JournalRecordOf(model, action))
        journal.actions.push_back({WireBytes(*message)});
}

double Percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5))];
}

}  // namespace

int main() {
    RegisterAllCreatableClasses();  // before the object manager's own names: pawn keys carry these
    GameObjectManager::Init();
    folders.resourceDirectory = "Resources/";
    ComputerMatchRules rules;
    MatchModel start;
    if (!LoadComputerMatchRules(rules) || !StartingModel(rules, kSeed, start)) return 1;
    Journal journal;
    for (int team = 1; team <= 2; ++team) journal.decks[size_t(team - 1)] = DeckBeforeTheDeal(start, team);
    ComputerMatchSettings settings;
    settings.seed = kSeed;
    settings.players[0] = settings.players[1] = DefaultBudget(ComputerStrength::Easy);
    settings.roundCap = 40;
    const ComputerMatchResult played =
        PlayComputerMatch(start, settings, [&journal](const MatchModel& model, const ComputerChoice& choice, double) {
            if (model.phase != MatchPhase::Turns) return;
            if (journal.opening.empty()) WriteOpening(model, model.startingTeam, journal);
            WriteAction(model, choice.action, journal);
        });
    std::vector<uint8_t> bytes;
    std::string why;
    if (!EncodeJournal(journal, bytes, why)) return 1;
    std::vector<double> times;
    JournalReplay replay;
    for (int run = 0; run < kRuns; ++run) {
        const auto began = std::chrono::steady_clock::now();
        const JournalReading reading = ReadJournal(bytes.data(), bytes.size(), "bench");
        replay = ReplayJournal(rules, reading.journal);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    const bool same = replay.Complete() && BoardDigest(replay.model) == played.digest;
    std::printf("match of %d rounds, %zu actions, %zu turns; journal %zu bytes, %.1f bytes per action; replay %s\n",
                played.rounds, journal.actions.size(), replay.turns.size(), bytes.size(),
                double(bytes.size()) / double(std::max<size_t>(1, journal.actions.size())),
                same ? "ends on the match's board" : "DIFFERS");
    std::printf("rebuild median %.2f ms p99 %.2f ms (%d runs)\n", Percentile(times, 0.5), Percentile(times, 0.99), kRuns);
    GameObjectManager::Shutdown();
    return same ? 0 : 1;
}
