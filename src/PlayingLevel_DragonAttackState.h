#pragma once
#include <cstdint>

#include "PlayingLevel_AttackStateBase.h"

// A dragon bites an adjacent target for half its attack or breathes fire from afar.
class PlayingLevel_DragonAttackState : public PlayingLevel_AttackStateBase {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
    // A projectile launched at `key` came down: when it is this attack's fire, the pawn it
    // was breathed at flinches, if it still stands on the board, is not falling and does
    // not flinch already, and the burst sounds. The fire flies a number of frames, so it
    // may land after the attack has ended and its target has left or been renumbered.
    void OnFireLanded(PlayingLevel* level, uint32_t key);

    bool melee = false;
    // The pawn the fire in the air was breathed at, and the key it was launched with.
    RunePawn* fireTarget = nullptr;
    uint32_t fireKey = 0;

private:
    int Bite(PlayingLevel* level, RunePawn& dragon);
    int BreatheFire(PlayingLevel* level, RunePawn& dragon);
};
