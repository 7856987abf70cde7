#include "MatchModel.h"

#include <algorithm>

#include "BoardDigest.h"
#include "Buffs.h"
#include "MatchRules.h"

namespace {

constexpr const char* kClassNames[kUnitClassCount] = {"RuneGeneral", "RuneWarrior",  "RuneMage",
                                                      "RuneDragon",  "RuneKnight",   "RuneSorcerer",
                                                      "RuneNovaDragon", "RuneCrystal", "RuneIceBlock"};

constexpr const char* kCardTags[kCardIdCount] = {"",
                                                 "summon_warrior",
                                                 "summon_mage",
                                                 "summon_dragon",
                                                 "meteor_strike",
                                                 "upgrade_unit",
                                                 "crown_long_sword",
                                                 "crown_shield",
                                                 "crown_sword_and_shield",
                                                 "haste",
                                                 "disdain",
                                                 "weaken",
                                                 "dispel"};

// Which classes a crown aura covers, from the rule by class name.
const std::array<bool, kUnitClassCount>& AuraTakes() {
    static const std::array<bool, kUnitClassCount> takes = [] {
        std::array<bool, kUnitClassCount> t{};
        for (int c = 0; c < kUnitClassCount; ++c) t[size_t(c)] = CrownAuraTakes(kClassNames[c]);
        return t;
    }();
    return takes;
}

const std::array<int8_t, kUnitClassCount>& Upgrades() {
    static const std::array<int8_t, kUnitClassCount> upgrades = [] {
        std::array<int8_t, kUnitClassCount> u{};
        for (int c = 0; c < kUnitClassCount; ++c) {
            std::optional<UnitClass> to = UnitClassNamed(UpgradedClassOf(kClassNames[c]));
            u[size_t(c)] = to ? int8_t(*to) : int8_t(-1);
        }
        return u;
    }();
    return upgrades;
}

}  // namespace

const char* UnitClassName(UnitClass unitClass) {
    return unitClass < UnitClass::Count ? kClassNames[size_t(unitClass)] : "";
}

std::optional<UnitClass> UnitClassNamed(std::string_view className) {
    for (int c = 0; c < kUnitClassCount; ++c)
        if (className == kClassNames[c]) return UnitClass(c);
    return std::nullopt;
}

bool IsPlayerCharacter(UnitClass unitClass) {
    return unitClass != UnitClass::Crystal && unitClass != UnitClass::IceBlock && unitClass < UnitClass::Count;
}

std::optional<UnitClass> UpgradedClass(UnitClass unitClass) {
    if (unitClass >= UnitClass::Count) return std::nullopt;
    int8_t to = Upgrades()[size_t(unitClass)];
    if (to < 0) return std::nullopt;
    return UnitClass(to);
}

const char* CardTag(CardId card) { return card < CardId::Count ? kCardTags[size_t(card)] : ""; }

CardId CardNamed(std::string_view tag) {
    if (tag.empty()) return CardId::None;
    for (int c = 1; c < kCardIdCount; ++c)
        if (tag == kCardTags[c]) return CardId(c);
    return CardId::None;
}

std::optional<UnitClass> MatchTables::ClassOfIndex(uint16_t nameIndex) const {
    for (int c = 0; c < kUnitClassCount; ++c)
        if (classes[size_t(c)].known && classes[size_t(c)].nameIndex == nameIndex) return UnitClass(c);
    return std::nullopt;
}

// ---- Looking things up ------------------------------------------------------------------

int MatchModel::IndexAt(TileCoord t) const {
    if (!Inside(t)) return -1;
    uint8_t index = grid[size_t(t.x) + size_t(width) * size_t(t.y)];
    return index == kNoPawn ? -1 : int(index);
}

const ModelPawn* MatchModel::PawnAt(TileCoord t) const {
    int index = IndexAt(t);
    return index < 0 ? nullptr : &pawns[size_t(index)];
}

int MatchModel::IndexOfKey(uint32_t key) const {
    if (key == 0) return -1;
    for (int i = 0; i < pawnCount; ++i)
        if (pawns[size_t(i)].key == key) return i;
    return -1;
}

const ModelPawn* MatchModel::PawnWithKey(uint32_t key) const {
    int index = IndexOfKey(key);
    return index < 0 ? nullptr : &pawns[size_t(index)];
}

int MatchModel::IndexOfId(uint8_t id) const {
    if (id == kNoPawn) return -1;
    for (int i = 0; i < pawnCount; ++i)
        if (pawns[size_t(i)].id == id) return i;
    return -1;
}

const ModelPawn* MatchModel::CurrentPawn() const {
    int index = IndexOfId(currentId);
    return index < 0 ? nullptr : &pawns[size_t(index)];
}

const ModelPawn* MatchModel::General(int team) const {
    for (int i = 0; i < pawnCount; ++i)
        if (pawns[size_t(i)].unitClass == UnitClass::General && pawns[size_t(i)].team == team) return &pawns[size_t(i)];
    return nullptr;
}

// ---- Stats --------------------------------------------------------------------------------

int MatchModel::Stat(const ModelPawn& pawn, StatId stat, int turnOffset) const {
    int value = pawn.stats[stat];
    for (int i = 0; i < modifierCount; ++i) {
        const ModelModifier& m = modifiers[size_t(i)];
        if (m.pawnId == pawn.id && m.stat == stat && ModifierLasts(m.remainingRounds, turnOffset)) value += m.amount;
    }
    return value;
}

const ModelCrown* MatchModel::CrownOver(const ModelPawn& pawn) const {
    if (crownCount == 0 || !AuraTakes()[size_t(pawn.unitClass)]) return nullptr;
    const ModelCrown* over = nullptr;
    for (int i = 0; i < crownCount; ++i) {
        const ModelCrown& crown = crowns[size_t(i)];
        if (crown.team != pawn.team) continue;
        const ModelPawn* owner = PawnWithKey(crown.ownerKey);
        if (owner == nullptr) continue;
        if (CrownAuraCovers(int(pawn.x) - int(owner->x), int(pawn.y) - int(owner->y), kCrownAuraRadius)) over = &crown;
    }
    return over;
}

namespace {
CrownBonus BonusOver(const MatchModel& model, const ModelPawn& pawn) {
    const ModelCrown* crown = model.CrownOver(pawn);
    if (crown == nullptr || model.tables == nullptr) return {};
    const ModelStats& base = model.tables->Of(pawn.unitClass).defaults;
    return CrownBonusOf(crown->buffType, base[StatId::Attack], base[StatId::Defense]);
}
}  // namespace

int MatchModel::AttackAfterBuffs(const ModelPawn& pawn) const {
    return Stat(pawn, StatId::Attack) + BonusOver(*this, pawn).attack;
}

int MatchModel::DefenseAfterBuffs(const ModelPawn& pawn) const {
    return Stat(pawn, StatId::Defense) + BonusOver(*this, pawn).defense;
}

// ---- The digest -----------------------------------------------------------------------------

std::string BoardDigestText(const MatchModel& model) {
    std::array<uint8_t, kModelMaxPawns> order{};
    for (int i = 0; i < model.pawnCount; ++i) order[size_t(i)] = uint8_t(i);
    std::sort(order.begin(), order.begin() + model.pawnCount,
              [&](uint8_t a, uint8_t b) { return model.pawns[a].key < model.pawns[b].key; });
    std::string text;
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& p = model.pawns[order[size_t(i)]];
        if (!text.empty()) text += "; ";
        text += BoardDigestEntry(p.key, UnitClassName(p.unitClass), p.team, p.x, p.y, model.Stat(p, StatId::Health),
                                 model.Stat(p, StatId::ActionPoints));
    }
    return text;
}

uint64_t BoardDigest(const MatchModel& model) { return BoardDigestOfText(BoardDigestText(model)); }
