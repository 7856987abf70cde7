// Decodes peer bytes as a stream of messages: an identifier byte, then its payload.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Log.h"
#include "Network/NetworkMessage.h"

// Without this the logger would hold every warning for writers that never come.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy so the sanitizer sees any read past the received bytes.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* cursor = bytes.data();
    const uint8_t* end = bytes.data() + bytes.size();
    while (cursor < end) {
        std::unique_ptr<Bedrock::NetworkMessage> message(Bedrock::ConstructMessage(*cursor));
        if (!message) break;
        const uint8_t* payload = cursor + 1;
        if (!message->SerializeFrom(payload, end)) break;
        if (payload < cursor + 1 || payload > end) __builtin_trap();
        // What was read writes back within the largest payload.
        std::vector<uint8_t> out(Bedrock::kMaxMessagePayload);
        uint8_t* write = out.data();
        uint32_t written = message->SerializeTo(write);
        if (written > out.size() || write != out.data() + written) __builtin_trap();
        cursor = payload;
    }
    return 0;
}
