#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Engine/Log.h"

namespace Bedrock {

// The largest payload any message writes: a 16-bit length and a 1024-byte data area.
constexpr size_t kMaxMessagePayload = 2 + 1024;

// A message between the two machines: an identifier byte and a packed payload.
//
// SerializeFrom reads the payload from [cursor, end). It never reads at or past end:
// when the bytes do not hold the whole payload it returns false and leaves cursor where
// it was (the rest may still be on its way); otherwise it advances cursor past the
// payload and returns true.
// SerializeTo writes the payload at cursor (which must have kMaxMessagePayload bytes of
// room), advances cursor and returns the number of bytes written.
class NetworkMessage {
public:
    virtual bool SerializeFrom(const uint8_t*& cursor, const uint8_t* end);
    virtual uint32_t SerializeTo(uint8_t*& cursor) const;
    // How many payload bytes the message at [cursor, end) takes on the wire, told from the
    // bytes that have arrived: false while they cannot tell yet (a length field not yet
    // complete). The size may exceed what has arrived, or kMaxMessagePayload for a peer
    // that announces too much.
    virtual bool PayloadSizeOnWire(const uint8_t* cursor, const uint8_t* end, size_t& size) const;
    // Messages are deleted through this base by the session and the match.
    virtual ~NetworkMessage() = default;

    uint8_t id = 0;
};

using MessageConstructor = NetworkMessage* (*)();

// Identifier -> constructor of an empty message with its default values, or null.
MessageConstructor LookupMessageConstructor(uint8_t id);
// A new message of the registered class of id; null when id has no constructor.
NetworkMessage* ConstructMessage(uint8_t id);
// How many identifiers have a constructor (the engine's seven, plus those the game registers).
int RegisteredMessageCount();
// Puts a constructor into the table, announcing it on standard output.
void RegisterMessageConstructor(uint8_t id, MessageConstructor constructor);
// Registers each listed message class at its identifier.
template <class... Messages>
void RegisterMessages() {
    (Messages::Register(), ...);
}

// Binds message class T to identifier Id. Its serializers are the base's error stubs
// until T overrides them.
template <uint8_t Id, class T>
class NetworkMessageTmpl : public NetworkMessage {
public:
    static constexpr uint8_t kId = Id;
    NetworkMessageTmpl() { id = Id; }
    static NetworkMessage* Construct() { return new T(); }
    static void Register() { RegisterMessageConstructor(Id, &NetworkMessageTmpl::Construct); }
};

// Little-endian field codecs used by every payload.
namespace Wire {

template <class T>
inline void Put(uint8_t*& cursor, T value) {
    static_assert(std::is_arithmetic_v<T>);
    std::memcpy(cursor, &value, sizeof(T));  // the game runs on little-endian machines only
    cursor += sizeof(T);
}

template <class T>
inline T Take(const uint8_t*& cursor) {
    static_assert(std::is_arithmetic_v<T>);
    T value;
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
    return value;
}

inline bool Has(const uint8_t* cursor, const uint8_t* end, size_t count) {
    return cursor != nullptr && end >= cursor && size_t(end - cursor) >= count;
}

}  // namespace Wire

// Base of messages whose payload is a fixed list of fields. T lists its fields with
// template <class V> void VisitFields(V& v) { v(a); v(b); ... } in wire order.
template <uint8_t Id, class T>
class FixedLayoutMessage : public NetworkMessageTmpl<Id, T> {
public:
    bool SerializeFrom(const uint8_t*& cursor, const uint8_t* end) override {
        if (!Wire::Has(cursor, end, PayloadSize())) return false;
        Reader reader{cursor};
        static_cast<T*>(this)->VisitFields(reader);
        return true;
    }
    uint32_t SerializeTo(uint8_t*& cursor) const override {
        Writer writer{cursor};
        const_cast<T*>(static_cast<const T*>(this))->VisitFields(writer);
        return uint32_t(PayloadSize());
    }
    bool PayloadSizeOnWire(const uint8_t*, const uint8_t*, size_t& size) const override {
        size = PayloadSize();
        return true;
    }
    static size_t PayloadSize() {
        Sizer sizer;
        T probe;
        probe.VisitFields(sizer);
        return sizer.size;
    }

protected:
    // Bytes on the wire that carry no meaning: written as zero, skipped when read.
    struct Reserved {
        size_t count;
    };

private:
    struct Reader {
        const uint8_t*& cursor;
        template <class F>
        void operator()(F& field) {
            if constexpr (std::is_arithmetic_v<F>) {
                field = Wire::Take<F>(cursor);
            } else {
                for (auto& element : field) element = Wire::Take<std::remove_reference_t<decltype(element)>>(cursor);
            }
        }
        void operator()(Reserved r) { cursor += r.count; }
    };
    struct Writer {
        uint8_t*& cursor;
        template <class F>
        void operator()(F& field) {
            if constexpr (std::is_arithmetic_v<F>) {
                Wire::Put(cursor, field);
            } else {
                for (auto& element : field) Wire::Put(cursor, element);
            }
        }
        void operator()(Reserved r) {
            std::memset(cursor, 0, r.count);
            cursor += r.count;
        }
    };
    struct Sizer {
        size_t size = 0;
        template <class F>
        void operator()(F& field) { size += sizeof(field); }
        void operator()(Reserved r) { size += r.count; }
    };
};

// Base of messages without payload: nothing is read or written.
template <uint8_t Id, class T>
class EmptyMessage : public NetworkMessageTmpl<Id, T> {
public:
    bool SerializeFrom(const uint8_t*&, const uint8_t*) override { return true; }
    uint32_t SerializeTo(uint8_t*&) const override { return 0; }
    bool PayloadSizeOnWire(const uint8_t*, const uint8_t*, size_t& size) const override {
        size = 0;
        return true;
    }
};

}  // namespace Bedrock
