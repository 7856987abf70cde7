#include "Network/GameAnnouncement.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace {

void PutU32(uint8_t* at, uint32_t value) {
    // Shifting fixes the byte order whatever the machine: 12345678 is 0x00BC614E and goes out as
    // 4E 61 BC 00.
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t TakeU32(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(at[i]) << (8 * i);
    return value;
}

constexpr size_t kStatusOffset = 8;
constexpr size_t kAddressOffset = 9;
constexpr size_t kMatchOffset = 25;
constexpr size_t kMatchBytes = 7;

}  // namespace

void GameAnnouncement::SetAddress(const std::string& text) {
    std::memset(address, 0, sizeof(address));
    std::memcpy(address, text.data(), std::min(text.size(), kAddressSize - 1));
}

void GameAnnouncement::Encode(uint8_t out[kSize]) const {
    std::memset(out, 0, kSize);
    PutU32(out, kTag);
    out[kStatusOffset] = status;
    std::memcpy(out + kAddressOffset, address, kAddressSize);
    for (size_t i = 0; i < kMatchBytes; ++i) out[kMatchOffset + i] = uint8_t(matchBits >> (8 * i));
}

bool GameAnnouncement::Decode(const uint8_t* bytes, size_t size, GameAnnouncement& out) {
    if (bytes == nullptr || size < kSize) return false;
    if (TakeU32(bytes) != kTag || TakeU32(bytes + 4) != 0) return false;
    const uint8_t* field = bytes + kAddressOffset;
    if (std::memchr(field, 0, kAddressSize) == nullptr) return false;
    out.status = bytes[kStatusOffset];
    std::memcpy(out.address, field, kAddressSize);
    out.matchBits = 0;
    for (size_t i = 0; i < kMatchBytes; ++i) out.matchBits |= uint64_t(bytes[kMatchOffset + i]) << (8 * i);
    return true;
}

WaitingGameList::Change WaitingGameList::Hear(const GameAnnouncement& record, const std::string& localAddress) {
    const std::string address = record.Address();
    if (address == localAddress) return Change::None;
    const int index = IndexOf(address);
    if (record.Waiting() || record.Rejoinable()) {
        if (index >= 0) {
            games[size_t(index)] = record;  // a host that waited for an opponent may now wait for a rejoin
            return Change::None;
        }
        games.push_back(record);
        return Change::Added;
    }
    if (record.Cancelled() && index >= 0) {
        games.erase(games.begin() + index);
        return Change::Removed;
    }
    return Change::None;
}

int WaitingGameList::IndexOf(const std::string& address) const {
    for (size_t i = 0; i < games.size(); ++i)
        if (games[i].Address() == address) return int(i);
    return -1;
}

bool GameAnnouncement::HasIPv4Address() const {
    in_addr parsed{};
    return inet_pton(AF_INET, address, &parsed) == 1;
}
