// The rules of the units' special actions and the meteor strike that need no window: the
// tiles each may be aimed at, the area it covers, the pawns it reaches and its arithmetic.
#pragma once
#include <optional>
#include <vector>

#include "LevelData.h"

class RunePawn;
class UnitRoster;

// ---- Tiles ----------------------------------------------------------------------------
// Every tile inside a width x height board whose distance from centre lies between
// minDistance and maxDistance (both included), row by row.
std::vector<TileCoord> TilesWithinDistance(TileCoord centre, int minDistance, int maxDistance, uint32_t width,
                                           uint32_t height);
// The centre and its four orthogonal neighbours, those inside the board (at most 5).
std::vector<TileCoord> PlusArea(TileCoord centre, uint32_t width, uint32_t height);
// The four orthogonal neighbours inside the board.
std::vector<TileCoord> NeighbourTiles(TileCoord centre, uint32_t width, uint32_t height);
// The tiles of the caster's row and column inside the board, the caster's own excluded.
std::vector<TileCoord> StraightLineTiles(TileCoord caster, uint32_t width, uint32_t height);
// One step from the caster toward a tile of its row or column; none for the caster's own
// tile and for tiles off its lines.
std::optional<TileCoord> LineStep(TileCoord caster, TileCoord clicked);
// The tiles 1 to count steps from the caster, those inside the board.
std::vector<TileCoord> TilesAlong(TileCoord caster, TileCoord step, int count, uint32_t width, uint32_t height);
// The step toward a hovered tile along the axis with the larger difference (the row axis
// when both are equal), as a unit turning to face it; none for the caster's own tile.
std::optional<TileCoord> FacingStep(TileCoord caster, TileCoord hovered);
// The tile in front of the caster in the direction of step and its two neighbours across
// that direction, those inside the board.
std::vector<TileCoord> SwipeTiles(TileCoord caster, TileCoord step, uint32_t width, uint32_t height);
bool ContainsTile(const std::vector<TileCoord>& tiles, TileCoord tile);

// ---- Pawns on tiles ---------------------------------------------------------------------
enum class Side { Enemies, Allies, Anyone };
// Whether a pawn that is (ally) or is not of the acting team counts for the side.
inline bool OnSide(Side side, bool ally) { return side == Side::Anyone || (side == Side::Allies) == ally; }
// The pawns standing on the tiles, in the order of the tiles, of the given side relative
// to team; tiles off the board are skipped.
std::vector<RunePawn*> PawnsOn(const std::vector<TileCoord>& tiles, const UnitRoster& roster, int team, Side side);

// ---- Arithmetic ----------------------------------------------------------------------------
constexpr int kWingStrikeAttack = 150;
constexpr int kMeteorStrikeAttack = 300;
constexpr int kMeteorStrikeRadius = 5;
// ceil(1.4 x attack).
int PlasmaBoltAttack(int attack);
// ceil(0.6 x attack).
int FuriousSwipeAttack(int attack);
// ceil(3.5 x attack).
int HolyBringerAttack(int attack);
// 6/7 of the attack, rounded down.
int FlameBiteAttack(int attack);
// Twice the healer's attack, once the attack for a target with no health left.
int HealAmount(int healerAttack, int targetHealth);
