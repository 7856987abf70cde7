// A card swapped back into the deck: the one action of a side that sends no message to the
// peer (the peer sees only the end of the turn when the swap spent the last point). The
// journal keeps it as a message of its own, with an identifier no game message uses and
// no peer can send: it is in no constructor table of the session.
#pragma once
#include <cstdint>

#include "Network/NetworkMessage.h"

class RuneJournalSwapMessage : public Bedrock::FixedLayoutMessage<200, RuneJournalSwapMessage> {
public:
    uint8_t team = 0;
    uint8_t slot = 0;  // the hand slot the card left
    uint8_t card = 0;  // its CardId, so that a hand laid out in another order finds it
    template <class V> void VisitFields(V& v) { v(team); v(slot); v(card); }
};

// The developer console's "endgame": the blue General falls outside any action. Kept so
// that a journal of a match ended so still replays to the board the match ended on.
class RuneJournalEndgameMessage : public Bedrock::EmptyMessage<201, RuneJournalEndgameMessage> {};
