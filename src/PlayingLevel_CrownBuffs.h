// A general's crown auras: raised by the general as an action, played as a card by any
// unit of its team (the aura is still the general's), or replayed from the peer's message.
#pragma once
#include <string>

class PlayingLevel;
class Buff;
struct Action;

// The current pawn, a general, raises the aura of buffType (0 long sword, 1 shield,
// 2 sword and shield) as its action (the tag's cost).
void UseCrownBuffAction(PlayingLevel* level, int buffType, const std::string& actionTag);
// The current pawn plays the crown card of tag: its team's general raises the aura and the
// current pawn pays the card.
void PlayCrownBuffCard(PlayingLevel* level, int buffType, const std::string& cardTag);
// How a crown went up: the general's action or a crown card played by a unit of its team.
enum class CrownForm { Action, Card };

// The peer's general of team raised an aura of buffType, in the form its machine played:
// the general pays the action, or the unit whose turn it is pays the card. False when the
// team has no general, the type is unknown, or a card comes while no unit of the team has
// the turn.
bool ApplyPeerCrownBuff(PlayingLevel* level, int team, int buffType, CrownForm form);
// The one way a crown goes up, for Perform: a CrownAction raised by the general of the
// action's team, or a CrownCard played by the unit whose turn it is; byPeer when the peer's
// machine decided it (it stays in the waiting state, printing nothing).
void RaiseCrown(PlayingLevel* level, const Action& action, bool byPeer);
// The crown action tag of a buff type ("crown_long_sword"...); empty for other types.
std::string CrownTagOf(int buffType);
