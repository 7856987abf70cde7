#include "MatchAction.h"

#include <algorithm>

#include "AbilityRules.h"
#include "AttackRules.h"
#include "Buffs.h"
#include "MatchModelEdit.h"
#include "MatchRules.h"
#include "Pathfinding.h"
#include "RunePawn.h"
#include "StackManager.h"

// ---- The ability and card table -------------------------------------------------------------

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

// ---- Shared steps --------------------------------------------------------------------------

namespace {

// The steps of facings 0 to 3.
constexpr TileCoord kFacingSteps[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

template <class T, size_t N>
struct FixedList {
    std::array<T, N> items{};
    size_t count = 0;
    T* data() { return items.data(); }
    const T* data() const { return items.data(); }
    size_t size() const { return count; }
    void clear() { count = 0; }
    void push_back(T value) {
        if (count < N) items[count++] = value;
    }
    T& operator[](size_t i) { return items[i]; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
};

using IndexList = FixedList<int, kModelMaxPawns>;

int ActionPointsOf(const MatchModel& m, const ModelPawn& p) { return m.Stat(p, StatId::ActionPoints); }

int TeamAt(const MatchModel& m, TileCoord t) {
    const ModelPawn* p = m.PawnAt(t);
    return p ? p->team : 0;
}

// The pawns on the tiles, in the tiles' order, of the side relative to team (PawnsOn).
template <class Tiles>
void PawnsOnTiles(const MatchModel& m, const Tiles& tiles, int team, Side side, IndexList& out) {
    out.clear();
    for (TileCoord t : tiles) {
        const int index = m.IndexAt(t);
        if (index < 0) continue;
        if (OnSide(side, m.pawns[size_t(index)].team == team)) out.push_back(index);
    }
}

Side SideOf(SideHit side) {
    switch (side) {
        case SideHit::Allies: return Side::Allies;
        case SideHit::Anyone: return Side::Anyone;
        default: return Side::Enemies;
    }
}

// The pathfinder of this thread, sized for the board, with the passability of a team's walk:
// every cell 1, those under another team's pawns blocked (UnitRoster::BlockingMapFor).
Pathfinder& WalkGrid(const MatchModel& m, int team) {
    thread_local Pathfinder pathfinder;
    thread_local std::vector<uint8_t> weights;
    if (pathfinder.width != m.width || pathfinder.height != m.height) pathfinder.Resize(m.width, m.height);
    const size_t cells = size_t(m.width) * m.height;
    weights.assign(cells, 1);
    for (size_t i = 0; i < cells; ++i) {
        const uint8_t index = m.grid[i];
        if (index != kNoPawn && m.pawns[index].team != team) weights[i] = Pathfinder::kBlocked;
    }
    pathfinder.SetWeights(weights);
    return pathfinder;
}

std::vector<TileCoord> ReachableFreeTiles(const MatchModel& m, const ModelPawn& pawn) {
    std::vector<TileCoord> tiles;
    Pathfinder& grid = WalkGrid(m, pawn.team);
    Path reach = grid.FindReachable(pawn.x, pawn.y, m.Stat(pawn, StatId::MovementRange));
    for (const Cell* cell : reach.cells)
        if (cell && m.PawnAt({cell->x, cell->y}) == nullptr) tiles.push_back({cell->x, cell->y});
    return tiles;
}

std::vector<TileCoord> WholeBoard(const MatchModel& m) {
    return TilesWithinDistance({0, 0}, 0, int(m.width) + int(m.height), m.width, m.height);
}

std::vector<TileCoord> SpawnTilesOf(const MatchModel& m, int team) {
    std::vector<TileCoord> tiles;
    if (m.tables == nullptr || (team != 1 && team != 2)) return tiles;
    for (int i = 0; i < m.tables->spawnCount[size_t(team - 1)]; ++i)
        tiles.push_back(m.tables->spawnTiles[size_t(team - 1)][size_t(i)]);
    return tiles;
}

std::vector<TileCoord> UpgradeTiles(const MatchModel& m, int team) {
    std::vector<TileCoord> tiles;
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (p.team == team && UpgradedClass(p.unitClass)) tiles.push_back(p.Tile());
    }
    return tiles;
}

UnitClass SummonedClassOf(CardId card) {
    switch (card) {
        case CardId::SummonMage: return UnitClass::Mage;
        case CardId::SummonDragon: return UnitClass::Dragon;
        default: return UnitClass::Warrior;
    }
}

bool IsSummon(CardId card) {
    return card == CardId::SummonWarrior || card == CardId::SummonMage || card == CardId::SummonDragon;
}

CardId CrownCardOf(int buffType) { return CardId(int(CardId::CrownLongSword) + buffType); }

}  // namespace

std::vector<TileCoord> AimTiles(const MatchModel& model, ActionKind kind, TileCoord origin, int facing) {
    const AbilityRow& row = AbilityRules(kind);
    const ModelPawn* pawn = model.CurrentPawn();
    const uint32_t w = model.width, h = model.height;
    switch (row.aim) {
        case Aim::Within:
            if (kind == ActionKind::Attack) {
                std::vector<TileCoord> tiles;
                if (pawn == nullptr || model.tables == nullptr) return tiles;
                const int reach = AttackReach(model.Stat(*pawn, StatId::AttackRange), model.Stat(*pawn, StatId::MagicRange));
                const int least = model.tables->Of(pawn->unitClass).attackMinDistance;
                ForEachAttackTile(origin, reach, least, w, h, pawn->team,
                                  [&](TileCoord t) { return TeamAt(model, t); },
                                  [&](TileCoord t) { tiles.push_back(t); });
                return tiles;
            }
            return TilesWithinDistance(origin, row.minRange, row.maxRange, w, h);
        case Aim::Neighbours: return NeighbourTiles(origin, w, h);
        case Aim::Facing: return SwipeTiles(origin, kFacingSteps[facing & 3], w, h);
        case Aim::StraightLine: return StraightLineTiles(origin, w, h);
        case Aim::WholeBoard: return WholeBoard(model);
        case Aim::TeamUnits: return pawn ? UpgradeTiles(model, pawn->team) : std::vector<TileCoord>();
        case Aim::SpawnTiles: {
            const int team = model.phase == MatchPhase::Deployment ? model.deployingTeam : pawn ? pawn->team : 0;
            return SpawnTilesOf(model, team);
        }
        case Aim::Reachable: return pawn ? ReachableFreeTiles(model, *pawn) : std::vector<TileCoord>();
        default: return {};
    }
}

std::vector<TileCoord> TeleportDestinationTiles(const MatchModel& model, TileCoord allyTile) {
    return TilesWithinDistance(allyTile, 0, AbilityRules(ActionKind::Teleport).destinationRange, model.width,
                               model.height);
}

// ---- What the pawn whose turn it is may do -------------------------------------------------

namespace {

// Builds the actions of one kind for the acting pawn, as the window's selection states
// offer them.
class Generator {
public:
    Generator(const MatchModel& m, std::vector<Action>& out) : m(m), out(out) {}

    // The deploying side's units on its free spawn tiles, and "End".
    void Deployment() {
        const int team = m.deployingTeam;
        const ModelHand& hand = m.hands[size_t(team - 1)];
        for (int slot = 0; slot < kModelHandSlots; ++slot) {
            const CardId card = hand.slots[size_t(slot)];
            if (!IsSummon(card)) continue;
            for (TileCoord t : SpawnTilesOf(m, team)) {
                if (m.PawnAt(t)) continue;
                Action a = Base(ActionKind::Deploy, team, 0);
                a.cardSlot = int8_t(slot);
                a.summonClass = SummonedClassOf(card);
                SetTile(a, t);
                out.push_back(a);
            }
        }
        out.push_back(Base(ActionKind::EndDeployment, team, 0));
    }

    // Every kind the pawn's class offers, in the command list's order, then its cards.
    void Turn(const ModelPawn& pawn) {
        caster = &pawn;
        casterIndex = m.IndexOfId(pawn.id);
        team = pawn.team;
        points = ActionPointsOf(m, pawn);
        const MatchTables::ClassRules& rules = m.tables->Of(pawn.unitClass);
        bool cards = false;
        for (int i = 0; i < rules.commandCount; ++i) {
            const MatchTables::CommandRow& row = rules.commands[size_t(i)];
            if (!row.cost.known || points < row.cost.ap) continue;
            if (row.kind == ActionKind::OpenCards) {
                cards = true;
                continue;
            }
            Kind(row.kind, row.buffType, -1);
        }
        if (cards) Cards();
        out.push_back(Base(ActionKind::EndTurn, team, pawn.key));
    }

    // The actions of one kind (for a card: of the card in slot, -1 for any slot).
    void Kind(ActionKind kind, int buffType, int slot, CardId card = CardId::None) {
        switch (kind) {
            case ActionKind::Move: return Moves();
            case ActionKind::Attack: return Attacks();
            case ActionKind::Heal:
            case ActionKind::FlameBite: return SingleTargets(kind);
            case ActionKind::AoEHeal:
            case ActionKind::PlasmaBolt: return AreaTargets(kind);
            case ActionKind::WingStrike: return WingStrikes();
            case ActionKind::FuriousSwipe: return Swipes();
            case ActionKind::Skewer:
            case ActionKind::HolyBringer: return Lines(kind);
            case ActionKind::Teleport: return Teleports();
            case ActionKind::IceBlock: return IceBlocks();
            case ActionKind::Guardian: return Plain(kind, -1);
            case ActionKind::CrownAction:
                if (m.General(team) == caster) Crown(ActionKind::CrownAction, buffType, -1);
                return;
            default: return CardKind(kind, buffType, slot, card);
        }
    }

    const ModelPawn* caster = nullptr;
    int casterIndex = -1;
    int team = 0;
    int points = 0;

private:
    Action Base(ActionKind kind, int side, uint32_t actor) const {
        Action a;
        a.kind = kind;
        a.team = uint8_t(side);
        a.actor = actor;
        return a;
    }
    Action Base(ActionKind kind) const { return Base(kind, team, caster->key); }
    static void SetTile(Action& a, TileCoord t) {
        a.column = int8_t(t.x);
        a.row = int8_t(t.y);
    }
    static void SetTargets(Action& a, const MatchModel& m, const IndexList& targets) {
        a.targetCount = 0;
        for (int index : targets)
            if (a.targetCount < kMaxActionTargets) a.targets[a.targetCount++] = m.pawns[size_t(index)].key;
    }
    // An action with the same targets is already listed (an aim elsewhere in the same area).
    bool Listed(const Action& a, size_t from) const {
        for (size_t i = from; i < out.size(); ++i)
            if (out[i].kind == a.kind && out[i].targetCount == a.targetCount && out[i].targets == a.targets) return true;
        return false;
    }

    void Moves() {
        for (TileCoord t : ReachableFreeTiles(m, *caster)) {
            Action a = Base(ActionKind::Move);
            SetTile(a, t);
            out.push_back(a);
        }
    }

    void Attacks() {
        for (TileCoord t : AimTiles(m, ActionKind::Attack, caster->Tile())) {
            const ModelPawn* there = m.PawnAt(t);
            if (there == nullptr || there->team == team) continue;
            Action a = Base(ActionKind::Attack);
            a.targets[0] = there->key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    // One pawn of the row's side clicked on an aim tile.
    void SingleTargets(ActionKind kind) {
        const Side side = SideOf(AbilityRules(kind).side);
        for (TileCoord t : AimTiles(m, kind, caster->Tile())) {
            const ModelPawn* there = m.PawnAt(t);
            if (there == nullptr || !OnSide(side, there->team == team)) continue;
            Action a = Base(kind);
            a.targets[0] = there->key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    // The pawns of the row's side on the plus around an aim tile.
    void AreaTargets(ActionKind kind) {
        const Side side = SideOf(AbilityRules(kind).side);
        const size_t first = out.size();
        IndexList hit;
        for (TileCoord t : AimTiles(m, kind, caster->Tile())) {
            PawnsOnTiles(m, PlusArea(t, m.width, m.height), team, side, hit);
            if (hit.size() == 0) continue;
            Action a = Base(kind);
            SetTile(a, t);
            SetTargets(a, m, hit);
            if (!Listed(a, first)) out.push_back(a);
        }
    }

    void WingStrikes() {
        std::vector<TileCoord> aim = AimTiles(m, ActionKind::WingStrike, caster->Tile());
        if (aim.empty()) return;
        IndexList hit;
        PawnsOnTiles(m, aim, team, Side::Enemies, hit);
        if (hit.size() == 0) return;
        Action a = Base(ActionKind::WingStrike);
        SetTile(a, aim.front());
        SetTargets(a, m, hit);
        out.push_back(a);
    }

    // The caster turns toward the mouse: each direction with its front tile on the board.
    void Swipes() {
        IndexList hit;
        for (TileCoord step : kFacingSteps) {
            const TileCoord front{caster->x + step.x, caster->y + step.y};
            if (!m.Inside(front)) continue;
            PawnsOnTiles(m, SwipeTiles(caster->Tile(), step, m.width, m.height), team, Side::Enemies, hit);
            if (hit.size() == 0) continue;
            Action a = Base(ActionKind::FuriousSwipe);
            SetTile(a, front);
            SetTargets(a, m, hit);
            out.push_back(a);
        }
    }

    void Lines(ActionKind kind) {
        const AbilityRow& row = AbilityRules(kind);
        IndexList hit;
        for (TileCoord step : kFacingSteps) {
            const TileCoord front{caster->x + step.x, caster->y + step.y};
            if (!m.Inside(front)) continue;
            PawnsOnTiles(m, TilesAlong(caster->Tile(), step, row.areaRadius, m.width, m.height), team, SideOf(row.side),
                         hit);
            if (hit.size() == 0) continue;
            Action a = Base(kind);
            SetTile(a, front);
            SetTargets(a, m, hit);
            out.push_back(a);
        }
    }

    void Teleports() {
        for (TileCoord t : AimTiles(m, ActionKind::Teleport, caster->Tile())) {
            const ModelPawn* ally = m.PawnAt(t);
            if (ally == nullptr || ally->team != team) continue;
            for (TileCoord to : TeleportDestinationTiles(m, t)) {
                if (m.PawnAt(to)) continue;
                Action a = Base(ActionKind::Teleport);
                a.targets[0] = ally->key;
                a.targetCount = 1;
                SetTile(a, to);
                out.push_back(a);
            }
        }
    }

    void IceBlocks() {
        for (TileCoord t : AimTiles(m, ActionKind::IceBlock, caster->Tile())) {
            if (m.PawnAt(t)) continue;
            Action a = Base(ActionKind::IceBlock);
            SetTile(a, t);
            out.push_back(a);
        }
    }

    void Plain(ActionKind kind, int slot) {
        Action a = Base(kind);
        a.cardSlot = int8_t(slot);
        out.push_back(a);
    }

    void Crown(ActionKind kind, int buffType, int slot) {
        Action a = Base(kind);
        a.buffType = uint8_t(buffType);
        a.cardSlot = int8_t(slot);
        if (kind == ActionKind::CrownAction) a.actor = caster->key;
        out.push_back(a);
    }

    // ---- Cards ----
    void Cards() {
        const ModelHand& hand = m.hands[size_t(team - 1)];
        for (int slot = 0; slot < kModelHandSlots; ++slot) {
            const CardId card = hand.slots[size_t(slot)];
            const ModelCost& cost = m.tables->cardCosts[size_t(card)];
            if (card == CardId::None || !cost.known || points < cost.ap) continue;
            const int buffType = card >= CardId::CrownLongSword && card <= CardId::CrownSwordAndShield
                                     ? int(card) - int(CardId::CrownLongSword)
                                     : 0;
            CardKind(CardAction(card), buffType, slot, card);
        }
        for (int slot = 0; slot < kModelHandSlots; ++slot) {
            const CardId card = hand.slots[size_t(slot)];
            if (card == CardId::None || !m.tables->cardCosts[size_t(card)].known || points <= 0) continue;
            Plain(ActionKind::Swap, slot);
        }
    }

    void CardKind(ActionKind kind, int buffType, int slot, CardId card = CardId::None) {
        switch (kind) {
            case ActionKind::Summon: return Summons(slot, card);
            case ActionKind::MeteorStrike: return Meteors(slot);
            case ActionKind::Upgrade: return Upgrades(slot);
            case ActionKind::CrownCard:
                if (m.General(team)) Crown(kind, buffType, slot);
                return;
            case ActionKind::Haste:
            case ActionKind::Disdain:
            case ActionKind::Weaken:
            case ActionKind::Dispel: return StatusTargets(kind, slot);
            default: return;
        }
    }

    void Summons(int slot, CardId card) {
        for (TileCoord t : SpawnTilesOf(m, team)) {
            if (m.PawnAt(t)) continue;
            Action a = Base(ActionKind::Summon);
            a.cardSlot = int8_t(slot);
            a.summonClass = SummonedClassOf(card);
            SetTile(a, t);
            out.push_back(a);
        }
    }

    // Every tile whose blast reaches a pawn; tiles that reach the same pawns once.
    void Meteors(int slot) {
        struct Reach {
            uint64_t pawns;
            int tile;
        };
        std::array<Reach, kModelMaxCells> reaches{};
        int count = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                uint64_t reached = 0;
                for (int i = 0; i < m.pawnCount; ++i)
                    if (ManhattanDistance(m.pawns[size_t(i)].Tile(), {x, y}) <= kMeteorStrikeRadius)
                        reached |= uint64_t(1) << i;
                if (reached != 0) reaches[size_t(count++)] = {reached, x + int(m.width) * y};
            }
        std::stable_sort(reaches.begin(), reaches.begin() + count,
                         [](const Reach& a, const Reach& b) { return a.pawns < b.pawns; });
        std::array<int, kModelMaxCells> tiles{};
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (i == 0 || reaches[size_t(i)].pawns != reaches[size_t(i - 1)].pawns) tiles[size_t(kept++)] = reaches[size_t(i)].tile;
        std::sort(tiles.begin(), tiles.begin() + kept);
        for (int i = 0; i < kept; ++i) {
            Action a = Base(ActionKind::MeteorStrike);
            a.cardSlot = int8_t(slot);
            SetTile(a, {tiles[size_t(i)] % int(m.width), tiles[size_t(i)] / int(m.width)});
            out.push_back(a);
        }
    }

    void Upgrades(int slot) {
        for (int i = 0; i < m.pawnCount; ++i) {
            const ModelPawn& p = m.pawns[size_t(i)];
            if (p.team != team || !UpgradedClass(p.unitClass)) continue;
            Action a = Base(ActionKind::Upgrade);
            a.cardSlot = int8_t(slot);
            a.targets[0] = p.key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    void StatusTargets(ActionKind kind, int slot) {
        const Side side = SideOf(AbilityRules(kind).side);
        for (TileCoord t : AimTiles(m, kind, caster->Tile())) {
            const ModelPawn* there = m.PawnAt(t);
            if (there == nullptr || !OnSide(side, there->team == team)) continue;
            Action a = Base(kind);
            a.cardSlot = int8_t(slot);
            a.targets[0] = there->key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    const MatchModel& m;
    std::vector<Action>& out;
};

bool CanAct(const MatchModel& m) {
    if (m.tables == nullptr) return false;
    if (m.phase == MatchPhase::Deployment) return m.deployingTeam == 1 || m.deployingTeam == 2;
    if (m.phase != MatchPhase::Turns) return false;
    const ModelPawn* pawn = m.CurrentPawn();
    return pawn != nullptr && m.HasActionPointsLeft(*pawn);
}

}  // namespace

void LegalActions(const MatchModel& model, std::vector<Action>& out) {
    out.clear();
    if (!CanAct(model)) return;
    Generator generator(model, out);
    if (model.phase == MatchPhase::Deployment) generator.Deployment();
    else generator.Turn(*model.CurrentPawn());
}

std::vector<Action> LegalActions(const MatchModel& model) {
    std::vector<Action> out;
    LegalActions(model, out);
    return out;
}

// ---- Whether an action may be done --------------------------------------------------------

namespace {

bool HasTile(const Action& a) { return a.column >= 0 && a.row >= 0; }

bool TileMatters(ActionKind kind) {
    switch (kind) {
        case ActionKind::Move:
        case ActionKind::Teleport:
        case ActionKind::IceBlock:
        case ActionKind::Summon:
        case ActionKind::Deploy:
        case ActionKind::MeteorStrike: return true;
        default: return false;
    }
}

bool SameTargets(const Action& a, const Action& b) {
    if (a.targetCount != b.targetCount) return false;
    for (int i = 0; i < a.targetCount; ++i)
        if (a.targets[size_t(i)] != b.targets[size_t(i)]) return false;
    return true;
}

// The direction an aim tile gives a directed ability: the swipe turns along the larger
// difference, the lance needs the caster's row or column.
std::optional<TileCoord> DirectionOf(ActionKind kind, TileCoord caster, TileCoord aim) {
    if (kind == ActionKind::FuriousSwipe) return FacingStep(caster, aim);
    return LineStep(caster, aim);
}

// Whether a legal candidate does what the action asks.
bool Matches(const MatchModel& m, const Action& a, const Action& c) {
    if (a.kind != c.kind || a.buffType != c.buffType) return false;
    if (a.cardSlot >= 0 && a.cardSlot != c.cardSlot) return false;
    if ((a.kind == ActionKind::Summon || a.kind == ActionKind::Deploy) && a.summonClass != c.summonClass) return false;
    if (TileMatters(a.kind) && a.Tile() != c.Tile()) return false;
    if (!SameTargets(a, c)) return false;
    if (!HasTile(a) || TileMatters(a.kind)) return true;
    const ModelPawn* caster = m.CurrentPawn();
    switch (a.kind) {
        case ActionKind::FuriousSwipe:
        case ActionKind::Skewer:
        case ActionKind::HolyBringer:
            return caster && DirectionOf(a.kind, caster->Tile(), a.Tile()) == DirectionOf(a.kind, caster->Tile(), c.Tile());
        case ActionKind::AoEHeal:
        case ActionKind::PlasmaBolt: {
            // Aimed elsewhere: that aim must reach the same targets.
            if (!caster || !ContainsTile(AimTiles(m, a.kind, caster->Tile()), a.Tile())) return false;
            IndexList hit;
            PawnsOnTiles(m, PlusArea(a.Tile(), m.width, m.height), caster->team, SideOf(AbilityRules(a.kind).side), hit);
            Action aimed = a;
            aimed.targetCount = 0;
            for (int index : hit)
                if (aimed.targetCount < kMaxActionTargets) aimed.targets[aimed.targetCount++] = m.pawns[size_t(index)].key;
            return SameTargets(aimed, a);
        }
        case ActionKind::WingStrike: return caster && ContainsTile(AimTiles(m, a.kind, caster->Tile()), a.Tile());
        default: return true;
    }
}

// The card a card action plays.
CardId CardOf(const Action& a) {
    switch (a.kind) {
        case ActionKind::Summon:
        case ActionKind::Deploy:
            return a.summonClass == UnitClass::Mage     ? CardId::SummonMage
                   : a.summonClass == UnitClass::Dragon ? CardId::SummonDragon
                                                        : CardId::SummonWarrior;
        case ActionKind::MeteorStrike: return CardId::MeteorStrike;
        case ActionKind::Upgrade: return CardId::Upgrade;
        case ActionKind::CrownCard: return a.buffType <= 2 ? CrownCardOf(a.buffType) : CardId::None;
        case ActionKind::Haste: return CardId::Haste;
        case ActionKind::Disdain: return CardId::Disdain;
        case ActionKind::Weaken: return CardId::Weaken;
        case ActionKind::Dispel: return CardId::Dispel;
        default: return CardId::None;
    }
}

bool IsCardKind(ActionKind kind) { return CardOf(Action{kind}) != CardId::None || kind == ActionKind::CrownCard; }

std::string DeploymentProblem(const MatchModel& m, const Action& a) {
    if (a.kind != ActionKind::Deploy && a.kind != ActionKind::EndDeployment) return "units are being deployed";
    if (a.team != 0 && a.team != m.deployingTeam) return "team " + std::to_string(a.team) + " is not deploying";
    if (a.kind == ActionKind::EndDeployment) return "";
    if (a.cardSlot >= 0) {
        if (a.cardSlot >= kModelHandSlots) return "there is no card slot " + std::to_string(a.cardSlot);
        const CardId card = m.hands[size_t(m.deployingTeam - 1)].slots[size_t(a.cardSlot)];
        if (card != CardOf(a)) return "the hand holds no such summon in slot " + std::to_string(a.cardSlot);
    }
    if (!ContainsTile(SpawnTilesOf(m, m.deployingTeam), a.Tile()) || m.PawnAt(a.Tile()))
        return "the tile " + std::to_string(a.column) + ", " + std::to_string(a.row) + " is not a free spawn tile";
    return "";
}

// The command row that offers the kind, or null.
const MatchTables::CommandRow* RowFor(const MatchModel& m, const ModelPawn& pawn, ActionKind kind, int buffType) {
    const MatchTables::ClassRules& rules = m.tables->Of(pawn.unitClass);
    for (int i = 0; i < rules.commandCount; ++i) {
        const MatchTables::CommandRow& row = rules.commands[size_t(i)];
        if (row.kind == kind && (kind != ActionKind::CrownAction || row.buffType == buffType) && row.cost.known)
            return &row;
    }
    return nullptr;
}

std::string CostProblem(int points, const ModelCost& cost) {
    if (!cost.known) return "it has no cost in the rules data";
    if (points < cost.ap) return "it costs " + std::to_string(cost.ap) + " action points and " + std::to_string(points) + " are left";
    return "";
}

std::string TurnProblem(const MatchModel& m, const Action& a) {
    const ModelPawn& pawn = *m.CurrentPawn();
    if (a.team != 0 && a.team != pawn.team) return "team " + std::to_string(a.team) + " does not have the turn";
    if (a.actor != 0 && a.actor != pawn.key) return "the pawn " + std::to_string(a.actor) + " does not have the turn";
    const int points = ActionPointsOf(m, pawn);
    if (a.kind == ActionKind::EndTurn) return "";
    if (a.kind == ActionKind::None || a.kind == ActionKind::OpenCards || a.kind == ActionKind::Deploy ||
        a.kind == ActionKind::EndDeployment || a.kind >= ActionKind::Count)
        return "it is not an action of a turn";
    const bool card = IsCardKind(a.kind) || a.kind == ActionKind::Swap;
    if (card) {
        if (RowFor(m, pawn, ActionKind::OpenCards, 0) == nullptr) return "the pawn has no cards";
        if (a.cardSlot >= kModelHandSlots) return "there is no card slot " + std::to_string(a.cardSlot);
        const CardId held = a.cardSlot >= 0 ? m.hands[size_t(pawn.team - 1)].slots[size_t(a.cardSlot)] : CardId::None;
        if (a.kind == ActionKind::Swap) {
            if (a.cardSlot < 0 || held == CardId::None) return "there is no card to swap";
            if (!m.tables->cardCosts[size_t(held)].known) return "the card has no cost in the rules data";
            return points > 0 ? "" : "no action point is left";
        }
        if (a.cardSlot >= 0 && held != CardOf(a)) return "the card is not in the hand";
        if (a.kind == ActionKind::CrownCard && m.General(pawn.team) == nullptr) return "the team has no general";
        std::string problem = CostProblem(points, m.tables->cardCosts[size_t(CardOf(a))]);
        if (!problem.empty()) return problem;
    } else {
        const MatchTables::CommandRow* row = RowFor(m, pawn, a.kind, a.buffType);
        if (row == nullptr) return "the pawn's class does not offer it";
        std::string problem = CostProblem(points, row->cost);
        if (!problem.empty()) return problem;
        if (a.kind == ActionKind::CrownAction && m.General(pawn.team) != &pawn) return "only a general raises a crown";
    }
    if (a.kind == ActionKind::MeteorStrike) {
        if (!m.Inside(a.Tile())) return "the tile is off the board";
        for (int i = 0; i < m.pawnCount; ++i)
            if (ManhattanDistance(m.pawns[size_t(i)].Tile(), a.Tile()) <= kMeteorStrikeRadius) return "";
        return "the blast reaches nobody";
    }
    return "";
}

}  // namespace

std::string WhyIllegal(const MatchModel& model, const Action& action) {
    if (model.tables == nullptr) return "the model has no rules tables";
    if (model.phase == MatchPhase::Over) return "the match is over";
    if (model.phase == MatchPhase::CoinToss) return "the coin toss has not been made";
    if (!CanAct(model)) return "nobody has the turn";
    if (model.phase == MatchPhase::Deployment) return DeploymentProblem(model, action);
    std::string problem = TurnProblem(model, action);
    if (!problem.empty()) return problem;
    switch (action.kind) {
        case ActionKind::EndTurn:
        case ActionKind::Swap:
        case ActionKind::Guardian:
        case ActionKind::CrownAction:
        case ActionKind::CrownCard:
        case ActionKind::MeteorStrike: return "";
        default: break;
    }
    thread_local std::vector<Action> candidates;
    candidates.clear();
    Generator generator(model, candidates);
    const ModelPawn& pawn = *model.CurrentPawn();
    generator.caster = &pawn;
    generator.casterIndex = model.IndexOfId(pawn.id);
    generator.team = pawn.team;
    generator.points = ActionPointsOf(model, pawn);
    if (IsCardKind(action.kind)) generator.Kind(action.kind, action.buffType, action.cardSlot, CardOf(action));
    else generator.Kind(action.kind, action.buffType, -1);
    for (const Action& c : candidates)
        if (Matches(model, action, c)) return "";
    return "no such target or tile";
}

bool IsLegal(const MatchModel& model, const Action& action) { return WhyIllegal(model, action).empty(); }

// ---- Carrying out -----------------------------------------------------------------------------

namespace {

using namespace model_edit;

// The model for the damage rule (ResolveAttackWith); it notes every change of health.
struct ModelBoard {
    using List = IndexList;
    MatchModel& m;
    ActionOutcome& outcome;

    bool Valid(int i) const { return i >= 0 && i < m.pawnCount; }
    int Team(int i) const { return m.pawns[size_t(i)].team; }
    int DefenseAfterBuffs(int i) const { return m.DefenseAfterBuffs(m.pawns[size_t(i)]); }
    bool Guardable(int i) const {
        const UnitClass c = m.pawns[size_t(i)].unitClass;
        return c != UnitClass::Knight && IsPlayerCharacter(c);
    }
    // The team's knights on guard nearby, in the order of the team's knight list.
    void GuardiansOf(int i, int team, List& guardians) const {
        guardians.clear();
        if (team != 1 && team != 2) return;
        const TileCoord at = m.pawns[size_t(i)].Tile();
        for (int k = 0; k < m.pawnCount; ++k) {
            const ModelPawn& knight = m.pawns[size_t(k)];
            if (knight.unitClass == UnitClass::Knight && knight.team == team && knight.guardianActive &&
                ManhattanDistance(knight.Tile(), at) <= kGuardDistance)
                guardians.push_back(k);
        }
        std::sort(guardians.items.begin(), guardians.items.begin() + ptrdiff_t(guardians.count),
                  [&](int a, int b) { return PositionOfKey(m.pawns[size_t(a)].key) < PositionOfKey(m.pawns[size_t(b)].key); });
    }
    void LoseHealth(int i, int damage) const {
        ModelPawn& p = m.pawns[size_t(i)];
        PawnHealthChange& change = Change(p);
        p.stats[StatId::Health] -= damage;
        p.stats[StatId::Health] = std::max(0, m.Stat(p, StatId::Health));
        change.after = m.Stat(p, StatId::Health);
    }
    PawnHealthChange& Change(const ModelPawn& p) const { return NoteChange(m, outcome, p); }

    static PawnHealthChange& NoteChange(const MatchModel& m, ActionOutcome& outcome, const ModelPawn& p) {
        for (int c = 0; c < outcome.changedCount; ++c)
            if (outcome.changed[size_t(c)].key == p.key) return outcome.changed[size_t(c)];
        PawnHealthChange& change = outcome.changed[outcome.changedCount < kMaxOutcomeEntries ? outcome.changedCount++
                                                                                             : kMaxOutcomeEntries - 1];
        change.key = p.key;
        change.before = change.after = m.Stat(p, StatId::Health);
        return change;
    }
};

class Performer {
public:
    Performer(MatchModel& m, const Action& a, ActionOutcome& outcome) : m(m), a(a), outcome(outcome) {}

    void Run() {
        if (m.phase == MatchPhase::Deployment) return Deploy();
        caster = m.IndexOfId(m.CurrentPawn()->id);
        casterId = m.pawns[size_t(caster)].id;
        team = m.pawns[size_t(caster)].team;
        ResolveTargets();
        switch (a.kind) {
            case ActionKind::Move: Walk(); break;
            case ActionKind::Attack: Attack(); break;
            case ActionKind::FuriousSwipe: FuriousSwipe(); break;
            case ActionKind::Heal: Heal(); break;
            case ActionKind::AoEHeal: AoEHeal(); break;
            case ActionKind::PlasmaBolt: Ability(PlasmaBoltAttack(m.AttackAfterBuffs(Caster())), false); break;
            case ActionKind::WingStrike: Ability(kWingStrikeAttack, true); break;
            case ActionKind::HolyBringer: Ability(HolyBringerAttack(CasterAttack()), true); break;
            case ActionKind::Skewer: Ability(CasterAttack(), true); break;
            case ActionKind::FlameBite: FlameBite(); break;
            case ActionKind::Teleport: Teleport(); break;
            case ActionKind::IceBlock: IceBlock(); break;
            case ActionKind::Guardian: Guardian(); break;
            case ActionKind::CrownAction: Crown(m.tables->crownActionCosts[a.buffType]); break;
            case ActionKind::CrownCard: Crown(CardCost()); break;
            case ActionKind::Summon: Summon(); break;
            case ActionKind::MeteorStrike: MeteorStrike(); break;
            case ActionKind::Upgrade: Upgrade(); break;
            case ActionKind::Haste:
            case ActionKind::Disdain:
            case ActionKind::Weaken:
            case ActionKind::Dispel: StatusCard(); break;
            case ActionKind::Swap: Swap(); break;
            case ActionKind::EndTurn: Pawn(m, CasterIndex()).stats[StatId::ActionPoints] = 0; break;
            default: break;
        }
        if (struck) RemoveFallen();
        if (m.phase == MatchPhase::Over) return;
        EndOfAction();
    }

private:
    ModelPawn& Caster() { return m.pawns[size_t(CasterIndex())]; }
    // The caster's index now (placing and removing pawns moves indices).
    int CasterIndex() const { return m.IndexOfId(casterId); }
    int CasterAttack() { return m.Stat(Caster(), StatId::Attack); }
    ModelCost ActionCost() const { return m.tables->actionCosts[size_t(a.kind)]; }
    ModelCost CardCost() const { return m.tables->cardCosts[size_t(CardOf(a))]; }
    void SpendCardOfAction() {
        if (a.cardSlot >= 0) SpendCard(m, team, a.cardSlot);
    }

    void ResolveTargets() {
        targets.clear();
        for (int i = 0; i < a.targetCount; ++i) targets.push_back(m.IndexOfKey(a.targets[size_t(i)]));
    }

    // ResolveAttack against the targets; the fallen are looked for afterwards.
    void Strike(int attack) {
        ModelBoard board{m, outcome};
        ResolveAttackWith(board, attack, targets.data(), targets.size());
        struck = true;
    }

    void Deploy() {
        if (a.kind == ActionKind::EndDeployment) {
            m.deployed[size_t(m.deployingTeam - 1)] = true;
            if (m.deployed[0] && m.deployed[1]) m.phase = MatchPhase::CoinToss;
            else m.deployingTeam = m.deployed[0] ? 2 : 1;
            return;
        }
        const int index = Spawn(m, a.summonClass, m.deployingTeam, a.Tile());
        if (index < 0) return;
        Pawn(m, index).stats[StatId::ActionPoints] = 0;
        NoteSpawn(index);
        if (a.cardSlot >= 0) SpendCard(m, m.deployingTeam, a.cardSlot);
    }

    void NoteSpawn(int index) {
        const ModelPawn& p = m.pawns[size_t(index)];
        outcome.spawnedKey = p.key;
        outcome.spawnedClass = p.unitClass;
        outcome.spawnedAt = p.Tile();
    }

    void Walk() {
        ModelPawn& walker = Caster();
        const TileCoord from = walker.Tile(), to = a.Tile();
        Path path = WalkGrid(m, walker.team).FindPath(from.x, from.y, to.x, to.y);
        Pay(m, caster, ActionCost());
        const size_t n = path.cells.size();
        if (n >= 2) {
            const int facing = FacingOfStep({path.cells[n - 2]->x, path.cells[n - 2]->y}, {path.cells[n - 1]->x, path.cells[n - 1]->y});
            if (facing >= 0) walker.facing = uint8_t(facing);
        }
        Place(m, caster, to);
        outcome.movedKey = walker.key;
        outcome.movedFrom = from;
        outcome.movedTo = to;
    }

    void FaceEachOther(int target) {
        model_edit::FaceAttacker(m, target, caster);
        model_edit::FaceAttacker(m, caster, target);
    }

    void Attack() {
        const int target = targets[0];
        const MatchTables::ClassRules& rules = m.tables->Of(Caster().unitClass);
        const AttackFollowUp followUp = AttackFollowUp(rules.attackFollowUp);
        int attack = m.AttackAfterBuffs(Caster());
        if (followUp == AttackFollowUp::DragonAttack &&
            ManhattanDistance(Caster().Tile(), m.pawns[size_t(target)].Tile()) == 1)
            attack /= 2;
        Strike(attack);
        FaceEachOther(target);
        Pay(m, caster, m.tables->attackCosts[size_t(followUp)]);
    }

    // Pay, the targets turn to the caster (when they do), the blow.
    void Ability(int attack, bool targetsTurn) {
        Pay(m, caster, ActionCost());
        if (targetsTurn)
            for (int t : targets) model_edit::FaceAttacker(m, t, caster);
        Strike(attack);
    }

    void FuriousSwipe() {
        if (HasTile(a)) {
            const int facing = FacingTowards(a.Tile(), Caster().Tile());
            if (facing >= 0) Caster().facing = uint8_t(facing & 3);
        }
        Ability(FuriousSwipeAttack(CasterAttack()), true);
    }

    void FlameBite() {
        Pay(m, caster, ActionCost());
        FaceEachOther(targets[0]);
        Strike(FlameBiteAttack(CasterAttack()));
    }

    void HealBy(int index, int amount) {
        ModelPawn& p = m.pawns[size_t(index)];
        PawnHealthChange& change = ModelBoard::NoteChange(m, outcome, p);
        p.stats[StatId::Health] = HealedHealth(p.stats[StatId::Health], amount, p.stats.maxHealth);
        change.after = m.Stat(p, StatId::Health);
    }

    void Heal() {
        Pay(m, caster, ActionCost());
        const int target = targets[0];
        HealBy(target, HealAmount(m.AttackAfterBuffs(Caster()), m.Stat(m.pawns[size_t(target)], StatId::Health)));
        struck = true;
    }

    void AoEHeal() {
        Pay(m, caster, ActionCost());
        const int amount = CasterAttack();
        for (int t : targets) HealBy(t, amount);
        struck = true;
    }

    void Teleport() {
        Pay(m, caster, ActionCost());
        const int pawn = targets[0];
        outcome.movedKey = m.pawns[size_t(pawn)].key;
        outcome.movedFrom = m.pawns[size_t(pawn)].Tile();
        outcome.movedTo = a.Tile();
        Place(m, pawn, a.Tile());
        struck = true;
    }

    void IceBlock() {
        const int block = Spawn(m, UnitClass::IceBlock, team, a.Tile());
        if (block < 0) return;
        if (Caster().unitClass == UnitClass::Sorcerer) Pawn(m, block).iceOwner = casterId;
        NoteSpawn(block);
        Pay(m, CasterIndex(), ActionCost());
        struck = true;
    }

    void Guardian() {
        ModelPawn& knight = Caster();
        if (knight.unitClass != UnitClass::Knight) return;
        Pay(m, caster, ActionCost());
        knight.guardianActive = true;
    }

    void Crown(const ModelCost& cost) {
        RaiseCrown(m, team, a.buffType);
        Pay(m, caster, cost);
        if (a.kind == ActionKind::CrownCard) SpendCardOfAction();
        outcome.crownTeam = int8_t(team);
        outcome.crownType = int8_t(a.buffType);
    }

    void Summon() {
        SpendCardOfAction();
        const int index = Spawn(m, a.summonClass, team, a.Tile());
        if (index < 0) return;
        Pawn(m, index).stats[StatId::ActionPoints] = 0;
        NoteSpawn(index);
        Pay(m, CasterIndex(), CardCost());
    }

    void MeteorStrike() {
        SpendCardOfAction();
        targets.clear();
        IndexList hit;
        PawnsOnTiles(m, TilesWithinDistance(a.Tile(), 0, kMeteorStrikeRadius, m.width, m.height), 0, Side::Anyone, hit);
        for (int index : hit) targets.push_back(index);
        Pay(m, caster, CardCost());
        Strike(kMeteorStrikeAttack);
    }

    // The unit is replaced by one of the upgraded class on its tile, which keeps its action
    // points and facing and takes its place in the turn order.
    void Upgrade() {
        SpendCardOfAction();
        const int old = targets[0];
        const ModelPawn before = m.pawns[size_t(old)];
        std::optional<UnitClass> upgraded = UpgradedClass(before.unitClass);
        if (!upgraded) return;
        const int index = Spawn(m, *upgraded, before.team, before.Tile());
        if (index < 0) return;
        ModelPawn& pawn = Pawn(m, index);
        pawn.stats[StatId::ActionPoints] = before.stats[StatId::ActionPoints];
        pawn.facing = before.facing;
        pawn.inRound = before.inRound;
        const uint8_t newId = pawn.id;
        for (int i = 0; i < m.modifierCount; ++i) {
            ModelModifier& mod = m.modifiers[size_t(i)];
            if (mod.pawnId == before.id && mod.stat == StatId::ActionPoints && m.modifierCount < kModelMaxModifiers) {
                ModelModifier copy = mod;
                copy.pawnId = newId;
                m.modifiers[m.modifierCount++] = copy;
            }
        }
        const bool wasCurrent = m.currentId == before.id;
        NoteSpawn(index);
        outcome.upgradedFrom = before.key;
        Remove(m, m.IndexOfId(before.id));
        m.grid[size_t(before.x) + size_t(m.width) * size_t(before.y)] = uint8_t(m.IndexOfId(newId));
        if (wasCurrent) {
            m.currentId = newId;
            casterId = newId;
        }
        Pay(m, CasterIndex(), CardCost());
        outcome.spawnedKey = m.pawns[size_t(m.IndexOfId(newId))].key;
    }

    void StatusCard() {
        Pay(m, caster, CardCost());
        SpendCardOfAction();
        const int target = targets[0];
        ModelPawn& p = Pawn(m, target);
        switch (a.kind) {
            case ActionKind::Haste: p.stats[StatId::MovementRange] = HastedMovement(p.stats[StatId::MovementRange]); break;
            case ActionKind::Disdain:
                p.stats[StatId::MovementRange] = DisdainedMovement(m.Stat(p, StatId::MovementRange));
                break;
            case ActionKind::Weaken:
                p.stats[StatId::Attack] = WeakenedAttack(m.Stat(p, StatId::Attack),
                                                         m.tables->Of(p.unitClass).defaults[StatId::Attack]);
                break;
            default:
                ResetStat(m, target, StatId::Attack);
                ResetStat(m, target, StatId::MovementRange);
                break;
        }
    }

    void Swap() {
        if (!SwapCardIntoDeck(m, team, a.cardSlot)) return;
        ModelPawn& pawn = Caster();
        if (m.Stat(pawn, StatId::ActionPoints) < 1) return;
        pawn.stats[StatId::ActionPoints] -= 1;
    }

    // The fallen leave the board (ice blocks first), a crystal's side counts one fewer, and
    // the end of the match is decided.
    void RemoveFallen() {
        IndexList fallen;
        auto take = [&](int index) {
            if (index < 0 || m.Stat(m.pawns[size_t(index)], StatId::Health) > 0) return;
            for (int f : fallen)
                if (f == index) return;
            fallen.push_back(index);
        };
        for (int t : targets) take(t);
        for (int i = 0; i < m.pawnCount; ++i) take(i);
        if (fallen.size() == 0) return;
        bool generalFell[2] = {false, false};
        FixedList<uint8_t, kModelMaxPawns> leaving;
        for (int ice = 1; ice >= 0; --ice)
            for (int index : fallen)
                if ((m.pawns[size_t(index)].unitClass == UnitClass::IceBlock) == bool(ice)) leaving.push_back(m.pawns[size_t(index)].id);
        for (int index : fallen) {
            const ModelPawn& p = m.pawns[size_t(index)];
            if (p.unitClass == UnitClass::Crystal && (p.team == 1 || p.team == 2)) --m.crystalCounts[size_t(p.team - 1)];
            if (p.unitClass == UnitClass::General && (p.team == 1 || p.team == 2)) generalFell[p.team - 1] = true;
        }
        for (uint8_t id : leaving) {
            const int index = m.IndexOfId(id);
            if (index >= 0) Remove(m, index, outcome.fallen.data(), &outcome.fallenCount, kMaxOutcomeEntries);
        }
        const int counts[2] = {m.crystalCounts[0], m.crystalCounts[1]};
        const int winner = MatchWinnerOf(generalFell, counts);
        if (winner != kMatchGoesOn) {
            m.winner = int8_t(winner);
            m.phase = MatchPhase::Over;
            outcome.winner = int8_t(winner);
        }
    }

    // Back in the turn: the order is recomputed, and a pawn without points (or a fallen one)
    // passes the turn.
    void EndOfAction() {
        const ModelPawn* pawn = m.CurrentPawn();
        if (pawn != nullptr) {
            RefillRoundIfEmpty(m);
            if (m.HasActionPointsLeft(*pawn)) return;
        }
        const ActionOutcome next = BeginNextTurn(m);
        outcome.turnEnded = true;
        outcome.roundBegan = next.roundBegan;
        outcome.nextPawnKey = next.nextPawnKey;
        outcome.meltedCount = next.meltedCount;
        outcome.melted = next.melted;
        if (next.winner != kModelGoesOn) outcome.winner = next.winner;
    }

    MatchModel& m;
    const Action& a;
    ActionOutcome& outcome;
    int caster = -1;
    uint8_t casterId = kNoPawn;
    int team = 0;
    IndexList targets;
    bool struck = false;
};

// A new round for every pawn: modifiers age (initiative recovery's do not), action points
// refill, initiative recovers (PawnStats::BeginNewRound).
void BeginNewRound(MatchModel& m) {
    int kept = 0;
    for (int i = 0; i < m.modifierCount; ++i) {
        ModelModifier mod = m.modifiers[size_t(i)];
        if (mod.stat != StatId::InitiativeRecovery) {
            --mod.remainingRounds;
            if (ModifierExpired(mod.remainingRounds)) continue;
        }
        m.modifiers[size_t(kept++)] = mod;
    }
    m.modifierCount = uint8_t(kept);
    for (int i = 0; i < m.pawnCount; ++i) {
        ModelPawn& p = m.pawns[size_t(i)];
        p.stats[StatId::ActionPoints] = m.Stat(p, StatId::MaxActionPoints);
        p.stats[StatId::Initiative] = RecoveredInitiative(p.stats[StatId::Initiative], m.Stat(p, StatId::InitiativeRecovery));
    }
    ++m.round;
}

bool RoundIsOver(const MatchModel& m) {
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (IsPlayerCharacter(p.unitClass) && m.HasActionPointsLeft(p)) return false;
    }
    return true;
}

// The first of the round's remaining player pawns in the turn order; the pawn that acted
// goes first when it is still in the round (StackManager::Compute).
int NextInOrder(MatchModel& m, int current) {
    bool currentRemoved = false;
    if (current >= 0 && m.pawns[size_t(current)].inRound) {
        m.pawns[size_t(current)].inRound = false;
        currentRemoved = true;
    }
    RefillRoundIfEmpty(m);
    if (current >= 0 && !currentRemoved && IsPlayerCharacter(m.pawns[size_t(current)].unitClass) &&
        m.pawns[size_t(current)].inRound)
        return current;
    int best = -1;
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (!IsPlayerCharacter(p.unitClass) || !p.inRound) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const ModelPawn& b = m.pawns[size_t(best)];
        if (TurnOrderBeforeByKey(p.stats[StatId::Initiative], p.key, p.team, b.stats[StatId::Initiative], b.key, b.team,
                                 m.startingTeam))
            best = i;
    }
    return best;
}

// A sorcerer's ice blocks and a knight's guard last until its next turn.
void StartTurnOf(MatchModel& m, int index, ActionOutcome& outcome) {
    ModelPawn& pawn = m.pawns[size_t(index)];
    const uint8_t id = pawn.id;
    pawn.guardianActive = false;
    if (pawn.unitClass != UnitClass::Sorcerer) return;
    for (int i = 0; i < m.pawnCount;) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (p.unitClass == UnitClass::IceBlock && p.iceOwner == id)
            Remove(m, i, outcome.melted.data(), &outcome.meltedCount, int(outcome.melted.size()));
        else
            ++i;
    }
}

}  // namespace

ActionOutcome BeginNextTurn(MatchModel& model) {
    ActionOutcome outcome;
    if (model.phase != MatchPhase::Turns || model.tables == nullptr) return outcome;
    outcome.applied = true;
    outcome.turnEnded = true;
    // A pawn that begins its turn without points passes at once; a board where nobody ever
    // gets points would pass forever, so the passing stops after every pawn had its chance.
    for (int pass = 0; pass <= 2 * kModelMaxPawns; ++pass) {
        if (RoundIsOver(model)) {
            BeginNewRound(model);
            outcome.roundBegan = true;
        }
        int current = model.IndexOfId(model.currentId);
        if (current < 0)
            for (int i = 0; i < model.pawnCount; ++i) model.pawns[size_t(i)].inRound = false;
        const int next = NextInOrder(model, current);
        if (next < 0) {
            model.currentId = kNoPawn;
            model.phase = MatchPhase::Over;
            model.winner = kDraw;
            outcome.winner = kDraw;
            return outcome;
        }
        model.currentId = model.pawns[size_t(next)].id;
        StartTurnOf(model, next, outcome);
        ++model.turnsBegun;
        const ModelPawn& pawn = *model.CurrentPawn();
        outcome.nextPawnKey = pawn.key;
        RefillHand(model, pawn.team);
        RefillRoundIfEmpty(model);
        if (model.HasActionPointsLeft(*model.CurrentPawn())) break;
    }
    return outcome;
}

ActionOutcome BeginTurns(MatchModel& model, int startingTeam) {
    if (model.phase != MatchPhase::CoinToss) return {};
    model.startingTeam = uint8_t(startingTeam == 2 ? 2 : 1);
    model.phase = MatchPhase::Turns;
    model.currentId = kNoPawn;
    return BeginNextTurn(model);
}

ActionOutcome Apply(MatchModel& model, const Action& action) {
    ActionOutcome outcome;
    if (!IsLegal(model, action)) return outcome;
    outcome.applied = true;
    Performer(model, action, outcome).Run();
    return outcome;
}
