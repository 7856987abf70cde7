// A host typed into the lobby: "address[:port]", where the address is an IPv4 literal
// (10.0.0.5), an IPv6 literal (::1, or [::1]:2000 with a port) or a host name
// (game-box.lan). Checked before anything is sent, so that a mistyped address is one clear
// line rather than a long wait.
#pragma once
#include <cstdint>
#include <string>

struct JoinAddress {
    enum class Kind { IPv4, IPv6, HostName };

    Kind kind = Kind::IPv4;
    std::string host;  // without brackets or port
    uint16_t port = 0;

    // "host:port", with brackets round an IPv6 literal.
    std::string Text() const;
};

// The typed text (spaces round it ignored) as an address; a text without a port takes
// defaultPort. False, with why ("the port must be a number from 1 to 65535"), for a text
// that names no host.
bool ParseJoinAddress(const std::string& typed, uint16_t defaultPort, JoinAddress& out, std::string& why);
