// Decodes peer bytes as the session does, with the session's stream decoder: once in one
// read and once cut into reads of a size the input chooses. Both must give the same
// messages, and each must write back what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Log.h"
#include "Network/MessageStreamDecoder.h"
#include "Network/NetworkMessage.h"
#include "RuneMessages.h"

using Bedrock::MessageStreamDecoder;
using Bedrock::NetworkMessage;

namespace {

struct Decoded {
    std::vector<std::vector<uint8_t>> wires;  // each message written back, identifier first
    MessageStreamDecoder::Result result = MessageStreamDecoder::Result::Ok;
};

std::vector<uint8_t> WriteBack(const NetworkMessage& message) {
    std::vector<uint8_t> out(1 + Bedrock::kMaxMessagePayload);
    out[0] = message.id;
    uint8_t* cursor = out.data() + 1;
    const uint32_t written = message.SerializeTo(cursor);
    if (written > Bedrock::kMaxMessagePayload || cursor != out.data() + 1 + written) __builtin_trap();
    out.resize(1 + written);
    return out;
}

Decoded DecodeInReads(const std::vector<uint8_t>& stream, size_t readSize) {
    Decoded decoded;
    MessageStreamDecoder decoder;
    std::vector<NetworkMessage*> messages;
    for (size_t at = 0; at < stream.size() && decoded.result == MessageStreamDecoder::Result::Ok;
         at += readSize) {
        // An exact-size copy of each read so the sanitizer sees any read past it.
        const size_t n = std::min(readSize, stream.size() - at);
        std::vector<uint8_t> read(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(at + n));
        decoded.result = decoder.Feed(read.data(), read.size(), messages);
    }
    for (NetworkMessage* m : messages) {
        decoded.wires.push_back(WriteBack(*m));
        delete m;
    }
    return decoded;
}

}  // namespace

// Without this the logger would hold every warning for writers that never come.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    RegisterRuneMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t readSize = 1 + data[0] % 64;
    const std::vector<uint8_t> stream(data + 1, data + size);
    const Decoded whole = DecodeInReads(stream, stream.size() + 1);
    const Decoded pieces = DecodeInReads(stream, readSize);
    if (whole.result != pieces.result || whole.wires != pieces.wires) __builtin_trap();
    return 0;
}
