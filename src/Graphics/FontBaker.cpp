// TrueType faces drawn into fonts of the glf kind at the size a window shows them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "Engine/Log.h"
#include "Graphics/Font.h"

namespace {

constexpr int kFirstChar = 32, kLastChar = 126;
constexpr int kPadding = 2;  // empty texels around each cell so linear filtering never bleeds

FT_Library Library() {
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    return library;
}

// The largest pixel size whose line (ascent and descent) fits the cell.
bool ChoosePixelSize(FT_Face face, int cellHeight, int& ascent) {
    for (int size = cellHeight; size >= 1; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) return false;
        const long up = face->size->metrics.ascender >> 6, down = -(face->size->metrics.descender >> 6);
        if (up + down <= cellHeight) {
            ascent = int(up);
            return true;
        }
    }
    return false;
}

struct Cell {
    int width = 1, x = 0, y = 0;
};

// Rows of cells in a texture `width` texels wide; the height it needs, a power of two.
int PackCells(std::vector<Cell>& cells, int cellHeight, int width) {
    int x = kPadding, y = kPadding;
    for (Cell& cell : cells) {
        if (x + cell.width + kPadding > width) {
            x = kPadding;
            y += cellHeight + kPadding;
        }
        cell.x = x, cell.y = y;
        x += cell.width + kPadding;
    }
    const int needed = y + cellHeight + kPadding;
    int height = 16;
    while (height < needed) height *= 2;
    return height;
}

void CopyGlyph(const FT_GlyphSlot glyph, const Cell& cell, int cellHeight, int ascent, int textureWidth,
               std::vector<uint8_t>& pixels) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = ascent - glyph->bitmap_top + int(row);
        if (y < 0 || y >= cellHeight) continue;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = glyph->bitmap_left + int(column);
            if (x < 0 || x >= cell.width) continue;
            const uint8_t coverage = bitmap.buffer[int(row) * bitmap.pitch + int(column)];
            pixels[(size_t(cell.y + y) * size_t(textureWidth) + size_t(cell.x + x)) * 2 + 1] = coverage;
        }
    }
}

}  // namespace

bool BakeFontPixels(const std::string& facePath, int cellHeight, Font& font, std::vector<uint8_t>& pixels) {
    font.glyphs.clear();
    pixels.clear();
    if (cellHeight < 1 || cellHeight > kMaxBakedCellHeight || Library() == nullptr) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), facePath.c_str(), 0, &face) != 0) {
        Log(LOG_WARNING, "The font face %s cannot be read.\n", facePath.c_str());
        return false;
    }
    int ascent = 0;
    std::vector<Cell> cells(kLastChar - kFirstChar + 1);
    bool ok = ChoosePixelSize(face, cellHeight, ascent);
    for (int code = kFirstChar; ok && code <= kLastChar; ++code) {
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_DEFAULT) != 0) continue;
        cells[size_t(code - kFirstChar)].width = std::max(1, int((face->glyph->advance.x + 32) >> 6));
    }
    int width = 64, height = 0;
    while (ok && width <= kMaxFontTextureSide) {
        height = PackCells(cells, cellHeight, width);
        if (height <= width) break;
        width *= 2;
    }
    ok = ok && width <= kMaxFontTextureSide && height <= kMaxFontTextureSide;
    if (ok) {
        pixels.assign(size_t(width) * size_t(height) * 2, 0);
        for (size_t i = 0; i < pixels.size(); i += 2) pixels[i] = 255;
        for (int code = kFirstChar; code <= kLastChar; ++code)
            if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) == 0)
                CopyGlyph(face->glyph, cells[size_t(code - kFirstChar)], cellHeight, ascent, width, pixels);
        font.textureWidth = width;
        font.textureHeight = height;
        font.firstChar = kFirstChar;
        font.lastChar = kLastChar;
        for (const Cell& cell : cells)
            font.glyphs.push_back({float(cell.width) / float(width), float(cellHeight) / float(height),
                                   float(cell.x) / float(width), float(cell.y) / float(height),
                                   float(cell.x + cell.width) / float(width),
                                   float(cell.y + cellHeight) / float(height)});
    }
    FT_Done_Face(face);
    if (!ok) Log(LOG_WARNING, "The font face %s cannot be drawn %d pixels tall.\n", facePath.c_str(), cellHeight);
    return ok;
}
