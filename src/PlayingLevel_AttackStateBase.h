// Shared by the three attack states: the health bar over the target, the hurt sound and
// the ending that sends a fallen target to the dying state.
#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;
class UIHealthBar;

class PlayingLevel_AttackStateBase : public State<PlayingLevel> {
public:
    RunePawn* target = nullptr;
    UIHealthBar* healthBar = nullptr;
    float elapsed = 0;
    bool hitShown = false;

    // Drops the target and the bar without reading them: they went with the board and the layout.
    void Forget() {
        target = nullptr;
        healthBar = nullptr;
    }

protected:
    // A 50 x 8 bar in "main" showing the target's health now, centred over the target.
    void ShowHealthBar(PlayingLevel* level);
    // Centred on the target's projected point 2.25 above it.
    void PlaceHealthBar(PlayingLevel* level);
    // The bar slides to the target's health after the blow.
    void AnimateHealthBar();
    void RemoveHealthBar(PlayingLevel* level);
    // The target takes the hit animation and cries out by its class.
    void ShowHit(PlayingLevel* level);
    // To the turn when the target lives, else to the dying state.
    void Finish(PlayingLevel* level);
};

// The hurt sound of a class (-1 for none).
int HurtSoundOf(RunePawn& pawn);
