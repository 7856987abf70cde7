#include "PlayingLevel_ObjectiveState.h"

#include "Engine/Log.h"
#include "PlayingLevel.h"
#include "PlayingLevel_PreDeploymentCheckState.h"

namespace {
constexpr float kLength = 5.0f, kFade = 0.5f;
constexpr float kWidth = 1024, kHeight = 303;
}  // namespace

void PlayingLevel_ObjectiveState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::ObjectiveState.\r\n");
    // Nothing here resumes the timer; the next state stops it on entry as well.
    level->StopTurnTimer();
    ShowCentredBanner(level, "objectiveText.png", kWidth, kHeight);
}

void PlayingLevel_ObjectiveState::update(PlayingLevel* level) {
    if (BannerTimeUp(level, kLength, kFade)) level->SetState(level->preDeploymentCheckState);
}
