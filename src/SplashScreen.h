#pragma once
#include "Engine/GameState.h"
#include "Graphics/DrawObserver.h"
#include "UI/UIButton.h"

class SplashScreen : public Bedrock::GameState, public Bedrock::DrawObserver {
public:
    void enter() override;
    void update(float dt) override;
    void exit() override;
    void Draw() override;
};
