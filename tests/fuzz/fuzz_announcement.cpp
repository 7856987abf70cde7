// A lobby packet from anyone on the network: decoded as an announcement and heard by the
// list of waiting games. A record that decodes must encode back to its first 32 bytes'
// meaning, and the list never holds two games of one host or this machine's own.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Network/GameAnnouncement.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WaitingGameList list;
    const std::vector<uint8_t> packet(data, data + size);
    GameAnnouncement record;
    if (!GameAnnouncement::Decode(packet.data(), packet.size(), record)) return 0;
    uint8_t again[GameAnnouncement::kSize];
    record.Encode(again);
    GameAnnouncement back;
    if (!GameAnnouncement::Decode(again, sizeof(again), back) || back.status != record.status ||
        back.Address() != record.Address())
        __builtin_trap();
    const std::string self = "10.0.0.1";
    list.Hear(record, self);
    std::set<std::string> hosts;
    for (const GameAnnouncement& game : list.Games())
        if (game.Address() == self || !hosts.insert(game.Address()).second) __builtin_trap();
    if (list.Games().size() > 64) list.Clear();
    return 0;
}
