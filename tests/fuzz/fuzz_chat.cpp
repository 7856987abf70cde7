// Chat lines from the peer: the bytes of a StringMessage as they arrive, decoded and shown
// by the match's chat box. Whatever the peer sends, each shown line is "[Opponent] " and
// at most one message's worth of printable characters, and the ring keeps ten lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Engine/ChatBox.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"

namespace {

bool Printable(const std::string& line) {
    for (char c : line)
        if (uint8_t(c) < 32 || uint8_t(c) == 127) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    ClearInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* copy = new uint8_t[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    ChatBox chat;
    const uint8_t* cursor = copy;
    const uint8_t* end = copy + size;
    for (int i = 0; i < 12 && cursor < end; ++i) {
        auto* message = new Bedrock::StringMessage();
        if (!message->SerializeFrom(cursor, end)) {
            delete message;
            break;
        }
        session.receivedMessages.push_back(message);
        chat.UpdateChat();
        for (Bedrock::NetworkMessage* m : session.receivedMessages) delete m;
        session.receivedMessages.clear();
    }
    if (chat.historyCount > kHistoryLines || chat.historyStart >= kHistoryLines) __builtin_trap();
    static const std::string prefix = "[Opponent] ";
    for (const std::string& line : chat.HistoryOldestFirst()) {
        if (line.compare(0, prefix.size(), prefix) != 0) __builtin_trap();
        if (line.size() > prefix.size() + ChatBox::kMaxLineLength || !Printable(line)) __builtin_trap();
    }
    if (chat.active || !chat.sentLine.empty()) __builtin_trap();
    delete[] copy;
    return 0;
}
