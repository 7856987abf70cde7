#include "PlayingLevel_WaitingState.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "LiveMatchModel.h"
#include "MatchAction.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "MessageChecks.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Substates.h"
#include "RuneIceBlock.h"
#include "RunePawn.h"
#include "UIPawnStack.h"

namespace {

using Bedrock::NetworkMessage;

// A copy of a received message: the session frees its list at the next service.
std::unique_ptr<NetworkMessage> CopyOf(const NetworkMessage& message) {
    // The copy is a round trip through bytes: an empty message with the same identifier is built,
    // the original is written to a buffer, and the new one is read from it. The result is null
    // when no message can be built for the identifier or the bytes cannot be read back.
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

// ---- The field checks, one per message: a message whose fields do not fit the board is
// ignored with a warning before it is read as an action ----

template <class M>
bool CheckFields(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    return CheckPeerMessage(static_cast<const M&>(message), Board(level), what);
}

// A move or an attack is the current pawn's.
template <class M>
bool CheckFieldsOfTurn(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    return level->CurrentPawn() != nullptr && CheckFields<M>(level, message, what);
}

bool NoFields(PlayingLevel*, const NetworkMessage&, const char*) { return true; }

// A crown card is paid by the unit whose turn it is, of the general's team.
bool CheckBuffFields(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    const auto& buff = static_cast<const RuneBuffMessage&>(message);
    if (!CheckFields<RuneBuffMessage>(level, message, what)) return false;
    const RunePawn* player = level->CurrentPawn();
    if (buff.playedAsCard && (player == nullptr || player->Team() != buff.team)) {
        WarnIgnoredMessage("a crown card", "no unit of team " + std::to_string(buff.team) + " has the turn");
        return false;
    }
    return true;
}

// "plasma bolt" of "a plasma bolt".
const char* WithoutArticle(const char* what) {
    if (std::strncmp(what, "a ", 2) == 0) return what + 2;
    if (std::strncmp(what, "an ", 3) == 0) return what + 3;
    return what;
}

// The peer's hand is dealt on its own machine, so this side knows only what its team's hand
// and deck hold together: a card action is legal when one of those cards, held in a slot,
// makes it so.
std::string CardProblem(const MatchModel& model, const Action& action) {
    const AbilityRow& row = AbilityRules(action.kind);
    const ModelPawn* player = model.CurrentPawn();
    if (!row.isCard || action.kind == ActionKind::Swap || player == nullptr) return "";
    const size_t team = size_t(player->team - 1);
    std::vector<CardId> known(model.hands[team].slots.begin(), model.hands[team].slots.end());
    known.insert(known.end(), model.decks[team].cards.begin(), model.decks[team].cards.begin() + model.decks[team].count);
    Action inSlot = action;
    inSlot.cardSlot = 0;
    thread_local MatchModel probe;
    for (size_t i = 0; i < known.size(); ++i) {
        if (known[i] == CardId::None || std::find(known.begin(), known.begin() + long(i), known[i]) != known.begin() + long(i))
            continue;
        probe = model;
        probe.hands[team].slots[0] = known[i];
        if (IsLegal(probe, inSlot)) return "";
    }
    return "the card is in neither the hand nor the deck";
}

std::string WhyThePeerMayNot(const MatchModel& model, const Action& action) {
    std::string why = WhyIllegal(model, action);
    return why.empty() ? CardProblem(model, action) : why;
}

// The peer's message as an action of the match as it stands here: played through the same
// Perform as this side's own actions when the rules allow it, refused otherwise, so that a
// peer cannot strike out of range, spend points it lacks or act with a pawn that is gone.
bool PlayPeerAction(PlayingLevel* level, const NetworkMessage& message, const char* what) {
    thread_local MatchModel model;
    const bool modelled = level->rulesTables && SnapshotOf(*level, *level->rulesTables, model);
    std::optional<Action> action = modelled ? Decode(message, model) : Decode(message);
    if (!action) {
        WarnIgnoredMessage(what, "it names no action");
        return false;
    }
    if (!modelled) {
        Log(LOG_WARNING, "Warning: the peer's %s could not be checked; it is played as sent.\r\n", WithoutArticle(what));
    } else if (std::string why = WhyThePeerMayNot(model, *action); !why.empty()) {
        Log(LOG_WARNING, "Warning: the peer's %s is not legal (%s); it is refused.\r\n", WithoutArticle(what), why.c_str());
        return false;
    }
    level->Perform(*action);
    return true;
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

using FieldCheck = bool (*)(PlayingLevel*, const NetworkMessage&, const char* what);

struct ReplayRule {
    uint8_t id;
    const char* received;  // the line logged on arrival, or null
    FieldCheck check;      // the action's fields; null for the sync, which plays itself
    const char* what;
};

// clang-format off
const ReplayRule kRules[] = {
    {RuneMoveMessage::kId, "Received move message.\n", &CheckFieldsOfTurn<RuneMoveMessage>, "a move"},
    {RuneAttackMessage::kId, "Received attack message.\n", &CheckFieldsOfTurn<RuneAttackMessage>, "an attack"},
    {RuneSummonMessage::kId, "Received summon message.\n", &CheckFields<RuneSummonMessage>, "a summon"},
    {RuneEndTurnMessage::kId, "Received end turn message.\n", &NoFields, "an end turn"},
    {RuneFuriousSwipeMessage::kId, "Received furious swipe message.\n", &CheckFields<RuneFuriousSwipeMessage>, "a furious swipe"},
    {RuneHealMessage::kId, "Received heal message.\n", &CheckFields<RuneHealMessage>, "a heal"},
    {RuneMeteorStrikeMessage::kId, "Received meteor strike message.\n", &CheckFields<RuneMeteorStrikeMessage>, "a meteor strike"},
    {RunePlasmaBoltMessage::kId, "Received plasma bolt message.\n", &CheckFields<RunePlasmaBoltMessage>, "a plasma bolt"},
    {RuneTeleportMessage::kId, "Received teleport message.\n", &CheckFields<RuneTeleportMessage>, "a teleport"},
    {RuneUpgradeMessage::kId, "Received upgrade message.\n", &CheckFields<RuneUpgradeMessage>, "an upgrade"},
    {RuneWingStrikeMessage::kId, "Received wing strike message.\n", &CheckFields<RuneWingStrikeMessage>, "a wing strike"},
    {RuneGuardianMessage::kId, nullptr, &NoFields, "a guardian"},
    {RuneAoEHealMessage::kId, "Received aoe heal message.\n", &CheckFields<RuneAoEHealMessage>, "an aoe heal"},
    {RuneHolyBringerMessage::kId, "Received holy bringer message.\n", &CheckFields<RuneHolyBringerMessage>, "a holy bringer"},
    {RuneSkewerMessage::kId, "Received skewer message.\n", &CheckFields<RuneSkewerMessage>, "a skewer"},
    {RuneFlameBiteMessage::kId, "Received flame bite message.\n", &CheckFields<RuneFlameBiteMessage>, "a flame bite"},
    {RuneBuffMessage::kId, "Received buff message.\n", &CheckBuffFields, "a buff"},
    {RuneHasteMessage::kId, "Received haste message.\n", &CheckFields<RuneHasteMessage>, "a haste"},
    {RuneDisdainMessage::kId, "Received disdain message.\n", &CheckFields<RuneDisdainMessage>, "a disdain"},
    {RuneWeakenMessage::kId, "Received weaken message.\n", &CheckFields<RuneWeakenMessage>, "a weaken"},
    {RuneDispelMessage::kId, "Received dispel message.\n", &CheckFields<RuneDispelMessage>, "a dispel"},
    {RuneSyncPawnMessage::kId, nullptr, nullptr, "a sync pawn"},
};
// clang-format on

const ReplayRule* RuleFor(uint8_t id) {
    // The first matching row wins, so a second row with the same identifier would never be
    // reached.
    for (const ReplayRule& rule : kRules)
        if (rule.id == id) return &rule;
    return nullptr;
}

// The peer's last message before its turns: the client's deployment report reaches the
// host, the host's coin toss reaches the client.
bool EndsPeerOpening(uint8_t id) {
    // In any other role nothing ends the opening, so Receive goes on ignoring game messages.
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
    // Before the first turn there may be no current pawn; the indicator and the small label are
    // then left as they were.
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
    // An ice block counts as nothing under the cursor, so no profile is asked for.
    if (Bedrock::Cast<RuneIceBlock>(hovered)) hovered = nullptr;
    level->ShowHoverProfile(hovered);
    level->PrintStackOnKey();
    ReplayHeld(level);
}

// The small turn label and the pawn stack stay visible, and the queue is left alone: messages have
// to survive while an action state is running.
void PlayingLevel_WaitingState::exit(PlayingLevel* level) {
    if (level->ui.currentIndicator) level->ui.currentIndicator->Hide();
    if (level->ui.waitingText) level->ui.waitingText->Hide();
}

// ---- Held messages ----

bool PlayingLevel_WaitingState::IsReplayed(uint8_t id) { return RuleFor(id) != nullptr; }

void PlayingLevel_WaitingState::Receive(PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    // Tested before everything else, because this message opens the gate for the later ones. It is
    // not held itself.
    if (EndsPeerOpening(message.id)) {
        peerOpeningOver = true;
        return;
    }
    // Ignored without a warning: the peer is still deploying, it has been cut off, or the table
    // has no rule for the identifier.
    if (!peerOpeningOver || peerDropped || !IsReplayed(message.id)) return;
    if (!InPeerTurn(level)) {
        RefuseOutsidePeerTurn(level, message);
        return;
    }
    // Tested before adding, so 256 messages can wait and the next one cuts the peer off.
    if (held.size() >= kMaxHeld) {
        DropPeer(level);
        return;
    }
    // A null copy is not queued, so the loops over the queue can dereference every entry.
    if (std::unique_ptr<Bedrock::NetworkMessage> copy = CopyOf(message)) held.push_back(std::move(copy));
}

// Before the first turn no pawn has the turn yet: the peer may already have begun its own.
bool PlayingLevel_WaitingState::InPeerTurn(const PlayingLevel* level) const {
    // Looser than ReadyToReplay, which insists on a pawn: with none, messages are accepted and
    // held but not yet played.
    const RunePawn* pawn = level->CurrentPawn();
    return pawn == nullptr || !IsLocallyControlled(pawn);
}

void PlayingLevel_WaitingState::RefuseOutsidePeerTurn(const PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    if (IsSyncOfEndedTurn(level, message)) {
        LogFolded(LOG_STANDARD, "The sync pawn message of a turn that has ended is left out.\r\n");
        return;
    }
    const ReplayRule* rule = RuleFor(message.id);
    LogFolded(LOG_WARNING, "Warning: the peer sent %s outside its turn; it is refused.\r\n", rule ? rule->what : "a message");
}

// A peer that sends far more than play can take in is not playing: it is cut off before it
// fills memory.
void PlayingLevel_WaitingState::DropPeer(PlayingLevel* level) {
    Log(LOG_WARNING, "Network: the peer sent more than %zu messages ahead of play. Disconnecting.\r\n", kMaxHeld);
    // From here on Receive takes no more game messages, until Reset clears the flag.
    peerDropped = true;
    held.clear();
    // The disconnect message is created before the session is asked to close, so that the peer can
    // be told.
    CreateMessage(Bedrock::DisconnectMessage::kId);
    session.requestedSessionState = Disconnected;
    // A match that is already decided keeps its result on screen.
    if (level->CurrentState() != &level->victoryState) level->SetState(level->disconnectedState);
}

// Messages still held when this side's own turn comes belong to a turn that is over.
void PlayingLevel_WaitingState::RefuseHeldOutsidePeerTurn(PlayingLevel* level) {
    // Without a current pawn InPeerTurn is true, so messages that came ahead of the first turn are
    // kept.
    if (held.empty() || InPeerTurn(level)) return;
    // The whole queue goes, but late syncs are not counted as refused: three held messages with
    // one such sync give a warning about 2.
    size_t refused = 0;
    for (const std::unique_ptr<Bedrock::NetworkMessage>& message : held)
        if (!IsSyncOfEndedTurn(level, *message)) ++refused;
    held.clear();
    if (refused > 0)
        Log(LOG_WARNING, "Warning: %zu held messages of the peer outlived its turn; they are refused.\r\n", refused);
}

bool PlayingLevel_WaitingState::ReadyToReplay(const PlayingLevel* level) const {
    const State<PlayingLevel>* now = level->CurrentState();
    // An action state fails this test, which is what keeps the next message waiting until the
    // earlier action has played out.
    if (now != this && now != &level->turnDisplayState) return false;
    const RunePawn* pawn = level->CurrentPawn();
    return pawn != nullptr && !IsLocallyControlled(pawn);
}

// Each message leaves the queue before it is played, so a rule that ends the match (and
// with it the queue) never pulls the list from under this loop.
void PlayingLevel_WaitingState::ReplayHeld(PlayingLevel* level) {
    // Old messages go first; otherwise they would still be waiting when the peer's next turn comes
    // and be played in it.
    RefuseHeldOutsidePeerTurn(level);
    // The conditions are tested again for each message, since a rule can change the state, the
    // turn or the queue. If 20 messages are held and none of them makes the match unready, they
    // take three frames: 8, 8 and 4.
    while (!held.empty() && replaysLeftThisFrame > 0 && ReadyToReplay(level)) {
        // Counted before the outcome is known, so an ignored message uses up the allowance too.
        --replaysLeftThisFrame;
        std::unique_ptr<Bedrock::NetworkMessage> message = std::move(held.front());
        held.pop_front();
        Replay(level, *message);
    }
}

void PlayingLevel_WaitingState::BeginFrame() { replaysLeftThisFrame = kReplaysPerFrame; }

// Key 0 and turn -1 mean that no action has been replayed yet. The frame's allowance is not
// touched here, as BeginFrame renews it.
void PlayingLevel_WaitingState::Reset() {
    held.clear();
    peerOpeningOver = false;
    peerDropped = false;
    lastActionKey = 0;
    lastActionTurn = -1;
}

// Three signs must agree: no action points, the pawn of the last replayed action, and a turn count
// that has moved on. If pawn 7 acted while turnsBegun was 4 and it is now 5, a sync of pawn 7 with
// 0 points is late; with the count still at 4 it is played as usual.
bool PlayingLevel_WaitingState::IsSyncOfEndedTurn(const PlayingLevel* level,
                                                  const Bedrock::NetworkMessage& message) const {
    if (message.id != RuneSyncPawnMessage::kId) return false;
    const auto& sync = static_cast<const RuneSyncPawnMessage&>(message);
    return sync.actionPoints == 0 && sync.pawnKey == lastActionKey &&
           level->determineNextTurnState.turnsBegun != lastActionTurn;
}

void PlayingLevel_WaitingState::NoteAction(const PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    // A sync is no action. Noting one would replace the pawn and turn that later syncs are
    // compared with.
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
    if (rule->check == nullptr) return ReplaySyncPawn(level, message, rule->what);
    return rule->check(level, message, rule->what) && PlayPeerAction(level, message, rule->what);
}
