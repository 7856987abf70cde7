#include "Network/Session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <memory>

#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "Network/EngineMessages.h"
#include "Network/LocalAddresses.h"
#include "Network/NetworkMessage.h"

NetworkSession session;

namespace {

void DeleteAll(std::vector<Bedrock::NetworkMessage*>& messages) {
    for (Bedrock::NetworkMessage* m : messages) delete m;
    messages.clear();
}

std::string PeerAddressText(TCPsocket socket) {
    IPaddress* peer = SDLNet_TCP_GetPeerAddress(socket);
    return peer ? DottedDecimal(peer->host) : std::string();
}

// SDL_net's connect waits as long as the system lets it (minutes for a host that never
// answers). A timer aimed at this thread interrupts the wait; a signal without
// SA_RESTART makes the pending connect fail, and SDL_net then closes its socket. The
// timer repeats so that a signal landing just before the connect starts is not the last.
volatile std::sig_atomic_t connectWaitEnded = 0;
void OnConnectWaitEnded(int) { connectWaitEnded = 1; }

class ConnectDeadline {
public:
    explicit ConnectDeadline(double seconds) {
        struct sigaction action {};
        action.sa_handler = OnConnectWaitEnded;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGALRM, &action, &previousAction);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = gettid();
        connectWaitEnded = 0;
        armed = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
        if (!armed) return;
        itimerspec when{};
        when.it_value.tv_sec = time_t(seconds);
        when.it_value.tv_nsec = long((seconds - double(time_t(seconds))) * 1e9);
        when.it_interval.tv_nsec = 100 * 1000 * 1000;
        timer_settime(timer, 0, &when, nullptr);
    }
    ~ConnectDeadline() {
        if (armed) timer_delete(timer);
        sigaction(SIGALRM, &previousAction, nullptr);
    }
    bool Passed() const { return connectWaitEnded != 0; }

private:
    struct sigaction previousAction {};
    timer_t timer{};
    bool armed = false;
};

// SDL_net's open, given up after seconds; timedOut tells a wait that ran out from a refusal.
TCPsocket OpenWithin(IPaddress& address, double seconds, bool& timedOut) {
    ConnectDeadline deadline(seconds);
    TCPsocket socket = SDLNet_TCP_Open(&address);
    timedOut = socket == nullptr && deadline.Passed();
    return socket;
}

// SDL_net's send waits until the peer has taken every byte, so a peer that stops reading
// would freeze the frame; it offers no way to the socket underneath. The connection's
// descriptor is the socket whose peer is the connection's peer (the newest when several
// are), so that sends can go out without waiting. -1 when none is found.
int DescriptorOf(TCPsocket socket) {
    const IPaddress* peer = SDLNet_TCP_GetPeerAddress(socket);
    if (peer == nullptr) return -1;
    int found = -1;
    const int limit = int(std::min<long>(sysconf(_SC_OPEN_MAX), 65536));
    for (int fd = 0; fd < limit; ++fd) {
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
            continue;
        if (address.sin_addr.s_addr == peer->host && address.sin_port == peer->port) found = fd;
    }
    return found;
}

void LogFault(const std::string& text) {
    Log(LOG_NETWORK, "Network: %s; the stream cannot be followed. Disconnecting.\r\n", text.c_str());
}

}  // namespace

// Quietly: the session of the game outlives the logger.
NetworkSession::~NetworkSession() {
    for (TCPsocket* socket : {&connectionSocket, &listeningSocket}) {
        if (*socket) SDLNet_TCP_Close(*socket);
        *socket = nullptr;
    }
    if (socketSet) SDLNet_FreeSocketSet(socketSet);
    DeleteAll(outgoingMessages);
    DeleteAll(receivedMessages);
}

void NetworkSession::Service(double dt) {
    if (requestedSessionState != sessionState) ApplyRequestedState();
    switch (sessionState) {
        case Listening: AcceptClient(); break;
        case HostConnected:
        case ClientConnected: ServiceConnection(dt); break;
        default: break;
    }
}

Bedrock::NetworkMessage* NetworkSession::CreateMessage(uint8_t id) {
    Bedrock::NetworkMessage* message = Bedrock::ConstructMessage(id);
    if (message == nullptr) {
        Log(LOG_WARNING, "Network: Unable to create message %d!\r\n", id);
        return nullptr;
    }
    Log(LOG_NETWORK, "Network: Creating message %d\r\n", id);
    outgoingMessages.push_back(message);
    return message;
}

bool NetworkSession::Connect(const std::string& hostText) { return Connect(hostText, port); }

bool NetworkSession::Connect(const std::string& hostText, uint16_t toPort) {
    if (sessionState != Disconnected && sessionState != Listening) return false;
    IPaddress address{};
    TCPsocket socket = nullptr;
    bool timedOut = false;
    if (SDLNet_ResolveHost(&address, hostText.c_str(), toPort) != 0)
        connectFailureText = "the address cannot be found";
    else if ((socket = OpenWithin(address, kConnectWaitSeconds, timedOut)) == nullptr)
        connectFailureText = timedOut ? "the host did not answer" : "the host refused the connection";
    if (socket == nullptr) {
        Log(LOG_NETWORK, "Could not connect to %s at port %d: %s.\r\n", hostText.c_str(), toPort,
            connectFailureText.c_str());
        return false;
    }
    Log(LOG_NETWORK, "Opened TCP socket at port %d.\r\n", toPort);
    StartConnection(socket);
    requestedSessionState = ClientConnected;
    connectFailureText.clear();
    return true;
}

void NetworkSession::SendNow() { Send(0); }

void NetworkSession::CloseAll() {
    CloseConnection();
    CloseListeningSocket();
    if (socketSet) SDLNet_FreeSocketSet(socketSet);
    socketSet = nullptr;
    DeleteAll(outgoingMessages);
    DeleteAll(receivedMessages);
    sessionState = requestedSessionState = Disconnected;
}

void NetworkSession::ApplyRequestedState() {
    LeaveState();
    EnterState(requestedSessionState);
    sessionState = requestedSessionState;
}

void NetworkSession::LeaveState() {
    switch (sessionState) {
        case Listening: CloseListeningSocket(); break;
        case HostConnected:
            // The listening socket closed when the client was accepted; leaving a hosted
            // game still reports both sockets closed.
            CloseConnection();
            if (listeningSocket == nullptr) Log(LOG_NETWORK, "Closed TCP socket.\r\n");
            CloseListeningSocket();
            break;
        case ClientConnected: CloseConnection(); break;
        default: break;
    }
}

void NetworkSession::EnterState(SessionState state) {
    switch (state) {
        case Disconnected: DeleteAll(receivedMessages); break;
        case Listening: OpenListeningSocket(); break;
        case HostConnected: Log(LOG_NETWORK, "Connected to client at %s.\n", remoteAddressText.c_str()); break;
        case ClientConnected:
            remoteAddressText = PeerAddressText(connectionSocket);
            Log(LOG_NETWORK, "Connected to server at %s.\n", remoteAddressText.c_str());
            break;
    }
}

void NetworkSession::OpenListeningSocket() {
    IPaddress any{};
    SDLNet_ResolveHost(&any, nullptr, port);
    listeningSocket = SDLNet_TCP_Open(&any);
    if (listeningSocket)
        Log(LOG_NETWORK, "Opened TCP socket at port %d.\r\n", port);
    else
        Log(LOG_WARNING, "Could not open a TCP socket at port %d: %s\r\n", port, SDLNet_GetError());
}

void NetworkSession::AcceptClient() {
    if (listeningSocket == nullptr) return;
    TCPsocket client = SDLNet_TCP_Accept(listeningSocket);
    if (client == nullptr) return;
    StartConnection(client);
    remoteAddressText = PeerAddressText(client);
    requestedSessionState = HostConnected;
}

// A new connection starts with nothing queued: what was queued outside a connection (the
// goodbye of a match whose peer had already gone) was for no peer.
void NetworkSession::StartConnection(TCPsocket socket) {
    CloseConnection();
    DeleteAll(outgoingMessages);
    connectionSocket = socket;
    if (socketSet == nullptr) socketSet = SDLNet_AllocSocketSet(1);
    if (socketSet) SDLNet_TCP_AddSocket(socketSet, connectionSocket);
    decoder.Reset();
    timeSinceReceive = timeSinceSend = timeWithoutSendProgress = 0;
    bytesSent = bytesReceived = 0;
    unsent.clear();
    connectionDescriptor = DescriptorOf(socket);
    if (connectionDescriptor < 0)
        Log(LOG_WARNING, "Network: the connection's socket was not found; sends may wait for the peer.\r\n");
}

void NetworkSession::ServiceConnection(double dt) {
    if (timeSinceReceive > timeout || timeWithoutSendProgress > timeout) {
        Log(LOG_NETWORK, "Network timed out. Disconnecting.\r\n");
        requestedSessionState = Disconnected;
        return;
    }
    if (timeSinceSend > timeout / 3.1) CreateMessage(Bedrock::KeepAliveMessage::kId);
    Receive(dt);
    Send(dt);
}

// Any time without a whole message counts towards the time-out: a peer that stays silent, or
// stops in the middle of a message, is dropped like one whose connection closed. A peer
// that is alive sends a keep-alive well within the time-out.
void NetworkSession::Receive(double dt) {
    DeleteAll(receivedMessages);
    if (connectionSocket == nullptr || socketSet == nullptr) return;
    if (SDLNet_CheckSockets(socketSet, 1) <= 0 || !SDLNet_SocketReady(connectionSocket)) {
        timeSinceReceive += dt;
        return;
    }
    uint8_t buffer[kBlockSize] = {};
    const int count = SDLNet_TCP_Recv(connectionSocket, buffer, kBlockSize);
    if (count > 0) bytesReceived += count;
    lastReceiveCount = count;
    if (count < 1 || count > kBlockSize) {
        timeSinceReceive += dt;
        return;
    }
    LogFolded(LOG_NETWORK, "Receiving %d bytes.\n", count);
    const size_t before = receivedMessages.size();
    const auto result = decoder.Feed(buffer, size_t(count), receivedMessages);
    for (size_t i = before; i < receivedMessages.size(); ++i) {
        if (receivedMessages[i]->id != Bedrock::DisconnectMessage::kId) continue;
        Log(LOG_NETWORK, "Received disconnect message. Disconnecting...\r\n");
        requestedSessionState = Disconnected;
    }
    if (result != Bedrock::MessageStreamDecoder::Result::Ok) {
        LogFault(decoder.FaultText());
        requestedSessionState = Disconnected;
    }
    if (receivedMessages.size() > before) timeSinceReceive = 0;
    else timeSinceReceive += dt;
}

// Everything queued goes out in blocks of at most kBlockSize bytes, one send each; a
// frame that queued more than one block sends several.
void NetworkSession::Send(double dt) {
    std::vector<uint8_t> stream;
    if (Connected() && connectionSocket != nullptr) {
        std::vector<uint8_t> scratch(1 + Bedrock::kMaxMessagePayload);
        for (const Bedrock::NetworkMessage* message : outgoingMessages) {
            scratch[0] = message->id;
            uint8_t* cursor = scratch.data() + 1;
            const uint32_t written = message->SerializeTo(cursor);
            stream.insert(stream.end(), scratch.begin(), scratch.begin() + 1 + written);
        }
    }
    if (!stream.empty()) {
        unsent.insert(unsent.end(), stream.begin(), stream.end());
        timeSinceSend = 0;
    } else {
        timeSinceSend += dt;
    }
    pendingSendBytes = 0;
    DeleteAll(outgoingMessages);
    SendUnsent(dt);
}

// What the peer has not taken yet waits for the next frame; a peer that leaves more than
// kMaxUnsentBytes waiting, or takes nothing for the time-out, is dropped.
void NetworkSession::SendUnsent(double dt) {
    if (unsent.empty() || connectionSocket == nullptr) {
        timeWithoutSendProgress = 0;
        return;
    }
    if (unsent.size() > kMaxUnsentBytes) {
        Log(LOG_NETWORK, "Network: the peer has not taken %zu bytes sent to it. Disconnecting.\r\n", unsent.size());
        unsent.clear();
        requestedSessionState = Disconnected;
        return;
    }
    size_t at = 0;
    while (at < unsent.size()) {
        const int count = SendBlock(unsent.data() + at, int(std::min<size_t>(kBlockSize, unsent.size() - at)));
        if (count <= 0) break;
        at += size_t(count);
    }
    unsent.erase(unsent.begin(), unsent.begin() + long(at));
    if (at > 0 || unsent.empty()) timeWithoutSendProgress = 0;
    else timeWithoutSendProgress += dt;
}

// The bytes the peer took, without waiting: 0 when it can take none now.
int NetworkSession::SendBlock(const uint8_t* bytes, int count) {
    int sent = 0;
    if (connectionDescriptor >= 0) {
        const ssize_t n = send(connectionDescriptor, bytes, size_t(count), MSG_DONTWAIT | MSG_NOSIGNAL);
        sent = n > 0 ? int(n) : 0;
    } else {
        sent = std::max(0, SDLNet_TCP_Send(connectionSocket, bytes, count));
    }
    if (sent == 0) return 0;
    pendingSendBytes = sent;
    bytesSent += sent;
    Log(LOG_NETWORK, "Sending %d bytes.\n", sent);
    return sent;
}

void NetworkSession::CloseConnection() {
    unsent.clear();
    connectionDescriptor = -1;
    if (connectionSocket == nullptr) return;
    if (socketSet) SDLNet_TCP_DelSocket(socketSet, connectionSocket);
    Log(LOG_NETWORK, "Closed TCP socket.\r\n");
    SDLNet_TCP_Close(connectionSocket);
    connectionSocket = nullptr;
}

void NetworkSession::CloseListeningSocket() {
    if (listeningSocket == nullptr) return;
    Log(LOG_NETWORK, "Closed TCP socket.\r\n");
    SDLNet_TCP_Close(listeningSocket);
    listeningSocket = nullptr;
}

uint64_t MatchIdOfEnds(const std::string& hostAddress, uint16_t hostPort, const std::string& clientAddress,
                       uint16_t clientPort) {
    const std::string text = hostAddress + ":" + std::to_string(hostPort) + "-" + clientAddress + ":" +
                             std::to_string(clientPort);
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash != 0 ? hash : 1;
}

uint64_t NetworkSession::ConnectionMatchId(bool asHost) const {
    if (connectionDescriptor < 0) return 0;
    sockaddr_in local{}, remote{};
    socklen_t localLength = sizeof(local), remoteLength = sizeof(remote);
    if (getsockname(connectionDescriptor, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(connectionDescriptor, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0 ||
        local.sin_family != AF_INET || remote.sin_family != AF_INET)
        return 0;
    const std::string localAddress = DottedDecimal(local.sin_addr.s_addr);
    const std::string remoteAddress = DottedDecimal(remote.sin_addr.s_addr);
    const uint16_t localPort = ntohs(local.sin_port), remotePort = ntohs(remote.sin_port);
    return asHost ? MatchIdOfEnds(localAddress, localPort, remoteAddress, remotePort)
                  : MatchIdOfEnds(remoteAddress, remotePort, localAddress, localPort);
}

std::string FindLocalAddressText() {
    std::string address = FirstLocalIPv4Address();
    if (!address.empty()) return address;
    IPaddress any{}, resolved{};
    SDLNet_ResolveHost(&any, nullptr, 0);
    const char* name = SDLNet_ResolveIP(&any);
    if (name != nullptr && SDLNet_ResolveHost(&resolved, name, 0) == 0) return DottedDecimal(resolved.host);
    return "127.0.0.1";
}

void NetworkInit() {
    SDLNet_Init();
    session.sessionState = Disconnected;
    session.requestedSessionState = Disconnected;
    session.localAddressText = FindLocalAddressText();
}

void ServiceSession() { session.Service(engine.realDeltaTime); }

void NetworkShutdown() {
    session.CloseAll();
    SDLNet_Quit();
}

Bedrock::NetworkMessage* CreateMessage(uint8_t id) { return session.CreateMessage(id); }
bool Connect(const std::string& hostText) { return session.Connect(hostText); }
void SendNow() { session.SendNow(); }
