#include "PlayingLevel_FuriousSwipeTargetState.h"

#include <cstdio>

#include "AbilityRules.h"
#include "MatchRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_FuriousSwipeState.h"
#include "RunePawn.h"

namespace {
// The steps of facings 0 to 3.
const TileCoord kFacingSteps[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
}  // namespace

std::vector<TileCoord> PlayingLevel_FuriousSwipeTargetState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    RunePawn* caster = level->CurrentPawn();
    TileCoord step = kFacingSteps[caster ? caster->facing & 3 : 0];
    return SwipeTiles(casterTile, step, level->board().width, level->board().height);
}

void PlayingLevel_FuriousSwipeTargetState::Track(PlayingLevel* level, const std::optional<TileCoord>& aimed) {
    RunePawn* caster = level->CurrentPawn();
    if (caster == nullptr || !aimed) return;
    TileCoord from = level->TileOf(*caster);
    std::optional<TileCoord> step = FacingStep(from, *aimed);
    if (!step) return;
    FacePawn(*caster, FacingTowards(*aimed, from));
    std::vector<TileCoord> swept = SwipeTiles(from, *step, level->board().width, level->board().height);
    if (swept == castTiles) return;
    castTiles = swept;
    ForgetHover();
}

std::optional<TileCoord> PlayingLevel_FuriousSwipeTargetState::TileAimingAt(PlayingLevel* level, const Action& wanted) {
    RunePawn* caster = level->CurrentPawn();
    if (caster == nullptr) return std::nullopt;
    const TileCoord from = level->TileOf(*caster);
    const std::vector<uint32_t> keys = SortedTargets(wanted);
    for (TileCoord step : kFacingSteps) {
        const std::vector<TileCoord> swept = SwipeTiles(from, step, level->board().width, level->board().height);
        const std::vector<RunePawn*> enemies = PawnsOn(swept, level->board(), caster->Team(), Side::Enemies);
        if (SortedTargets(ActionOn(caster, ActionKind::FuriousSwipe, enemies)) == keys)
            return TileCoord{from.x + step.x, from.y + step.y};
    }
    return std::nullopt;
}

std::optional<Action> PlayingLevel_FuriousSwipeTargetState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord) {
    std::vector<RunePawn*> enemies = PawnsOn(castTiles, level->board(), caster.Team(), Side::Enemies);
    if (enemies.empty()) return std::nullopt;
    return ActionOn(&caster, ActionKind::FuriousSwipe, enemies);
}

void PlayingLevel_FuriousSwipeTargetState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    std::optional<Action> swipe = AimedAction(level, caster, tile);
    if (!swipe) {
        std::printf("no target\n");
        return;
    }
    std::printf("%d targets\n", int(swipe->targetCount));
    level->Perform(*swipe);
}
