#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// Purple mortars fly from the mage to every enemy of the aimed area.
class PlayingLevel_PlasmaBoltState : public PlayingLevel_AbilityStateBase {
public:
    // A mortar came down: every pawn of the bolt's targets that still stands on the board
    // flinches, and the blast sounds. The mortars fly a fixed number of frames, so on a slow
    // machine they may land after the bolt has ended and a struck pawn has left the board.
    void OnMortarLanded(PlayingLevel* level);

protected:
    const char* LogName() const override { return "PlasmaBoltState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
