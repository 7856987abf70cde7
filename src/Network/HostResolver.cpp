#include "Network/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

struct HostResolver::Lookup {
    std::mutex mutex;
    bool done = false;
    std::string address;
    std::string problem;
    std::chrono::steady_clock::time_point deadline;
};

namespace {

void RunLookup(std::shared_ptr<HostResolver::Lookup> lookup, HostResolver::LookupFunction lookUp,
               std::string name) {
    std::string problem;
    const std::string address = lookUp(name, problem);
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->address = address;
    lookup->problem = address.empty() && problem.empty() ? "no host of that name was found" : problem;
    lookup->done = true;
}

}  // namespace

std::string HostResolver::SystemLookup(const std::string& name, std::string& problem) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    std::string address;
    if (error == 0 && found != nullptr) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
        address = text;
    } else {
        problem = error == EAI_NONAME || error == EAI_NODATA ? "no host of that name was found"
                                                            : std::string("the name could not be looked up (") +
                                                                  gai_strerror(error) + ")";
    }
    if (found) freeaddrinfo(found);
    return address;
}

HostResolver::~HostResolver() { Forget(); }

void HostResolver::Start(const std::string& name, double limitSeconds) {
    Forget();
    lookup = std::make_shared<Lookup>();
    lookup->deadline = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(limitSeconds));
    status = Status::Resolving;
    try {
        std::thread(RunLookup, lookup, lookUp, name).detach();
    } catch (const std::system_error&) {
        status = Status::Failed;
        problem = "no thread could be started to look the name up";
        lookup.reset();
    }
}

HostResolver::Status HostResolver::Poll() {
    if (status != Status::Resolving || !lookup) return status;
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (lookup->done) {
        address = lookup->address;
        problem = lookup->problem;
        status = address.empty() ? Status::Failed : Status::Resolved;
    } else if (std::chrono::steady_clock::now() > lookup->deadline) {
        problem = "looking the name up took too long";
        status = Status::Failed;
    }
    return status;
}

// The worker holds its own share of the look-up; it ends by itself and is never waited for.
void HostResolver::Forget() {
    lookup.reset();
    status = Status::Idle;
    address.clear();
    problem.clear();
}

std::string IPv4OfIPv6Literal(const std::string& literal) {
    in6_addr address{};
    if (inet_pton(AF_INET6, literal.c_str(), &address) != 1 || !IN6_IS_ADDR_V4MAPPED(&address)) return std::string();
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.s6_addr[12], text, sizeof text);
    return text;
}
