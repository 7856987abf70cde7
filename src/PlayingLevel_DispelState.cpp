/*
 * Gives the shared status card state its effect through ApplyDispel.
 */
#include "PlayingLevel_DispelState.h"

#include "Buffs.h"

void PlayingLevel_DispelState::Apply(RunePawn& target) const { ApplyDispel(target); }
