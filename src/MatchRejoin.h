// A match taken up again on the game that rejoined it: the lobby leaves here the journal
// brought up to date from the host's, and the match starts from it instead of from a deal.
#pragma once
#include <optional>

#include "Journal.h"

class PlayingLevel;
namespace Bedrock {
class NetworkMessage;
}

// The journal the next match starts from; empty for a new match.
std::optional<Journal>& PendingRejoin();

// Rebuilds the model from the pending journal (JournalReplay), lays the level out from it,
// records on in a new journal of this machine and shows the turn the match stopped at.
// False, with a log line, when the journal does not replay or cannot be laid out. The
// pending journal is used up either way.
bool StartRejoinedMatch(PlayingLevel& level);

// A host that waits for no match answers a game that asks to rejoin one: it may join the
// match that starts now. True when the message was such a request.
bool AnswerRejoinWithNewMatch(const Bedrock::NetworkMessage& message);
