#include "PlayingLevel_GuardianState.h"

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "RuneKnight.h"

void PlayingLevel_GuardianState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::GuardianState.\r\n");
    level->StopTurnTimer();
    if (auto* knight = Bedrock::Cast<RuneKnight>(level->CurrentPawn())) {
        level->PayForAction(*knight, "guardian");
        // A knight already on guard keeps its one guard.
        if (!knight->guardianActive) {
            knight->guardianActive = 1;
            level->guardianRings.Start(*level->presentation, *knight);
        }
        level->PlayAnimation(*knight, kEmpowerClip);
        level->RecordEvent(knight->Team(), "Guardian");
        level->PlaySound(kGuardianSound);
    }
    level->SetState(level->currentTurnState);
}

void PlayingLevel_GuardianState::exit(PlayingLevel* level) { level->ResumeTurnTimer(); }
