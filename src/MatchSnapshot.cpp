#include "MatchSnapshot.h"

bool BuildMatchTables(const GameData&, const LevelData&, MatchTables&) { return false; }
bool SnapshotMatch(const LiveMatch&, const MatchTables&, MatchModel&) { return false; }
