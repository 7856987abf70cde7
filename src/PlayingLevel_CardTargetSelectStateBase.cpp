#include "PlayingLevel_CardTargetSelectStateBase.h"

#include <algorithm>

#include "Engine/Log.h"
#include "MatchRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_SelectCardState.h"
#include "RunePawn.h"

void SpendChosenCard(PlayingLevel* level) { level->selectCardState.OnCardCarriedOut(); }

void PayForCard(PlayingLevel* level, RunePawn& pawn, const std::string& cardTag) {
    // A tag that is not in the card data costs nothing.
    auto card = level->data.cards.find(cardTag);
    if (card != level->data.cards.end()) PayCost(pawn, card->second.ap, card->second.init);
}

void PlayingLevel_CardTargetSelectStateBase::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "%s", EnterLine());
    std::vector<TileCoord>& tiles = Tiles();
    // The list is cleared before the caster check, so without a caster no tiles from an earlier
    // selection remain and no click can succeed.
    tiles.clear();
    RunePawn* caster = level->CurrentPawn();
    if (caster == nullptr) return;
    tiles = ReachedTiles(level, *caster);
    Colour c = HighlightColour(*caster);
    level->HighlightTiles(tiles, c.r, c.g, c.b, c.a);
    level->tileDrawer->SetTileHovering(true);
}

void PlayingLevel_CardTargetSelectStateBase::update(PlayingLevel* level) {
    if (level->RightClicked()) {
        Cancel(level);
        return;
    }
    RunePawn* caster = level->CurrentPawn();
    if (!level->Clicked() || caster == nullptr) return;
    RunePawn* target = PointedPawn(level);
    if (target == nullptr) return;
    const std::vector<TileCoord>& tiles = Tiles();
    // A unit outside the reached tiles is ignored and the selection stays open.
    if (std::find(tiles.begin(), tiles.end(), level->TileOf(*target)) == tiles.end()) return;
    if (Accepts(*caster, *target)) Choose(level, *target);
}

void PlayingLevel_CardTargetSelectStateBase::exit(PlayingLevel* level) {
    level->tileDrawer->ClearHighlights();
    level->tileDrawer->SetTileHovering(false);
}

void PlayingLevel_CardTargetSelectStateBase::Cancel(PlayingLevel* level) { level->SetState(level->currentTurnState); }

RunePawn* PlayingLevel_CardTargetSelectStateBase::PointedPawn(PlayingLevel* level) const {
    if (RunePawn* pawn = level->HoveredPawn()) return pawn;
    TileCoord tile;
    if (level->HoveredTile(tile)) return level->board().PawnAt(tile);
    return nullptr;
}
