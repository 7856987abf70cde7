#include "PlayingLevel_HealSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_HealState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_HealSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, AbilityRules(ActionKind::Heal).minRange, AbilityRules(ActionKind::Heal).maxRange,
                               level->board().width, level->board().height);
}

void PlayingLevel_HealSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> ally = PawnsOn({tile}, level->board(), caster.Team(), Side::Allies);
    if (ally.empty()) return;
    level->Perform(ActionOn(&caster, ActionKind::Heal, ally));
}
