// Per-class unit data read from the unit definition files.
#pragma once
#include <cstddef>
#include <string>

#include "PawnStats.h"

namespace tinyxml2 {
class XMLDocument;
}

// Holds file names only: the drawers resolve them through the resource managers.
struct UnitDefinition {
    PawnStats defaultStats;
    std::string mesh;
    std::string team1Texture;
    std::string team2Texture;
    std::string texture;       // the ice block's single texture
    std::string animationSet;  // animation-set file; empty for the ice block
    bool hasObb = false;       // the crystal's optional bounding box
    float halfExtents[3] = {0, 0, 0};
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // All twelve statistics were found the last time a file was read: the class can play.
    bool statsComplete = false;
};

// How one class's file differs from the others.
struct UnitDefinitionFormat {
    bool singleTexture = false;  // a "texture" element instead of p1Texture/p2Texture
    bool readsObb = false;
    const char* animationSet = nullptr;  // null: the class has none
};

// Reads the twelve statistics of unit/stats in their fixed order; stops at the first
// one missing (false). Statistics not reached keep their previous values. Integer values
// beyond plus or minus 100000 are limited to that bound.
bool LoadStats(const tinyxml2::XMLDocument& document, PawnStats& stats);

// Fills def from a parsed unit definition document; true when all twelve statistics were
// found, which a class needs to take part in a match.
bool ReadUnitDefinition(const tinyxml2::XMLDocument& document, const UnitDefinitionFormat& format,
                        UnitDefinition& def);
// From a file of the XML folder; a file that cannot be opened or parsed changes nothing
// but the animation-set name. False when the file was not read. A file not read, or read
// with incomplete statistics, is a line naming it and the reason; so is a limited value.
bool LoadUnitDefinitionFile(const std::string& path, const UnitDefinitionFormat& format, UnitDefinition& def);
// The same from bytes in memory.
bool LoadUnitDefinitionText(const char* text, size_t size, const UnitDefinitionFormat& format,
                            UnitDefinition& def);

// Loads all nine unit definitions from the XML folder, in the match's order; false when
// any of them was not read or lacks a statistic.
bool LoadAllUnitDefinitions();
