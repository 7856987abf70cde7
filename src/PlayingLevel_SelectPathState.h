#pragma once
#include <vector>

#include "Engine/StateMachine.h"
#include "LevelData.h"

class PlayingLevel;

// The player picks a free tile within the current pawn's movement range.
class PlayingLevel_SelectPathState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    int startColumn = 0;
    int startRow = 0;
    std::vector<TileCoord> reachableTiles;
};
