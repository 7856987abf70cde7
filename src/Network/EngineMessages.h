#pragma once
#include <cstdint>
#include <string>

#include "Network/NetworkMessage.h"

namespace Bedrock {

// Payload of the two variable-length messages: a 16-bit length and up to 1024 bytes.
struct VariableData {
    static constexpr uint16_t kCapacity = 1024;
    uint16_t length = 0;
    uint8_t data[kCapacity] = {};

    // Reads at most kCapacity bytes into data; a longer announced length keeps only
    // its first kCapacity bytes (the rest is skipped so the stream stays in step).
    bool Read(const uint8_t*& cursor, const uint8_t* end);
    uint32_t Write(uint8_t*& cursor) const;
    // 2 + the announced length, once the length field has arrived.
    static bool SizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size);
};

class RawDataMessage : public NetworkMessageTmpl<0xFF, RawDataMessage>, public VariableData {
public:
    bool SerializeFrom(const uint8_t*& cursor, const uint8_t* end) override { return Read(cursor, end); }
    uint32_t SerializeTo(uint8_t*& cursor) const override { return Write(cursor); }
    bool PayloadSizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size) const override {
        return SizeOnWire(cursor, end, size);
    }
};

// A line of chat text; the length counts the terminating zero byte.
class StringMessage : public NetworkMessageTmpl<0xFE, StringMessage>, public VariableData {
public:
    bool SerializeFrom(const uint8_t*& cursor, const uint8_t* end) override { return Read(cursor, end); }
    uint32_t SerializeTo(uint8_t*& cursor) const override { return Write(cursor); }
    bool PayloadSizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size) const override {
        return SizeOnWire(cursor, end, size);
    }
    // Text longer than 1023 characters is cut to fit the data area.
    void SetText(const std::string& text);
    // The text up to its first zero byte, never beyond the received length.
    std::string Text() const;
};

class DestroyObjectMessage : public EmptyMessage<0xFD, DestroyObjectMessage> {};

class CreateObjectMessage : public FixedLayoutMessage<0xFC, CreateObjectMessage> {
public:
    uint32_t value = 0;
    float position[3] = {0, 0, 0};
    float orientation[4] = {1, 0, 0, 0};  // w, x, y, z

    template <class V>
    void VisitFields(V& v) {
        v(value);
        v(position);
        v(orientation);
    }
};

class RestartStateMessage : public EmptyMessage<0xFB, RestartStateMessage> {};
class KeepAliveMessage : public EmptyMessage<0xFA, KeepAliveMessage> {};
class DisconnectMessage : public EmptyMessage<0xF9, DisconnectMessage> {};

// Puts the seven engine messages into the constructor table (once is enough; again
// changes nothing).
void RegisterEngineMessages();

}  // namespace Bedrock
