// The actions this machine's selection states build from the pawns and tiles they picked,
// for PlayingLevel::Perform.
#pragma once
#include <vector>

#include "MatchAction.h"

class RunePawn;

// An action of kind by the actor (its team and key; none for a null actor).
Action ActionBy(const RunePawn* actor, ActionKind kind);
// The same at the targets, their keys in order (at most kMaxActionTargets of them).
Action ActionOn(const RunePawn* actor, ActionKind kind, const std::vector<RunePawn*>& targets);
// The same at a tile.
Action ActionAt(const RunePawn* actor, ActionKind kind, TileCoord tile);
