#include "JournalTransfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "JournalFile.h"

#include "JournalSwap.h"
#include "Network/NetworkMessage.h"

bool JournalSender::NextPiece(RuneJournalPieceMessage& piece) {
    if (Done()) return false;
    const size_t n = std::min<size_t>(RuneJournalPieceMessage::kCapacity, bytes.size() - sent);
    piece.offset = uint32_t(sent);
    piece.total = uint32_t(bytes.size());
    piece.length = uint16_t(n);
    std::copy(bytes.begin() + std::ptrdiff_t(sent), bytes.begin() + std::ptrdiff_t(sent + n), piece.data);
    sent += n;
    return true;
}

bool JournalReceiver::Fail(const std::string& text, std::string& why) {
    why = text;
    failed = true;
    bytes.clear();
    return false;
}

bool JournalReceiver::Start(uint32_t expectedTotal, std::string& why) {
    bytes.clear();
    started = true;
    failed = false;
    total = expectedTotal;
    if (expectedTotal == 0) return Fail("the host announces an empty journal", why);
    if (expectedTotal > kMaxTransferredJournalBytes)
        return Fail("the host announces a journal of " + std::to_string(expectedTotal) + " bytes, more than " +
                        std::to_string(kMaxTransferredJournalBytes),
                    why);
    bytes.reserve(expectedTotal);
    return true;
}

bool JournalReceiver::Take(const RuneJournalPieceMessage& piece, std::string& why) {
    if (!started || failed) return Fail("a journal piece came unannounced", why);
    if (Complete()) return Fail("a journal piece came after the whole journal", why);
    if (piece.total != total)
        return Fail("a journal piece names a journal of " + std::to_string(piece.total) + " bytes, not the " +
                        std::to_string(total) + " announced",
                    why);
    if (piece.offset != bytes.size())
        return Fail("a journal piece starts at byte " + std::to_string(piece.offset) + ", not at byte " +
                        std::to_string(bytes.size()),
                    why);
    if (piece.length == 0 || piece.length > RuneJournalPieceMessage::kCapacity ||
        size_t(piece.length) > total - bytes.size())
        return Fail("a journal piece of " + std::to_string(piece.length) + " bytes at byte " +
                        std::to_string(piece.offset) + " does not fit the journal",
                    why);
    bytes.insert(bytes.end(), piece.data, piece.data + piece.length);
    return true;
}

namespace {

bool IsSwapOfTeam(const JournalMessage& message, int team) {
    if (message.Id() != RuneJournalSwapMessage::kId) return false;
    std::unique_ptr<Bedrock::NetworkMessage> decoded = message.Decode();
    auto* swap = dynamic_cast<RuneJournalSwapMessage*>(decoded.get());
    return swap != nullptr && swap->team == team;
}

// The team this machine plays in a journal of a network match, or 0.
int OwnTeamOf(const JournalHeader& header) {
    if (header.sides[0] == JournalSide::Network && header.sides[1] != JournalSide::Network) return 2;
    if (header.sides[1] == JournalSide::Network && header.sides[0] != JournalSide::Network) return 1;
    return 0;
}

}  // namespace

bool MergeRejoinedJournal(const Journal& own, const Journal& host, Journal& merged, std::string& why) {
    if (own.header.matchId == 0 || own.header.matchId != host.header.matchId) {
        why = "the host's journal is of another match";
        return false;
    }
    const int ownTeam = OwnTeamOf(own.header);
    const int hostTeam = OwnTeamOf(host.header);
    if (ownTeam == 0 || hostTeam == 0 || ownTeam == hostTeam) {
        why = "the two journals do not play opposite sides of a network match";
        return false;
    }
    if (!own.opening.empty() && own.opening != host.opening) {
        why = "the two journals open the match differently";
        return false;
    }
    merged = own;
    merged.opening = host.opening;
    merged.actions.clear();
    merged.result = host.result;
    size_t i = 0, j = 0;
    while (i < host.actions.size() || j < own.actions.size()) {
        if (j < own.actions.size() && IsSwapOfTeam(own.actions[j], ownTeam)) {
            merged.actions.push_back(own.actions[j++]);
        } else if (i < host.actions.size() && IsSwapOfTeam(host.actions[i], hostTeam)) {
            ++i;
        } else if (j == own.actions.size()) {
            merged.actions.push_back(host.actions[i++]);
        } else if (i < host.actions.size() && host.actions[i] == own.actions[j]) {
            merged.actions.push_back(host.actions[i++]);
            ++j;
        } else {
            why = "this game's action " + std::to_string(j + 1) + " is not in the host's journal";
            return false;
        }
    }
    return true;
}

std::optional<RejoinableMatch> FindRejoinableMatch(const std::string& folder, double maxAgeSeconds) {
    const std::vector<std::string> names = ListJournalFiles(folder);
    if (names.empty()) return std::nullopt;
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + names.back();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || std::difftime(std::time(nullptr), info.st_mtime) > maxAgeSeconds)
        return std::nullopt;
    const JournalReading reading = ReadJournalFile(path);
    const JournalHeader& header = reading.journal.header;
    if (!reading.Usable() || reading.journal.result || header.matchId == 0 ||
        header.sides[0] != JournalSide::Network || header.sides[1] == JournalSide::Network)
        return std::nullopt;
    return RejoinableMatch{path, header.matchId};
}
