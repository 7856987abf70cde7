#pragma once
// A match at its first turn with the middle of the board cleared, and the means to hand a
// team chosen cards, give a unit the turn and play a card from the window as a player.
#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "MatchHarness.h"
#include "MatchRoles.h"
#include "RunePawn.h"
#include "UnitDrawer.h"
#include "MatchHudWidgets.h"
#include "UI/UIRoot.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_SelectSpawnPointState.h"

namespace match_test {

class CardMatchTest : public MatchTest {
protected:
    void Restart() {
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
    // A fresh match at its first turn with only the generals and crystals on the board;
    // the red general holds the turn.
    void FreshMatch() {
        Restart();
        PlayOpening();
        for (RunePawn* p : std::vector<RunePawn*>(level->board().pawns)) {
            if (!UpgradedClassOf(p->ClassName()).empty() || p->ClassName() == "RuneKnight" ||
                p->ClassName() == "RuneSorcerer" || p->ClassName() == "RuneNovaDragon") {
                level->stack.RemovePawn(p->name.ToString());
                level->board().DespawnPawn(p);
            }
        }
        level->currentTurnState.currentPawn = level->board().General(1);
        level->RefreshBuffOverlay();
    }
    // A free tile of the team's spawn tiles.
    TileCoord FreeSpawnTile() const {
        for (TileCoord t : level->selectSpawnPointState.spawnTiles)
            if (level->board().PawnAt(t) == nullptr) return t;
        return {-1, -1};
    }
    RunePawn* Spawn(const char* cls, int team, TileCoord at) {
        return level->board().SpawnPawn(cls, team, at.x, at.y);
    }
    void GiveTurnTo(RunePawn* pawn, int actionPoints = 5) {
        pawn->stats.actionPoints.value = actionPoints;
        level->currentTurnState.currentPawn = pawn;
        level->SetState(level->currentTurnState);
        Frame();
    }
    // The team's hand becomes exactly these cards (empty strings for empty slots).
    void SetHand(int team, std::vector<std::string> cards) {
        cards.resize(kHandSize);
        level->hands[team - 1] = cards;
    }
    void OpenCards() {
        ChooseCommand("Cards");
        ASSERT_TRUE(In(level->selectCardState));
    }
    void ClickCard(int slot) { ClickView(CardButton(level->ui, slot)); }
    UIButton* SwapButton() const { return Bedrock::Cast<UIButton>(level->ui.swapCards->children.front()); }
    const CardPrototype& Card(const std::string& tag) const { return level->data.cards.at(tag); }
    bool OnBoard(const RunePawn* p) const {
        const auto& pawns = level->board().pawns;
        return std::find(pawns.begin(), pawns.end(), p) != pawns.end();
    }
    int Played(int sound) const { return int(std::count(record.sounds.begin(), record.sounds.end(), sound)); }
    int Started(const std::string& effect) const {
        return int(std::count(record.effects.begin(), record.effects.end(), effect));
    }
    // Frames until the state is left (at most limit); the frames it lasted.
    int FramesIn(const State<PlayingLevel>& state, int limit = 1000) {
        int n = 0;
        while (In(state) && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
};

}  // namespace match_test
