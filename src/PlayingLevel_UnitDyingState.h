#pragma once
#include <vector>

#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;

// Fallen pawns die, then leave the board; the end-of-match rule decides what follows.
class PlayingLevel_UnitDyingState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
    // A pawn that falls while this state runs dies with the others and counts in the same
    // judgement of the match; one already dying changes nothing.
    void Join(PlayingLevel* level, RunePawn& pawn);

    std::vector<RunePawn*> dyingPawns;
    float elapsed = 0;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { dyingPawns.clear(); }

private:
    void DropRepeats();
    void Fall(PlayingLevel* level, RunePawn& pawn);
    void DespawnAll(PlayingLevel* level);
    void ShatterCrystal(PlayingLevel* level, RunePawn& crystal);
    void KillUnit(PlayingLevel* level, RunePawn& pawn);
};
