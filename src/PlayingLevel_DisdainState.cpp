/*
 * Gives the shared status card state its effect through ApplyDisdain.
 */
#include "PlayingLevel_DisdainState.h"

#include "Buffs.h"

void PlayingLevel_DisdainState::Apply(RunePawn& target) const { ApplyDisdain(target); }
