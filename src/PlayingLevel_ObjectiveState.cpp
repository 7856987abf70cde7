#include "PlayingLevel_ObjectiveState.h"

#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "MatchRules.h"
#include "PlayingLevel.h"

namespace {
constexpr float kLength = 5.0f, kFade = 0.5f;
constexpr float kWidth = 1024, kHeight = 303;
}  // namespace

void PlayingLevel_ObjectiveState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::ObjectiveState.\r\n");
    level->StopTurnTimer();
    float y = (float(engine.windowSettings.height) - kHeight) / 2;
    ShowBanner(level, "objectiveText.png", 0, y, kWidth, kHeight);
}

void PlayingLevel_ObjectiveState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (level->Clicked() || elapsed >= kLength) {
        level->SetState(level->preDeploymentCheckState);
        return;
    }
    SetBannerAlpha(BannerAlpha(elapsed, kFade, kLength, kFade));
}

void PlayingLevel_ObjectiveState::exit(PlayingLevel* level) { RemoveBanner(level); }
