// The level file: board size, tile kinds, starting units; board coordinates.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"

// Boards larger than this in either direction are refused (the game's is 13 x 13).
constexpr uint32_t kMaxBoardSide = 255;

enum TileType : int {
    TILE_DEFAULT = 0, TILE_2, TILE_3, TILE_4, TILE_A, TILE_B, TILE_C, TILE_D, TILE_DIAMOND,
    TILE_RED_SPAWN, TILE_BLUE_SPAWN
};

enum LevelUnitType : int { UNIT_RED_CRYSTAL = 0, UNIT_RED_GENERAL = 1, UNIT_BLUE_CRYSTAL = 2, UNIT_BLUE_GENERAL = 3 };

struct LevelUnit {
    int type = 0;
    int x = 0;
    int y = 0;
};

struct LevelData {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<int> tiles;  // index x + width * y
    std::vector<LevelUnit> units;

    int TileAt(int x, int y) const { return tiles[size_t(x) + size_t(width) * size_t(y)]; }
};

// Tile kind names of the tile set, by tile type number.
const char* TileSetEntryName(int tileType);

// Reads a level file; false (with a message on standard error) when it cannot be used.
bool LoadLevelXMLData(const std::string& path, LevelData& level);
// The same from bytes in memory; label stands for the path in the messages.
bool LoadLevelXMLDataFromText(const char* text, size_t size, const std::string& label, LevelData& level);

// The significant characters of a data block: everything but tab, line feed and space.
std::string StripLayoutWhitespace(const char* text);
// The unsigned decimal number text starts with (after white space); false when there is
// none. Decimal only: "0x0D" reads as 0. Values beyond 32 bits read as the largest.
bool ParseUnsignedDecimal(const char* text, uint32_t& out);

struct TileCoord {
    int x = 0;
    int y = 0;
    bool operator==(const TileCoord& o) const { return x == o.x && y == o.y; }
};

inline int ManhattanDistance(TileCoord a, TileCoord b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The board is centred on the origin: column along world x, row along world z.
inline TileCoord WorldToTile(float px, float pz, uint32_t width, uint32_t height) {
    return {int(std::floor(px + float(width) * 0.5f)), int(std::floor(pz + float(height) * 0.5f))};
}
inline Vec3 TileCenter(int x, int y, uint32_t width, uint32_t height) {
    return {float(x) - float(width) * 0.5f + 0.5f, 0.5f, float(y) - float(height) * 0.5f + 0.5f};
}
inline bool InsideBoard(TileCoord t, uint32_t width, uint32_t height) {
    return t.x >= 0 && t.y >= 0 && uint32_t(t.x) < width && uint32_t(t.y) < height;
}
