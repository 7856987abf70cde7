// Reads the bytes as a match journal. Whatever they are, the reader must stop inside them;
// what it keeps must be made of messages that decode and write back to their bytes, must
// encode again to a journal that reads the same, and the bytes up to where it stopped must
// read the same journal with no fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Log.h"
#include "Journal.h"
#include "Network/NetworkMessage.h"
#include "RuneMessages.h"

namespace {

void CheckMessages(const std::vector<JournalMessage>& messages) {
    for (const JournalMessage& m : messages) {
        std::unique_ptr<Bedrock::NetworkMessage> decoded = m.Decode();
        if (!decoded || WireBytes(*decoded) != m.wire) __builtin_trap();
    }
}

}  // namespace

// Without this the logger would hold every warning for writers that never come.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    RegisterRuneMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);  // exact size, so the sanitizer sees any read past it
    const JournalReading reading = ReadJournal(bytes.data(), bytes.size(), "fuzz.cgj");
    if (reading.stopOffset > size) __builtin_trap();
    if (!reading.Usable()) {
        if (!(reading.journal == Journal())) __builtin_trap();
        return 0;
    }
    const Journal& journal = reading.journal;
    CheckMessages(journal.opening);
    CheckMessages(journal.actions);
    if ((reading.end == JournalEnd::Finished) != (journal.result.has_value() && reading.stopOffset == size))
        __builtin_trap();

    std::vector<uint8_t> again;
    std::string why;
    if (!EncodeJournal(journal, again, why)) __builtin_trap();
    const JournalReading reread = ReadJournal(again.data(), again.size(), "again.cgj");
    if (!(reread.journal == journal) || reread.stopOffset != again.size()) __builtin_trap();

    const JournalReading prefix = ReadJournal(bytes.data(), reading.stopOffset, "prefix.cgj");
    if (!(prefix.journal == journal) || prefix.end == JournalEnd::Corrupt || prefix.end == JournalEnd::Truncated)
        __builtin_trap();

    const JournalReading other = ReadJournal(bytes.data(), bytes.size(), "other.cgj", {journal.header.dataDigest + 1});
    if (other.Usable()) __builtin_trap();
    return 0;
}
