#pragma once
#include "Engine/StateMachine.h"
#include <vector>

#include "LevelData.h"
#include "Pathfinding.h"

class PlayingLevel;
class RunePawn;

// The current pawn walks its path.
class PlayingLevel_UnitMovingState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    // The cells from the start to the destination; empty when no path was found.
    std::vector<TileCoord> path;
    RunePawn* walker = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() {
        walker = nullptr;
        path.clear();
    }
};

// The cells of a path search result, start first.
std::vector<TileCoord> PathCells(const Path& path);
