// The computer's thinking time per action at each strength, on one core, over the positions
// of seeded matches: the match scene's level, seeded decks, Normal against Normal, every
// position where a side had to choose. Prints the median, the 99th percentile and the worst
// of each strength, the positions it searched a second, and then the frame rate of a 60 Hz
// loop on the main thread while Hard thinks on a worker, as the game does.
//
//   bench_computer [matches] [first seed]
//
// Run from the repository root (it reads Resources/).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "ComputerMatch.h"
#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Every position of a few seeded matches in which a side chose an action.
std::vector<MatchModel> ScenePositions(const ComputerMatchRules& rules, int matches, uint32_t firstSeed) {
    std::vector<MatchModel> positions;
    for (int m = 0; m < matches; ++m) {
        MatchModel start;
        if (!StartingModel(rules, firstSeed + uint32_t(m), start)) std::exit(1);
        ComputerMatchSettings settings;
        settings.seed = firstSeed + uint32_t(m);
        settings.players[0] = settings.players[1] = DefaultBudget(ComputerStrength::Normal);
        PlayComputerMatch(start, settings,
                          [&positions](const MatchModel& model, const ComputerChoice&, double) { positions.push_back(model); });
    }
    return positions;
}

void TimeStrength(ComputerStrength strength, const std::vector<MatchModel>& positions) {
    std::vector<double> ms;
    double searched = 0, seconds = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const auto began = Clock::now();
        const ComputerChoice choice = ChooseAction(positions[i], strength, uint32_t(i));
        const double took = std::chrono::duration<double>(Clock::now() - began).count();
        ms.push_back(took * 1000);
        seconds += took;
        searched += choice.positions;
    }
    const ComputerBudget budget = DefaultBudget(strength);
    std::printf("computer %-6s median %8.2f ms   p99 %8.2f ms   worst %8.2f ms   %7.0f positions/s   budget %d positions\n",
                ComputerStrengthName(strength), Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0),
                seconds > 0 ? searched / seconds : 0, budget.positions);
}

// A loop paced at 60 frames a second on this thread while Hard chooses, one position after
// another, on a worker: the frame intervals it keeps.
void FramesWhileThinking(const std::vector<MatchModel>& positions) {
    constexpr auto kFrame = std::chrono::microseconds(16667);
    std::vector<double> intervals;
    size_t next = 0;
    std::future<ComputerChoice> thought;
    const auto began = Clock::now();
    auto last = began, due = began + kFrame;
    while (next < positions.size() || thought.valid()) {
        if (!thought.valid() && next < positions.size()) {
            const MatchModel position = positions[next++];
            thought = std::async(std::launch::async, [position] { return ChooseAction(position, ComputerStrength::Hard, 1); });
        }
        if (thought.valid() && thought.wait_for(std::chrono::seconds(0)) == std::future_status::ready) thought.get();
        std::this_thread::sleep_until(due);
        const auto now = Clock::now();
        intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        due += kFrame;
        if (due < now) due = now + kFrame;
    }
    const double seconds = std::chrono::duration<double>(last - began).count();
    std::printf("frames while Hard thinks: %.2f frames/s, p99 interval %.2f ms over %zu frames\n",
                seconds > 0 ? double(intervals.size()) / seconds : 0, Percentile(intervals, 0.99), intervals.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const uint32_t firstSeed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 20261221;
    RegisterAllCreatableClasses();  // before the object manager's own names: pawn keys carry these
    GameObjectManager::Init();
    folders.resourceDirectory = "Resources/";
    ComputerMatchRules rules;
    if (!LoadComputerMatchRules(rules)) return 1;
    const std::vector<MatchModel> positions = ScenePositions(rules, matches, firstSeed);
    std::printf("computer thinking time per action over %zu positions of %d seeded matches (seeds %u..), one core\n",
                positions.size(), matches, firstSeed);
    for (int s = 0; s < kComputerStrengthCount; ++s) TimeStrength(ComputerStrength(s), positions);
    std::vector<MatchModel> some;
    for (size_t i = 0; i < positions.size(); i += std::max<size_t>(1, positions.size() / 120)) some.push_back(positions[i]);
    FramesWhileThinking(some);
    GameObjectManager::Shutdown();
    return 0;
}
