// The match model of a running match: where PlayingLevel keeps the board, the auras, the
// turn order, the hands and decks, and which phase it is in; and the way back, the running
// match laid out from a model.
#pragma once
#include "MatchSnapshot.h"

class PlayingLevel;

LiveMatch LiveMatchOf(const PlayingLevel& level);
// SnapshotMatch of the match as it stands.
bool SnapshotOf(const PlayingLevel& level, const MatchTables& tables, MatchModel& out);

// Lays the running match out from a model in the turns, without animations: the board's
// pawns through the unit drawer (keys, cells, facing, stats, guards with their rings, ice
// blocks), the crown auras, the round's turn order, both hands and decks, the crystal
// counts, the current pawn, the starting team (initiative ties), both deployments done and
// the turns begun; the HUD shows the result. Afterwards SnapshotOf gives the model back (its
// round and turn counts aside, which a snapshot does not read) and the board digest is the
// model's. The substate is left as it is: ResumeTurn shows the current pawn's turn. False,
// with a log line, when the model is not in the turns or cannot be laid out (see
// LayOutMatchParts), or the board does not come out with the model's digest.
bool LayOutLevel(PlayingLevel& level, const MatchModel& model);
// The current pawn's turn shown as a turn begins: its banner, then its commands (or the
// wait for the peer), the clock starting from a full turn. Nothing when there is no
// current pawn.
void ResumeTurn(PlayingLevel& level);
