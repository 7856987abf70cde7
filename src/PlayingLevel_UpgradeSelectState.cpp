#include "PlayingLevel_UpgradeSelectState.h"

#include "MatchRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UpgradeState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_UpgradeSelectState::ReachedTiles(PlayingLevel* level, const RunePawn& caster) const {
    std::vector<TileCoord> tiles;
    for (RunePawn* p : UpgradeCandidates(level->board().pawns, caster.Team())) tiles.push_back(level->TileOf(*p));
    return tiles;
}

PlayingLevel_CardTargetSelectStateBase::Colour PlayingLevel_UpgradeSelectState::HighlightColour(
    const RunePawn& caster) const {
    return caster.Team() == 1 ? Colour{1, 0, 0, 0.5f} : Colour{0, 0, 1, 0.5f};
}

bool PlayingLevel_UpgradeSelectState::Accepts(const RunePawn& caster, const RunePawn& target) const {
    // An empty upgraded class means that the unit has no higher form, so it is refused.
    return target.Team() == caster.Team() && !UpgradedClassOf(target.ClassName()).empty();
}

void PlayingLevel_UpgradeSelectState::Choose(PlayingLevel* level, RunePawn& target) {
    // The upgrade state finds its unit here, so the target is stored before the change of state.
    level->upgradeState.target = &target;
    SpendChosenCard(level);
    if (auto* upgrade = level->QueueMessage<RuneUpgradeMessage>()) upgrade->targetKey = target.pawnID.key;
    level->SetState(level->upgradeState);
}

void PlayingLevel_UpgradeSelectState::Cancel(PlayingLevel* level) { level->SetState(level->currentTurnState); }
