/*
 * Sends and receives fixed-size lobby records over one UDP socket. Open binds the port and works
 * out the destinations once, so interfaces that change later are noticed only by another Open.
 * Broadcast sends to the same port number it is bound to, so lobbies must share a port to hear
 * each other. Without an open socket, Broadcast and Receive do nothing.
 */
#include "Network/AnnouncementChannel.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "Engine/Log.h"
#include "Network/LocalAddresses.h"

namespace {

// The address in network byte order; false for text that is not dotted decimal.
bool ParseAddress(const std::string& text, uint32_t& address) {
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = parsed.s_addr;
    return true;
}

std::vector<uint32_t> BroadcastDestinations(const std::string& broadcastAddressText) {
    std::vector<uint32_t> found;
    uint32_t address = 0;
    if (!ParseAddress(broadcastAddressText, address)) {
        Log(LOG_WARNING, "The broadcast address \"%s\" is not an IPv4 address; using %s.\r\n",
            broadcastAddressText.c_str(), AnnouncementChannel::kLimitedBroadcast);
        // Unreadable text falls back to the limited broadcast, which then also brings in the
        // interface addresses below.
        ParseAddress(AnnouncementChannel::kLimitedBroadcast, address);
    }
    found.push_back(address);
    uint32_t limited = 0;
    ParseAddress(AnnouncementChannel::kLimitedBroadcast, limited);
    // A specific broadcast address is used alone; only the limited one is widened to the
    // interfaces.
    if (address != limited) return found;
    for (uint32_t each : InterfaceBroadcastAddresses())
        if (std::find(found.begin(), found.end(), each) == found.end()) found.push_back(each);
    return found;
}

}  // namespace

AnnouncementChannel::~AnnouncementChannel() { Close(); }

bool AnnouncementChannel::Open(const std::string& broadcastAddressText, uint16_t bindPort) {
    // Releases the socket and packets of an earlier Open, so reopening leaks nothing and the port
    // is free to bind again.
    Close();
    port = bindPort;
    sendPacket = SDLNet_AllocPacket(int(GameAnnouncement::kSize));
    receivePacket = SDLNet_AllocPacket(int(GameAnnouncement::kSize));
    socket = SDLNet_UDP_Open(port);
    if (socket == nullptr) {
        Log(LOG_WARNING, "Could not open a UDP socket on port %d: %s\r\n", port, SDLNet_GetError());
        return false;
    }
    Log(LOG_NETWORK, "Opened UDP socket on port %d.\r\n", port);
    destinations = BroadcastDestinations(broadcastAddressText);
    return true;
}

void AnnouncementChannel::Close() {
    // The packets are freed before the socket is tested, because an Open that failed to bind
    // leaves packets without a socket.
    if (sendPacket) SDLNet_FreePacket(sendPacket);
    if (receivePacket) SDLNet_FreePacket(receivePacket);
    sendPacket = receivePacket = nullptr;
    if (socket == nullptr) return;
    SDLNet_UDP_Close(socket);
    socket = nullptr;
    Log(LOG_NETWORK, "Closed UDP socket.\r\n");
}

void AnnouncementChannel::Broadcast(const GameAnnouncement& record) {
    if (socket == nullptr || sendPacket == nullptr) return;
    record.Encode(sendPacket->data);
    sendPacket->len = int(GameAnnouncement::kSize);
    for (uint32_t destination : destinations) {
        sendPacket->address.host = destination;
        // The packet's port field is in network byte order. Channel -1 in the send below makes
        // SDL_net use the address in the packet.
        SDLNet_Write16(port, &sendPacket->address.port);
        SDLNet_UDP_Send(socket, -1, sendPacket);
    }
}

bool AnnouncementChannel::Receive(GameAnnouncement& record, bool& isRecord) {
    isRecord = false;
    if (socket == nullptr || receivePacket == nullptr) return false;
    // Clears what an earlier, longer packet left behind the end of a shorter one.
    std::memset(receivePacket->data, 0, GameAnnouncement::kSize);
    // Both an empty queue and a receive error end here as false. A foreign packet returns true
    // further down, so a caller can loop until false to drain the queue.
    if (SDLNet_UDP_Recv(socket, receivePacket) != 1) return false;
    isRecord = GameAnnouncement::Decode(receivePacket->data, size_t(receivePacket->len), record);
    // A record whose address is not one (empty, control characters) names its sender instead.
    if (isRecord && !record.HasIPv4Address()) record.SetAddress(DottedDecimal(receivePacket->address.host));
    return true;
}
