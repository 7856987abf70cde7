#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Bedrock {

class NetworkMessage;

// Turns the bytes of one connection into messages: an identifier byte, then the payload
// its class reads, back to back with nothing in between. The bytes of a message that has
// not wholly arrived are kept and completed from the next Feed; nothing is ever decoded
// from bytes that have not arrived.
class MessageStreamDecoder {
public:
    enum class Result {
        Ok,
        UnknownIdentifier,  // a byte with no message class where a message was expected
        OversizedMessage,   // a message announcing more than the largest payload
        MalformedPayload,   // a payload its class does not read as it announced
    };

    // Decodes every whole message of the kept bytes followed by these, appending them to
    // decoded in arrival order (the caller owns them). At a fault the messages before it
    // are still appended, the rest of the stream cannot be followed and is dropped, and
    // FaultText says what was wrong.
    Result Feed(const uint8_t* bytes, size_t count, std::vector<NetworkMessage*>& decoded);
    // Forgets kept bytes and any fault: the start of a new connection.
    void Reset();
    size_t KeptBytes() const { return kept.size(); }
    const std::string& FaultText() const { return faultText; }

private:
    // Decodes one message at offset; false when its bytes are not all there yet or at a
    // fault (result then says which).
    bool DecodeOne(size_t& offset, std::vector<NetworkMessage*>& decoded, Result& result);
    Result Fault(Result result, const std::string& text);

    std::vector<uint8_t> kept;
    std::string faultText;
};

}  // namespace Bedrock
