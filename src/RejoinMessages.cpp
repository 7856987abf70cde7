#include "RejoinMessages.h"

#include <algorithm>

void RegisterRejoinMessages() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Bedrock::RegisterMessages<RuneRejoinRequestMessage, RuneRejoinAnswerMessage, RuneJournalPieceMessage>();
}

bool KnownRejoinVerdict(uint8_t verdict) { return verdict <= uint8_t(RejoinVerdict::NewMatch); }

std::string RejoinVerdictText(uint8_t verdict) {
    switch (RejoinVerdict(verdict)) {
        case RejoinVerdict::Accepted: return "the host takes the match back";
        case RejoinVerdict::AnotherMatch: return "the host waits for another match";
        case RejoinVerdict::NotWaiting: return "the host waits for no match";
        case RejoinVerdict::NoJournal: return "the host has no journal of the match";
        case RejoinVerdict::NewMatch: return "the host starts a new match";
    }
    return "the host answers " + std::to_string(verdict) + ", which this game does not know";
}

bool RuneJournalPieceMessage::SerializeFrom(const uint8_t*& cursor, const uint8_t* end) {
    size_t size = 0;
    if (!PayloadSizeOnWire(cursor, end, size) || !Bedrock::Wire::Has(cursor, end, size)) return false;
    const uint8_t* at = cursor;
    const uint32_t newOffset = Bedrock::Wire::Take<uint32_t>(at);
    const uint32_t newTotal = Bedrock::Wire::Take<uint32_t>(at);
    const uint16_t newLength = Bedrock::Wire::Take<uint16_t>(at);
    if (newLength > kCapacity) return false;
    offset = newOffset;
    total = newTotal;
    length = newLength;
    std::fill(std::begin(data), std::end(data), uint8_t(0));
    std::copy(at, at + length, data);
    cursor = at + length;
    return true;
}

uint32_t RuneJournalPieceMessage::SerializeTo(uint8_t*& cursor) const {
    const uint16_t n = std::min(length, kCapacity);
    Bedrock::Wire::Put(cursor, offset);
    Bedrock::Wire::Put(cursor, total);
    Bedrock::Wire::Put(cursor, n);
    std::copy(data, data + n, cursor);
    cursor += n;
    return uint32_t(kHeadSize + n);
}

bool RuneJournalPieceMessage::PayloadSizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size) const {
    if (!Bedrock::Wire::Has(cursor, end, kHeadSize)) return false;
    const uint8_t* lengthField = cursor + 8;
    size = kHeadSize + Bedrock::Wire::Take<uint16_t>(lengthField);
    return true;
}
