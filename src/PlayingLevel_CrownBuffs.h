// A general's crown auras: raised by the general as an action, played as a card by any
// unit of its team (the aura is still the general's), or replayed from the peer's message.
#pragma once
#include <string>

class PlayingLevel;
class Buff;

// The current pawn, a general, raises the aura of buffType (0 long sword, 1 shield,
// 2 sword and shield) and pays the action of tag.
void UseCrownBuffAction(PlayingLevel* level, int buffType, const std::string& actionTag);
// The current pawn plays the crown card of tag: its team's general raises the aura and the
// current pawn pays the card.
void PlayCrownBuffCard(PlayingLevel* level, int buffType, const std::string& cardTag);
// The peer's general of team raised an aura of buffType; false when the team has no
// general or the type is unknown.
bool ApplyPeerCrownBuff(PlayingLevel* level, int team, int buffType);
// The crown action tag of a buff type ("crown_long_sword"...); empty for other types.
std::string CrownTagOf(int buffType);
