/*
 * Turns a level's XML, from disk or from memory, into a LevelData. Both loaders parse into a local
 * tinyxml2 document and hand it to ReadLevel, which reads the board size first because the cell
 * count bounds the tile and unit passes. The tiles and units blocks each have label children that
 * map a character to a kind, and a data text laid over the board row by row once layout whitespace
 * is removed. A warning on standard error lets reading go on, while an error ends it with false.
 * The level is filled in place, so a false return can leave it partly written.
 */
#include "LevelData.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using tinyxml2::XMLElement;

namespace {

struct LabelValue {
    const char* label;
    int number;
};

const LabelValue kTileLabels[] = {
    {"TILE2", TILE_2}, {"TILE3", TILE_3}, {"TILE4", TILE_4}, {"TILEA", TILE_A},
    {"TILEB", TILE_B}, {"TILEC", TILE_C}, {"TILED", TILE_D}, {"TILEDIAMOND", TILE_DIAMOND},
    {"REDSPAWN", TILE_RED_SPAWN}, {"BLUESPAWN", TILE_BLUE_SPAWN},
};

// A val missing from this table adds no unit key, whereas an unknown tile val maps its key to
// TILE_DEFAULT.
const LabelValue kUnitLabels[] = {
    {"REDCRYSTAL", UNIT_RED_CRYSTAL}, {"REDGENERAL", UNIT_RED_GENERAL},
    {"BLUECRYSTAL", UNIT_BLUE_CRYSTAL}, {"BLUEGENERAL", UNIT_BLUE_GENERAL},
};

void Report(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Returns a pointer rather than the number so that "not found" stays distinct from 0, which is a
// valid result (UNIT_RED_CRYSTAL). The match is exact, including case.
const int* FindLabel(const LabelValue* table, size_t count, const char* value) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(table[i].label, value) == 0) return &table[i].number;
    return nullptr;
}

// Reads the label children of block into keys; false on a label without key or val.
bool ReadLabels(const XMLElement* block, const char* blockName, bool unitLabels, std::map<char, int>& keys) {
    const XMLElement* label = block->FirstChildElement("label");
    if (label == nullptr)
        Report(std::string("LoadLevelXMLData warning: optional label child element in ") + blockName +
               " element is not found");
    // With no labels the loop body never runs and the result is still true: every tile then stays
    // TILE_DEFAULT, or no unit is placed.
    for (; label != nullptr; label = label->NextSiblingElement("label")) {
        const char* key = label->Attribute("key");
        if (key == nullptr) {
            Report("LoadLevelXMLData error: label has no key attribute");
            return false;
        }
        const char* val = label->Attribute("val");
        if (val == nullptr) {
            Report("LoadLevelXMLData error: label has no val attribute");
            return false;
        }
        if (unitLabels) {
            // Only the first character of key counts, so "ab" is filed under 'a', and a later
            // label with the same character replaces the earlier one.
            if (const int* n = FindLabel(kUnitLabels, std::size(kUnitLabels), val)) keys[key[0]] = *n;
        } else {
            const int* n = FindLabel(kTileLabels, std::size(kTileLabels), val);
            keys[key[0]] = n ? *n : TILE_DEFAULT;
        }
    }
    return true;
}

// A wrong count is reported but does not refuse the level. On a 13 x 13 board (169 cells), 168
// characters leave the last cell at its default.
void ReportCellCount(const char* blockName, size_t found, size_t expected) {
    if (found == expected) return;
    Report(std::string("LoadLevelXMLData warning: data of ") + blockName + " element has " + std::to_string(found) +
           " significant characters where the board has " + std::to_string(expected) + " cells; " +
           (found < expected ? "missing cells are left empty" : "the extra characters are ignored"));
}

bool ReadSide(const XMLElement* root, const char* name, uint32_t& out) {
    const XMLElement* e = root->FirstChildElement(name);
    if (e == nullptr) {
        Report(std::string("LoadLevelXMLData error: required ") + name + " element is not found");
        return false;
    }
    uint32_t v = 0;
    // GetText is null for an empty element, which the parser refuses. Numbers too big for 32 bits
    // arrive as the largest value, so they fail the range check instead of wrapping into it.
    if (!ParseUnsignedDecimal(e->GetText(), v) || v == 0 || v > kMaxBoardSide) {
        Report(std::string("LoadLevelXMLData error: ") + name + " element must hold a number from 1 to " +
               std::to_string(kMaxBoardSide));
        return false;
    }
    out = v;
    return true;
}

bool ReadLevel(tinyxml2::XMLDocument& document, const std::string& path, LevelData& level) {
    const XMLElement* root = document.FirstChildElement("level");
    if (root == nullptr) {
        Report("LoadLevelXMLData error: File '" + path + "' has no root level element");
        return false;
    }
    // An empty name element clears the name, but a missing one keeps whatever the caller's level
    // already held.
    if (const XMLElement* name = root->FirstChildElement("name"))
        level.name = name->GetText() ? name->GetText() : "";
    else
        Report("LoadLevelXMLData warning: optional name element is not found");

    uint32_t width = 0, height = 0;
    // Both sides go into locals first, so a bad height leaves the level's old size, tiles and
    // units untouched.
    if (!ReadSide(root, "width", width) || !ReadSide(root, "height", height)) return false;
    // The size and the cell arrays change together, so tiles always holds width x height.
    const size_t cells = size_t(width) * height;
    level.width = width;
    level.height = height;
    // This fill is what gives cells their value when the data text is too short. Units from an
    // earlier load are dropped in the next step.
    level.tiles.assign(cells, TILE_DEFAULT);
    level.units.clear();

    const XMLElement* tiles = root->FirstChildElement("tiles");
    if (tiles == nullptr) {
        Report("LoadLevelXMLData error: required tiles element is not found");
        return false;
    }
    std::map<char, int> tileKeys;
    if (!ReadLabels(tiles, "tiles", false, tileKeys)) return false;
    const XMLElement* tileData = tiles->FirstChildElement("data");
    if (tileData == nullptr) {
        Report("LoadLevelXMLData error: required data child element in tiles element is not found");
        return false;
    }
    std::string significant = StripLayoutWhitespace(tileData->GetText());
    ReportCellCount("tiles", significant.size(), cells);
    // Both bounds are needed: cells stops extra characters from writing past tiles, and the text
    // size stops a short text from being read past its end.
    for (size_t k = 0; k < cells && k < significant.size(); ++k) {
        auto it = tileKeys.find(significant[k]);
        level.tiles[k] = it == tileKeys.end() ? TILE_DEFAULT : it->second;
    }

    const XMLElement* units = root->FirstChildElement("units");
    if (units == nullptr) {
        Report("LoadLevelXMLData warning: optional units element is not found");
        // A board without a units block is valid and ends up with an empty unit list.
        return true;
    }
    std::map<char, int> unitKeys;
    if (!ReadLabels(units, "units", true, unitKeys)) return false;
    const XMLElement* unitData = units->FirstChildElement("data");
    if (unitData == nullptr) {
        Report("LoadLevelXMLData error: required data child element in units element is not found");
        return false;
    }
    significant = StripLayoutWhitespace(unitData->GetText());
    ReportCellCount("units", significant.size(), cells);
    for (size_t k = 0; k < cells && k < significant.size(); ++k) {
        auto it = unitKeys.find(significant[k]);
        // The index runs along rows, so on a board 13 wide k = 30 gives x = 30 % 13 = 4 and y = 30
        // / 13 = 2. A character without a key places no unit, which is how blank cells are
        // written.
        if (it != unitKeys.end()) level.units.push_back({it->second, int(k % width), int(k / width)});
    }
    return true;
}

}  // namespace

// The names must stay in the order of TileType, since the number is the index: TILE_DIAMOND is 8
// and gives "TileDiamond". A number outside the table gives "Default".
const char* TileSetEntryName(int tileType) {
    static const char* const kNames[] = {"Default", "Tile2", "Tile3", "Tile4", "TileA", "TileB",
                                         "TileC", "TileD", "TileDiamond", "RedSpawn", "BlueSpawn"};
    return tileType >= 0 && tileType < int(std::size(kNames)) ? kNames[tileType] : kNames[0];
}

// Null gives an empty string, so an empty data element is treated as a text with no cells.
std::string StripLayoutWhitespace(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* c = text; *c; ++c)
        if (*c != '\t' && *c != '\n' && *c != ' ') out += *c;
    return out;
}

bool ParseUnsignedDecimal(const char* text, uint32_t& out) {
    if (text == nullptr) return false;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    // Requiring a digit here rejects signs: strtoull would accept "-1" and wrap it to a huge
    // value.
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    unsigned long long v = std::strtoull(text, nullptr, 10);
    // strtoull itself returns its maximum on overflow, so this clamp covers numbers of any length:
    // 4294967296 becomes 4294967295.
    out = v > UINT32_MAX ? UINT32_MAX : uint32_t(v);
    return true;
}

// The document dies on return. That is fine because ReadLevel copies the name into a string and
// turns the rest into numbers.
bool LoadLevelXMLData(const std::string& path, LevelData& level) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        Report("LoadLevelXMLData error: tinyxml2 has error loading '" + path + "'");
        return false;
    }
    return ReadLevel(document, path, level);
}

// The null test comes before Parse is called. The size is passed along, so text need not end in a
// zero byte.
bool LoadLevelXMLDataFromText(const char* text, size_t size, const std::string& label, LevelData& level) {
    tinyxml2::XMLDocument document;
    if (text == nullptr || document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        Report("LoadLevelXMLData error: tinyxml2 has error loading '" + label + "'");
        return false;
    }
    return ReadLevel(document, label, level);
}
