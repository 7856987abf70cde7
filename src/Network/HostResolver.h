// Looks up a host name for the lobby without holding up the frame: the system's look-up
// runs on a worker thread and the lobby asks once a frame whether it has ended. A look-up
// that takes longer than its limit is given up; the worker may finish later, unheard.
#pragma once
#include <memory>
#include <string>

class HostResolver {
public:
    enum class Status { Idle, Resolving, Resolved, Failed };

    static constexpr double kLimitSeconds = 5.0;

    // The look-up itself, run on the worker: the IPv4 address of name, dotted decimal, or ""
    // with why in problem. The system's resolver unless a test gives its own.
    using LookupFunction = std::string (*)(const std::string& name, std::string& problem);
    static std::string SystemLookup(const std::string& name, std::string& problem);

    explicit HostResolver(LookupFunction lookUp = SystemLookup) : lookUp(lookUp) {}
    ~HostResolver();
    // Starts looking up name (a previous look-up is forgotten).
    void Start(const std::string& name, double limitSeconds = kLimitSeconds);
    // Resolving while the worker runs and the limit has not passed; then Resolved with
    // Address(), or Failed with Problem().
    Status Poll();
    void Forget();
    // The IPv4 address found, dotted decimal.
    const std::string& Address() const { return address; }
    const std::string& Problem() const { return problem; }

    struct Lookup;

private:
    LookupFunction lookUp;
    std::shared_ptr<Lookup> lookup;
    Status status = Status::Idle;
    std::string address;
    std::string problem;
};

// The IPv4 address of an IPv6 literal that carries one (::ffff:a.b.c.d); "" otherwise. The
// session speaks IPv4, so other IPv6 addresses cannot be joined.
std::string IPv4OfIPv6Literal(const std::string& literal);
