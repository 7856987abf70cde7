#pragma once
#include <vector>

#include "Engine/StateMachine.h"
#include "LevelData.h"

class PlayingLevel;
class PlayingLevel_SelectSpawnPointStateDelegate;

// The player picks a free spawn tile of the team for a unit about to be summoned.
class PlayingLevel_SelectSpawnPointState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    int team = 1;
    std::vector<TileCoord> spawnTiles;
    State<PlayingLevel>* returnState = nullptr;
    bool selected = false;
    PlayingLevel_SelectSpawnPointStateDelegate* delegate = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() {
        delegate = nullptr;
        returnState = nullptr;
    }

private:
    void Choose(PlayingLevel* level, TileCoord tile);
    void Cancel(PlayingLevel* level);
};
