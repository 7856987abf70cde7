// One way into every action of a match: the selection states of this machine and the
// replay of the peer's messages both hand an Action to Perform, which sends it to the peer
// when it is this side's (once the rules allow it), tells the journal hook, and enters the
// state that shows it.
#include <memory>
#include <string>

#include "Engine/Log.h"
#include "LiveMatchModel.h"
#include "MatchAction.h"
#include "MessageChecks.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_AbilityStateBase.h"
#include "PlayingLevel_CrownBuffs.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_StatusCardStateBase.h"
#include "PlayingLevel_SwapCardState.h"
#include "PlayingLevel_Substates.h"
#include "RunePawn.h"

namespace {

using Substates = PlayingLevelSubstates;

std::vector<RunePawn*> TargetPawns(PlayingLevel& level, const Action& action) {
    std::vector<RunePawn*> pawns;
    for (int i = 0; i < action.targetCount; ++i) {
        uint32_t key = action.targets[size_t(i)];
        if (RunePawn* pawn = PawnWithKey(level.board(), key)) pawns.push_back(pawn);
        else Log(LOG_WARNING, "Warning: no pawn has the target key %u; it is left out.\r\n", unsigned(key));
    }
    return pawns;
}

RunePawn* FirstTarget(PlayingLevel& level, const Action& action) {
    return action.targetCount > 0 ? PawnWithKey(level.board(), action.targets[0]) : nullptr;
}

template <auto ExecutionState>
void EnterWithTargets(PlayingLevel& level, const Action& action) {
    auto& state = level.AllSubstates().*ExecutionState;
    state.targets = TargetPawns(level, action);
    level.SetState(state);
}

template <auto ExecutionState>
void EnterWithTarget(PlayingLevel& level, const Action& action) {
    auto& state = level.AllSubstates().*ExecutionState;
    state.target = FirstTarget(level, action);
    level.SetState(state);
}

void ShowMove(PlayingLevel& level, const Action& action) {
    RunePawn* pawn = level.CurrentPawn();
    if (pawn == nullptr) return;
    const TileCoord from = level.TileOf(*pawn);
    level.pathfinder.SetWeights(level.board().BlockingMapFor(pawn->Team()));
    std::vector<TileCoord> cells = PathCells(level.pathfinder.FindPath(from.x, from.y, action.column, action.row));
    if (cells.empty()) {
        WarnIgnoredMessage("a move", "no path leads there");
        return;
    }
    level.unitMovingState.path = cells;
    level.SetState(level.unitMovingState);
}

void ShowAttack(PlayingLevel& level, const Action& action, bool byPeer) {
    RunePawn* attacker = level.CurrentPawn();
    if (attacker == nullptr) return;
    level.selectTargetState.attackTarget = FirstTarget(level, action);
    level.SetState(level.AttackStateFor(*attacker, byPeer));
}

// A summon (or a deployment) on this side was set up by the card or the deployment that
// chose it; the peer's is set up here from its message.
void ShowSummon(PlayingLevel& level, const Action& action, bool byPeer) {
    PlayingLevel_UnitBeingSpawnedState& spawn = level.unitBeingSpawnedState;
    if (byPeer) {
        spawn.spawnClassName = UnitClassName(action.summonClass);
        spawn.team = level.OwnTeam() == 1 ? 2 : 1;
        level.selectSpawnPointState.returnState = &level.currentTurnState;
    }
    spawn.column = action.column;
    spawn.row = action.row;
    level.SetState(spawn);
    if (!byPeer && level.redDeployed && level.blueDeployed) level.StopTurnTimer();
}

// The peer deploys on its own machine and reports its units once it is done: they are
// placed at once, as they stand on the peer's board (the opening tells when one cannot be).
void PlacePeerDeployment(PlayingLevel& level, const Action& action) {
    level.board().SpawnPawn(UnitClassName(action.summonClass), action.team, action.column, action.row);
}

// The card goes to the bottom of the deck for a point. The peer never hears of swaps, so a
// swap that spends the last point tells it the turn is over; this side passes through the
// command list (and its sync) first.
void CarryOutSwap(PlayingLevel& level, const Action& action) {
    RunePawn* pawn = level.CurrentPawn();
    const int team = pawn ? pawn->Team() : 0;
    if (team != 1 && team != 2) return;
    const Hand& hand = level.hands[team - 1];
    const std::string card = action.cardSlot >= 0 && size_t(action.cardSlot) < hand.size() ? hand[size_t(action.cardSlot)] : std::string();
    if (!SwapCardIntoDeck(level.hands[team - 1], level.data.decks[team - 1], action.cardSlot)) return;
    level.RecordSwap(team, action.cardSlot, card);
    pawn->stats.actionPoints.value -= 1;
    if (level.CurrentState() == &level.swapCardState) level.swapCardState.ShowSwapped(&level, action.cardSlot);
    if (pawn->stats.HasActionPointsLeft()) return;
    level.SendToPeer(ActionBy(pawn, ActionKind::EndTurn));
    level.SetState(level.currentTurnState);
}

void ShowTeleport(PlayingLevel& level, const Action& action) {
    level.teleportState.pawn = FirstTarget(level, action);
    level.teleportState.destination = action.Tile();
    level.SetState(level.teleportState);
}

// This side's end of a turn goes straight to the next turn; the peer's passes through the
// command list, which sees no points left.
void ShowEndTurn(PlayingLevel& level, bool byPeer) {
    if (RunePawn* pawn = level.CurrentPawn()) pawn->stats.actionPoints.value = 0;
    if (byPeer) {
        level.SetState(level.currentTurnState);
        return;
    }
    level.SetState(level.determineNextTurnState);
}

// This side's card actions name the hand slot of the card chosen in the card window (the
// deployment's own window for a deployment).
Action WithChosenSlot(const PlayingLevel& level, Action action) {
    if (action.cardSlot >= 0) return action;
    if (action.kind == ActionKind::Deploy) action.cardSlot = int8_t(level.preDeploymentPhase.chosenSlot);
    else if (AbilityRules(action.kind).isCard && action.kind != ActionKind::Swap) action.cardSlot = int8_t(chosenCardSlot);
    return action;
}

bool SpendsTheChosenCard(ActionKind kind) {
    switch (kind) {
        case ActionKind::MeteorStrike:
        case ActionKind::Upgrade:
        case ActionKind::CrownCard:
        case ActionKind::Haste:
        case ActionKind::Disdain:
        case ActionKind::Weaken:
        case ActionKind::Dispel: return true;
        default: return false;  // a summon's card is spent as its spawn-point choice ends
    }
}

// The window builds this side's actions from what it shows, and the rules check them all
// the same: a window that offers what the rules refuse is a fault, told by a warning and
// kept off the board and the wire, rather than a board the peer would not share. A match
// that does not fit a model is played as the window decides.
bool RulesAllow(const PlayingLevel& level, const Action& action) {
    thread_local MatchModel model;
    if (!level.rulesTables || !SnapshotOf(level, *level.rulesTables, model)) return true;
    const std::string why = WhyIllegal(model, action);
    if (why.empty()) return true;
    Log(LOG_WARNING, "Warning: this side's %s is not legal (%s); it is refused.\r\n", ActionKindName(action.kind),
        why.c_str());
    return false;
}

}  // namespace

Action ActionBy(const RunePawn* actor, ActionKind kind) {
    Action action;
    action.kind = kind;
    if (actor != nullptr) {
        action.team = uint8_t(actor->Team());
        action.actor = actor->pawnID.key;
    }
    return action;
}

Action ActionOn(const RunePawn* actor, ActionKind kind, const std::vector<RunePawn*>& targets) {
    Action action = ActionBy(actor, kind);
    for (const RunePawn* target : targets)
        if (target != nullptr && action.targetCount < kMaxActionTargets)
            action.targets[action.targetCount++] = target->pawnID.key;
    return action;
}

Action ActionAt(const RunePawn* actor, ActionKind kind, TileCoord tile) {
    Action action = ActionBy(actor, kind);
    action.column = int8_t(tile.x);
    action.row = int8_t(tile.y);
    return action;
}

bool PlayingLevel::IsLocalAction(const Action& action) const {
    if (!Networked()) return true;
    int team = action.team;
    if (team == 0) {
        // Nobody's turn: only this machine's own clock acts then.
        const RunePawn* pawn = CurrentPawn();
        if (pawn == nullptr) return true;
        team = pawn->Team();
    }
    return team == OwnTeam();
}

void PlayingLevel::SendToPeer(const Action& action) {
    if (!Networked()) return;
    std::unique_ptr<Bedrock::NetworkMessage> encoded = Encode(action);
    if (!encoded) return;
    Bedrock::NetworkMessage* queued = CreateMessage(encoded->id);
    if (queued == nullptr) return;
    uint8_t bytes[Bedrock::kMaxMessagePayload];
    uint8_t* write = bytes;
    const uint32_t size = encoded->SerializeTo(write);
    const uint8_t* read = bytes;
    if (size > sizeof bytes || !queued->SerializeFrom(read, bytes + size))
        Log(LOG_ERROR, "Error: the message of %s could not be queued whole.\r\n", ActionKindName(action.kind));
}

State<PlayingLevel>& PlayingLevel::AttackStateFor(const RunePawn& attacker, bool byPeer) {
    const std::optional<UnitClass> unitClass = UnitClassNamed(attacker.ClassName());
    // The peer's knight strikes as a warrior does on this screen.
    if (byPeer && unitClass == UnitClass::Knight) return warriorAttackState;
    AttackFollowUp followUp = AttackFollowUp::UnitAttacking;
    if (unitClass && rulesTables) followUp = AttackFollowUp(rulesTables->Of(*unitClass).attackFollowUp);
    switch (followUp) {
        case AttackFollowUp::WarriorAttack: return warriorAttackState;
        case AttackFollowUp::DragonAttack: return dragonAttackState;
        case AttackFollowUp::UnitAttacking: break;
    }
    return unitAttackingState;
}

bool PlayingLevel::Perform(const Action& built) {
    const bool byPeer = !IsLocalAction(built);
    const Action action = byPeer ? built : WithChosenSlot(*this, built);
    if (!byPeer && !RulesAllow(*this, action)) return false;
    if (!byPeer && SpendsTheChosenCard(action.kind)) selectCardState.OnCardCarriedOut();
    if (!byPeer && action.kind == ActionKind::EndTurn && Networked()) Log(LOG_STANDARD, "Sending end turn message.\r\n");
    if (!byPeer) SendToPeer(action);
    RecordAction(action);
    if (onPerformed) onPerformed(action);
    ShowAction(action, byPeer);
    return true;
}

void PlayingLevel::ShowAction(const Action& action, bool byPeer) {
    switch (action.kind) {
        case ActionKind::Move: ShowMove(*this, action); return;
        case ActionKind::Attack: ShowAttack(*this, action, byPeer); return;
        case ActionKind::Deploy:
            if (byPeer) PlacePeerDeployment(*this, action);
            else ShowSummon(*this, action, byPeer);
            return;
        case ActionKind::Summon: ShowSummon(*this, action, byPeer); return;
        case ActionKind::Swap: CarryOutSwap(*this, action); return;
        case ActionKind::IceBlock:
            iceBlockState.tile = action.Tile();
            SetState(iceBlockState);
            return;
        case ActionKind::MeteorStrike:
            meteorStrikeState.targetTile = action.Tile();
            SetState(meteorStrikeState);
            return;
        case ActionKind::Teleport: ShowTeleport(*this, action); return;
        case ActionKind::Guardian: SetState(guardianState); return;
        case ActionKind::FuriousSwipe: EnterWithTargets<&Substates::furiousSwipeState>(*this, action); return;
        case ActionKind::Heal: EnterWithTargets<&Substates::healState>(*this, action); return;
        case ActionKind::AoEHeal: EnterWithTargets<&Substates::aoeHealState>(*this, action); return;
        case ActionKind::PlasmaBolt: EnterWithTargets<&Substates::plasmaBoltState>(*this, action); return;
        case ActionKind::WingStrike: EnterWithTargets<&Substates::wingStrikeState>(*this, action); return;
        case ActionKind::HolyBringer: EnterWithTargets<&Substates::holyBringerState>(*this, action); return;
        case ActionKind::Skewer: EnterWithTargets<&Substates::skewerState>(*this, action); return;
        case ActionKind::FlameBite: EnterWithTargets<&Substates::flameBiteState>(*this, action); return;
        case ActionKind::Upgrade: EnterWithTarget<&Substates::upgradeState>(*this, action); return;
        case ActionKind::Haste: EnterWithTarget<&Substates::hasteState>(*this, action); return;
        case ActionKind::Disdain: EnterWithTarget<&Substates::disdainState>(*this, action); return;
        case ActionKind::Weaken: EnterWithTarget<&Substates::weakenState>(*this, action); return;
        case ActionKind::Dispel: EnterWithTarget<&Substates::dispelState>(*this, action); return;
        case ActionKind::CrownAction:
        case ActionKind::CrownCard: RaiseCrown(this, action, byPeer); return;
        case ActionKind::EndTurn: ShowEndTurn(*this, byPeer); return;
        default:
            Log(LOG_WARNING, "Warning: %s is not carried out as an action of the match.\r\n", ActionKindName(action.kind));
            return;
    }
}
