#include "PlayingLevel_SelectTargetState.h"

#include <algorithm>

#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UnitAttackingState.h"
#include "RunePawn.h"

void PlayingLevel_SelectTargetState::enter(PlayingLevel* level) {
    attackTarget = nullptr;
    refusedHover = nullptr;
    level->tileDrawer->SetTileHovering(true);
}

void PlayingLevel_SelectTargetState::update(PlayingLevel* level) {
    RunePawn* current = level->CurrentPawn();
    RunePawn* hovered = level->HoveredPawn();
    bool enemy = current && hovered && hovered->Team() != current->Team();
    const bool inReach = enemy && OnHighlightedTile(level, *hovered);
    // An enemy out of reach gets no preview, only the reason, once per hover.
    level->ShowHoverProfile(inReach ? hovered : nullptr);
    if (inReach) PreviewAttack(level, hovered);
    if (enemy && !inReach && hovered != refusedHover) level->Refuse(Refusal::OutOfRange);
    refusedHover = enemy && !inReach ? hovered : nullptr;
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
    view->ShowPreview(PreviewFigure(health, damage));
}

void PlayingLevel_SelectTargetState::ClickOn(PlayingLevel* level) {
    RunePawn* current = level->CurrentPawn();
    RunePawn* hovered = level->HoveredPawn();
    if (current == nullptr) return;
    if (hovered != nullptr) {
        if (hovered->Team() == current->Team()) return;
        if (!OnHighlightedTile(level, *hovered)) {
            level->Refuse(Refusal::OutOfRange);
            return;
        }
        level->Perform(ActionOn(current, ActionKind::Attack, {hovered}));
        return;
    }
    TileCoord cell;
    if (!level->HoveredTile(cell) || level->board().PawnAt(cell) != nullptr) return;
    TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(cell);
    if (tile && !tile->highlighted) level->SetState(level->currentTurnState);
}

bool PlayingLevel_SelectTargetState::OnHighlightedTile(PlayingLevel* level, const RunePawn& pawn) const {
    TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(level->TileOf(pawn));
    return tile != nullptr && tile->highlighted;
}

void PlayingLevel_SelectTargetState::exit(PlayingLevel* level) {
    refusedHover = nullptr;
    level->tileDrawer->ClearHighlights();
    level->tileDrawer->SetTileHovering(false);
    level->ShowHoverProfile(nullptr);
}
