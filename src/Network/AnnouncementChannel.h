#pragma once
#include <SDL_net.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Network/GameAnnouncement.h"

// The lobby's UDP socket: announcements go out to the broadcast address and come in from
// every lobby of the network. While the broadcast address is the limited broadcast
// (255.255.255.255), each announcement also goes to the broadcast address of every
// interface that can broadcast: with several adapters the limited broadcast leaves
// through one of them only.
class AnnouncementChannel {
public:
    static constexpr uint16_t kPort = 1234;
    static constexpr const char* kLimitedBroadcast = "255.255.255.255";

    ~AnnouncementChannel();
    // Binds the port and resolves broadcastAddressText (dotted decimal) with it.
    bool Open(const std::string& broadcastAddressText, uint16_t port = kPort);
    void Close();
    bool IsOpen() const { return socket != nullptr; }
    void Broadcast(const GameAnnouncement& record);
    // Reads one packet if one is waiting; false when none was. A packet that is not a
    // lobby record still counts as read, with isRecord false. A record whose address is not
    // an IPv4 address gets the sender's address.
    bool Receive(GameAnnouncement& record, bool& isRecord);
    // Where each Broadcast sends, in network byte order.
    const std::vector<uint32_t>& Destinations() const { return destinations; }

private:
    UDPsocket socket = nullptr;
    UDPpacket* sendPacket = nullptr;
    UDPpacket* receivePacket = nullptr;
    std::vector<uint32_t> destinations;
    uint16_t port = kPort;
};
