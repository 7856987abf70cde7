// The stream decoder on its own: whole messages, messages cut anywhere, and streams that
// cannot be followed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Network/EngineMessages.h"
#include "Network/MessageStreamDecoder.h"
#include "RuneMessages.h"

using Bedrock::MessageStreamDecoder;
using Bedrock::NetworkMessage;
using Bytes = std::vector<uint8_t>;
using Result = MessageStreamDecoder::Result;

namespace {

// Feeds byte streams to the decoder in chosen pieces and checks the messages, the result and the
// number of bytes it keeps. Streams are written by hand or built here, as an identifier byte
// followed by the payload; the buffer starts at the largest payload size and is cut to the length
// SerializeTo returns. Decoded messages are serialized again and compared as bytes, so one
// comparison covers their identifiers, fields and order.
Bytes Wire(const NetworkMessage& m) {
    Bytes out(1 + Bedrock::kMaxMessagePayload);
    out[0] = m.id;
    uint8_t* cursor = out.data() + 1;
    out.resize(1 + m.SerializeTo(cursor));
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Owns what a decoder hands out.
struct Decoded {
    // Feed appends to this list, so one Decoded can gather the messages of many reads. The
    // destructor deletes them, so a Decoded must not be copied: both copies would delete the same
    // messages.
    std::vector<NetworkMessage*> messages;
    ~Decoded() {
        for (NetworkMessage* m : messages) delete m;
    }
    std::vector<Bytes> Wires() const {
        std::vector<Bytes> wires;
        for (NetworkMessage* m : messages) wires.push_back(Wire(*m));
        return wires;
    }
};

// Each read as its own exact-size buffer, so the sanitizer catches a read past one.
Result FeedCopy(MessageStreamDecoder& decoder, const Bytes& stream, size_t from, size_t to, Decoded& out) {
    // The range is half open, from included and to excluded. The buffer is gone when this returns,
    // so the decoder has to hold its own copy of an unfinished message.
    Bytes read(stream.begin() + std::ptrdiff_t(from), stream.begin() + std::ptrdiff_t(to));
    return decoder.Feed(read.data(), read.size(), out.messages);
}

// Mixes the shapes a decoder must tell apart: fixed payloads, text with a length in front, and
// messages that are a lone identifier byte. The cut test expects exactly five messages from it.
Bytes SampleStream() {
    RuneSyncPawnMessage sync;
    sync.pawnKey = 0x01020304;
    sync.column = 5;
    sync.row = 7;
    sync.health = 90;
    sync.SetActionPoints(3);
    Bedrock::StringMessage chat;
    chat.SetText("good luck");
    RuneAttackMessage attack;
    attack.targetKey = 42;
    return Concat({Wire(sync), Wire(chat), Wire(Bedrock::KeepAliveMessage()), Wire(RuneEndTurnMessage()),
                   Wire(attack)});
}

}  // namespace

// Each cut gets a fresh decoder and two reads. Cuts run from 1 to size - 1, so neither read is
// empty.
TEST(StreamDecoder, MessageCutAtEveryBytePositionIsCompletedFromTheNextRead) {
    const Bytes stream = SampleStream();
    MessageStreamDecoder whole;
    Decoded expected;
    ASSERT_EQ(FeedCopy(whole, stream, 0, stream.size(), expected), Result::Ok);
    ASSERT_EQ(expected.messages.size(), 5u);
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        MessageStreamDecoder decoder;
        Decoded first, got;
        ASSERT_EQ(FeedCopy(decoder, stream, 0, cut, first), Result::Ok) << cut;
        // Only messages whose every byte arrived are decoded from the first read.
        size_t complete = 0, end = 0;
        // The running end of each message is compared with the cut. SyncPawn takes 18 bytes, its
        // identifier and 17 of payload, so a cut at 17 expects no message and a cut at 18 expects
        // one.
        for (const Bytes& w : expected.Wires())
            if ((end += w.size()) <= cut) ++complete;
        EXPECT_EQ(first.messages.size(), complete) << "cut at " << cut;
        ASSERT_EQ(FeedCopy(decoder, stream, cut, stream.size(), got), Result::Ok) << cut;
        std::vector<Bytes> all = first.Wires();
        for (const Bytes& w : got.Wires()) all.push_back(w);
        EXPECT_EQ(all, expected.Wires()) << "cut at " << cut;
        // The stream ends on a message boundary, so nothing may be left waiting.
        EXPECT_EQ(decoder.KeptBytes(), 0u);
    }
}

// A single decoder carries its state through all the reads, so every multi-byte field, the chat
// length included, is split at each of its bytes.
TEST(StreamDecoder, OneByteAtATimeGivesTheSameMessages) {
    const Bytes stream = SampleStream();
    MessageStreamDecoder decoder;
    Decoded got;
    for (size_t i = 0; i < stream.size(); ++i) ASSERT_EQ(FeedCopy(decoder, stream, i, i + 1, got), Result::Ok);
    MessageStreamDecoder whole;
    Decoded expected;
    FeedCopy(whole, stream, 0, stream.size(), expected);
    EXPECT_EQ(got.Wires(), expected.Wires());
}

TEST(StreamDecoder, IncompleteTailIsKeptAndNotDecoded) {
    const Bytes cases[] = {
        {0x1A, 1, 2, 3},     // SyncPawn with 3 of its 17 payload bytes
        {0xFE},              // a chat line without its length
        {0xFE, 0x05},        // half a length
        {0xFE, 0x05, 0x00, 'a', 'b'},  // 2 of 5 text bytes
        {0x07},              // ServerDeployFinalize, no payload yet
    };
    for (const Bytes& stream : cases) {
        MessageStreamDecoder decoder;
        Decoded got;
        EXPECT_EQ(FeedCopy(decoder, stream, 0, stream.size(), got), Result::Ok);
        EXPECT_TRUE(got.messages.empty()) << int(stream[0]);
        // The identifier byte is kept along with the rest: two of five text bytes leave 5 bytes
        // waiting, not 2. Waiting for more is Ok, not a fault.
        EXPECT_EQ(decoder.KeptBytes(), stream.size());
    }
}

// The text needs to be only a part of the decoder's fault message, so a case can pin the number
// that matters and leave the wording around it free.
struct FaultCase {
    const char* what;
    Bytes stream;
    Result result;
    std::vector<uint8_t> idsBefore;  // the messages decoded before the fault
    const char* text;
};

TEST(StreamDecoder, StreamsThatCannotBeFollowedEndWithAFault) {
    const FaultCase cases[] = {
        {"identifier 0", {0x00}, Result::UnknownIdentifier, {}, "byte 0 names no message"},
        {"first unassigned identifier", {31, 1, 2}, Result::UnknownIdentifier, {}, "byte 31 names no message"},
        {"last unassigned identifier", {0xF8}, Result::UnknownIdentifier, {}, "byte 248"},
        {"garbage after an end of turn", {0x05, 0x80, 0x05}, Result::UnknownIdentifier, {0x05}, "byte 128"},
        {"chat line announcing 1025 bytes", {0xFE, 0x01, 0x04}, Result::OversizedMessage, {},
         "announces 1027 payload bytes"},
        {"raw data announcing 65535 bytes", {0xFA, 0xFF, 0xFF, 0xFF}, Result::OversizedMessage, {0xFA},
         "message 255 announces 65537"},
    };
    for (const FaultCase& c : cases) {
        MessageStreamDecoder decoder;
        Decoded got;
        EXPECT_EQ(FeedCopy(decoder, c.stream, 0, c.stream.size(), got), c.result) << c.what;
        std::vector<uint8_t> ids;
        for (NetworkMessage* m : got.messages) ids.push_back(m->id);
        EXPECT_EQ(ids, c.idsBefore) << c.what;
        EXPECT_NE(decoder.FaultText().find(c.text), std::string::npos) << c.what << ": " << decoder.FaultText();
        EXPECT_EQ(decoder.KeptBytes(), 0u) << c.what;
    }
}

// The 1027 bytes are the identifier, two length bytes and 1024 for the text, one more than its
// 1023 characters. One byte more is refused as oversized in the fault cases.
TEST(StreamDecoder, LongestChatLineSpansReadsAndArrivesWhole) {
    Bedrock::StringMessage chat;
    chat.SetText(std::string(1023, 'x'));
    const Bytes stream = Wire(chat);
    ASSERT_EQ(stream.size(), 1027u);
    MessageStreamDecoder decoder;
    Decoded got;
    // Steps of 1024 give a full read and then one of 3 bytes, so the message is complete only
    // after the second.
    for (size_t at = 0; at < stream.size(); at += 1024)
        ASSERT_EQ(FeedCopy(decoder, stream, at, std::min(stream.size(), at + 1024), got), Result::Ok);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(static_cast<Bedrock::StringMessage*>(got.messages[0])->Text(), std::string(1023, 'x'));
}

// Without the reset, 0xFA would be taken as the third payload byte of the unfinished SyncPawn and
// no message would come out.
TEST(StreamDecoder, ResetForgetsAHalfMessageOfAnEarlierConnection) {
    MessageStreamDecoder decoder;
    Decoded got;
    const Bytes half{0x1A, 1, 2};
    FeedCopy(decoder, half, 0, half.size(), got);
    decoder.Reset();
    const Bytes keepAlive{0xFA};
    EXPECT_EQ(FeedCopy(decoder, keepAlive, 0, 1, got), Result::Ok);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0]->id, 0xFA);
}
