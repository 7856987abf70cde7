#include "LiveMatchModel.h"

#include <cinttypes>

#include "BoardDigest.h"
#include "Engine/Log.h"
#include "MatchLayOut.h"
#include "MatchRoles.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "RuneKnight.h"
#include "UIHealthBar.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_VictoryState.h"

namespace {

MatchPhase PhaseOf(const PlayingLevel& level) {
    const State<PlayingLevel>* state = level.CurrentState();
    if (state == &level.victoryState) return MatchPhase::Over;
    if (level.CurrentPawn() != nullptr) return MatchPhase::Turns;
    if (state == &level.coinTossState) return MatchPhase::CoinToss;
    return MatchPhase::Deployment;
}

}  // namespace

LiveMatch LiveMatchOf(const PlayingLevel& level) {
    LiveMatch live;
    live.board = level.unitDrawer.get();
    live.buffs = level.buffs.get();
    live.stack = &level.stack;
    for (int team = 0; team < 2; ++team) {
        live.hands[team] = &level.hands[team];
        live.decks[team] = &level.data.decks[team];
    }
    live.currentPawn = level.CurrentPawn();
    live.phase = PhaseOf(level);
    live.deployingTeam = level.preDeploymentPhase.team;
    live.deployed[0] = level.redDeployed;
    live.deployed[1] = level.blueDeployed;
    live.startingTeam = startingTeam;
    live.winner = level.victoryState.winner;
    return live;
}

bool SnapshotOf(const PlayingLevel& level, const MatchTables& tables, MatchModel& out) {
    return SnapshotMatch(LiveMatchOf(level), tables, out);
}

// ---- Laying the match out from a model ---------------------------------------------

namespace {

void LogLayOutFailure(const std::string& why) {
    Log(LOG_WARNING, "Warning: the match cannot be laid out from a model: %s.\r\n", why.c_str());
}

LiveMatchParts PartsOf(PlayingLevel& level) {
    LiveMatchParts parts;
    parts.board = level.unitDrawer.get();
    parts.buffs = level.buffs.get();
    parts.stack = &level.stack;
    for (int team = 0; team < 2; ++team) {
        parts.hands[team] = &level.hands[team];
        parts.decks[team] = &level.data.decks[team];
    }
    parts.face = [](RunePawn& pawn, int facing) { FacePawn(pawn, facing); };
    return parts;
}

// The effects and rings of the board that goes: none of its pawns is left to carry them.
void ClearThePresentation(PlayingLevel& level) {
    level.ForgetWhatSubstatesHold();
    level.presentation->ClearEffects();
    level.guardianRings.Clear();
    level.feedback.ClearMarks();
    level.feedback.ClearFigures();
}

// The turns show neither the deployment's hand nor its "End".
void HideTheDeployment(PlayingLevel& level) {
    if (level.ui.cards) level.ui.cards->Hide();
    if (level.ui.closeCards) {
        level.ui.closeCards->SetDelegate(nullptr);
        level.ui.closeCards->Hide();
    }
}

void ShowTheBoard(PlayingLevel& level) {
    HideTheDeployment(level);
    for (RunePawn* pawn : level.board().pawns)
        if (RuneKnight* knight = Bedrock::Cast<RuneKnight>(pawn); knight && knight->guardianActive)
            level.guardianRings.Start(*level.presentation, *knight);
    level.RefreshBuffOverlay();
    level.RefreshHealthBars();
    RefreshHealthBars(level.board(), level.hudBars.get());
    for (UIHealthBar* bar : level.healthBars)
        if (bar) bar->SetValueNow(bar->value);
    level.ComputeTurnOrder(level.CurrentPawn(), false);
    level.RefreshPawnStack();
}

}  // namespace

bool LayOutLevel(PlayingLevel& level, const MatchModel& model) {
    if (model.phase != MatchPhase::Turns) {
        LogLayOutFailure("it is not in the turns");
        return false;
    }
    if (!level.unitDrawer || !level.buffs || model.tables == nullptr) {
        LogLayOutFailure("the match has no board yet");
        return false;
    }
    ClearThePresentation(level);
    RunePawn* current = nullptr;
    if (!LayOutMatchParts(model, PartsOf(level), current)) return false;
    level.currentTurnState.currentPawn = current;
    startingTeam = model.startingTeam;
    level.redDeployed = level.blueDeployed = true;
    level.preDeploymentPhase.team = model.deployingTeam;
    level.victoryState.winner = 0;
    level.determineNextTurnState.turnsBegun = model.turnsBegun;
    ShowTheBoard(level);
    if (BoardDigest(level.board()) != BoardDigest(model)) {
        LogLayOutFailure("the board's digest is not the model's");
        return false;
    }
    return true;
}

void ResumeTurn(PlayingLevel& level) {
    RunePawn* pawn = level.CurrentPawn();
    if (pawn == nullptr) return;
    level.StopTurnTimer();
    // Not the line of a turn begun: the turn began before, on the board laid out here.
    LogBoardDigest(level.board(), pawn->pawnID.key, true);
    level.SetState(level.turnDisplayState);
}
