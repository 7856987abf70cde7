#pragma once
#include "Engine/StateMachine.h"
#include "PlayingLevel_Delegates.h"

class PlayingLevel;
class RunePawn;

// Ends a round when nobody has action points left, then picks the next pawn.
class PlayingLevel_DetermineNextTurnState : public State<PlayingLevel>, public TimerDelegate {
public:
    void enter(PlayingLevel* level) override;
    void OnTimerReachedZero(PlayingLevel* level) override;

    PlayingLevel* owner = nullptr;
    // Counts the turns begun since the match was made; a turn is told from the next by it.
    int turnsBegun = 0;

private:
    void ChooseNextPawn(PlayingLevel* level);
    void StartTurnOf(PlayingLevel* level, RunePawn* pawn);
};
