#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The record a waiting host broadcasts on the local network: 32 bytes, little-endian.
//   0  tag 12345678 (4 bytes)   4  zero (4 bytes)   8  status (1 byte)
//   9  the host's address, dotted decimal, zero-terminated (16 bytes)
//   25  the low 56 bits of the match a rejoinable host waits for, else zero (7 bytes)
// A host whose opponent dropped announces its match as rejoinable (status 4), which lobbies
// that know no rejoin take for neither a waiting nor a cancelled game.
struct GameAnnouncement {
    static constexpr uint32_t kTag = 12345678;
    static constexpr size_t kSize = 32;
    static constexpr size_t kAddressSize = 16;
    static constexpr uint8_t kWaiting = 1;
    static constexpr uint8_t kCancelled = 2;
    static constexpr uint8_t kRejoinable = 4;
    static constexpr uint64_t kMatchBitsMask = (uint64_t(1) << 56) - 1;

    uint8_t status = 0;
    char address[kAddressSize] = {};
    uint64_t matchBits = 0;  // the low 56 bits of a rejoinable match's id

    // Keeps at most 15 characters, so the field always ends in a zero byte.
    void SetAddress(const std::string& text);
    std::string Address() const { return address; }
    // True when the address is an IPv4 address in dotted decimal, as a host announces.
    bool HasIPv4Address() const;
    bool Waiting() const { return status & 1; }
    bool Cancelled() const { return !Waiting() && (status & 2); }
    bool Rejoinable() const { return !Waiting() && !Cancelled() && (status & kRejoinable); }
    // Whether it is the match of this id a host waits for.
    bool NamesMatch(uint64_t matchId) const { return Rejoinable() && matchBits == (matchId & kMatchBitsMask); }

    void Encode(uint8_t out[kSize]) const;
    // False for anything that is not a record of the lobby: fewer than 32 bytes, another
    // tag, a second field other than 0, or an address field without its zero byte.
    static bool Decode(const uint8_t* bytes, size_t size, GameAnnouncement& out);
};

// The games heard and not cancelled, in the order first heard.
class WaitingGameList {
public:
    enum class Change { None, Added, Removed };

    // A waiting game, or a rejoinable match, is added once per host address; a
    // cancellation removes its host's game. This machine's own announcements (localAddress)
    // change nothing.
    Change Hear(const GameAnnouncement& record, const std::string& localAddress);
    const std::vector<GameAnnouncement>& Games() const { return games; }
    void Clear() { games.clear(); }

private:
    int IndexOf(const std::string& address) const;

    std::vector<GameAnnouncement> games;
};
