#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;

// Decides which team deploys next, or, in a network match, exchanges the deployments.
class PlayingLevel_PreDeploymentCheckState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;

    PlayingLevel* owner = nullptr;

private:
    void ReportClientDeployment(PlayingLevel* level);
    void ApplyClientDeployment(PlayingLevel* level);
    void ApplyHostDeployment(PlayingLevel* level);
};
