#include "PlayingLevel_PreDeploymentDisplayState.h"

#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "MatchRules.h"
#include "PlayingLevel.h"

namespace {
constexpr float kLength = 4.0f, kFade = 0.5f;
constexpr float kWidth = 1024, kHeight = 384;
}  // namespace

void PlayingLevel_PreDeploymentDisplayState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::PredeploymentDisplayState.\r\n");
    level->StopTurnTimer();
    float y = (float(engine.windowSettings.height) - kHeight) / 2;
    ShowBanner(level, "deployPhaseText.png", 0, y, kWidth, kHeight);
}

void PlayingLevel_PreDeploymentDisplayState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (level->Clicked() || elapsed >= kLength) {
        level->SetState(level->preDeploymentPhase);
        return;
    }
    SetBannerAlpha(BannerAlpha(elapsed, kFade, kLength, kFade));
}

void PlayingLevel_PreDeploymentDisplayState::exit(PlayingLevel* level) { RemoveBanner(level); }
