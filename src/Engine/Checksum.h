// Checksums of bytes shared by the file formats: CRC-32 (the one of PNG and zlib) to find
// damaged bytes, 64-bit FNV-1a to fingerprint contents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// CRC-32 with the reflected polynomial 0xEDB88320, as PNG chunks carry it.
uint32_t Crc32(const uint8_t* data, size_t size);

// 64-bit FNV-1a, fed piece by piece.
class Fnv1a64 {
public:
    void Add(const void* data, size_t size);
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    void AddNumber(uint64_t number);  // its eight bytes, little-endian
    uint64_t Value() const { return value; }

private:
    uint64_t value = 14695981039346656037ull;
};
