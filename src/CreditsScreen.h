/*
 * Declares a screen that is its own button delegate, so clicks, hovers and presses on its button
 * arrive here and the latter two play through the sounds member.
 */
#pragma once
#include "Engine/GameState.h"
#include "Graphics/DrawObserver.h"
#include "MenuSounds.h"
#include "UI/UIButton.h"

// The credits page with a single Back button.
class CreditsScreen : public Bedrock::GameState, public Bedrock::DrawObserver, public UIButton::Delegate {
public:
    void enter() override;
    void update(float dt) override;
    void exit() override;
    void Draw() override;
    void OnButtonClick(UIButton* button) override;
    void OnButtonHover(UIButton* button) override;
    void OnButtonPress(UIButton* button) override;

    MenuSounds sounds;
};
