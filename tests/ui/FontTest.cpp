// The glf reader, the font cache and the two ways of drawing text.
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "Engine/Engine.h"
#include "FrontEndSupport.h"

using frontend_test::MakeGlf;
using frontend_test::WriteTempFile;

namespace {

// Overwrites four bytes in the machine's own byte order. The caller must keep offset + 4 within
// the vector. The rows below use offset 4 for the width, 8 for the height, 12 for the first
// character and 16 for the last.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
    std::memcpy(bytes.data() + offset, &v, 4);
}

// Parsing alone needs no window, but Create and Print need a GL context, and the font cache and
// path map are global, so the fixture clears them after each test.
class FontTest : public frontend_test::FrontEndFixture {};

TEST_F(FontTest, ParsesHeaderGlyphsAndPixels) {
    std::vector<uint8_t> bytes = MakeGlf('a', 'c', 8, 20);
    Font font;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), pixels, "memory"));
    EXPECT_EQ(font.textureWidth, 64);
    EXPECT_EQ(font.textureHeight, 64);
    EXPECT_EQ(font.firstChar, 'a');
    EXPECT_EQ(font.lastChar, 'c');
    ASSERT_EQ(font.glyphs.size(), 3u);
    // Glyph widths are stored as fractions of the texture: 8 pixels of 64 give 0.125. The pixel
    // data takes two bytes per pixel, 64 * 64 * 2 = 8192.
    EXPECT_FLOAT_EQ(font.glyphs[1].dx, 8 / 64.0f);
    EXPECT_EQ(pixels.size(), 64u * 64u * 2u);
    EXPECT_EQ(font.LineHeight(), 20);
}

// One way to damage a good file. The lambdas capture nothing, so they convert to the plain
// function pointer held here.
struct BadGlf {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
};

// Each of these must be refused with a log line, without reading past the bytes or
// allocating for the sizes the header claims.
const BadGlf kBadFiles[] = {
    {"header cut short", [](std::vector<uint8_t>& b) { b.resize(20); }},
    {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    {"zero width", [](std::vector<uint8_t>& b) { PutInt(b, 4, 0); }},
    {"negative height", [](std::vector<uint8_t>& b) { PutInt(b, 8, -64); }},
    {"huge texture", [](std::vector<uint8_t>& b) { PutInt(b, 4, 1 << 30); PutInt(b, 8, 1 << 30); }},
    {"last before first", [](std::vector<uint8_t>& b) { PutInt(b, 12, 100); PutInt(b, 16, 50); }},
    {"range overflows", [](std::vector<uint8_t>& b) { PutInt(b, 12, std::numeric_limits<int32_t>::min()); PutInt(b, 16, std::numeric_limits<int32_t>::max()); }},
    {"glyph table cut", [](std::vector<uint8_t>& b) { b.resize(24 + 24 * 2); }},
    {"pixels cut", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    {"more glyphs than bytes", [](std::vector<uint8_t>& b) { PutInt(b, 16, 'a' + 5000); }},
    {"glyph not a number", [](std::vector<uint8_t>& b) { float nan = std::nanf(""); std::memcpy(b.data() + 24 + 4, &nan, 4); }},
    {"glyph infinite", [](std::vector<uint8_t>& b) { float inf = std::numeric_limits<float>::infinity(); std::memcpy(b.data() + 24, &inf, 4); }},
};

// Every row starts from a new valid file, so its own damage is the only reason to refuse it. The
// header takes 24 bytes and each glyph 24 more; the cut table thus keeps two of the three glyphs.
// A refusal must leave glyphs and pixels empty, so a caller never sees half a font.
TEST_F(FontTest, RefusesFilesWhoseSizesDoNotFitTheirBytes) {
    for (const BadGlf& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        std::vector<uint8_t> bytes = MakeGlf('a', 'c', 8, 20);
        bad.spoil(bytes);
        // Made anew inside the loop, so the count of exactly one line belongs to this row alone.
        LogCapture log;
        Font font;
        std::vector<uint8_t> pixels;
        EXPECT_FALSE(font.Parse(bytes.data(), bytes.size(), pixels, "bad.glf"));
        EXPECT_TRUE(font.glyphs.empty());
        EXPECT_TRUE(pixels.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("bad.glf"), std::string::npos) << log.lines[0];
    }
}

// The size check is a lower bound, not an equality: a hundred extra bytes after the pixels do no
// harm.
TEST_F(FontTest, TrailingBytesAreAccepted) {
    std::vector<uint8_t> bytes = MakeGlf('a', 'a', 8, 20);
    bytes.resize(bytes.size() + 100, 7);
    Font font;
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(font.Parse(bytes.data(), bytes.size(), pixels, "memory"));
}

TEST_F(FontTest, CreateLoadsAFileAndUploadsItsTexture) {
    std::string path = WriteTempFile("create.glf", MakeGlf(32, 126, 8, 16));
    // The caller makes the texture name and Create fills it. Asking GL for the width afterwards
    // proves that the pixels were really uploaded, not just that the name was stored.
    GLuint name = 0;
    glGenTextures(1, &name);
    Font font;
    ASSERT_TRUE(font.Create(path, name));
    EXPECT_EQ(font.texture, name);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 64);
    font.Release();
    EXPECT_EQ(font.texture, 0u);
}

TEST_F(FontTest, CreateOfAMissingFileFails) {
    LogCapture log;
    Font font;
    EXPECT_FALSE(font.Create("/nonexistent/missing.glf", 1));
    EXPECT_NE(log.All().find("/nonexistent/missing.glf"), std::string::npos);
}

// LineHeight is 0 for a font without an 'a', so a height above 10 also shows that this glyph is
// there and has a sensible size.
TEST_F(FontTest, ShippedFontsLoadWithAnA) {
    for (const char* file : {"font22.glf", "console.glf"}) {
        SCOPED_TRACE(file);
        Font font;
        GLuint name = 0;
        glGenTextures(1, &name);
        ASSERT_TRUE(font.Create(TexturePath(file), name));
        EXPECT_EQ(font.firstChar, 32);
        EXPECT_EQ(font.lastChar, 126);
        EXPECT_GT(font.LineHeight(), 10);
        font.Release();
    }
}

TEST_F(FontTest, ConsoleLinesFitTheConsoleSpacing) {
    Font font;
    GLuint name = 0;
    glGenTextures(1, &name);
    ASSERT_TRUE(font.Create(TexturePath("console.glf"), name));
    EXPECT_LE(font.LineHeight(), 20);  // the console steps 20 canvas pixels per line
    font.Release();
}

TEST_F(FontTest, CharactersOutsideTheRangeNeitherDrawNorAdvance) {
    std::vector<uint8_t> bytes = MakeGlf('A', 'Z', 10, 20);
    Font font;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), pixels, "memory"));
    // '!' lies below 'A' and '~' above 'Z', so both are skipped without a gap: A starts at 100 and
    // B directly after it at 100 + 10 = 110.
    std::vector<TextQuad> quads = LayoutTextLine("A!B~", font, 1, 100, 50);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x, 100);
    EXPECT_FLOAT_EQ(quads[1].x, 110);
    EXPECT_FLOAT_EQ(quads[1].y, 50);
    EXPECT_FLOAT_EQ(quads[1].h, 20);
}

TEST_F(FontTest, ScaledTextMultipliesGlyphSizes) {
    std::vector<uint8_t> bytes = MakeGlf('a', 'z', 10, 20);
    Font font;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), pixels, "memory"));
    // The scale applies to the advance as well as to the size: 10 * 1.5 = 15 is both the width of
    // the first quad and the start of the second.
    std::vector<TextQuad> quads = LayoutTextLine("ab", font, 1.5f, 0, 0);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].w, 15);
    EXPECT_FLOAT_EQ(quads[0].h, 30);
    EXPECT_FLOAT_EQ(quads[1].x, 15);
}

// Here y grows upwards, so lines go down by subtraction: 500, then 480. The cursor ends one
// further line down, at 460, with x back at the left margin, ready for text that follows on.
TEST_F(FontTest, LinesStepDownByTheLineHeight) {
    PrintCursor after;
    std::vector<TextLinePlacement> lines = PlaceLines("AB\nXY", 20, 10, 500, after);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "AB");
    EXPECT_FLOAT_EQ(lines[0].y, 500);
    EXPECT_EQ(lines[1].text, "XY");
    EXPECT_FLOAT_EQ(lines[1].y, 480);
    EXPECT_FLOAT_EQ(after.x, 10);
    EXPECT_FLOAT_EQ(after.y, 460);
}

TEST_F(FontTest, PrintWithTheDefaultFontLeavesTheCursorBelowTheText) {
    SetDefaultFontPath(WriteTempFile("print.glf", MakeGlf(32, 126, 8, 20)));
    // Puts the cursor back to 0, so the values checked after Print come from that call and not
    // from an earlier test.
    BeginText();
    EXPECT_FLOAT_EQ(printCursor.x, 0);
    Print(10, 500, "%s\n%s", "AB", "XY");
    EXPECT_FLOAT_EQ(printCursor.x, 10);
    EXPECT_FLOAT_EQ(printCursor.y, 460);
    EXPECT_EQ(FontCache.size(), 1u);
    Print(0, 0, "again");  // served from the cache
    EXPECT_EQ(FontCache.size(), 1u);
}

// The line height is measured on the lower-case 'a', which a font from 'A' to 'Z' lacks. The
// result must then be 0, and all three lines fall on the same y of 300.
TEST_F(FontTest, AFontWithoutAnAHasLineHeightZero) {
    std::vector<uint8_t> bytes = MakeGlf('A', 'Z', 8, 20);
    Font font;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), pixels, "memory"));
    EXPECT_EQ(font.LineHeight(), 0);
    PrintCursor after;
    std::vector<TextLinePlacement> lines = PlaceLines("A\nB\nC", font.LineHeight(), 5, 300, after);
    ASSERT_EQ(lines.size(), 3u);
    for (const TextLinePlacement& line : lines) EXPECT_FLOAT_EQ(line.y, 300);
}

TEST_F(FontTest, LongTextIsTruncated) {
    SetDefaultFontPath(WriteTempFile("long.glf", MakeGlf(32, 126, 1, 20)));
    std::string longText(2000, 'x');
    Print(0, 100, "%s", longText.c_str());  // must not overrun; nothing to check but survival
    // The text has no line break, so however much of it is kept, the cursor drops by one line: 100
    // - 20 = 80.
    EXPECT_FLOAT_EQ(printCursor.y, 80);
}

TEST_F(FontTest, AMissingDefaultFontStopsTheGameNamingTheFile) {
    // The flag is global and outlives the test, so it is cleared before, to prove that this call
    // sets it, and again after, so that no later test sees a request to quit.
    engine.quitRequested = 0;
    SetDefaultFontPath("/nonexistent/console.glf");
    LogCapture log;
    EXPECT_EQ(GetDefaultFont(), nullptr);
    EXPECT_EQ(engine.quitRequested, 1);
    EXPECT_NE(log.All().find("/nonexistent/console.glf"), std::string::npos);
    engine.quitRequested = 0;
}

TEST_F(FontTest, NoDefaultFontSetStopsTheGame) {
    engine.quitRequested = 0;
    // With no paths left there is no default font to look up, which must end the same way as a
    // file that cannot be opened.
    pathMap.clear();
    LogCapture log;
    EXPECT_EQ(GetDefaultFont(), nullptr);
    EXPECT_EQ(engine.quitRequested, 1);
    engine.quitRequested = 0;
}

TEST_F(FontTest, ReloadGivesEveryCachedFontANewTexture) {
    SetDefaultFontPath(WriteTempFile("reload.glf", MakeGlf(32, 126, 8, 20)));
    Font* font = GetDefaultFont();
    ASSERT_NE(font, nullptr);
    ReloadFontTextures();
    EXPECT_EQ(FontCache.size(), 1u);
    // The pointer was taken before the reload, so the reload has to keep the Font object in place,
    // with its measurements, and replace only the texture behind it.
    EXPECT_TRUE(glIsTexture(font->texture));
    EXPECT_EQ(font->LineHeight(), 20);
}

// The game bakes its label face at the size a window draws a label.
const std::string kLabelFace = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Textures/DejaVuSans.ttf";

TEST_F(FontTest, ABakedFaceHasTheGlyphAAsTallAsItsCellAtEverySize) {
    for (int cell : {8, 20, 26, 40, 75, 124, 300}) {
        SCOPED_TRACE(cell);
        Font font;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(BakeFontPixels(kLabelFace, cell, font, pixels));
        EXPECT_EQ(font.GlyphAHeight(), float(cell));
        EXPECT_EQ(font.firstChar, 32);
        EXPECT_EQ(font.lastChar, 126);
        EXPECT_EQ(pixels.size(), size_t(font.textureWidth) * size_t(font.textureHeight) * 2);
        EXPECT_LE(font.textureHeight, font.textureWidth);
        // Every cell lies inside the texture, and the letters are drawn in it.
        for (const FontGlyph& g : font.glyphs) {
            EXPECT_GE(g.tx1, 0);
            EXPECT_LE(g.tx2, 1);
            EXPECT_LE(g.ty2, 1);
        }
        size_t inked = 0;
        for (size_t i = 1; i < pixels.size(); i += 2) inked += pixels[i] > 128;
        EXPECT_GT(inked, size_t(cell) * 20);
    }
}

// The 44-pixel buttons' labels were laid out with the generator's font33.glf (40-pixel
// cells): the game's own baking gives the same cells and the same advances.
TEST_F(FontTest, AFaceBakedWithFortyPixelCellsMatchesTheGeneratedLabelFont) {
    Font baked, generated;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(BakeFontPixels(kLabelFace, 40, baked, pixels));
    std::ifstream in(std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Textures/font33.glf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(generated.Parse(bytes.data(), bytes.size(), pixels, "font33.glf"));
    EXPECT_EQ(baked.GlyphAHeight(), generated.GlyphAHeight());
    for (int code = 32; code <= 126; ++code) {
        SCOPED_TRACE(char(code));
        const FontGlyph* a = baked.Glyph(code);
        const FontGlyph* b = generated.Glyph(code);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(a->dx * float(baked.textureWidth), b->dx * float(generated.textureWidth), 1.0f);
    }
}

TEST_F(FontTest, AFaceThatCannotBeReadIsRefusedWithALogLine) {
    const std::string notAFace = WriteTempFile("not_a_face.ttf", std::vector<uint8_t>(300, 7));
    for (const std::string& path : {notAFace, std::string("/nonexistent/face.ttf")}) {
        LogCapture log;
        Font font;
        std::vector<uint8_t> pixels;
        EXPECT_FALSE(BakeFontPixels(path, 30, font, pixels));
        EXPECT_TRUE(font.glyphs.empty());
        EXPECT_NE(log.All().find(path), std::string::npos);
    }
    Font font;
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(BakeFontPixels(kLabelFace, 0, font, pixels));
    EXPECT_FALSE(BakeFontPixels(kLabelFace, kMaxBakedCellHeight + 1, font, pixels));
}

// The console's 800 x 600 canvas in a wide window: scaled by one factor to its height and
// centred, so a line at the canvas's left edge starts a third of the way across.
TEST_F(FontTest, ConsoleTextIsDrawnOnItsCanvasFittedIntoTheWindowAndCentred) {
    constexpr int kWidth = 1200, kHeight = 300;  // canvas scale 0.5: 400 pixels wide, 400 each side
    ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL), nullptr);
    SDL_GL_SwapBuffers();  // the driver takes the window's new size at a swap
    SetDefaultFontPath(std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Textures/console.glf");
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    BeginText();
    glColor4f(1, 1, 1, 1);
    Print(0, 300, "%s", "MMMMMMMMMM");
    glFinish();
    std::vector<unsigned char> rgb(size_t(kWidth) * kHeight * 3);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (rgb[(size_t(y) * kWidth + size_t(x)) * 3] > 128) {
                const int fromTop = kHeight - 1 - y;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, fromTop), bottom = std::max(bottom, fromTop);
            }
    ClearFontCache();
    ASSERT_NE(SDL_SetVideoMode(frontend_test::kWindowSize, frontend_test::kWindowSize, 0, SDL_OPENGL), nullptr);
    SDL_GL_SwapBuffers();
    ASSERT_GE(right, 0) << "no text drawn";
    // Canvas (0, 300) is window (400, 150); the line hangs below it, ten letters of about
    // half their canvas width.
    EXPECT_GE(left, 399);
    EXPECT_LE(left, 404);
    EXPECT_GE(top, 150);
    EXPECT_LE(bottom, 150 + 10);
    EXPECT_GT(right - left, 30);
    EXPECT_LT(right, 400 + 60);
}

}  // namespace
