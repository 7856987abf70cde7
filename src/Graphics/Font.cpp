#include "Graphics/Font.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "Graphics/InterfaceTransform.h"

std::map<std::string, std::string> pathMap;
std::map<std::string, std::unique_ptr<Font>> FontCache;
PrintCursor printCursor;

namespace {

// Copied byte by byte because p need not be aligned for an int32_t; the value is taken in the
// machine's byte order.
int32_t ReadInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A width that is not finite would spread through LayoutTextLine's running x to the rest of the
// line.
bool GlyphIsFinite(const FontGlyph& g) {
    return std::isfinite(g.dx) && std::isfinite(g.dy) && std::isfinite(g.tx1) &&
           std::isfinite(g.ty1) && std::isfinite(g.tx2) && std::isfinite(g.ty2);
}

// The largest glf file the reader will take: the biggest texture and glyph table allowed.
constexpr size_t kMaxGlfBytes = kGlfHeaderSize + kGlfGlyphSize * size_t(kMaxFontGlyphs) +
                                size_t(kMaxFontTextureSide) * kMaxFontTextureSide * 2;

// Opening at the end makes tellg return the length. A longer file is cut at kMaxGlfBytes, which
// still covers the largest font Parse accepts; a short read counts as failure.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    std::streamoff length = file.tellg();
    if (length < 0) return false;
    size_t wanted = size_t(length) < kMaxGlfBytes ? size_t(length) : kMaxGlfBytes;
    bytes.resize(wanted);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(wanted));
    return size_t(file.gcount()) == wanted;
}

void UploadLuminanceAlpha(uint32_t glTexture, int width, int height, const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // Rows are packed two bytes per texel: a width of 3 gives 6-byte rows, which the default
    // alignment of 4 would read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 2, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The corners go top left, bottom left, bottom right, top right, and the colour is switched
// between them so GL blends it down the glyph. Null colours leave the current GL colour in force.
// The font's texture must be bound already.
void EmitQuads(const std::vector<TextQuad>& quads, const float* top, const float* bottom) {
    glBegin(GL_QUADS);
    for (const TextQuad& q : quads) {
        const FontGlyph& g = *q.glyph;
        if (top) glColor3f(top[0], top[1], top[2]);
        glTexCoord2f(g.tx1, g.ty1);
        glVertex2f(q.x, q.y);
        if (bottom) glColor3f(bottom[0], bottom[1], bottom[2]);
        glTexCoord2f(g.tx1, g.ty2);
        glVertex2f(q.x, q.y - q.h);
        glTexCoord2f(g.tx2, g.ty2);
        glVertex2f(q.x + q.w, q.y - q.h);
        if (top) glColor3f(top[0], top[1], top[2]);
        glTexCoord2f(g.tx2, g.ty1);
        glVertex2f(q.x + q.w, q.y);
    }
    glEnd();
}

// The console's text at the size the window shows its canvas: the monospaced face beside
// the console's font file, baked for the glyph height in window pixels.
const char* const kConsoleFace = "DejaVuSansMono.ttf";
constexpr int kSmallestBakedConsoleCell = 8;
constexpr size_t kMostBakedConsoleFonts = 8;
std::map<int, Font> bakedConsoleFonts;
std::string unreadableConsoleFace;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The font to draw the console's text with and its scale on the canvas: baked at the
// window's size when the face can be, else the font itself, scaled with the canvas.
const Font& ConsoleFontAtWindowSize(const Font& font, const std::string& fontPath, float& scale) {
    scale = 1;
    const float canvasScale = CurrentConsoleTransform().scale;
    const int cell = int(std::lround(font.GlyphAHeight() * canvasScale));
    if (cell < kSmallestBakedConsoleCell || cell > kMaxBakedCellHeight || canvasScale <= 0) return font;
    auto found = bakedConsoleFonts.find(cell);
    if (found == bakedConsoleFonts.end()) {
        const std::string face = FolderOf(fontPath) + kConsoleFace;
        if (face == unreadableConsoleFace) return font;
        // A window resized again and again would otherwise keep a font for every size it passed.
        if (bakedConsoleFonts.size() >= kMostBakedConsoleFonts) {
            for (auto& entry : bakedConsoleFonts) entry.second.Release();
            bakedConsoleFonts.clear();
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        Font baked;
        if (!baked.Bake(face, cell, name)) {
            glDeleteTextures(1, &name);
            unreadableConsoleFace = face;
            return font;
        }
        found = bakedConsoleFonts.emplace(cell, baked).first;
    }
    scale = 1 / canvasScale;
    return found->second;
}

void StopForMissingFont(const char* what) {
    Log(LOG_ERROR, "Error: the default font could not be loaded (%s); the game stops.\n", what);
    engine.quitRequested = 1;
}

}  // namespace

// The checks run before any size or glyph is stored, so a refused file leaves the font with an
// empty glyph table and its earlier sizes.
bool Font::Parse(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels,
                 const std::string& sourceName) {
    glyphs.clear();
    pixels.clear();
    if (data == nullptr || size < kGlfHeaderSize) {
        Log(LOG_ERROR, "Font %s: the header cannot be read.\n", sourceName.c_str());
        return false;
    }
    const int32_t width = ReadInt32(data + 4), height = ReadInt32(data + 8);
    const int32_t first = ReadInt32(data + 12), last = ReadInt32(data + 16);
    if (width <= 0 || height <= 0 || width > kMaxFontTextureSide || height > kMaxFontTextureSide) {
        Log(LOG_ERROR, "Font %s: texture size %d x %d is not usable.\n", sourceName.c_str(), width,
            height);
        return false;
    }
    // Counted in 64 bits because last - first can overflow 32 bits. A range of 32 to 126 gives 95
    // glyphs and a table of 95 * 24 = 2280 bytes.
    const int64_t count = int64_t(last) - int64_t(first) + 1;
    if (count < 1 || count > kMaxFontGlyphs) {
        Log(LOG_ERROR, "Font %s: glyph range %d to %d is not usable.\n", sourceName.c_str(), first,
            last);
        return false;
    }
    const size_t tableBytes = size_t(count) * kGlfGlyphSize;
    const size_t pixelBytes = size_t(width) * size_t(height) * 2;
    // Subtracting from the size avoids a sum that could wrap; the first test guarantees that the
    // second subtraction does not go below zero.
    if (size - kGlfHeaderSize < tableBytes || size - kGlfHeaderSize - tableBytes < pixelBytes) {
        Log(LOG_ERROR, "Font %s: the file holds %zu bytes, its header needs %zu.\n",
            sourceName.c_str(), size, kGlfHeaderSize + tableBytes + pixelBytes);
        return false;
    }
    std::vector<FontGlyph> table(static_cast<size_t>(count));
    // A record in the file is six floats, 24 bytes, the same layout as FontGlyph; a field added to
    // that struct would break this copy.
    std::memcpy(table.data(), data + kGlfHeaderSize, tableBytes);
    for (const FontGlyph& g : table) {
        if (!GlyphIsFinite(g)) {
            Log(LOG_ERROR, "Font %s: a glyph holds a value that is not a number.\n",
                sourceName.c_str());
            return false;
        }
    }
    const uint8_t* pixelStart = data + kGlfHeaderSize + tableBytes;
    pixels.assign(pixelStart, pixelStart + pixelBytes);
    textureWidth = width;
    textureHeight = height;
    firstChar = first;
    lastChar = last;
    glyphs = std::move(table);
    return true;
}

// The texture name is stored only after the parse succeeded. On failure it still belongs to the
// caller, which is why GetDefaultFont deletes it there.
bool Font::Create(const std::string& path, uint32_t glTexture) {
    glyphs.clear();
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        Log(LOG_ERROR, "Font %s cannot be opened.\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> pixels;
    if (!Parse(bytes.data(), bytes.size(), pixels, path)) return false;
    texture = glTexture;
    UploadLuminanceAlpha(texture, textureWidth, textureHeight, pixels.data());
    return true;
}

bool Font::Bake(const std::string& facePath, int cellHeight, uint32_t glTexture) {
    std::vector<uint8_t> pixels;
    if (!BakeFontPixels(facePath, cellHeight, *this, pixels)) return false;
    texture = glTexture;
    UploadLuminanceAlpha(texture, textureWidth, textureHeight, pixels.data());
    return true;
}

void Font::Release() {
    glyphs.clear();
    if (texture != 0) glDeleteTextures(1, &texture);
    texture = 0;
}

void Font::Forget() {
    glyphs.clear();
    texture = 0;
}

// Null for a code outside the font's range, and for every code once Release or Forget has emptied
// the table.
const FontGlyph* Font::Glyph(int code) const {
    if (code < firstChar || code > lastChar) return nullptr;
    size_t index = size_t(int64_t(code) - firstChar);
    return index < glyphs.size() ? &glyphs[index] : nullptr;
}

float Font::GlyphAHeight() const {
    const FontGlyph* a = Glyph('a');
    if (a == nullptr) return 0;
    float h = a->dy * float(textureHeight);
    return std::isfinite(h) && h > 0 ? h : 0;
}

int Font::LineHeight() const {
    float h = GlyphAHeight();
    // The bound keeps the conversion to int within range.
    return h < 1e6f ? int(h) : 0;
}

// A character without a glyph is skipped and takes no width. The widths are fractions of the
// texture: dx 0.05 in a 256-texel texture at scale 1 advances x by 12.8.
std::vector<TextQuad> LayoutTextLine(const std::string& text, const Font& font, float scale,
                                     float x, float y) {
    std::vector<TextQuad> quads;
    // Read as unsigned char so that bytes above 127 look up codes 128 to 255 and not negative
    // ones.
    for (unsigned char c : text) {
        const FontGlyph* g = font.Glyph(c);
        if (g == nullptr) continue;
        float w = g->dx * float(font.textureWidth) * scale;
        float h = g->dy * float(font.textureHeight) * scale;
        quads.push_back({x, y, w, h, g});
        x += w;
    }
    return quads;
}

// "a\nb" with line height 10 from y = 100 puts the lines at 100 and 90 and the cursor at 80. Empty
// text still gives one empty line, and a trailing line feed adds another.
std::vector<TextLinePlacement> PlaceLines(const std::string& text, int lineHeight, float x,
                                          float y, PrintCursor& after) {
    std::vector<TextLinePlacement> lines;
    size_t start = 0;
    for (;;) {
        size_t feed = text.find('\n', start);
        lines.push_back({text.substr(start, feed == std::string::npos ? std::string::npos
                                                                       : feed - start),
                         x, y});
        if (feed == std::string::npos) break;
        y -= float(lineHeight);
        start = feed + 1;
    }
    after = {x, y - float(lineHeight)};
    return lines;
}

void SetDefaultFontPath(const std::string& path) { pathMap["Default"] = path; }

// The cache key is the path, so a changed default path loads a second font beside the first. A
// failed load is not cached and is tried again on the next call.
Font* GetDefaultFont() {
    auto entry = pathMap.find("Default");
    if (entry == pathMap.end()) {
        StopForMissingFont("no default font file was set");
        return nullptr;
    }
    const std::string& path = entry->second;
    auto cached = FontCache.find(path);
    if (cached != FontCache.end()) return cached->second.get();
    auto font = std::make_unique<Font>();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!font->Create(path, name)) {
        glDeleteTextures(1, &name);
        StopForMissingFont(path.c_str());
        return nullptr;
    }
    return FontCache.emplace(path, std::move(font)).first->second.get();
}

void ReloadFonts() {
    for (auto& entry : bakedConsoleFonts) entry.second.Forget();
    bakedConsoleFonts.clear();
    for (auto& [path, font] : FontCache) {
        font->Forget();
        GLuint name = 0;
        glGenTextures(1, &name);
        font->Create(path, name);
    }
}

void ReloadFontTextures() { ReloadFonts(); }

void ClearFontCache() {
    for (auto& entry : FontCache) entry.second->Release();
    FontCache.clear();
    for (auto& entry : bakedConsoleFonts) entry.second.Release();
    bakedConsoleFonts.clear();
}

void BeginText() {
    if (glUseProgram) glUseProgram(0);
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The 800 x 600 canvas fitted into the window and centred, y upwards.
    const CanvasRect seen = CurrentConsoleTransform().VisibleCanvas();
    const float top = kConsoleCanvas.height;
    glOrtho(seen.x, seen.Right(), top - seen.Bottom(), top - seen.y, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    printCursor = {0, 0};
}

void Print(float x, float y, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Font* font = GetDefaultFont();
    if (font == nullptr) return;
    float scale = 1;
    const Font& drawn = ConsoleFontAtWindowSize(*font, pathMap["Default"], scale);
    glBindTexture(GL_TEXTURE_2D, drawn.texture);
    for (const TextLinePlacement& line : PlaceLines(buffer, font->LineHeight(), x, y, printCursor))
        EmitQuads(LayoutTextLine(line.text, drawn, scale, line.x, line.y), nullptr, nullptr);
}

void DrawTextLine(const std::string& text, const Font& font, float x, float y) {
    EmitQuads(LayoutTextLine(text, font, 1, x, y), nullptr, nullptr);
}

// glColor3f reads three components and sets alpha to 1; after any drawn glyph the current colour
// stays topColor.
void DrawScaledText(const std::string& text, const Font& font, float scale, float x, float y,
                    const float topColor[4], const float bottomColor[4]) {
    EmitQuads(LayoutTextLine(text, font, scale, x, y), topColor, bottomColor);
}
