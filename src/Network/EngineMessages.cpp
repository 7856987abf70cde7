#include "Network/EngineMessages.h"

#include <algorithm>

namespace Bedrock {

bool VariableData::Read(const uint8_t*& cursor, const uint8_t* end) {
    if (!Wire::Has(cursor, end, 2)) return false;
    const uint8_t* start = cursor;
    const uint8_t* at = cursor;
    uint16_t announced = Wire::Take<uint16_t>(at);
    if (!Wire::Has(at, end, announced)) return false;
    if (announced > kCapacity)
        LogFolded(LOG_WARNING, "Network message announces %u data bytes; keeping the first %u.\r\n",
            unsigned(announced), unsigned(kCapacity));
    length = std::min<uint16_t>(announced, kCapacity);
    std::memset(data, 0, sizeof(data));
    std::memcpy(data, at, length);
    cursor = start + 2 + announced;
    return true;
}

bool VariableData::SizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size) {
    if (!Wire::Has(cursor, end, 2)) return false;
    size = 2 + size_t(Wire::Take<uint16_t>(cursor));
    return true;
}

uint32_t VariableData::Write(uint8_t*& cursor) const {
    uint16_t n = std::min<uint16_t>(length, kCapacity);
    Wire::Put(cursor, n);
    std::memcpy(cursor, data, n);
    cursor += n;
    return uint32_t(n) + 2;
}

void StringMessage::SetText(const std::string& text) {
    size_t n = std::min<size_t>(text.size(), kCapacity - 1);
    if (n < text.size())
        Log(LOG_WARNING, "Chat text of %zu characters cut to %zu.\r\n", text.size(), n);
    std::memset(data, 0, sizeof(data));
    std::memcpy(data, text.data(), n);
    // Counts the zero byte left by the memset: "abc" gives 4, and the longest text, 1023
    // characters, gives 1024.
    length = uint16_t(n + 1);
}

std::string StringMessage::Text() const {
    size_t limit = std::min<size_t>(length, kCapacity);
    // Received bytes need not contain a zero; without one, all limit bytes are the text.
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, limit));
    size_t n = zero ? size_t(zero - data) : limit;
    return std::string(reinterpret_cast<const char*>(data), n);
}

void RegisterEngineMessages() {
    RegisterMessages<DisconnectMessage, KeepAliveMessage, RestartStateMessage, CreateObjectMessage,
                     DestroyObjectMessage, StringMessage, RawDataMessage>();
}

}  // namespace Bedrock
