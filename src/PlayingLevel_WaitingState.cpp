#include "PlayingLevel_WaitingState.h"

#include <vector>

#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "Engine/Log.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "MessageChecks.h"
#include "PlayingLevel.h"
#include "PlayingLevel_AbilityStateBase.h"
#include "PlayingLevel_CrownBuffs.h"
#include "PlayingLevel_StatusCardStateBase.h"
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
using Replayer = bool (*)(PlayingLevel*, const NetworkMessage&, const char* stateName);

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

UnitRoster& Board(PlayingLevel* level) { return *level->unitDrawer; }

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

// Hands the targets to the action state of that name and enters it; false when the state
// is not in this match yet or takes no targets.
bool EnterWithTargets(PlayingLevel* level, const char* stateName, const std::vector<RunePawn*>& targets) {
    State<PlayingLevel>* state = level->FindState(stateName);
    if (state == nullptr) {
        Log(LOG_WARNING, "%s is not handled yet.\r\n", stateName);
        return false;
    }
    if (auto* ability = dynamic_cast<PlayingLevel_AbilityStateBase*>(state)) {
        ability->targets = targets;
    } else if (auto* card = dynamic_cast<PlayingLevel_StatusCardStateBase*>(state)) {
        card->target = targets.empty() ? nullptr : targets.front();
    } else if (auto* upgrade = dynamic_cast<PlayingLevel_UpgradeState*>(state)) {
        upgrade->target = targets.empty() ? nullptr : targets.front();
    } else {
        Log(LOG_WARNING, "%s takes no targets.\r\n", stateName);
        return false;
    }
    level->SetState(*state);
    return true;
}

// ---- The rules, one per message ----

bool ReplayMove(PlayingLevel* level, const NetworkMessage& message, const char*) {
    const auto& move = static_cast<const RuneMoveMessage&>(message);
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr || !CheckPeerMessage(move, Board(level), "a move")) return false;
    const TileCoord from = level->TileOf(*pawn);
    level->pathfinder.SetWeights(level->unitDrawer->BlockingMap(pawn->Team()));
    std::vector<TileCoord> cells = PathCells(level->pathfinder.FindPath(from.x, from.y, move.column, move.row));
    if (cells.empty()) {
        WarnIgnoredMessage("a move", "no path leads there");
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

bool ReplayAttack(PlayingLevel* level, const NetworkMessage& message, const char*) {
    const auto& attack = static_cast<const RuneAttackMessage&>(message);
    RunePawn* attacker = level->CurrentPawn();
    if (attacker == nullptr || !CheckPeerMessage(attack, Board(level), "an attack")) return false;
    level->selectTargetState.attackTarget = PawnWithKey(Board(level), attack.targetKey);
    level->SetState(AttackStateFor(level, *attacker));
    return true;
}

bool ReplaySummon(PlayingLevel* level, const NetworkMessage& message, const char*) {
    const auto& summon = static_cast<const RuneSummonMessage&>(message);
    if (!CheckPeerMessage(summon, Board(level), "a summon")) return false;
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

template <class M>
bool ReplayTargetList(PlayingLevel* level, const NetworkMessage& message, const char* stateName) {
    const auto& list = static_cast<const M&>(message);
    if (!CheckPeerMessage(list, Board(level), stateName)) return false;
    return EnterWithTargets(level, stateName, PawnsOf(level, list.targetKeys));
}

template <class M>
bool ReplaySingleTarget(PlayingLevel* level, const NetworkMessage& message, const char* stateName) {
    const auto& single = static_cast<const M&>(message);
    if (!CheckPeerMessage(single, Board(level), stateName)) return false;
    return EnterWithTargets(level, stateName, {PawnWithKey(Board(level), single.targetKey)});
}

bool ReplayMeteorStrike(PlayingLevel* level, const NetworkMessage& message, const char* stateName) {
    const auto& strike = static_cast<const RuneMeteorStrikeMessage&>(message);
    if (!CheckPeerMessage(strike, Board(level), "a meteor strike")) return false;
    level->meteorStrikeState.targetTile = {strike.column, strike.row};
    level->SetState(stateName);
    return true;
}

bool ReplayTeleport(PlayingLevel* level, const NetworkMessage& message, const char* stateName) {
    const auto& teleport = static_cast<const RuneTeleportMessage&>(message);
    if (!CheckPeerMessage(teleport, Board(level), "a teleport")) return false;
    level->teleportState.pawn = PawnWithKey(Board(level), teleport.pawnKey);
    level->teleportState.destination = {teleport.column, teleport.row};
    level->SetState(stateName);
    return true;
}

bool ReplayGuardian(PlayingLevel* level, const NetworkMessage&, const char* stateName) {
    return level->SetState(stateName);
}

bool ReplayBuff(PlayingLevel* level, const NetworkMessage& message, const char*) {
    const auto& buff = static_cast<const RuneBuffMessage&>(message);
    if (!CheckPeerMessage(buff, Board(level), "a buff")) return false;
    return ApplyPeerCrownBuff(level, buff.team, buff.buffType);
}

bool ReplaySyncPawn(PlayingLevel* level, const NetworkMessage& message, const char*) {
    const auto& sync = static_cast<const RuneSyncPawnMessage&>(message);
    Log(LOG_STANDARD, "Received sync pawn message. Health = %d\r\n", int(sync.health));
    if (!CheckPeerMessage(sync, Board(level), "a sync pawn")) return false;
    RunePawn* pawn = PawnWithKey(Board(level), sync.pawnKey);
    pawn->stats.actionPoints.value = sync.actionPoints;
    pawn->stats.health.value = sync.health;
    if (level->TileOf(*pawn) != TileCoord{sync.column, sync.row}) level->unitDrawer->PlacePawn(pawn, {sync.column, sync.row});
    if (sync.health == 0) {
        level->unitDyingState.dyingPawns.push_back(pawn);
        level->SetState(level->unitDyingState);
    } else if (RunePawn* current = level->CurrentPawn(); current && current->stats.actionPoints.Get(0) <= 0) {
        level->SetState(level->currentTurnState);
    }
    return true;
}

struct ReplayRule {
    uint8_t id;
    const char* received;  // the line logged on arrival, or null
    Replayer replay;
    const char* stateName;  // the action state, for the rules that enter one by name
};

// clang-format off
const ReplayRule kRules[] = {
    {RuneMoveMessage::kId, "Received move message.\n", &ReplayMove, nullptr},
    {RuneAttackMessage::kId, "Received attack message.\n", &ReplayAttack, nullptr},
    {RuneSummonMessage::kId, "Received summon message.\n", &ReplaySummon, nullptr},
    {RuneEndTurnMessage::kId, "Received end turn message.\n", &ReplayEndTurn, nullptr},
    {RuneFuriousSwipeMessage::kId, "Received furious swipe message.\n", &ReplayTargetList<RuneFuriousSwipeMessage>, "PlayingLevel_FuriousSwipeState"},
    {RuneHealMessage::kId, "Received heal message.\n", &ReplaySingleTarget<RuneHealMessage>, "PlayingLevel_HealState"},
    {RuneMeteorStrikeMessage::kId, "Received meteor strike message.\n", &ReplayMeteorStrike, "PlayingLevel_MeteorStrikeState"},
    {RunePlasmaBoltMessage::kId, "Received plasma bolt message.\n", &ReplayTargetList<RunePlasmaBoltMessage>, "PlayingLevel_PlasmaBoltState"},
    {RuneTeleportMessage::kId, "Received teleport message.\n", &ReplayTeleport, "PlayingLevel_TeleportState"},
    {RuneUpgradeMessage::kId, "Received upgrade message.\n", &ReplaySingleTarget<RuneUpgradeMessage>, "PlayingLevel_UpgradeState"},
    {RuneWingStrikeMessage::kId, "Received wing strike message.\n", &ReplayTargetList<RuneWingStrikeMessage>, "PlayingLevel_WingStrikeState"},
    {RuneGuardianMessage::kId, nullptr, &ReplayGuardian, "PlayingLevel_GuardianState"},
    {RuneAoEHealMessage::kId, "Received aoe heal message.\n", &ReplayTargetList<RuneAoEHealMessage>, "PlayingLevel_AoEHealState"},
    {RuneHolyBringerMessage::kId, "Received holy bringer message.\n", &ReplayTargetList<RuneHolyBringerMessage>, "PlayingLevel_HolyBringerState"},
    {RuneSkewerMessage::kId, "Received skewer message.\n", &ReplayTargetList<RuneSkewerMessage>, "PlayingLevel_SkewerState"},
    {RuneFlameBiteMessage::kId, "Received flame bite message.\n", &ReplaySingleTarget<RuneFlameBiteMessage>, "PlayingLevel_FlameBiteState"},
    {RuneBuffMessage::kId, "Received buff message.\n", &ReplayBuff, nullptr},
    {RuneHasteMessage::kId, "Received haste message.\n", &ReplaySingleTarget<RuneHasteMessage>, "PlayingLevel_HasteState"},
    {RuneDisdainMessage::kId, "Received disdain message.\n", &ReplaySingleTarget<RuneDisdainMessage>, "PlayingLevel_DisdainState"},
    {RuneWeakenMessage::kId, "Received weaken message.\n", &ReplaySingleTarget<RuneWeakenMessage>, "PlayingLevel_WeakenState"},
    {RuneDispelMessage::kId, "Received dispel message.\n", &ReplaySingleTarget<RuneDispelMessage>, "PlayingLevel_DispelState"},
    {RuneSyncPawnMessage::kId, nullptr, &ReplaySyncPawn, nullptr},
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

void PlayingLevel_WaitingState::Receive(PlayingLevel*, const Bedrock::NetworkMessage& message) {
    if (EndsPeerOpening(message.id)) {
        peerOpeningOver = true;
        return;
    }
    if (!peerOpeningOver || !IsReplayed(message.id)) return;
    if (std::unique_ptr<Bedrock::NetworkMessage> copy = CopyOf(message)) held.push_back(std::move(copy));
}

bool PlayingLevel_WaitingState::ReadyToReplay(const PlayingLevel* level) const {
    const State<PlayingLevel>* now = level->CurrentState();
    return now == this || now == &level->turnDisplayState;
}

// Each message leaves the queue before it is played, so a rule that ends the match (and
// with it the queue) never pulls the list from under this loop.
void PlayingLevel_WaitingState::ReplayHeld(PlayingLevel* level) {
    while (!held.empty() && ReadyToReplay(level)) {
        std::unique_ptr<Bedrock::NetworkMessage> message = std::move(held.front());
        held.pop_front();
        Replay(level, *message);
    }
}

void PlayingLevel_WaitingState::Reset() {
    held.clear();
    peerOpeningOver = false;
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
    return rule->replay(level, message, rule->stateName);
}
