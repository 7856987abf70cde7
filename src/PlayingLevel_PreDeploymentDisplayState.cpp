#include "PlayingLevel_PreDeploymentDisplayState.h"

#include "Engine/Log.h"
#include "MatchFeedback.h"
#include "PlayingLevel.h"
#include "PlayingLevel_PreDeploymentPhase.h"

namespace {
constexpr float kLength = 4.0f, kFade = 0.5f;
constexpr float kWidth = 1024, kHeight = 384;
constexpr float kCaptionTop = 318, kCaptionHeight = 44;
}  // namespace

void PlayingLevel_PreDeploymentDisplayState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::PredeploymentDisplayState.\r\n");
    level->StopTurnTimer();
    ShowCentredBanner(level, "deployPhaseText.png", kWidth, kHeight);
    const int team = level->preDeploymentPhase.team;
    SetBannerCaption(TeamName(team) + " deploys", TeamTextColour(team), kCaptionTop, kCaptionHeight);
    Log(LOG_STANDARD, "%s deploys.\r\n", TeamName(team).c_str());
}

void PlayingLevel_PreDeploymentDisplayState::update(PlayingLevel* level) {
    if (BannerTimeUp(level, kLength, kFade)) level->SetState(level->preDeploymentPhase);
}
