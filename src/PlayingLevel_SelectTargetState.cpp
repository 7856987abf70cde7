#include "PlayingLevel_SelectTargetState.h"

#include <algorithm>

#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UnitAttackingState.h"
#include "RunePawn.h"

void PlayingLevel_SelectTargetState::enter(PlayingLevel* level) {
    attackTarget = nullptr;
    level->tileDrawer->SetTileHovering(true);
}

void PlayingLevel_SelectTargetState::update(PlayingLevel* level) {
    RunePawn* current = level->CurrentPawn();
    RunePawn* hovered = level->HoveredPawn();
    bool enemy = current && hovered && hovered->Team() != current->Team();
    level->ShowHoverProfile(enemy ? hovered : nullptr);
    if (enemy) PreviewAttack(level, hovered);
    if (level->RightClicked()) {
        level->SetState(level->currentTurnState);
        return;
    }
    if (level->Clicked()) ClickOn(level);
}

void PlayingLevel_SelectTargetState::PreviewAttack(PlayingLevel* level, RunePawn* hovered) {
    UIPawnProfileView* view = level->profileViews[1];
    RunePawn* current = level->CurrentPawn();
    if (view == nullptr || view->healthBar == nullptr || current == nullptr || hovered->stats.maxHealth <= 0) return;
    int attack = level->StatsAfterBuffs(*current).attack.Get(0);
    int damage = PreviewDamage(attack, hovered->stats.defense.Get(0));
    float maxHealth = float(hovered->stats.maxHealth);
    int health = hovered->stats.health.Get(0);
    view->healthBar->SetValueNow(float(health) / maxHealth);
    view->healthBar->SetValue(float(std::max(0, health - damage)) / maxHealth);
}

void PlayingLevel_SelectTargetState::ClickOn(PlayingLevel* level) {
    RunePawn* current = level->CurrentPawn();
    RunePawn* hovered = level->HoveredPawn();
    if (current == nullptr) return;
    if (hovered != nullptr) {
        if (hovered->Team() == current->Team()) return;
        TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(level->TileOf(*hovered));
        if (tile == nullptr || !tile->highlighted) return;
        attackTarget = hovered;
        if (auto* attack = level->QueueMessage<RuneAttackMessage>()) attack->targetKey = hovered->pawnID.key;
        level->SetState(nextState ? *nextState : level->unitAttackingState);
        return;
    }
    TileCoord cell;
    if (!level->HoveredTile(cell) || level->board().PawnAt(cell) != nullptr) return;
    TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(cell);
    if (tile && !tile->highlighted) level->SetState(level->currentTurnState);
}

void PlayingLevel_SelectTargetState::exit(PlayingLevel* level) {
    level->tileDrawer->ClearHighlights();
    level->tileDrawer->SetTileHovering(false);
    level->ShowHoverProfile(nullptr);
}
