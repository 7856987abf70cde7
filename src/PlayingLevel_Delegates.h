// Callbacks the match's substates take from one another.
#pragma once

class PlayingLevel;
class PlayingLevel_SelectSpawnPointState;

// Told when the turn timer reaches 0.
class TimerDelegate {
public:
    virtual ~TimerDelegate() = default;
    virtual void OnTimerReachedZero(PlayingLevel* level) = 0;
};

// Told when a spawn-point selection ends; the state's `selected` says how.
class PlayingLevel_SelectSpawnPointStateDelegate {
public:
    virtual ~PlayingLevel_SelectSpawnPointStateDelegate() = default;
    virtual void OnSpawnPointSelectionEnded(PlayingLevel* level, PlayingLevel_SelectSpawnPointState& state) = 0;
};
