#pragma once
#include <string>

#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;

// A new unit appears on its tile with the summon effect and its birth message.
class PlayingLevel_UnitBeingSpawnedState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    std::string spawnClassName = "RuneWarrior";
    int team = 1;
    int column = 0;
    int row = 0;
    float elapsed = 0;
    RunePawn* spawned = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { spawned = nullptr; }

private:
    void ShowBirthMessage(PlayingLevel* level, const RunePawn& pawn);
    void CountSummon(PlayingLevel* level);
};
