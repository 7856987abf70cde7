#include "Graphics/PngCheck.h"

#include <cstring>

#include "Engine/Checksum.h"

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

// Casting each byte to uint32_t before the shift matters: a promoted int would overflow with a top
// byte of 128 or more. Bytes 00 00 00 0D give 13.
uint32_t ReadBigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool Fail(std::string& reason, const std::string& text) {
    reason = text;
    return false;
}

bool CheckHeader(const uint8_t* body, uint32_t length, std::string& reason) {
    if (length != 13) return Fail(reason, "its header chunk has the wrong length");
    const uint32_t width = ReadBigEndian(body), height = ReadBigEndian(body + 4);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail(reason, "its header announces " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels (1 to " + std::to_string(kMaxImageSide) + " per side are allowed)");
    return true;
}

}  // namespace

bool HasPngSignature(const uint8_t* data, size_t size) {
    return data != nullptr && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool PngIsWhole(const uint8_t* data, size_t size, std::string& reason) {
    if (!HasPngSignature(data, size)) return Fail(reason, "it does not start with the PNG signature");
    size_t at = sizeof kSignature;
    bool first = true, sawData = false;
    while (true) {
        if (size - at < kChunkOverhead) return Fail(reason, "the file ends in the middle of a chunk");
        const uint32_t length = ReadBigEndian(data + at);
        const uint8_t* type = data + at + 4;
        // Subtracting from size instead of adding to length cannot overflow: with size 57 and at
        // 33, a length up to 12 fits.
        if (length > kMaxChunkLength || size - at - kChunkOverhead < length)
            return Fail(reason, "the file ends in the middle of a chunk");
        // Like libpng: a critical chunk (upper-case first letter) must match its checksum.
        const bool critical = (type[0] & 0x20) == 0;
        // The checksum covers the type and the data but not the length field, hence length + 4.
        if (critical && ReadBigEndian(type + 4 + length) != Crc32(type, size_t(length) + 4))
            return Fail(reason, "a chunk does not match its checksum");
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        // Refuses a first chunk that is not IHDR and also a second IHDR further on.
        if (first != header) return Fail(reason, "its first chunk is not the header");
        if (header && !CheckHeader(type + 4, length, reason)) return false;
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            return sawData || Fail(reason, "it holds no image data");
        first = false;
        at += kChunkOverhead + length;
    }
}
