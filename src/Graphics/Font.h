#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One glyph of a glf font: size as fractions of the texture, texture corners.
struct FontGlyph {
    float dx = 0, dy = 0;
    float tx1 = 0, ty1 = 0;
    float tx2 = 0, ty2 = 0;
};

// A bitmap font in the glf layout: a glyph table and a luminance-alpha texture.
class Font {
public:
    // Reads the file and uploads its pixels into the given GL texture name.
    bool Create(const std::string& path, uint32_t glTexture);
    // Reads a glf image held in memory into the glyph table and `pixels` (two bytes per
    // texel). Needs no GL; a file whose sizes do not fit its bytes is refused.
    bool Parse(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels,
               const std::string& sourceName);
    // Draws a TrueType face into the glyph table and the given GL texture at a cell height
    // (see BakeFontPixels).
    bool Bake(const std::string& facePath, int cellHeight, uint32_t glTexture);
    // Frees the glyph table and deletes the GL texture.
    void Release();
    // Frees the glyph table and forgets the GL texture without deleting it: after a video
    // mode change the name belonged to the old context and may now name another texture.
    void Forget();

    const FontGlyph* Glyph(int code) const;
    // Height of the glyph "a" in pixels, truncated; 0 when the font has no "a".
    int LineHeight() const;
    // Unscaled height of "a" as a float (0 without an "a").
    float GlyphAHeight() const;

    uint32_t texture = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t firstChar = 0;
    int32_t lastChar = -1;
    std::vector<FontGlyph> glyphs;
};

// Bounds a glf file must keep to be accepted.
constexpr int32_t kMaxFontTextureSide = 4096;
constexpr int32_t kMaxFontGlyphs = 65536;
constexpr size_t kGlfHeaderSize = 24;
constexpr size_t kGlfGlyphSize = 24;

// Draws a TrueType face into a font laid out as the glf fonts are: characters 32 to 126,
// every cell `cellHeight` texels tall (so the glyph "a" is that tall) at the largest pixel
// size whose line fits it, each as wide as its advance. Needs no GL; false (with a log
// line) when the face cannot be read or drawn so.
bool BakeFontPixels(const std::string& facePath, int cellHeight, Font& font, std::vector<uint8_t>& pixels);
constexpr int kMaxBakedCellHeight = 512;

// One drawn glyph quad: top-left (x, y), size (w, h) growing right and down.
struct TextQuad {
    float x, y, w, h;
    const FontGlyph* glyph;
};

// Where each glyph of one line goes: (x, y) is the line's top-left, y grows upwards.
std::vector<TextQuad> LayoutTextLine(const std::string& text, const Font& font, float scale,
                                     float x, float y);

struct TextLinePlacement {
    std::string text;
    float x, y;
};
struct PrintCursor {
    float x = 0, y = 0;
};

// Splits text at line feeds and places each line one line height below the last;
// `after` becomes the position below the last line.
std::vector<TextLinePlacement> PlaceLines(const std::string& text, int lineHeight, float x,
                                          float y, PrintCursor& after);

// Engine-wide font state.
extern std::map<std::string, std::string> pathMap;
extern std::map<std::string, std::unique_ptr<Font>> FontCache;
extern PrintCursor printCursor;

void SetDefaultFontPath(const std::string& path);
// The "Default" font, loaded on first use. When it is not set or cannot be loaded the
// error names the file, the game is asked to stop and the result is null.
Font* GetDefaultFont();
// Re-creates every cached font's texture after the GL context was rebuilt.
void ReloadFonts();
void ReloadFontTextures();
// Frees every cached font (engine shutdown and tests).
void ClearFontCache();

// 2D text state on an 800 x 600 canvas, y upwards, fitted into the window and centred;
// resets the print cursor.
void BeginText();
// printf-style text with the default font at (x, y); longer than 511 bytes is truncated.
// Lines are spaced by the default font; their letters come from the monospaced face beside
// it ("DejaVuSansMono.ttf") baked for the size the window shows them, when it can be read.
void Print(float x, float y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// One line with the font's texture already bound.
void DrawTextLine(const std::string& text, const Font& font, float x, float y);
// One line scaled, the top corners in topColor and the bottom ones in bottomColor (RGB).
void DrawScaledText(const std::string& text, const Font& font, float scale, float x, float y,
                    const float topColor[4], const float bottomColor[4]);
