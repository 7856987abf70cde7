// The table of the abilities and cards: how each is aimed, whom it reaches, its message,
// formula, effect and presentation.
#include "AbilityRules.h"
#include "MatchAction.h"

namespace {

using A = ActionKind;
constexpr bool kCard = true, kAction = false;

// kind, tag, card, aim, min, max, area, radius, destination, side, most, message, formula,
// effect, counter, sound, clip, particle, display time.
const std::vector<AbilityRow> kRows = {
    {A::Deploy, "summon", kCard, Aim::SpawnTiles, 0, 0, Area::Tile, 0, 0, SideHit::EmptyTile, 0, 4, Formula::None,
     Effect::Summon, "Starting <unit>", 1, -1, "summon", 1.5f},
    {A::EndDeployment, "", kAction, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 0, Formula::None,
     Effect::None, "", -1, -1, "", 0},
    {A::Move, "move", kAction, Aim::Reachable, 1, -1, Area::Tile, 0, 0, SideHit::EmptyTile, 0, 2, Formula::None,
     Effect::Move, "", -1, 7, "", 0},
    // The attack's sound, clip, effect and counter follow the attacker's class (the attack
    // states); these are a warrior's.
    {A::Attack, "attack", kAction, Aim::Within, -1, -1, Area::Tile, 0, 0, SideHit::Enemies, 1, 3,
     Formula::AttackAfterBuffs, Effect::Damage, "Warrior Attack", 25, 3, "Damage", 1.5f},
    {A::FuriousSwipe, "furious_swipe", kAction, Aim::Facing, 1, 1, Area::Swipe, 0, 0, SideHit::Enemies, 3, 9,
     Formula::FuriousSwipe, Effect::Damage, "Furious Swipe", 23, 8, "FuriousSwipe", 1.5f},
    {A::Heal, "heal", kAction, Aim::Within, 0, 2, Area::Tile, 0, 0, SideHit::Allies, 1, 10, Formula::Heal,
     Effect::Heal, "Heal", 16, -1, "Heal", 1.5f},
    {A::AoEHeal, "aoeheal", kAction, Aim::Within, 0, 3, Area::Plus, 1, 0, SideHit::Allies, 5, 17, Formula::AoEHeal,
     Effect::Heal, "Heal Shower", 17, -1, "Heal", 1.5f},
    {A::PlasmaBolt, "plasma_bolt", kAction, Aim::Within, 2, 5, Area::Plus, 1, 0, SideHit::Enemies, 5, 12,
     Formula::PlasmaBolt, Effect::Damage, "Flame Mortar", 9, 2, "PurpleMortar", 1.5f},
    {A::WingStrike, "wing_strike", kAction, Aim::Neighbours, 1, 1, Area::AllAimed, 0, 0, SideHit::Enemies, 4, 15,
     Formula::WingStrike, Effect::Damage, "Wing Strike", 13, 16, "ShockWave", 1.5f},
    {A::Teleport, "teleport", kAction, Aim::Within, 0, 2, Area::Tile, 0, 6, SideHit::Allies, 1, 13, Formula::None,
     Effect::Teleport, "Teleport", 22, -1, "teleport", 3.0f},
    {A::IceBlock, "iceblock", kAction, Aim::Within, 0, 4, Area::Tile, 0, 0, SideHit::EmptyTile, 0, 4, Formula::None,
     Effect::RaiseIceBlock, "Ice Block", 21, -1, "", 1.0f},
    {A::HolyBringer, "holybringer", kAction, Aim::StraightLine, 1, -1, Area::Line, 1, 0, SideHit::Anyone, 1, 18,
     Formula::HolyBringer, Effect::Damage, "Holy Bringer", 29, 9, "holybringer", 1.5f},
    {A::Skewer, "skewer", kAction, Aim::StraightLine, 1, -1, Area::Line, 3, 0, SideHit::Enemies, 3, 19,
     Formula::Skewer, Effect::Damage, "Skewer", 24, 9, "skewer", 1.5f},
    {A::Guardian, "guardian", kAction, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 16, Formula::None,
     Effect::Guard, "Guardian", 28, 10, "Guardian", 0},
    {A::FlameBite, "flame_bite", kAction, Aim::Neighbours, 1, 1, Area::Tile, 0, 0, SideHit::Enemies, 1, 20,
     Formula::FlameBite, Effect::Damage, "Flame Bite", 14, -1, "dragonbite", 4.0f},
    {A::CrownAction, "crown_long_sword", kAction, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 21,
     Formula::None, Effect::CrownAura, "", 4, -1, "BuffDebuffCircle", 0},
    {A::OpenCards, "card", kAction, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 0, Formula::None,
     Effect::None, "", -1, -1, "", 0},
    {A::Summon, "summon", kCard, Aim::SpawnTiles, 0, 0, Area::Tile, 0, 0, SideHit::EmptyTile, 0, 4, Formula::None,
     Effect::Summon, "Summon <unit>", 1, -1, "summon", 1.5f},
    {A::MeteorStrike, "meteor_strike", kCard, Aim::WholeBoard, 0, -1, Area::Radius, kMeteorStrikeRadius, 0,
     SideHit::Anyone, 0, 11, Formula::MeteorStrike, Effect::Damage, "Meteor Strike", 2, -1, "MeteorExplosion", 1.5f},
    {A::Upgrade, "upgrade_unit", kCard, Aim::TeamUnits, 0, 0, Area::Tile, 0, 0, SideHit::Allies, 1, 14,
     Formula::None, Effect::Upgrade, "Summon <upgraded unit>", 7, -1, "upgrade", 2.0f},
    {A::CrownCard, "crown_long_sword", kCard, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 21, Formula::None,
     Effect::CrownAura, "", -1, -1, "", 0},
    {A::Haste, "haste", kCard, Aim::Within, 0, 6, Area::Tile, 0, 0, SideHit::Allies, 1, 22, Formula::None,
     Effect::Haste, "", 5, -1, "BuffDebuffCircle", 1.5f},
    {A::Disdain, "disdain", kCard, Aim::Within, 0, 6, Area::Tile, 0, 0, SideHit::Enemies, 1, 23, Formula::None,
     Effect::Disdain, "", 6, -1, "BuffDebuffCircle", 1.5f},
    {A::Weaken, "weaken", kCard, Aim::Within, 0, 6, Area::Tile, 0, 0, SideHit::Enemies, 1, 24, Formula::None,
     Effect::Weaken, "", 6, -1, "BuffDebuffCircle", 1.5f},
    {A::Dispel, "dispel", kCard, Aim::Within, 0, 6, Area::Tile, 0, 0, SideHit::Allies, 1, 25, Formula::None,
     Effect::Dispel, "", 3, -1, "BuffDebuffCircle", 1.5f},
    {A::Swap, "", kCard, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 0, Formula::None, Effect::SwapCard, "",
     -1, -1, "", 0},
    {A::EndTurn, "", kAction, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 5, Formula::None, Effect::EndTurn,
     "", -1, -1, "", 0},
};

const AbilityRow kNoRow = {A::None, "", kAction, Aim::None, 0, 0, Area::Tile, 0, 0, SideHit::None, 0, 0,
                           Formula::None, Effect::None, "", -1, -1, "", 0};

const std::array<const AbilityRow*, kActionKindCount>& RowsByKind() {
    static const std::array<const AbilityRow*, kActionKindCount> rows = [] {
        std::array<const AbilityRow*, kActionKindCount> r{};
        r.fill(&kNoRow);
        for (const AbilityRow& row : kRows) r[size_t(row.kind)] = &row;
        return r;
    }();
    return rows;
}

constexpr const char* kKindNames[kActionKindCount] = {
    "None",        "Deploy",     "EndDeployment", "Move",   "Attack",      "FuriousSwipe", "Heal",
    "AoEHeal",     "PlasmaBolt", "WingStrike",    "Teleport", "IceBlock",  "HolyBringer",  "Skewer",
    "Guardian",    "FlameBite",  "CrownAction",   "OpenCards", "Summon",   "MeteorStrike", "Upgrade",
    "CrownCard",   "Haste",      "Disdain",       "Weaken", "Dispel",      "Swap",         "EndTurn"};

}  // namespace

const char* ActionKindName(ActionKind kind) { return kind < ActionKind::Count ? kKindNames[size_t(kind)] : ""; }

const std::vector<AbilityRow>& AbilityTable() { return kRows; }

const AbilityRow& AbilityRules(ActionKind kind) {
    return kind < ActionKind::Count ? *RowsByKind()[size_t(kind)] : kNoRow;
}

ActionKind CardAction(CardId card) {
    switch (card) {
        case CardId::SummonWarrior:
        case CardId::SummonMage:
        case CardId::SummonDragon: return A::Summon;
        case CardId::MeteorStrike: return A::MeteorStrike;
        case CardId::Upgrade: return A::Upgrade;
        case CardId::CrownLongSword:
        case CardId::CrownShield:
        case CardId::CrownSwordAndShield: return A::CrownCard;
        case CardId::Haste: return A::Haste;
        case CardId::Disdain: return A::Disdain;
        case CardId::Weaken: return A::Weaken;
        case CardId::Dispel: return A::Dispel;
        default: return A::None;
    }
}

const AbilityRow* CardRules(CardId card) {
    ActionKind kind = CardAction(card);
    return kind == A::None ? nullptr : &AbilityRules(kind);
}

