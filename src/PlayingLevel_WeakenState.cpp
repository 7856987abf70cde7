/*
 * Hands the pawn hit by the weaken card on to ApplyWeaken.
 */
#include "PlayingLevel_WeakenState.h"

#include "Buffs.h"

void PlayingLevel_WeakenState::Apply(RunePawn& target) const { ApplyWeaken(target); }
