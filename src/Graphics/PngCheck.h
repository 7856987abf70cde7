#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The largest image side a texture may announce.
constexpr uint32_t kMaxImageSide = 16384;

// True when the bytes start with the PNG signature.
bool HasPngSignature(const uint8_t* data, size_t size);

// Whether a PNG file is whole: every chunk lies inside the file, every critical one matches its CRC, the
// first is an IHDR announcing 1 to kMaxImageSide pixels per side, an IDAT comes before
// the closing IEND. DevIL loses memory when libpng stops in the middle of a file, so an
// image is checked before DevIL sees it. On false, reason says what is wrong.
bool PngIsWhole(const uint8_t* data, size_t size, std::string& reason);
