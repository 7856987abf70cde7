// The messages of a rejoin (identifiers 28 to 30, after the game's 27): a game whose match
// was cut off asks the host that waits for it to take it back, naming the match by the id
// both journals carry; the host answers, and when it accepts sends its journal in pieces.
// A peer that does not know these identifiers cannot follow the stream and drops the
// connection with the decoder's line (MessageStreamDecoder).
#pragma once
#include <cstdint>
#include <string>

#include "Network/NetworkMessage.h"

// Puts the three rejoin messages into the network constructor table; RegisterRuneMessages
// calls it. Again changes nothing.
void RegisterRejoinMessages();

class RuneRejoinRequestMessage : public Bedrock::FixedLayoutMessage<28, RuneRejoinRequestMessage> {
public:
    uint64_t matchId = 0;
    template <class V> void VisitFields(V& v) { v(matchId); }
};

enum class RejoinVerdict : uint8_t {
    Accepted = 0,
    AnotherMatch = 1,  // the host waits for a match of another id
    NotWaiting = 2,    // the host waits for no one
    NoJournal = 3,     // the host has no journal of the match to send
    NewMatch = 4,      // the host waits for no match and starts a new one: the peer may join it
};

// The host's answer. When accepted, journalBytes is the size of the journal whose pieces follow.
class RuneRejoinAnswerMessage : public Bedrock::FixedLayoutMessage<29, RuneRejoinAnswerMessage> {
public:
    uint8_t verdict = uint8_t(RejoinVerdict::NotWaiting);
    uint32_t journalBytes = 0;
    template <class V> void VisitFields(V& v) { v(verdict); v(journalBytes); }
};

// A verdict this game knows.
bool KnownRejoinVerdict(uint8_t verdict);
// "the host waits for another match" for AnotherMatch, ... for the lobby's line.
std::string RejoinVerdictText(uint8_t verdict);

// Bytes offset to offset + length of a journal of total bytes. The payload is the three
// numbers and the length's bytes; a length beyond kCapacity is malformed and the stream
// cannot be followed.
class RuneJournalPieceMessage : public Bedrock::NetworkMessageTmpl<30, RuneJournalPieceMessage> {
public:
    static constexpr size_t kHeadSize = 4 + 4 + 2;
    static constexpr uint16_t kCapacity = uint16_t(Bedrock::kMaxMessagePayload - kHeadSize);

    uint32_t offset = 0;
    uint32_t total = 0;
    uint16_t length = 0;
    uint8_t data[kCapacity] = {};

    bool SerializeFrom(const uint8_t*& cursor, const uint8_t* end) override;
    uint32_t SerializeTo(uint8_t*& cursor) const override;
    bool PayloadSizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size) const override;
};
