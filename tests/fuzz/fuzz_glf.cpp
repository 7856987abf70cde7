// Font files from the player's disk: the glf reader must refuse sizes that do not fit the
// bytes, never read past them, never allocate for what the header merely claims, and
// leave a font whose text layout is safe.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Log.h"
#include "Graphics/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Turn logging on with no writer attached, so refused files do not pile up held lines.
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the end is caught.
    uint8_t* copy = new uint8_t[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    Font font;
    std::vector<uint8_t> pixels;
    const bool ok = font.Parse(copy, size, pixels, "fuzz.glf");
    if (!ok && (!font.glyphs.empty() || !pixels.empty())) __builtin_trap();
    if (ok) {
        const size_t expectedPixels = size_t(font.textureWidth) * size_t(font.textureHeight) * 2;
        if (pixels.size() != expectedPixels) __builtin_trap();
        if (font.glyphs.size() != size_t(int64_t(font.lastChar) - font.firstChar + 1)) __builtin_trap();
        const int lineHeight = font.LineHeight();
        if (lineHeight < 0) __builtin_trap();
        static const char sample[] = "Clan Gambit\n\x01\x7f\xff az AZ 09";
        std::string text(sample, sizeof sample - 1);
        for (float scale : {0.0f, 1.0f, 1.5f, 1e30f}) {
            for (const TextQuad& q : LayoutTextLine(text, font, scale, 10, 500))
                if (q.glyph == nullptr) __builtin_trap();
        }
        PrintCursor after;
        PlaceLines(text, lineHeight, 10, 500, after);
    }
    delete[] copy;
    return 0;
}
