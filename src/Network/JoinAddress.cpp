#include "Network/JoinAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kMaxHostNameLength = 253;
constexpr size_t kMaxLabelLength = 63;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool ParsePort(const std::string& text, uint16_t& port, std::string& why) {
    why = "the port must be a number from 1 to 65535";
    if (text.empty() || text.size() > 5) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    const long value = std::stol(text);
    if (value < 1 || value > 65535) return false;
    port = uint16_t(value);
    why.clear();
    return true;
}

bool IsIPv4Literal(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIPv6Literal(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// Only digits and dots, but not four numbers of 0 to 255: a mistyped IPv4 address, never a
// host name (no top-level domain is all digits).
bool LooksNumeric(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsLabel(const std::string& label) {
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

bool IsHostName(std::string name) {
    if (!name.empty() && name.back() == '.') name.pop_back();
    if (name.empty() || name.size() > kMaxHostNameLength) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = name.find('.', start);
        if (!IsLabel(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start))) return false;
        if (dot == std::string::npos) return true;
        start = dot + 1;
    }
}

bool ClassifyHost(const std::string& host, JoinAddress& out, std::string& why) {
    out.host = host;
    if (IsIPv4Literal(host)) {
        out.kind = JoinAddress::Kind::IPv4;
    } else if (LooksNumeric(host)) {
        why = "an IPv4 address is four numbers from 0 to 255";
        return false;
    } else if (IsHostName(host)) {
        out.kind = JoinAddress::Kind::HostName;
    } else {
        why = "a host name is letters, digits, hyphens and dots";
        return false;
    }
    return true;
}

}  // namespace

std::string JoinAddress::Text() const {
    const std::string shown = kind == Kind::IPv6 ? "[" + host + "]" : host;
    return shown + ":" + std::to_string(port);
}

bool ParseJoinAddress(const std::string& typed, uint16_t defaultPort, JoinAddress& out, std::string& why) {
    const std::string text = Trim(typed);
    JoinAddress parsed;
    parsed.port = defaultPort;
    why.clear();
    if (text.empty()) {
        why = "type the host's address first";
        return false;
    }
    if (text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) {
            why = "an IPv6 address in brackets needs its closing bracket";
            return false;
        }
        parsed.host = text.substr(1, close - 1);
        parsed.kind = JoinAddress::Kind::IPv6;
        if (!IsIPv6Literal(parsed.host)) {
            why = "the text in brackets is not an IPv6 address";
            return false;
        }
        const std::string rest = text.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !ParsePort(rest.substr(1), parsed.port, why))) {
            if (why.empty()) why = "only \":port\" may follow the brackets";
            return false;
        }
        out = parsed;
        return true;
    }
    const size_t colons = size_t(std::count(text.begin(), text.end(), ':'));
    if (colons > 1) {
        // A bare IPv6 literal: its last group cannot be told from a port, so it takes none.
        if (!IsIPv6Literal(text)) {
            why = "an IPv6 address with a port is written [address]:port";
            return false;
        }
        parsed.kind = JoinAddress::Kind::IPv6;
        parsed.host = text;
        out = parsed;
        return true;
    }
    std::string host = text;
    if (colons == 1) {
        const size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (!ParsePort(text.substr(colon + 1), parsed.port, why)) return false;
    }
    if (host.empty()) {
        why = "the address before the port is missing";
        return false;
    }
    if (!ClassifyHost(host, parsed, why)) return false;
    out = parsed;
    return true;
}
