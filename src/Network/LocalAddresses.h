#pragma once
#include <cstdint>
#include <string>
#include <vector>

// This machine's IPv4 addresses as the network interfaces report them (getifaddrs).
// Addresses are in network byte order, as SDL_net keeps them.

// The address of the first interface that is up, is not a loopback and has IPv4, in
// dotted decimal; "" when there is none.
std::string FirstLocalIPv4Address();
// The broadcast address of every interface that is up, can broadcast and has IPv4,
// without repeats.
std::vector<uint32_t> InterfaceBroadcastAddresses();
// Four decimal numbers joined by periods, from an address in network byte order.
std::string DottedDecimal(uint32_t networkOrderAddress);
