#pragma once
#include "Engine/GameState.h"
#include "Graphics/DrawObserver.h"
#include "MenuSounds.h"
#include "ReplayListPanel.h"
#include "UI/UIButton.h"

// The main menu: "Continue" (the last match of this machine, when it did not end), a local
// match, the network lobby, the replays, the credits, the instructions overlay with five
// picture pages, or quit. Fades in from black the first time it is shown.
class MainMenu : public Bedrock::GameState, public Bedrock::DrawObserver, public UIButton::Delegate {
public:
    void enter() override;
    void update(float dt) override;
    void exit() override;
    void Draw() override;
    void OnButtonClick(UIButton* button) override;
    void OnButtonHover(UIButton* button) override;
    void OnButtonPress(UIButton* button) override;

    float fadeTimer = 0;
    MenuSounds sounds;
    ReplayListPanel replays;
};

// Set when a replay ends or is left: the menu opens on its replays.
extern bool reopenReplays;

// White text on nothing, inverted while the pointer is over the button.
void SetMenuButtonColors(UIButton* button);
constexpr float kMenuFadeLength = 1.5f;
