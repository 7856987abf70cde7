/*
 * Plugs ApplyHaste into the shared course of a status card.
 */
#include "PlayingLevel_HasteState.h"

#include "Buffs.h"

void PlayingLevel_HasteState::Apply(RunePawn& target) const { ApplyHaste(target); }
