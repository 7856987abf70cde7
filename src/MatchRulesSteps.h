// Steps the match rules share between listing, checking and carrying out actions on a
// model: small fixed lists, the pawns on tiles, the walk's grid, the cards' kinds. Used by
// the rules' own sources only.
#pragma once
#include <array>
#include <vector>

#include "AbilityRules.h"
#include "MatchAction.h"
#include "Pathfinding.h"

namespace match_steps {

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

inline int ActionPointsOf(const MatchModel& m, const ModelPawn& p) { return m.Stat(p, StatId::ActionPoints); }

inline int TeamAt(const MatchModel& m, TileCoord t) {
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

inline Side SideOf(SideHit side) {
    switch (side) {
        case SideHit::Allies: return Side::Allies;
        case SideHit::Anyone: return Side::Anyone;
        default: return Side::Enemies;
    }
}

// The pathfinder of this thread, sized for the board, with the passability of a team's walk:
// every cell 1, those under another team's pawns blocked (UnitRoster::BlockingMapFor).
inline Pathfinder& WalkGrid(const MatchModel& m, int team) {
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

inline std::vector<TileCoord> ReachableFreeTiles(const MatchModel& m, const ModelPawn& pawn) {
    std::vector<TileCoord> tiles;
    Pathfinder& grid = WalkGrid(m, pawn.team);
    Path reach = grid.FindReachable(pawn.x, pawn.y, m.Stat(pawn, StatId::MovementRange));
    for (const Cell* cell : reach.cells)
        if (cell && m.PawnAt({cell->x, cell->y}) == nullptr) tiles.push_back({cell->x, cell->y});
    return tiles;
}

inline std::vector<TileCoord> WholeBoard(const MatchModel& m) {
    return TilesWithinDistance({0, 0}, 0, int(m.width) + int(m.height), m.width, m.height);
}

inline std::vector<TileCoord> SpawnTilesOf(const MatchModel& m, int team) {
    std::vector<TileCoord> tiles;
    if (m.tables == nullptr || (team != 1 && team != 2)) return tiles;
    for (int i = 0; i < m.tables->spawnCount[size_t(team - 1)]; ++i)
        tiles.push_back(m.tables->spawnTiles[size_t(team - 1)][size_t(i)]);
    return tiles;
}

inline std::vector<TileCoord> UpgradeTiles(const MatchModel& m, int team) {
    std::vector<TileCoord> tiles;
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (p.team == team && UpgradedClass(p.unitClass)) tiles.push_back(p.Tile());
    }
    return tiles;
}

inline UnitClass SummonedClassOf(CardId card) {
    switch (card) {
        case CardId::SummonMage: return UnitClass::Mage;
        case CardId::SummonDragon: return UnitClass::Dragon;
        default: return UnitClass::Warrior;
    }
}

inline bool IsSummon(CardId card) {
    return card == CardId::SummonWarrior || card == CardId::SummonMage || card == CardId::SummonDragon;
}

inline CardId CrownCardOf(int buffType) { return CardId(int(CardId::CrownLongSword) + buffType); }

inline bool HasTile(const Action& a) { return a.column >= 0 && a.row >= 0; }

// The card a card action plays.
inline CardId CardOf(const Action& a) {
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

}  // namespace match_steps
