#pragma once
#include "PlayingLevel_BannerState.h"

// The banner of the side whose pawn plays next: 2 s, or until a click.
class PlayingLevel_TurnDisplayState : public PlayingLevel_BannerState {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
};
