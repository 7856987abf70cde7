// Replays a match journal on the match model alone, without a window, and prints each turn
// begun as the live match logs it ("Board digest <hex> at the turn of <key>"), so that a test
// can hold the replay against the game's log, and the digest of the board it ends on. Run
// from the repository root (it reads Resources/). Exit status 0 when every record played
// (and the result, if any, has the final board's digest), 1 otherwise, 2 for a journal that
// cannot be read.
#include <cinttypes>
#include <cstdio>

#include "ComputerMatch.h"
#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Journal.h"
#include "JournalReplay.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: journal_replay <journal>\n");
        return 2;
    }
    RegisterAllCreatableClasses();  // before the object manager's own names: pawn keys carry these
    GameObjectManager::Init();
    folders.resourceDirectory = "Resources/";
    ComputerMatchRules rules;
    if (!LoadComputerMatchRules(rules)) return 2;
    const JournalReading reading = ReadJournalFile(argv[1], {GameDataDigest()});
    if (!reading.Usable()) {
        std::printf("refused: %s\n", reading.problem.c_str());
        return 2;
    }
    const JournalReplay replay = ReplayJournal(rules, reading.journal);
    for (const ReplayedTurn& turn : replay.turns)
        std::printf("Board digest %016" PRIx64 " at the turn of %" PRIu32 " after %zu actions\n", turn.digest,
                    turn.pawnKey, turn.actionsBefore);
    std::printf("replayed %zu of %zu actions\n", replay.actionsApplied, reading.journal.actions.size());
    // Where a continued match resumes when the journal was left here, a turn begun or not.
    std::printf("final: board digest %016" PRIx64 " after %zu actions\n", BoardDigest(replay.model),
                replay.actionsApplied);
    int status = replay.Complete() ? 0 : 1;
    if (!replay.Complete()) std::printf("stopped: %s\n", replay.problem.c_str());
    if (!reading.problem.empty()) std::printf("journal: %s\n", reading.problem.c_str());
    if (const std::optional<JournalResult>& result = reading.journal.result) {
        const uint64_t digest = BoardDigest(replay.model);
        std::printf("result: winner %d, digest %016" PRIx64 ", replayed %016" PRIx64 ", model winner %d\n",
                    int(result->winner), result->boardDigest, digest, int(replay.model.winner));
        if (digest != result->boardDigest) status = 1;
    }
    GameObjectManager::Shutdown();
    return status;
}
