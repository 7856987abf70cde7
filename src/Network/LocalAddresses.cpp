/*
 * Walks the system's interface list to find this machine's own address and the broadcast addresses
 * it can send to. Both walks copy what they need before freeing the list, and a failed getifaddrs
 * gives an empty result.
 */
#include "Network/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>

namespace {

bool IsUpIPv4(const ifaddrs* entry) {
    // An interface can be listed without an address, so the null test must come before the family
    // is read.
    return entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP);
}

uint32_t AddressOf(const sockaddr* address) {
    return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr;
}

}  // namespace

std::string DottedDecimal(uint32_t networkOrderAddress) {
    // In network order the first byte in memory is the first number, so no byte swap is needed.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&networkOrderAddress);
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string FirstLocalIPv4Address() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string found;
    for (const ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next)
        if (IsUpIPv4(entry) && !(entry->ifa_flags & IFF_LOOPBACK)) found = DottedDecimal(AddressOf(entry->ifa_addr));
    freeifaddrs(list);
    return found;
}

std::vector<uint32_t> InterfaceBroadcastAddresses() {
    std::vector<uint32_t> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // The broadcast pointer shares its storage with the peer address of point-to-point links,
        // so the flag must be tested before it is used.
        if (!IsUpIPv4(entry) || !(entry->ifa_flags & IFF_BROADCAST) || entry->ifa_broadaddr == nullptr) continue;
        if (entry->ifa_broadaddr->sa_family != AF_INET) continue;
        const uint32_t address = AddressOf(entry->ifa_broadaddr);
        if (std::find(found.begin(), found.end(), address) == found.end()) found.push_back(address);
    }
    freeifaddrs(list);
    return found;
}
