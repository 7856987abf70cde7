#pragma once
#include "PlayingLevel_BannerState.h"

// The deployment banner: 4 s, or until a click.
class PlayingLevel_PreDeploymentDisplayState : public PlayingLevel_BannerState {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
};
