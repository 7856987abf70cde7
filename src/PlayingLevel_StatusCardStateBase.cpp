#include "PlayingLevel_StatusCardStateBase.h"

#include "Engine/Log.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "RunePawn.h"

void PlayingLevel_StatusCardStateBase::enter(PlayingLevel* level) {
    if (const char* line = EnterLine()) Log(LOG_STANDARD, "%s", line);
    level->StopTurnTimer();
    elapsed = 0;
    if (RunePawn* caster = level->CurrentPawn()) PayForCard(level, *caster, CardTag());
    if (target == nullptr) return;
    Apply(*target);
    Vec3 at = target->position;
    level->presentation->StartEffect("BuffDebuffCircle", at, 1.0f);
    at.y += 1.0f;
    level->presentation->StartEffect("BuffDebuffShower", at, 1.0f);
    level->PlaySound(SoundNumber());
}

void PlayingLevel_StatusCardStateBase::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (elapsed > kLength) level->SetState(level->currentTurnState);
}

void PlayingLevel_StatusCardStateBase::exit(PlayingLevel* level) {
    target = nullptr;
    level->ResumeTurnTimer();
}
