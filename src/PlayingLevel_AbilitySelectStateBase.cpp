#include "PlayingLevel_AbilitySelectStateBase.h"

#include <algorithm>

#include "AbilityRules.h"
#include "Engine/Log.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "RunePawn.h"

void PlayingLevel_AbilitySelectStateBase::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::%s.\r\n", LogName());
    castTiles.clear();
    areaTiles.clear();
    level->tileDrawer->SetTileHovering(true);
    // Without an origin pawn castTiles stays empty, and then no tile is Aimable.
    if (RunePawn* origin = AimOrigin(level)) castTiles = AimTiles(level, level->TileOf(*origin));
    std::optional<TileCoord> aimed = AimedTile(level);
    Redraw(level, aimed);
}

void PlayingLevel_AbilitySelectStateBase::update(PlayingLevel* level) {
    if (level->RightClicked()) {
        Cancel(level);
        return;
    }
    std::optional<TileCoord> aimed = AimedTile(level);
    Track(level, aimed);
    if (HoverChanged(aimed)) {
        Redraw(level, aimed);
        PreviewAim(level, aimed);
    }
    RunePawn* caster = level->CurrentPawn();
    if (!level->Clicked() || !aimed || caster == nullptr) return;
    // A unit off the aim says why nothing happens.
    RunePawn* standing = level->board().PawnAt(*aimed);
    if (OnlyHighlightedTilesAim() && !Aimable(*aimed) && standing != nullptr && standing != caster)
        level->Refuse(AimRefusal(false, AimsAlongLines()));
    OnClick(level, *caster, *aimed);
}

void PlayingLevel_AbilitySelectStateBase::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    if (std::optional<Action> action = AimedAction(level, caster, tile)) level->Perform(*action);
}

void PlayingLevel_AbilitySelectStateBase::PreviewAim(PlayingLevel* level, const std::optional<TileCoord>& aimed) {
    level->ClearActionPreview();
    RunePawn* caster = level->CurrentPawn();
    if (!aimed || caster == nullptr || (OnlyHighlightedTilesAim() && !Aimable(*aimed))) return;
    if (std::optional<Action> action = AimedAction(level, *caster, *aimed)) level->PreviewAction(*action);
}

void PlayingLevel_AbilitySelectStateBase::exit(PlayingLevel* level) {
    level->ClearActionPreview();
    level->tileDrawer->ClearHighlights();
    level->tileDrawer->SetTileHovering(false);
}

void PlayingLevel_AbilitySelectStateBase::Cancel(PlayingLevel* level) { level->SetState(level->currentTurnState); }

std::vector<uint32_t> PlayingLevel_AbilitySelectStateBase::SortedTargets(const Action& action) {
    std::vector<uint32_t> keys(action.targets.begin(), action.targets.begin() + action.targetCount);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<TileCoord> PlayingLevel_AbilitySelectStateBase::TileAimingAt(PlayingLevel* level, const Action& wanted) {
    RunePawn* caster = level->CurrentPawn();
    if (caster == nullptr) return std::nullopt;
    std::vector<TileCoord> candidates = castTiles;
    if (!OnlyHighlightedTilesAim())
        for (uint32_t y = 0; y < level->board().height; ++y)
            for (uint32_t x = 0; x < level->board().width; ++x) candidates.push_back({int(x), int(y)});
    const std::vector<uint32_t> keys = SortedTargets(wanted);
    for (TileCoord tile : candidates) {
        const std::optional<Action> aimed = AimedAction(level, *caster, tile);
        if (aimed && aimed->kind == wanted.kind && SortedTargets(*aimed) == keys) return tile;
    }
    return std::nullopt;
}

RunePawn* PlayingLevel_AbilitySelectStateBase::AimOrigin(PlayingLevel* level) const { return level->CurrentPawn(); }

std::optional<TileCoord> PlayingLevel_AbilitySelectStateBase::AimedTile(PlayingLevel* level) const {
    RunePawn* pawn = AimsAtUnits() ? level->HoveredPawn() : nullptr;
    if (pawn != nullptr) {
        TileCoord at = level->TileOf(*pawn);
        if (InsideBoard(at, level->board().width, level->board().height)) return at;
    }
    TileCoord tile;
    if (level->HoveredTile(tile)) return tile;
    return std::nullopt;
}

bool PlayingLevel_AbilitySelectStateBase::HoverChanged(const std::optional<TileCoord>& aimed) const {
    if (!aimed) return hoveredColumn != -1 || hoveredRow != -1;
    return aimed->x != hoveredColumn || aimed->y != hoveredRow;
}

// -2 differs from the -1 stored for no aim and from board columns, so the next HoverChanged is
// true and forces a redraw.
void PlayingLevel_AbilitySelectStateBase::ForgetHover() { hoveredColumn = hoveredRow = -2; }

bool PlayingLevel_AbilitySelectStateBase::Aimable(TileCoord tile) const { return ContainsTile(castTiles, tile); }

void PlayingLevel_AbilitySelectStateBase::Redraw(PlayingLevel* level, const std::optional<TileCoord>& aimed) {
    level->tileDrawer->ClearHighlights();
    if (HighlightsAim()) {
        Colour c = AimColour();
        level->HighlightTiles(castTiles, c.r, c.g, c.b, c.a);
    }
    areaTiles.clear();
    if (aimed && Aimable(*aimed)) areaTiles = AreaAt(level, *aimed);
    if (!areaTiles.empty()) {
        Colour c = AreaColour();
        level->HighlightTiles(areaTiles, c.r, c.g, c.b, c.a);
    }
    hoveredColumn = aimed ? aimed->x : -1;
    hoveredRow = aimed ? aimed->y : -1;
}
