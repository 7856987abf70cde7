/*
 * Matches a whole line against the known commands, exactly and with case, and carries them out
 * through consoleHooks or the log channel switches. A recognised command returns true even when
 * its hook is unset or a restart is refused.
 */
#include "Engine/ConsoleCommands.h"

#include "Engine/Log.h"

ConsoleCommandHooks consoleHooks;

namespace {

template <class F>
void Call(const F& hook) {
    if (hook) hook();
}

template <class F>
bool Ask(const F& hook) {
    return hook ? hook() : false;
}

void Restart() {
    // A connected client may not restart by itself, as the host decides that for both sides.
    if (!Ask(consoleHooks.hasState) || Ask(consoleHooks.isConnectedClient)) return;
    Call(consoleHooks.restartState);
    // Asked after the local restart, because restarting can end the session; the peer is told just
    // when the host is still connected.
    if (Ask(consoleHooks.isConnectedHost)) Call(consoleHooks.sendRestartToPeer);
}

struct ChannelCommand {
    const char* suffix;
    unsigned channel;
};
const ChannelCommand kChannelCommands[] = {
    {"objectmanager", LOG_OBJECTMANAGER},
    {"network", LOG_NETWORK},
    {"graphics", LOG_GRAPHICS},
    {"states", LOG_STATES},
};

}  // namespace

bool ExecuteConsoleCommand(const std::string& line) {
    if (line == "quit" || line == "exit") {
        Call(consoleHooks.quit);
        return true;
    }
    for (const ChannelCommand& c : kChannelCommands) {
        if (line == std::string("suppress ") + c.suffix) {
            Bedrock::SetLogChannel(c.channel, false);
            return true;
        }
        if (line == std::string("unsuppress ") + c.suffix) {
            Bedrock::SetLogChannel(c.channel, true);
            return true;
        }
    }
    if (line == "restart") {
        Restart();
        return true;
    }
    if (line == "toggle fullscreen") {
        Call(consoleHooks.toggleFullscreen);
        return true;
    }
    return false;
}
