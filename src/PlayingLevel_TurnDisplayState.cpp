#include "PlayingLevel_TurnDisplayState.h"

#include "Engine/Log.h"
#include "MatchFeedback.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "MatchRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_WaitingState.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 2.0f, kFade = 0.5f;
constexpr float kCaptionTop = 236, kCaptionHeight = 40;
}  // namespace

void PlayingLevel_TurnDisplayState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::TurnDisplayState.\r\n");
    RunePawn* pawn = level->CurrentPawn();
    ShowBanner(level, pawn && pawn->Team() == 2 ? "blueTurn.png" : "redTurn.png", 0, 234, 1024, 300);
    if (pawn) {
        SetBannerCaption(ShownName(*pawn), TeamTextColour(pawn->Team()), kCaptionTop, kCaptionHeight);
        Log(LOG_STANDARD, "Turn of %s.\r\n", ShownName(*pawn).c_str());
    }
    if (level->profileViews[0]) level->profileViews[0]->Hide();
    if (level->ui.smallTurnLabel) level->ui.smallTurnLabel->Hide();
    level->RefreshPawnStack();
}

void PlayingLevel_TurnDisplayState::update(PlayingLevel* level) {
    level->waitingState.update(level);
    // The banner has the screen: no profile shows through it.
    level->ShowHoverProfile(nullptr);
    if (level->CurrentState() != this) return;
    if (!BannerTimeUp(level, kLength, kFade)) return;
    RunePawn* pawn = level->CurrentPawn();
    if (NetworkRole == ROLE_LOCAL || (pawn && pawn->Team() == level->OwnTeam()))
        level->SetState(level->currentTurnState);
    else
        level->SetState(level->waitingState);
}

void PlayingLevel_TurnDisplayState::exit(PlayingLevel* level) {
    RemoveBanner(level);
    level->StartTurnTimer();
}
