#include "MatchRejoin.h"

#include <cinttypes>
#include <memory>

#include "ComputerMatch.h"
#include "Engine/Log.h"
#include "JournalReplay.h"
#include "LiveMatchModel.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_WaitingState.h"
#include "RejoinMessages.h"

std::optional<Journal>& PendingRejoin() {
    static std::optional<Journal> pending;
    return pending;
}

namespace {

bool Fail(const std::string& why) {
    Log(LOG_WARNING, "The rejoined match cannot be taken up: %s.\r\n", why.c_str());
    return false;
}

}  // namespace

bool StartRejoinedMatch(PlayingLevel& level) {
    std::optional<Journal> journal = std::move(PendingRejoin());
    PendingRejoin().reset();
    if (!journal) return Fail("there is no journal to take it up from");
    auto rules = std::make_unique<ComputerMatchRules>();
    if (!LoadComputerMatchRules(*rules)) return Fail("the rules cannot be read");
    const JournalReplay replay = ReplayJournal(*rules, *journal);
    if (!replay.Complete()) return Fail(replay.problem);
    if (!LayOutLevel(level, replay.model)) return Fail("the board cannot be laid out");
    level.matchId = journal->header.matchId;
    level.tally = replay.tally;
    level.waitingState.SkipPeerOpening();
    level.journal.BeginWith(*journal);
    Log(LOG_NETWORK, "Rejoined network match %016" PRIx64 " after %zu actions.\r\n", level.matchId,
        replay.actionsApplied);
    ResumeTurn(level);
    return true;
}

bool AnswerRejoinWithNewMatch(const Bedrock::NetworkMessage& message) {
    if (message.id != RuneRejoinRequestMessage::kId) return false;
    Log(LOG_NETWORK, "The peer asks to rejoin a match; none waits here, so it joins the new one.\r\n");
    if (auto* answer = dynamic_cast<RuneRejoinAnswerMessage*>(CreateMessage(RuneRejoinAnswerMessage::kId)))
        answer->verdict = uint8_t(RejoinVerdict::NewMatch);
    return true;
}
