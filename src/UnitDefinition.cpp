#include "UnitDefinition.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Engine/Config.h"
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
    long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    out = int(std::clamp<long>(v, INT_MIN, INT_MAX));
    return true;
}

const char* TextOf(const XMLElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? t : "";
}

}  // namespace

bool LoadStats(const tinyxml2::XMLDocument& document, PawnStats& stats) {
    const XMLElement* unit = document.FirstChildElement("unit");
    const XMLElement* block = unit ? unit->FirstChildElement("stats") : nullptr;
    if (block == nullptr) return false;
    struct IntStat {
        const char* element;
        void (*store)(PawnStats&, int);
    };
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
    const XMLElement* at = nullptr;
    for (const IntStat& stat : kIntStats) {
        at = at ? at->NextSiblingElement(stat.element) : block->FirstChildElement(stat.element);
        if (at == nullptr) return false;
        int value = 0;
        if (ReadInt(at, value)) stat.store(stats, value);
    }
    at = at->NextSiblingElement("animWalkSpeed");
    if (at == nullptr) return false;
    float speed = 0;
    if (at->QueryFloatText(&speed) == tinyxml2::XML_SUCCESS) stats.animWalkSpeed = speed;
    return true;
}

void ReadUnitDefinition(const tinyxml2::XMLDocument& document, const UnitDefinitionFormat& format,
                        UnitDefinition& def) {
    LoadStats(document, def.defaultStats);
    const XMLElement* unit = document.FirstChildElement("unit");
    const XMLElement* model = unit ? unit->FirstChildElement("model") : nullptr;
    if (model != nullptr) {
        const XMLElement* mesh = model->FirstChildElement("mesh");
        if (mesh != nullptr) {
            def.mesh = TextOf(mesh);
            if (format.singleTexture) {
                if (const XMLElement* t = mesh->NextSiblingElement("texture")) def.texture = TextOf(t);
            } else {
                const XMLElement* p1 = mesh->NextSiblingElement("p1Texture");
                if (p1 != nullptr) def.team1Texture = TextOf(p1);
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
                if (const XMLElement* transform = half->NextSiblingElement("transform"))
                    ReadFloats(TextOf(transform), def.transform, 16);
                def.hasObb = true;
            }
        }
    }
}

namespace {
void RecordAnimationSet(const UnitDefinitionFormat& format, UnitDefinition& def) {
    def.animationSet = format.animationSet ? format.animationSet : "";
}
}  // namespace

bool LoadUnitDefinitionFile(const std::string& path, const UnitDefinitionFormat& format, UnitDefinition& def) {
    RecordAnimationSet(format, def);
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return false;
    ReadUnitDefinition(document, format, def);
    return true;
}

bool LoadUnitDefinitionText(const char* text, size_t size, const UnitDefinitionFormat& format,
                            UnitDefinition& def) {
    RecordAnimationSet(format, def);
    tinyxml2::XMLDocument document;
    if (text == nullptr || document.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    ReadUnitDefinition(document, format, def);
    return true;
}

void LoadAllUnitDefinitions() {
    RuneCrystal::LoadUnitDefinition();
    RuneGeneral::LoadUnitDefinition();
    RuneWarrior::LoadUnitDefinition();
    RuneKnight::LoadUnitDefinition();
    RuneMage::LoadUnitDefinition();
    RuneSorcerer::LoadUnitDefinition();
    RuneDragon::LoadUnitDefinition();
    RuneNovaDragon::LoadUnitDefinition();
    RuneIceBlock::LoadUnitDefinition();
}
