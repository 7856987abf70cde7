#pragma once
#include <string>

#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;

// A warrior, mage or dragon becomes a knight, sorcerer or nova dragon on its tile: at full
// health, with the old unit's action points, facing and place in the turn order.
class PlayingLevel_UpgradeState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    RunePawn* target = nullptr;
    float elapsed = 0;
    // The unit the target became (null until the upgrade is done).
    RunePawn* upgraded = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { target = upgraded = nullptr; }

private:
    RunePawn* Replace(PlayingLevel* level, RunePawn& old, const std::string& newClass);
};
