// The steps the rules take on a match model, each as the live board takes it: placing and
// removing pawns (keys renumbered as the unit roster renumbers them), paying, the modifiers'
// rounds, cards, the turn order. Used by Apply (MatchAction.cpp); not for other callers.
#pragma once
#include "MatchAction.h"

namespace model_edit {

ModelPawn& Pawn(MatchModel& model, int index);
// A pawn of the class for the team on a free cell with its class's starting stats, its
// key and facing as UnitRoster::SpawnPawn gives them; the index, or -1 when it cannot be
// placed.
int Spawn(MatchModel& model, UnitClass unitClass, int team, TileCoord at);
// Takes a pawn off the board as UnitRoster::DespawnPawn does: a sorcerer's ice blocks go
// with it, keys behind it in its class list move up, its modifiers and its place in the
// turn order go; the current pawn leaving leaves no current pawn. The keys of the pawns
// that left are appended to removed (when given).
void Remove(MatchModel& model, int index, uint32_t* removed = nullptr, uint8_t* removedCount = nullptr,
            int capacity = 0);
// Moves a pawn to a free cell.
void Place(MatchModel& model, int index, TileCoord to);
void Pay(MatchModel& model, int index, const ModelCost& cost);
// Turns target to face attacker (crystals and ice blocks do not turn), as FaceAttacker.
void FaceAttacker(MatchModel& model, int target, int attacker);
// The stat's value and every modifier of it go back to the class's (dispel).
void ResetStat(MatchModel& model, int index, StatId stat);
// The hand's slot becomes empty.
void SpendCard(MatchModel& model, int team, int slot);
// RefillHand and SwapCardIntoDeck on the model.
void RefillHand(MatchModel& model, int team);
bool SwapCardIntoDeck(MatchModel& model, int team, int slot);
// Raises a crown of the team's general (AddBuff: one of the same general is replaced).
void RaiseCrown(MatchModel& model, int team, int buffType);
// The current pawn's turn order step after an action (CurrentTurnState's recomputation):
// an emptied round list is filled again.
void RefillRoundIfEmpty(MatchModel& model);

}  // namespace model_edit
