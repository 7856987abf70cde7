/*
 * Reads unit definitions from XML: statistics, mesh and texture names, and an optional box. The
 * file and text loaders both record the animation set, parse the document and have ReadDefinition
 * fill the definition, which gets the statistics from ReadStats; only the file loader asks for
 * messages and logs them. Their result tells whether the XML could be parsed, while statsComplete
 * tells whether every statistic element was found. LoadAllUnitDefinitions requires both from each
 * class.
 */
#include "UnitDefinition.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "Engine/Math.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"

using tinyxml2::XMLElement;

namespace {

// Decimal only, like the costs and the board sizes: "0x10" reads as 0, not 16. Text without
// a leading number leaves out unchanged.
bool ReadInt(const XMLElement* e, int& out) {
    const char* text = e->GetText();
    if (text == nullptr) return false;
    char* end = nullptr;
    // strtol skips leading white space and stops at the first character that does not fit, so
    // "12abc" gives 12. When there is no number at all, end stays at text.
    long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    // Where long is wider than int, a plain conversion could change the value, so it is clamped:
    // 3000000000 becomes 2147483647.
    out = int(std::clamp<long>(v, INT_MIN, INT_MAX));
    return true;
}

// Turns a missing element, or one without text, into an empty string, so callers need no null
// check.
const char* TextOf(const XMLElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? t : "";
}

// Every integer statistic is kept within this bound, so that no rule's sum or product of
// statistics leaves the range of int.
constexpr int kStatLimit = 100000;

int WithinStatLimit(int value) { return std::clamp(value, -kStatLimit, kStatLimit); }

// LoadStats, saying what went wrong: why the reading stopped (missing) and the values
// that were limited (limited), when asked.
bool ReadStats(const tinyxml2::XMLDocument& document, PawnStats& stats, std::string* missing,
               std::vector<std::string>* limited) {
    const XMLElement* unit = document.FirstChildElement("unit");
    const XMLElement* block = unit ? unit->FirstChildElement("stats") : nullptr;
    if (block == nullptr) {
        if (missing) *missing = unit ? "it has no <stats> in <unit>" : "it has no <unit> root element";
        return false;
    }
    struct IntStat {
        const char* element;
        void (*store)(PawnStats&, int);
    };
    // The rows stand in the order the elements must have in the file, because the reading only
    // moves forward. Two rows fill a pair of fields: action points and health set the current and
    // the maximum value together.
    static const IntStat kIntStats[] = {
        {"actionPoints", [](PawnStats& s, int v) { s.maxActionPoints.value = v; s.actionPoints = s.maxActionPoints; }},
        {"initiative", [](PawnStats& s, int v) { s.initiative.value = v; }},
        {"initiativeRecovery", [](PawnStats& s, int v) { s.initiative.recovery.value = v; }},
        {"health", [](PawnStats& s, int v) { s.health.value = v; s.maxHealth = v; }},
        {"movementRange", [](PawnStats& s, int v) { s.movementRange.value = v; }},
        {"attack", [](PawnStats& s, int v) { s.attack.value = v; }},
        {"defense", [](PawnStats& s, int v) { s.defense.value = v; }},
        {"attackRange", [](PawnStats& s, int v) { s.attackRange.value = v; }},
        {"magicAttack", [](PawnStats& s, int v) { s.magicAttack.value = v; }},
        {"magicDefense", [](PawnStats& s, int v) { s.magicDefense.value = v; }},
        {"magicRange", [](PawnStats& s, int v) { s.magicRange.value = v; }},
    };
    // Values stored before the gap stay in stats; the false result marks the set as incomplete.
    auto stopBefore = [&](const char* element) {
        if (missing) *missing = std::string("its statistics stop before <") + element + ">";
        return false;
    };
    const XMLElement* at = nullptr;
    for (const IntStat& stat : kIntStats) {
        // Searches onwards from the previous match. Unrelated elements in between are skipped, but
        // an element placed before its predecessor counts as missing: with defense ahead of
        // attack, the reading stops before defense.
        at = at ? at->NextSiblingElement(stat.element) : block->FirstChildElement(stat.element);
        if (at == nullptr) return stopBefore(stat.element);
        int value = 0;
        // An element without a usable number still counts as present: stats keeps its earlier
        // value and the search goes on from here.
        if (!ReadInt(at, value)) continue;
        const int kept = WithinStatLimit(value);
        // An attack of 250000 is stored as 100000 and, when asked, reported.
        if (kept != value && limited)
            limited->push_back("<" + std::string(stat.element) + "> " + std::to_string(value) + " is limited to " +
                               std::to_string(kept));
        stat.store(stats, kept);
    }
    // The pointer cannot be null here, since the loop returns at the first missing element.
    at = at->NextSiblingElement("animWalkSpeed");
    if (at == nullptr) return stopBefore("animWalkSpeed");
    float speed = 0;
    // An unreadable speed keeps the earlier value, and the result is still true. The integer limit
    // does not apply to it.
    if (at->QueryFloatText(&speed) == tinyxml2::XML_SUCCESS) stats.animWalkSpeed = speed;
    return true;
}

}  // namespace

bool LoadStats(const tinyxml2::XMLDocument& document, PawnStats& stats) {
    return ReadStats(document, stats, nullptr, nullptr);
}

namespace {

// ReadUnitDefinition, saying what went wrong when asked.
bool ReadDefinition(const tinyxml2::XMLDocument& document, const UnitDefinitionFormat& format, UnitDefinition& def,
                    std::string* missing, std::vector<std::string>* limited) {
    // Incomplete statistics do not end the reading: the model and the box are still taken, and the
    // result reports the statistics alone.
    def.statsComplete = ReadStats(document, def.defaultStats, missing, limited);
    const XMLElement* unit = document.FirstChildElement("unit");
    const XMLElement* model = unit ? unit->FirstChildElement("model") : nullptr;
    if (model != nullptr) {
        const XMLElement* mesh = model->FirstChildElement("mesh");
        if (mesh != nullptr) {
            def.mesh = TextOf(mesh);
            // Textures are looked for only among the siblings after the mesh. A missing one leaves
            // its field as it was.
            if (format.singleTexture) {
                if (const XMLElement* t = mesh->NextSiblingElement("texture")) def.texture = TextOf(t);
            } else {
                const XMLElement* p1 = mesh->NextSiblingElement("p1Texture");
                if (p1 != nullptr) def.team1Texture = TextOf(p1);
                // The search starts behind p1Texture when there is one, so p2Texture must follow
                // it; otherwise it starts behind the mesh.
                const XMLElement* p2 = (p1 ? p1 : mesh)->NextSiblingElement("p2Texture");
                if (p2 != nullptr) def.team2Texture = TextOf(p2);
            }
        }
    }
    if (format.readsObb && unit != nullptr) {
        if (const XMLElement* obb = unit->FirstChildElement("obb")) {
            const XMLElement* half = obb->FirstChildElement("halfextents");
            if (half != nullptr) {
                ReadFloats(TextOf(half), def.halfExtents, 3);
                // The transform is optional and must come after the half extents, which are enough
                // to set hasObb.
                if (const XMLElement* transform = half->NextSiblingElement("transform"))
                    ReadFloats(TextOf(transform), def.transform, 16);
                def.hasObb = true;
            }
        }
    }
    return def.statsComplete;
}

}  // namespace

bool ReadUnitDefinition(const tinyxml2::XMLDocument& document, const UnitDefinitionFormat& format,
                        UnitDefinition& def) {
    return ReadDefinition(document, format, def, nullptr, nullptr);
}

namespace {
void RecordAnimationSet(const UnitDefinitionFormat& format, UnitDefinition& def) {
    def.animationSet = format.animationSet ? format.animationSet : "";
}
}  // namespace

bool LoadUnitDefinitionFile(const std::string& path, const UnitDefinitionFormat& format, UnitDefinition& def) {
    // Recorded before parsing, so def has its animation set even when the file cannot be read.
    RecordAnimationSet(format, def);
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        Log(LOG_ERROR, "Unable to load unit definition %s: %s (line %d).\n", path.c_str(), document.ErrorName(),
            document.ErrorLineNum());
        return false;
    }
    std::string missing;
    std::vector<std::string> limited;
    // The reason in missing is filled only when the statistics are incomplete; limited values are
    // logged in either case.
    const bool complete = ReadDefinition(document, format, def, &missing, &limited);
    for (const std::string& line : limited) Log(LOG_WARNING, "Unit definition %s: %s.\n", path.c_str(), line.c_str());
    if (!complete) Log(LOG_ERROR, "Unable to load unit definition %s: %s.\n", path.c_str(), missing.c_str());
    return true;
}

bool LoadUnitDefinitionText(const char* text, size_t size, const UnitDefinitionFormat& format,
                            UnitDefinition& def) {
    RecordAnimationSet(format, def);
    tinyxml2::XMLDocument document;
    if (text == nullptr || document.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    // The result can be ignored because def.statsComplete holds the same answer.
    ReadUnitDefinition(document, format, def);
    return true;
}

bool LoadAllUnitDefinitions() {
    struct Class {
        bool (*load)();
        UnitDefinition& (*definition)();
    };
    const Class classes[] = {{RuneCrystal::LoadUnitDefinition, RuneCrystal::Definition},
                             {RuneGeneral::LoadUnitDefinition, RuneGeneral::Definition},
                             {RuneWarrior::LoadUnitDefinition, RuneWarrior::Definition},
                             {RuneKnight::LoadUnitDefinition, RuneKnight::Definition},
                             {RuneMage::LoadUnitDefinition, RuneMage::Definition},
                             {RuneSorcerer::LoadUnitDefinition, RuneSorcerer::Definition},
                             {RuneDragon::LoadUnitDefinition, RuneDragon::Definition},
                             {RuneNovaDragon::LoadUnitDefinition, RuneNovaDragon::Definition},
                             {RuneIceBlock::LoadUnitDefinition, RuneIceBlock::Definition}};
    bool all = true;
    // The running result stands last so that the short circuit cannot skip load: after one failure
    // the remaining classes are still loaded. statsComplete is looked at only when load has
    // succeeded.
    for (const Class& c : classes) all = c.load() && c.definition().statsComplete && all;
    return all;
}
