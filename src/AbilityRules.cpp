#include "AbilityRules.h"

#include <algorithm>
#include <cstdlib>

#include "RunePawn.h"
#include "UnitRoster.h"

namespace {
// ceil(attack x numerator / 10) in whole numbers, so no rounding of a decimal factor
// adds a point.
int TenthsUp(int attack, int numerator) {
    if (attack <= 0) return 0;
    // Adding 9 before the truncating division rounds up: 7 * 14 = 98 gives 107 / 10 = 10, while an
    // exact 70 gives 79 / 10 = 7. The product is 64 bits wide so that a large attack does not
    // overflow before the division.
    return int((int64_t(attack) * numerator + 9) / 10);
}

int Sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

// Scans the square around the centre row by row and keeps the ring between both distances. A
// minimum of 0 includes the centre; 1 leaves it out.
std::vector<TileCoord> TilesWithinDistance(TileCoord centre, int minDistance, int maxDistance, uint32_t width,
                                           uint32_t height) {
    std::vector<TileCoord> tiles;
    if (maxDistance < 0) return tiles;
    for (int row = centre.y - maxDistance; row <= centre.y + maxDistance; ++row)
        for (int column = centre.x - maxDistance; column <= centre.x + maxDistance; ++column) {
            TileCoord t{column, row};
            int d = ManhattanDistance(t, centre);
            if (d >= minDistance && d <= maxDistance && InsideBoard(t, width, height)) tiles.push_back(t);
        }
    return tiles;
}

std::vector<TileCoord> NeighbourTiles(TileCoord centre, uint32_t width, uint32_t height) {
    std::vector<TileCoord> tiles;
    // Up, left, right, down: the same row-by-row order as TilesWithinDistance.
    const TileCoord steps[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (TileCoord d : steps) {
        TileCoord t{centre.x + d.x, centre.y + d.y};
        if (InsideBoard(t, width, height)) tiles.push_back(t);
    }
    return tiles;
}

// The centre comes first, followed by its neighbours, so there are at most five tiles.
std::vector<TileCoord> PlusArea(TileCoord centre, uint32_t width, uint32_t height) {
    std::vector<TileCoord> tiles;
    if (InsideBoard(centre, width, height)) tiles.push_back(centre);
    for (TileCoord t : NeighbourTiles(centre, width, height)) tiles.push_back(t);
    return tiles;
}

// Lists the caster's whole row, then its whole column, without the caster's own tile. Units in the
// way do not shorten the lines.
std::vector<TileCoord> StraightLineTiles(TileCoord caster, uint32_t width, uint32_t height) {
    std::vector<TileCoord> tiles;
    for (int column = 0; uint32_t(column) < width; ++column)
        if (column != caster.x) tiles.push_back({column, caster.y});
    for (int row = 0; uint32_t(row) < height; ++row)
        if (row != caster.y) tiles.push_back({caster.x, row});
    // Matters when the caster itself is off the board, since its row or column then lies outside
    // too.
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                               [&](TileCoord t) { return !InsideBoard(t, width, height); }),
                tiles.end());
    return tiles;
}

// Accepts only a tile in the caster's row or column. From (3, 5), clicking (3, 1) gives (0, -1); a
// diagonal tile or the caster's own gives nothing.
std::optional<TileCoord> LineStep(TileCoord caster, TileCoord clicked) {
    if (clicked == caster) return std::nullopt;
    if (clicked.x == caster.x) return TileCoord{0, Sign(clicked.y - caster.y)};
    if (clicked.y == caster.y) return TileCoord{Sign(clicked.x - caster.x), 0};
    return std::nullopt;
}

std::vector<TileCoord> TilesAlong(TileCoord caster, TileCoord step, int count, uint32_t width, uint32_t height) {
    std::vector<TileCoord> tiles;
    // A zero step would list the caster's tile count times.
    if (step.x == 0 && step.y == 0) return tiles;
    for (int i = 1; i <= count; ++i) {
        TileCoord t{caster.x + step.x * i, caster.y + step.y * i};
        // Stops at the first tile off the board, so the line may be shorter than count.
        if (!InsideBoard(t, width, height)) break;
        tiles.push_back(t);
    }
    return tiles;
}

std::optional<TileCoord> FacingStep(TileCoord caster, TileCoord hovered) {
    int dColumn = hovered.x - caster.x, dRow = hovered.y - caster.y;
    if (dColumn == 0 && dRow == 0) return std::nullopt;
    // Unlike LineStep, any other tile gives a direction: the longer axis wins, and a tie goes to
    // the row. From (2, 2) to (4, 4) the step is (0, 1).
    if (std::abs(dRow) >= std::abs(dColumn)) return TileCoord{0, Sign(dRow)};
    return TileCoord{Sign(dColumn), 0};
}

std::vector<TileCoord> SwipeTiles(TileCoord caster, TileCoord step, uint32_t width, uint32_t height) {
    std::vector<TileCoord> tiles;
    if (step.x == 0 && step.y == 0) return tiles;
    TileCoord front{caster.x + step.x, caster.y + step.y};
    // Swapping x and y turns the step sideways. From (4, 4) with step (1, 0), the tiles are (5,
    // 3), (5, 4) and (5, 5).
    TileCoord across{step.y, step.x};
    const TileCoord candidates[] = {{front.x - across.x, front.y - across.y}, front,
                                    {front.x + across.x, front.y + across.y}};
    for (TileCoord t : candidates)
        if (InsideBoard(t, width, height)) tiles.push_back(t);
    return tiles;
}

bool ContainsTile(const std::vector<TileCoord>& tiles, TileCoord tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

std::vector<RunePawn*> PawnsOn(const std::vector<TileCoord>& tiles, const UnitRoster& roster, int team, Side side) {
    std::vector<RunePawn*> pawns;
    for (TileCoord t : tiles) {
        if (!InsideBoard(t, roster.width, roster.height)) continue;
        RunePawn* pawn = roster.PawnAt(t);
        if (pawn == nullptr) continue;
        if (OnSide(side, pawn->Team() == team)) pawns.push_back(pawn);
    }
    return pawns;
}

// Attack times 1.4, rounded up; the next two use 0.6 and 3.5. An attack of 7 gives 10, 5 and 25.
int PlasmaBoltAttack(int attack) { return TenthsUp(attack, 14); }
int FuriousSwipeAttack(int attack) { return TenthsUp(attack, 6); }
int HolyBringerAttack(int attack) { return TenthsUp(attack, 35); }
// Rounds down, unlike the three above: 10 * 6 / 7 gives 8.
int FlameBiteAttack(int attack) { return attack * 6 / 7; }
// A target at zero health or below receives the healer's attack once, a living one twice: 7 or 14
// for an attack of 7.
int HealAmount(int healerAttack, int targetHealth) { return targetHealth <= 0 ? healerAttack : 2 * healerAttack; }
