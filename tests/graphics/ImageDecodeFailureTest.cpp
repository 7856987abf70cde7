// Images that cannot be decoded: the PNG structure check and the one error line of a
// texture whose file is broken.
#include <gtest/gtest.h>

#include <IL/il.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/ModelPreview.h"
#include "Graphics/PngCheck.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"
#include "GraphicsTestSupport.h"
#include "core/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened yields an empty vector, because the stream iterator is then at its
// end from the start; callers see no error.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is destroyed at the end of its statement, so the bytes are flushed and the
// file is closed before the path is returned and a loader opens it.
std::string WriteBytes(const std::string& name, const Bytes& bytes) {
    const std::string path = testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A real picture of the given size, as the PNG encoder writes it.
Bytes GoodPng(int width, int height) {
    // Three bytes per pixel, every one 90: a 12 x 7 picture takes 252 bytes.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 90);
    // Each call overwrites the same file. That is harmless because the bytes are read back before
    // the function returns.
    const std::string path = testing::TempDir() + "/good_source.png";
    EXPECT_TRUE(WritePng(path, rgb, width, height));
    return ReadBytes(path);
}

// Byte offset of the first chunk of a type (its length field), or npos.
size_t ChunkAt(const Bytes& png, const char* type) {
    // Chunks start after the 8-byte signature. The loop condition keeps the length and type
    // fields, 8 bytes together, inside the buffer before they are read.
    for (size_t at = 8; at + 8 <= png.size();) {
        uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        // 12 is the length, type and checksum fields of 4 bytes each. The header chunk at 8 holds
        // 13 data bytes, so the next chunk starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return std::string::npos;
}

// Overwrites four bytes in place, highest byte first as PNG stores numbers: 100000 becomes 00 01
// 86 A0. The caller must make sure that at + 4 lies within the buffer.
void PutBigEndian(Bytes& png, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

struct Damage {
    const char* name;
    void (*apply)(Bytes&);
    const char* reasonPart;  // empty: the file must be accepted
};

// Offsets count from a chunk's length field: type at +4, data at +8, so +9 flips bits in the
// second data byte and leaves the stored checksum stale. In the header chunk at 8, the width is at
// 16 and the height at 20. The lambdas capture nothing, which lets them convert to plain function
// pointers.
const Damage kDamages[] = {
    {"untouched", [](Bytes&) {}, ""},
    {"cut in the signature", [](Bytes& p) { p.resize(5); }, "PNG signature"},
    {"cut after the header", [](Bytes& p) { p.resize(ChunkAt(p, "IDAT")); }, "ends in the middle"},
    {"cut inside the image data", [](Bytes& p) { p.resize(ChunkAt(p, "IDAT") + 20); }, "ends in the middle"},
    {"cut before the end chunk", [](Bytes& p) { p.resize(ChunkAt(p, "IEND")); }, "ends in the middle"},
    {"one byte short", [](Bytes& p) { p.pop_back(); }, "ends in the middle"},
    {"image data flipped", [](Bytes& p) { p[ChunkAt(p, "IDAT") + 9] ^= 0x55; }, "checksum"},
    {"header says 100000 x 100000",
     [](Bytes& p) { PutBigEndian(p, 16, 100000); PutBigEndian(p, 20, 100000); }, "checksum"},
    {"chunk length of 4 GB", [](Bytes& p) { PutBigEndian(p, ChunkAt(p, "IDAT"), 0xFFFFFFF0u); }, "ends in the middle"},
    {"image data renamed", [](Bytes& p) { std::memcpy(&p[ChunkAt(p, "IDAT") + 4], "iDAT", 4); }, "no image data"},
};

}  // namespace

TEST(PngCheck, WholeFilesPassAndDamagedOnesSayWhy) {
    const Bytes good = GoodPng(12, 7);
    for (const Damage& damage : kDamages) {
        // Every row damages its own copy, so one row's change cannot leak into the next.
        Bytes png = good;
        damage.apply(png);
        std::string reason;
        const bool whole = PngIsWhole(png.data(), png.size(), reason);
        if (*damage.reasonPart == '\0') {
            EXPECT_TRUE(whole) << damage.name << ": " << reason;
        } else {
            EXPECT_FALSE(whole) << damage.name;
            EXPECT_NE(reason.find(damage.reasonPart), std::string::npos) << damage.name << ": " << reason;
        }
    }
}

TEST(PngCheck, HeaderSizesOutsideTheLimitAreRefused) {
    // A header with a correct checksum that announces too much: rebuilt chunk by chunk.
    struct Case {
        uint32_t width, height;
        bool accepted;
    } cases[] = {{1, 1, true}, {kMaxImageSide, 4, true}, {kMaxImageSide + 1, 4, false},
                 {4, 100000, false}, {0, 4, false}, {4, 0, false}};
    const Bytes good = GoodPng(4, 4);
    for (const Case& c : cases) {
        Bytes png = good;
        // Only the header changes and the image data stays that of a 4 x 4 picture. The accepted 1
        // x 1 row therefore shows that the check does not compare the data with the announced
        // size.
        PutBigEndian(png, 16, c.width);
        PutBigEndian(png, 20, c.height);
        // Recompute the header's checksum the way an encoder would.
        uint32_t crc = 0xFFFFFFFFu;
        // The checksum covers the type and the 13 data bytes, 12 to 28, but not the length field.
        // It starts with all bits set, is inverted at the end and is stored right behind the data,
        // at 29. Without this step the refused rows could fail on the checksum instead of on the
        // size.
        for (size_t i = 12; i < 12 + 4 + 13; ++i) {
            crc ^= png[i];
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        PutBigEndian(png, 29, crc ^ 0xFFFFFFFFu);
        std::string reason;
        EXPECT_EQ(PngIsWhole(png.data(), png.size(), reason), c.accepted)
            << c.width << " x " << c.height << ": " << reason;
    }
}

TEST(PngCheck, EveryShippedTextureIsWhole) {
    for (const char* name : {"menu_background.png", "menu_title.png", "kestrel_logo.png", "tile_a.png"}) {
        // A missing file reads as no bytes and is put to the check as an empty image, not skipped.
        const Bytes png = ReadBytes(std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Textures/" + name);
        std::string reason;
        EXPECT_TRUE(PngIsWhole(png.data(), png.size(), reason)) << name << ": " << reason;
    }
}

TEST_F(GraphicsHeadlessTest, BrokenImagesAreReportedOnceAndFreed) {
    const Bytes good = GoodPng(16, 16);
    struct Case {
        const char* file;
        Bytes bytes;
    } cases[] = {
        {"broken_truncated.png", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
        {"broken_empty.png", Bytes()},
        {"broken_garbage.png", Bytes(300, 0xA5)},
    };
    for (const Case& c : cases) {
        const std::string path = WriteBytes(c.file, c.bytes);
        // The capture spans both loads of the path below, so the single line it must hold is
        // counted over the two together.
        LogCapture log;
        Texture* texture = TextureManager::Get(path);
        ASSERT_NE(texture, nullptr) << c.file;
        EXPECT_FALSE(texture->HasPixels()) << c.file;
        EXPECT_EQ(texture->ilImage, 0u) << c.file << ": the failed DevIL image is freed";
        TextureManager::Release(texture);
        Texture* again = TextureManager::Get(path);  // the next screen loads it afresh
        ASSERT_NE(again, nullptr);
        const std::string line = "Error: image " + path + " cannot be decoded: ";
        const std::string all = log.All();
        size_t first = all.find(line);
        EXPECT_NE(first, std::string::npos) << c.file << ": " << all;
        // The search resumes one character past the first hit. If there was no hit, npos + 1 wraps
        // to 0 and the whole log is searched again, which finds nothing, so only the expectation
        // above fails.
        EXPECT_EQ(all.find(line, first + 1), std::string::npos) << c.file << ": said twice: " << all;
        TextureManager::Release(again);
    }
}

TEST_F(GraphicsHeadlessTest, AGoodImageLogsNoError) {
    const std::string path = WriteBytes("fine.png", GoodPng(5, 3));
    LogCapture log;
    Texture* texture = TextureManager::Get(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->HasPixels());
    EXPECT_TRUE(texture->ilImage != 0 || texture->glTexture != 0) << "the pixels wait in DevIL or are in the GL";
    EXPECT_EQ(log.All().find("cannot be decoded"), std::string::npos) << log.All();
    TextureManager::Release(texture);
}
