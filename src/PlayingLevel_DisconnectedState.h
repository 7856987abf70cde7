#pragma once
#include "Engine/StateMachine.h"
#include "UI/UIButton.h"

class PlayingLevel;

// The peer has gone: the only way on is the main menu.
class PlayingLevel_DisconnectedState : public State<PlayingLevel>, public UIButton::Delegate {
public:
    void enter(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
    void OnButtonClick(UIButton* button) override;

    PlayingLevel* owner = nullptr;
};
