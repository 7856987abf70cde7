#include "PlayingLevel_IceBlockSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "CreatableClasses.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_IceBlockState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_IceBlockSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, AbilityRules(ActionKind::IceBlock).minRange, AbilityRules(ActionKind::IceBlock).maxRange,
                               level->board().width, level->board().height);
}

void PlayingLevel_IceBlockSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile) || level->board().PawnAt(tile) != nullptr) return;
    level->Perform(ActionAt(&caster, ActionKind::IceBlock, tile));
}
