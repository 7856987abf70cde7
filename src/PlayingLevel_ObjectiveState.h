#pragma once
#include "PlayingLevel_BannerState.h"

// The objective banner: 5 s, or until a click.
class PlayingLevel_ObjectiveState : public PlayingLevel_BannerState {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
};
