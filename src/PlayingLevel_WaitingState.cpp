#include "PlayingLevel_WaitingState.h"

#include <vector>

#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "Engine/Log.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "MessageChecks.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_AbilityStateBase.h"
#include "PlayingLevel_CrownBuffs.h"
#include "PlayingLevel_StatusCardStateBase.h"
#include "PlayingLevel_Substates.h"
#include "PlayingLevel_UpgradeState.h"
#include "RuneDragon.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneNovaDragon.h"
#include "RunePawn.h"
#include "RuneWarrior.h"
#include "UIPawnStack.h"

namespace {

using Bedrock::NetworkMessage;
// A rule plays one message; `what` names the message in the warning when it is ignored.
using Replayer = bool (*)(PlayingLevel*, const NetworkMessage&, const char* what);

// A copy of a received message: the session frees its list at the next service.
std::unique_ptr<NetworkMessage> CopyOf(const NetworkMessage& message) {
    std::unique_ptr<NetworkMessage> copy(Bedrock::ConstructMessage(message.id));
    if (!copy) return nullptr;
    uint8_t bytes[Bedrock::kMaxMessagePayload];
    uint8_t* write = bytes;
    const uint32_t size = message.SerializeTo(write);
    const uint8_t* read = bytes;
    if (size > sizeof bytes || !copy->SerializeFrom(read, bytes + size)) return nullptr;
    return copy;
}

UnitRoster& Board(PlayingLevel* level) { return level->board(); }

// The found pawns of a list of keys, in message order; unknown keys are left out.
template <size_t N>
std::vector<RunePawn*> PawnsOf(PlayingLevel* level, const std::array<uint32_t, N>& keys) {
    std::vector<RunePawn*> found;
    for (uint32_t key : keys) {
        if (key == 0) continue;
        if (RunePawn* pawn = PawnWithKey(Board(level), key)) found.push_back(pawn);
        else Log(LOG_WARNING, "Warning: no pawn has the target key %u; it is left out.\r\n", unsigned(key));
    }
    return found;
}

// The targets of an action state: an ability takes the list, a card its first pawn.
void GiveTargets(PlayingLevel_AbilityStateBase& state, const std::vector<RunePawn*>& targets) {
    state.targets = targets;
}
void GiveTargets(PlayingLevel_StatusCardStateBase& state, const std::vector<RunePawn*>& targets) {
    state.target = targets.empty() ? nullptr : targets.front();
}
void GiveTargets(PlayingLevel_UpgradeState& state, const std::vector<RunePawn*>& targets) {
    state.target = targets.empty() ? nullptr : targets.front();
}

template <auto ActionState>
void EnterWithTargets(PlayingLevel* level, const std::vector<RunePawn*>& targets) {
    GiveTargets(level->AllSubstates().*ActionState, targets);
    level->SetState(level->AllSubstates().*ActionState);
}

// ---- The rules, one per message ----

bool ReplayMove(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& move = static_cast<const RuneMoveMessage&>(message);
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr || !CheckPeerMessage(move, Board(level), what)) return false;
    const TileCoord from = level->TileOf(*pawn);
    level->pathfinder.SetWeights(level->board().BlockingMapFor(pawn->Team()));
    std::vector<TileCoord> cells = PathCells(level->pathfinder.FindPath(from.x, from.y, move.column, move.row));
    if (cells.empty()) {
        WarnIgnoredMessage(what, "no path leads there");
        return false;
    }
    level->unitMovingState.path = cells;
    level->SetState(level->unitMovingState);
    return true;
}

State<PlayingLevel>& AttackStateFor(PlayingLevel* level, RunePawn& attacker) {
    if (Bedrock::Cast<RuneWarrior>(&attacker) || Bedrock::Cast<RuneKnight>(&attacker)) return level->warriorAttackState;
    if (Bedrock::Cast<RuneDragon>(&attacker) || Bedrock::Cast<RuneNovaDragon>(&attacker)) return level->dragonAttackState;
    return level->unitAttackingState;
}

bool ReplayAttack(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& attack = static_cast<const RuneAttackMessage&>(message);
    RunePawn* attacker = level->CurrentPawn();
    if (attacker == nullptr || !CheckPeerMessage(attack, Board(level), what)) return false;
    level->selectTargetState.attackTarget = PawnWithKey(Board(level), attack.targetKey);
    level->SetState(AttackStateFor(level, *attacker));
    return true;
}

bool ReplaySummon(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& summon = static_cast<const RuneSummonMessage&>(message);
    if (!CheckPeerMessage(summon, Board(level), what)) return false;
    if (int(summon.classIndex) == CreatableClassIndex("RuneIceBlock")) {
        level->iceBlockState.tile = {summon.column, summon.row};
        level->SetState(level->iceBlockState);
        return true;
    }
    PlayingLevel_UnitBeingSpawnedState& spawn = level->unitBeingSpawnedState;
    spawn.spawnClassName = CreatableClassName(summon.classIndex);
    spawn.team = level->OwnTeam() == 1 ? 2 : 1;
    spawn.column = summon.column;
    spawn.row = summon.row;
    level->selectSpawnPointState.returnState = &level->currentTurnState;
    level->SetState(spawn);
    return true;
}

bool ReplayEndTurn(PlayingLevel* level, const NetworkMessage&, const char*) {
    if (RunePawn* pawn = level->CurrentPawn()) pawn->stats.actionPoints.value = 0;
    level->SetState(level->currentTurnState);
    return true;
}

template <class M, auto ActionState>
bool ReplayTargetList(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& list = static_cast<const M&>(message);
    if (!CheckPeerMessage(list, Board(level), what)) return false;
    EnterWithTargets<ActionState>(level, PawnsOf(level, list.targetKeys));
    return true;
}

template <class M, auto ActionState>
bool ReplaySingleTarget(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& single = static_cast<const M&>(message);
    if (!CheckPeerMessage(single, Board(level), what)) return false;
    EnterWithTargets<ActionState>(level, {PawnWithKey(Board(level), single.targetKey)});
    return true;
}

bool ReplayMeteorStrike(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& strike = static_cast<const RuneMeteorStrikeMessage&>(message);
    if (!CheckPeerMessage(strike, Board(level), what)) return false;
    level->meteorStrikeState.targetTile = {strike.column, strike.row};
    level->SetState(level->meteorStrikeState);
    return true;
}

bool ReplayTeleport(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& teleport = static_cast<const RuneTeleportMessage&>(message);
    if (!CheckPeerMessage(teleport, Board(level), what)) return false;
    level->teleportState.pawn = PawnWithKey(Board(level), teleport.pawnKey);
    level->teleportState.destination = {teleport.column, teleport.row};
    level->SetState(level->teleportState);
    return true;
}

bool ReplayGuardian(PlayingLevel* level, const NetworkMessage&, const char*) {
    level->SetState(level->guardianState);
    return true;
}

bool ReplayBuff(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& buff = static_cast<const RuneBuffMessage&>(message);
    if (!CheckPeerMessage(buff, Board(level), what)) return false;
    return ApplyPeerCrownBuff(level, buff.team, buff.buffType, buff.playedAsCard ? CrownForm::Card : CrownForm::Action);
}

bool ReplaySyncPawn(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& sync = static_cast<const RuneSyncPawnMessage&>(message);
    Log(LOG_STANDARD, "Received sync pawn message. Health = %d\r\n", int(sync.health));
    if (!CheckPeerMessage(sync, Board(level), what)) return false;
    RunePawn* pawn = PawnWithKey(Board(level), sync.pawnKey);
    pawn->stats.actionPoints.value = sync.actionPoints;
    pawn->stats.health.value = sync.health;
    if (level->TileOf(*pawn) != TileCoord{sync.column, sync.row}) level->board().PlacePawn(pawn, {sync.column, sync.row});
    if (sync.health == 0) {
        level->unitDyingState.dyingPawns.push_back(pawn);
        level->SetState(level->unitDyingState);
    } else if (RunePawn* current = level->CurrentPawn(); current && !current->stats.HasActionPointsLeft()) {
        level->SetState(level->currentTurnState);
    }
    return true;
}

struct ReplayRule {
    uint8_t id;
    const char* received;  // the line logged on arrival, or null
    Replayer replay;
    const char* what;
};

using Substates = PlayingLevelSubstates;
// clang-format off
const ReplayRule kRules[] = {
    {RuneMoveMessage::kId, "Received move message.\n", &ReplayMove, "a move"},
    {RuneAttackMessage::kId, "Received attack message.\n", &ReplayAttack, "an attack"},
    {RuneSummonMessage::kId, "Received summon message.\n", &ReplaySummon, "a summon"},
    {RuneEndTurnMessage::kId, "Received end turn message.\n", &ReplayEndTurn, "an end turn"},
    {RuneFuriousSwipeMessage::kId, "Received furious swipe message.\n", &ReplayTargetList<RuneFuriousSwipeMessage, &Substates::furiousSwipeState>, "a furious swipe"},
    {RuneHealMessage::kId, "Received heal message.\n", &ReplaySingleTarget<RuneHealMessage, &Substates::healState>, "a heal"},
    {RuneMeteorStrikeMessage::kId, "Received meteor strike message.\n", &ReplayMeteorStrike, "a meteor strike"},
    {RunePlasmaBoltMessage::kId, "Received plasma bolt message.\n", &ReplayTargetList<RunePlasmaBoltMessage, &Substates::plasmaBoltState>, "a plasma bolt"},
    {RuneTeleportMessage::kId, "Received teleport message.\n", &ReplayTeleport, "a teleport"},
    {RuneUpgradeMessage::kId, "Received upgrade message.\n", &ReplaySingleTarget<RuneUpgradeMessage, &Substates::upgradeState>, "an upgrade"},
    {RuneWingStrikeMessage::kId, "Received wing strike message.\n", &ReplayTargetList<RuneWingStrikeMessage, &Substates::wingStrikeState>, "a wing strike"},
    {RuneGuardianMessage::kId, nullptr, &ReplayGuardian, "a guardian"},
    {RuneAoEHealMessage::kId, "Received aoe heal message.\n", &ReplayTargetList<RuneAoEHealMessage, &Substates::aoeHealState>, "an aoe heal"},
    {RuneHolyBringerMessage::kId, "Received holy bringer message.\n", &ReplayTargetList<RuneHolyBringerMessage, &Substates::holyBringerState>, "a holy bringer"},
    {RuneSkewerMessage::kId, "Received skewer message.\n", &ReplayTargetList<RuneSkewerMessage, &Substates::skewerState>, "a skewer"},
    {RuneFlameBiteMessage::kId, "Received flame bite message.\n", &ReplaySingleTarget<RuneFlameBiteMessage, &Substates::flameBiteState>, "a flame bite"},
    {RuneBuffMessage::kId, "Received buff message.\n", &ReplayBuff, "a buff"},
    {RuneHasteMessage::kId, "Received haste message.\n", &ReplaySingleTarget<RuneHasteMessage, &Substates::hasteState>, "a haste"},
    {RuneDisdainMessage::kId, "Received disdain message.\n", &ReplaySingleTarget<RuneDisdainMessage, &Substates::disdainState>, "a disdain"},
    {RuneWeakenMessage::kId, "Received weaken message.\n", &ReplaySingleTarget<RuneWeakenMessage, &Substates::weakenState>, "a weaken"},
    {RuneDispelMessage::kId, "Received dispel message.\n", &ReplaySingleTarget<RuneDispelMessage, &Substates::dispelState>, "a dispel"},
    {RuneSyncPawnMessage::kId, nullptr, &ReplaySyncPawn, "a sync pawn"},
};
// clang-format on

const ReplayRule* RuleFor(uint8_t id) {
    for (const ReplayRule& rule : kRules)
        if (rule.id == id) return &rule;
    return nullptr;
}

// The peer's last message before its turns: the client's deployment report reaches the
// host, the host's coin toss reaches the client.
bool EndsPeerOpening(uint8_t id) {
    if (NetworkRole == ROLE_HOST) return id == RuneDeployedMessage::kId;
    if (NetworkRole == ROLE_CLIENT) return id == RuneCoinTossMessage::kId;
    return false;
}

}  // namespace

// ---- The state ----

void PlayingLevel_WaitingState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::WaitingState.\r\n");
    owner = level;
    MatchLayout& ui = level->ui;
    level->StopTurnTimer();
    if (RunePawn* pawn = level->CurrentPawn()) {
        level->ShowCurrentIndicator(*pawn);
        if (ui.smallTurnLabel) {
            ui.smallTurnLabel->image = TexturePath(pawn->Team() == 1 ? "redturnsmall.png" : "blueturnsmall.png");
            ui.smallTurnLabel->Show();
        }
    }
    if (level->pawnStack) level->pawnStack->Show();
    level->RefreshBuffOverlay();
    level->RefreshHealthBars();
    if (ui.waitingText) {
        ui.waitingText->color = {0, 0, 0, 0};
        ui.waitingText->textColor = {1, 1, 1, 1};
        ui.waitingText->Show();
    }
}

void PlayingLevel_WaitingState::update(PlayingLevel* level) {
    RunePawn* hovered = level->HoveredPawn();
    if (Bedrock::Cast<RuneIceBlock>(hovered)) hovered = nullptr;
    level->ShowHoverProfile(hovered);
    level->PrintStackOnKey();
    ReplayHeld(level);
}

void PlayingLevel_WaitingState::exit(PlayingLevel* level) {
    if (level->ui.currentIndicator) level->ui.currentIndicator->Hide();
    if (level->ui.waitingText) level->ui.waitingText->Hide();
}

// ---- Held messages ----

bool PlayingLevel_WaitingState::IsReplayed(uint8_t id) { return RuleFor(id) != nullptr; }

void PlayingLevel_WaitingState::Receive(PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    if (EndsPeerOpening(message.id)) {
        peerOpeningOver = true;
        return;
    }
    if (!peerOpeningOver || peerDropped || !IsReplayed(message.id)) return;
    if (!InPeerTurn(level)) {
        RefuseOutsidePeerTurn(level, message);
        return;
    }
    if (held.size() >= kMaxHeld) {
        DropPeer(level);
        return;
    }
    if (std::unique_ptr<Bedrock::NetworkMessage> copy = CopyOf(message)) held.push_back(std::move(copy));
}

// Before the first turn no pawn has the turn yet: the peer may already have begun its own.
bool PlayingLevel_WaitingState::InPeerTurn(const PlayingLevel* level) const {
    const RunePawn* pawn = level->CurrentPawn();
    return pawn == nullptr || !IsLocallyControlled(pawn);
}

void PlayingLevel_WaitingState::RefuseOutsidePeerTurn(const PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    if (IsSyncOfEndedTurn(level, message)) {
        Log(LOG_STANDARD, "The sync pawn message of a turn that has ended is left out.\r\n");
        return;
    }
    const ReplayRule* rule = RuleFor(message.id);
    Log(LOG_WARNING, "Warning: the peer sent %s outside its turn; it is refused.\r\n", rule ? rule->what : "a message");
}

// A peer that sends far more than play can take in is not playing: it is cut off before it
// fills memory.
void PlayingLevel_WaitingState::DropPeer(PlayingLevel* level) {
    Log(LOG_WARNING, "Network: the peer sent more than %zu messages ahead of play. Disconnecting.\r\n", kMaxHeld);
    peerDropped = true;
    held.clear();
    CreateMessage(Bedrock::DisconnectMessage::kId);
    session.requestedSessionState = Disconnected;
    if (level->CurrentState() != &level->victoryState) level->SetState(level->disconnectedState);
}

// Messages still held when this side's own turn comes belong to a turn that is over.
void PlayingLevel_WaitingState::RefuseHeldOutsidePeerTurn(PlayingLevel* level) {
    if (held.empty() || InPeerTurn(level)) return;
    size_t refused = 0;
    for (const std::unique_ptr<Bedrock::NetworkMessage>& message : held)
        if (!IsSyncOfEndedTurn(level, *message)) ++refused;
    held.clear();
    if (refused > 0)
        Log(LOG_WARNING, "Warning: %zu held messages of the peer outlived its turn; they are refused.\r\n", refused);
}

bool PlayingLevel_WaitingState::ReadyToReplay(const PlayingLevel* level) const {
    const State<PlayingLevel>* now = level->CurrentState();
    if (now != this && now != &level->turnDisplayState) return false;
    const RunePawn* pawn = level->CurrentPawn();
    return pawn != nullptr && !IsLocallyControlled(pawn);
}

// Each message leaves the queue before it is played, so a rule that ends the match (and
// with it the queue) never pulls the list from under this loop.
void PlayingLevel_WaitingState::ReplayHeld(PlayingLevel* level) {
    RefuseHeldOutsidePeerTurn(level);
    while (!held.empty() && replaysLeftThisFrame > 0 && ReadyToReplay(level)) {
        --replaysLeftThisFrame;
        std::unique_ptr<Bedrock::NetworkMessage> message = std::move(held.front());
        held.pop_front();
        Replay(level, *message);
    }
}

void PlayingLevel_WaitingState::BeginFrame() { replaysLeftThisFrame = kReplaysPerFrame; }

void PlayingLevel_WaitingState::Reset() {
    held.clear();
    peerOpeningOver = false;
    peerDropped = false;
    lastActionKey = 0;
    lastActionTurn = -1;
}

bool PlayingLevel_WaitingState::IsSyncOfEndedTurn(const PlayingLevel* level,
                                                  const Bedrock::NetworkMessage& message) const {
    if (message.id != RuneSyncPawnMessage::kId) return false;
    const auto& sync = static_cast<const RuneSyncPawnMessage&>(message);
    return sync.actionPoints == 0 && sync.pawnKey == lastActionKey &&
           level->determineNextTurnState.turnsBegun != lastActionTurn;
}

void PlayingLevel_WaitingState::NoteAction(const PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    if (message.id == RuneSyncPawnMessage::kId) return;
    const RunePawn* pawn = level->CurrentPawn();
    lastActionKey = pawn ? pawn->pawnID.key : 0;
    lastActionTurn = level->determineNextTurnState.turnsBegun;
}

bool PlayingLevel_WaitingState::Replay(PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    const ReplayRule* rule = RuleFor(message.id);
    if (rule == nullptr || !level->unitDrawer) return false;
    if (IsSyncOfEndedTurn(level, message)) {
        Log(LOG_STANDARD, "The sync pawn message of a turn that has ended is left out.\r\n");
        return false;
    }
    if (rule->received) Log(LOG_STANDARD, "%s", rule->received);
    NoteAction(level, message);
    return rule->replay(level, message, rule->what);
}
