#include "PlayingLevel_UpgradeState.h"

#include "Engine/Log.h"
#include "MatchRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 2.0f;
}  // namespace

void PlayingLevel_UpgradeState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::UpgradeState.\r\n");
    elapsed = 0;
    upgraded = nullptr;
    const std::string newClass = target ? UpgradedClassOf(target->ClassName()) : std::string();
    if (newClass.empty()) {
        Log(LOG_WARNING, "There is no unit to upgrade.\r\n");
        return;
    }
    const int team = target->Team();
    upgraded = Replace(level, *target, newClass);
    target = nullptr;
    if (upgraded == nullptr) return;
    level->RecordEvent(team, UpgradeCounterOf(newClass));
    if (RunePawn* payer = level->CurrentPawn()) PayForCard(level, *payer, "upgrade_unit");
    level->PlaySound(kUpgradeSound);
    level->presentation->StartEffect("upgrade", upgraded->position, 2.0f);
    level->presentation->StartEffect("summon", upgraded->position, 2.0f);
}

RunePawn* PlayingLevel_UpgradeState::Replace(PlayingLevel* level, RunePawn& old, const std::string& newClass) {
    UnitRoster& units = level->board();
    const TileCoord tile = level->TileOf(old);
    // The new unit takes the old one's cell; the old one leaves the lists afterwards.
    RunePawn* pawn = units.SpawnPawn(newClass, old.Team(), tile.x, tile.y);
    if (pawn == nullptr) {
        Log(LOG_ERROR, "Error: no %s could be placed on %d, %d.\r\n", newClass.c_str(), tile.x, tile.y);
        return nullptr;
    }
    pawn->stats.actionPoints = old.stats.actionPoints;
    FacePawn(*pawn, old.facing);
    const std::string oldName = old.name.ToString();
    const bool wasCurrent = level->currentTurnState.currentPawn == &old;
    level->stack.RenamePawn(oldName, pawn->name.ToString());
    units.DespawnPawn(&old);
    if (wasCurrent) level->currentTurnState.currentPawn = pawn;
    level->RefreshBuffOverlay();
    level->RefreshHealthBars();
    return pawn;
}

void PlayingLevel_UpgradeState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (elapsed > kLength) level->SetState(level->currentTurnState);
}

void PlayingLevel_UpgradeState::exit(PlayingLevel*) { target = nullptr; }
