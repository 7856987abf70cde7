#include "PlayingLevel_DetermineNextTurnState.h"

#include "BoardDigest.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_VictoryState.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneSorcerer.h"

namespace {

// The pawn an entry of the turn order names, if it is still on the board.
RunePawn* PawnNamed(PlayingLevel* level, const std::string& name) {
    const std::vector<RunePawn*>& pawns = level->board().pawns;
    for (RunePawn* p : pawns)
        if (p && p->name.ToString() == name) return p;
    return nullptr;
}

}  // namespace

void PlayingLevel_DetermineNextTurnState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::DetermineNextTurnState.\r\n");
    owner = level;
    level->timerDelegate = this;
    level->StopTurnTimer();
    const std::vector<RunePawn*>& pawns = level->board().pawns;
    if (RoundIsOver(pawns)) {
        BeginNewRound(pawns);
        level->tally.NewRound();
    }
    ChooseNextPawn(level);
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr) {
        Log(LOG_STANDARD, "PlayingLevel_DetermineNextTurnState::enter() - currentTurnState.currentPawn is nullptr.\r\n");
        // Nobody can play: the match ends without a winner rather than standing still.
        level->victoryState.winner = kDraw;
        level->SetState(level->victoryState);
        return;
    }
    StartTurnOf(level, pawn);
    ++turnsBegun;
    LogBoardDigest(level->board(), pawn->pawnID.key);
    int team = pawn->Team();
    if (team == 1 || team == 2) RefillHand(level->hands[team - 1], level->data.decks[team - 1]);
    level->SetState(level->turnDisplayState);
}

void PlayingLevel_DetermineNextTurnState::ChooseNextPawn(PlayingLevel* level) {
    RunePawn*& current = level->currentTurnState.currentPawn;
    if (current == nullptr) level->stack.Reset();
    level->ComputeTurnOrder(current, current != nullptr);
    current = level->stack.order.empty() ? nullptr : PawnNamed(level, level->stack.order.front().name);
}

// A sorcerer's ice blocks and a knight's guard last until its next turn.
void PlayingLevel_DetermineNextTurnState::StartTurnOf(PlayingLevel* level, RunePawn* pawn) {
    if (RuneSorcerer* sorcerer = Bedrock::Cast<RuneSorcerer>(pawn)) {
        std::vector<RuneIceBlock*> blocks = sorcerer->iceBlocks;
        sorcerer->iceBlocks.clear();
        for (RuneIceBlock* block : blocks) level->board().DespawnPawn(block);
    }
    if (RuneKnight* knight = Bedrock::Cast<RuneKnight>(pawn); knight && knight->guardianActive) {
        knight->guardianActive = 0;
        Log(LOG_STANDARD, "Name: %s, ID: %d\r\n", knight->name.ToString().c_str(), int(knight->pawnID.key));
        level->guardianRings.Stop(*level->presentation, *knight);
    }
}

void PlayingLevel_DetermineNextTurnState::OnTimerReachedZero(PlayingLevel* level) {
    level->Perform(ActionBy(level->CurrentPawn(), ActionKind::EndTurn));
}
