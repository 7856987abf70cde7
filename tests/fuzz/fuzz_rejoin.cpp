// The rejoining game's side of a rejoin, fed peer bytes: the host's answer and journal
// pieces through the session's stream decoder, the pieces put together, the journal read
// and merged with a journal of this machine. Nothing may read out of bounds, and a journal
// that is put together must be exactly the bytes its pieces carried.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Log.h"
#include "JournalTransfer.h"
#include "Network/MessageStreamDecoder.h"
#include "RuneMessages.h"

using Bedrock::MessageStreamDecoder;
using Bedrock::NetworkMessage;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    RegisterRuneMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MessageStreamDecoder decoder;
    std::vector<NetworkMessage*> messages;
    const std::vector<uint8_t> stream(data, data + size);
    decoder.Feed(stream.data(), stream.size(), messages);
    JournalReceiver receiver;
    std::vector<uint8_t> carried;
    bool announced = false;
    std::string why;
    for (NetworkMessage* m : messages) {
        std::unique_ptr<NetworkMessage> owned(m);
        if (auto* answer = dynamic_cast<RuneRejoinAnswerMessage*>(m)) {
            (void)RejoinVerdictText(answer->verdict);
            if (!announced && answer->verdict == 0) announced = receiver.Start(answer->journalBytes, why);
        } else if (auto* piece = dynamic_cast<RuneJournalPieceMessage*>(m)) {
            if (piece->length > RuneJournalPieceMessage::kCapacity) __builtin_trap();
            if (announced && !receiver.Failed() && receiver.Take(*piece, why))
                carried.insert(carried.end(), piece->data, piece->data + piece->length);
        }
    }
    if (!receiver.Complete()) return 0;
    if (receiver.Bytes() != carried) __builtin_trap();
    const JournalReading reading = ReadJournal(carried.data(), carried.size(), "rejoin");
    if (!reading.Usable()) return 0;
    Journal own = reading.journal;
    own.header.sides = {JournalSide::Network, JournalSide::Human};
    own.actions.resize(own.actions.size() / 2);
    Journal merged;
    MergeRejoinedJournal(own, reading.journal, merged, why);
    return 0;
}
