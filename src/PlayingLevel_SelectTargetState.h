#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;

// The player picks an enemy in reach of the chosen attack.
class PlayingLevel_SelectTargetState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    RunePawn* attackTarget = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { attackTarget = refusedHover = nullptr; }

private:
    bool OnHighlightedTile(PlayingLevel* level, const RunePawn& pawn) const;
    // The enemy out of reach whose reason was last told (told again only for another).
    RunePawn* refusedHover = nullptr;
    void PreviewAttack(PlayingLevel* level, RunePawn* hovered);
    void ClickOn(PlayingLevel* level);
};
