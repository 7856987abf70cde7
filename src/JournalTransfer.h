// A journal carried from the host to a rejoining game in RuneJournalPieceMessages, and the
// rejoining game's own journal brought up to date from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Journal.h"
#include "RejoinMessages.h"

// The largest journal a rejoin carries: far beyond any match, far below what would hold a
// game up for long (pieces travel at about one a frame).
constexpr size_t kMaxTransferredJournalBytes = 2u << 20;

// Cuts a journal into pieces, in order.
class JournalSender {
public:
    explicit JournalSender(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
    bool Done() const { return sent >= bytes.size(); }
    size_t Total() const { return bytes.size(); }
    // The next piece; false once every byte has gone.
    bool NextPiece(RuneJournalPieceMessage& piece);

private:
    std::vector<uint8_t> bytes;
    size_t sent = 0;
};

// Puts the pieces a peer sends back together. Every piece must follow the one before
// (TCP keeps them in order), name the total the answer announced and stay within it; the
// first that does not is refused with why, and the receiver takes nothing more.
class JournalReceiver {
public:
    // expectedTotal: the journalBytes of the host's answer.
    bool Start(uint32_t expectedTotal, std::string& why);
    bool Take(const RuneJournalPieceMessage& piece, std::string& why);
    bool Complete() const { return started && !failed && bytes.size() == total; }
    bool Failed() const { return failed; }
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    size_t Received() const { return bytes.size(); }
    size_t Total() const { return total; }

private:
    bool Fail(const std::string& text, std::string& why);
    std::vector<uint8_t> bytes;
    size_t total = 0;
    bool started = false;
    bool failed = false;
};

// The rejoining game's journal brought up to date with the host's: its own header, decks and
// opening, and the actions of the host's journal with its own swaps kept where it made them
// (the host never hears of them) and the host's swaps left out (this game never saw the
// host's hand). False, with why, when the two journals are not of one match or its own
// holds an action the host's does not.
bool MergeRejoinedJournal(const Journal& own, const Journal& host, Journal& merged, std::string& why);

// A match this machine may ask to rejoin: the newest journal of folder, if it is of a network
// match this machine joined as the client, has no result, and was written to within
// maxAgeSeconds of now (the host waits only so long).
struct RejoinableMatch {
    std::string journalPath;
    uint64_t matchId = 0;
};
std::optional<RejoinableMatch> FindRejoinableMatch(const std::string& folder, double maxAgeSeconds);
