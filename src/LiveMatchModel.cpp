#include "LiveMatchModel.h"

#include "MatchRoles.h"
#include "PlayingLevel.h"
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
