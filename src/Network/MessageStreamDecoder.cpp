/*
 * Splits a byte stream into messages. Feed appends the new bytes to kept and calls DecodeOne until
 * the bytes run out, a message is incomplete or a fault occurs; offset marks how far whole
 * messages have been consumed. The message object itself tells its payload size, so it is
 * constructed before its payload has fully arrived.
 */
#include "Network/MessageStreamDecoder.h"

#include <memory>

#include "Network/NetworkMessage.h"

namespace Bedrock {

MessageStreamDecoder::Result MessageStreamDecoder::Feed(const uint8_t* bytes, size_t count,
                                                        std::vector<NetworkMessage*>& decoded) {
    if (count > 0) kept.insert(kept.end(), bytes, bytes + count);
    size_t offset = 0;
    Result result = Result::Ok;
    while (offset < kept.size() && DecodeOne(offset, decoded, result)) {
    }
    if (result != Result::Ok) {
        // Only the bytes go; faultText stays readable until Reset or the next fault.
        kept.clear();
        return result;
    }
    // Consumed bytes are removed once per Feed, not per message, which keeps offset valid
    // throughout the loop.
    kept.erase(kept.begin(), kept.begin() + std::ptrdiff_t(offset));
    return Result::Ok;
}

void MessageStreamDecoder::Reset() {
    kept.clear();
    faultText.clear();
}

bool MessageStreamDecoder::DecodeOne(size_t& offset, std::vector<NetworkMessage*>& decoded, Result& result) {
    const uint8_t id = kept[offset];
    // Owned here so that each early return deletes it; an incomplete message is constructed anew
    // on the next Feed.
    std::unique_ptr<NetworkMessage> message(ConstructMessage(id));
    if (!message) {
        result = Fault(Result::UnknownIdentifier,
                       "byte " + std::to_string(id) + " names no message where one was expected");
        return false;
    }
    const uint8_t* payload = kept.data() + offset + 1;
    const uint8_t* end = kept.data() + kept.size();
    size_t size = 0;
    if (!message->PayloadSizeOnWire(payload, end, size)) {
        // A message that cannot yet tell its size; no message is longer than this.
        if (size_t(end - payload) > kMaxMessagePayload)
            result = Fault(Result::OversizedMessage,
                           "message " + std::to_string(id) + " does not end within the largest payload");
        return false;
    }
    // Checked before waiting for the payload: an announced length of 2000 gives size 2002, over
    // the limit of 1026, and fails at once instead of letting kept grow.
    if (size > kMaxMessagePayload) {
        result = Fault(Result::OversizedMessage, "message " + std::to_string(id) + " announces " +
                                                     std::to_string(size) + " payload bytes, more than " +
                                                     std::to_string(kMaxMessagePayload));
        return false;
    }
    if (size_t(end - payload) < size) return false;
    const uint8_t* cursor = payload;
    // The class sees only its own payload and must consume exactly size bytes; otherwise the next
    // identifier would be taken from the wrong place.
    if (!message->SerializeFrom(cursor, payload + size) || cursor != payload + size) {
        result = Fault(Result::MalformedPayload,
                       "message " + std::to_string(id) + " does not read the payload it announces");
        return false;
    }
    decoded.push_back(message.release());
    // Steps over the identifier and payload: a chat message of length 4 has size 6 and moves
    // offset by 7.
    offset += 1 + size;
    return true;
}

MessageStreamDecoder::Result MessageStreamDecoder::Fault(Result result, const std::string& text) {
    faultText = text;
    return result;
}

}  // namespace Bedrock
