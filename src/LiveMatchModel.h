// The match model of a running match: where PlayingLevel keeps the board, the auras, the
// turn order, the hands and decks, and which phase it is in.
#pragma once
#include "MatchSnapshot.h"

class PlayingLevel;

LiveMatch LiveMatchOf(const PlayingLevel& level);
// SnapshotMatch of the match as it stands.
bool SnapshotOf(const PlayingLevel& level, const MatchTables& tables, MatchModel& out);
