#include "ComputerTurnDriver.h"

#include <chrono>

#include "BoardDigest.h"
#include "Engine/Log.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "MatchSnapshot.h"
#include "PlayingLevel.h"
#include "PlayingLevel_AbilitySelectStateBase.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
#include "PlayingLevel_Substates.h"
#include "RunePawn.h"
#include "UI/UIButton.h"
#include "UI/UISelectionList.h"

namespace {

// Clicks that carry an action a step further before it is given up, and frames the match may
// take to show that the carrying-out click took effect.
constexpr int kMostStepsPerAction = 12;
constexpr int kFramesForAnEffect = 30;
// Actions in one turn that did not happen before the computer ends that turn.
constexpr int kFailuresBeforeEnding = 3;

const char* const kCrownTags[] = {"crown_long_sword", "crown_shield", "crown_sword_and_shield"};

bool IsCardAction(ActionKind kind) {
    switch (kind) {
    case ActionKind::Summon:
    case ActionKind::MeteorStrike:
    case ActionKind::Upgrade:
    case ActionKind::CrownCard:
    case ActionKind::Haste:
    case ActionKind::Disdain:
    case ActionKind::Weaken:
    case ActionKind::Dispel:
    case ActionKind::Swap: return true;
    default: return false;
    }
}

// Command rows whose choice carries the action out without a target.
bool RowCarriesOut(ActionKind kind) {
    return kind == ActionKind::EndTurn || kind == ActionKind::Guardian || kind == ActionKind::CrownAction;
}

uint64_t Mix(uint64_t hash, uint64_t value) { return hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2)); }

}  // namespace

ComputerTurnDriver::ComputerTurnDriver(PlayingLevel& level, int team, ComputerStrength strength, uint32_t seed)
    : level(level), team(team), strength(strength), seed(seed) {
    Log(LOG_STANDARD, "The computer plays %s at %s.\n", team == 1 ? "red" : "blue", ComputerStrengthName(strength));
}

ComputerTurnDriver::ComputerTurnDriver(PlayingLevel& level, std::unique_ptr<DriverActionSource> from)
    : level(level), team(0), strength(ComputerStrength::Normal), seed(0), source(std::move(from)) {}

ComputerTurnDriver::~ComputerTurnDriver() {
    if (thought.valid()) thought.wait();
}

// ---- Whose move it is --------------------------------------------------------------------

bool ComputerTurnDriver::HasTheMove() const {
    State<PlayingLevel>* now = level.CurrentState();
    if (now == nullptr) return false;
    const bool deploying = !(level.redDeployed && level.blueDeployed);
    if (deploying)
        return (team == 0 || level.preDeploymentPhase.team == team) &&
               (now == &level.preDeploymentPhase || now == &level.selectSpawnPointState ||
                now == &level.unitBeingSpawnedState);
    RunePawn* pawn = level.CurrentPawn();
    if (pawn == nullptr || (team != 0 && pawn->Team() != team)) return false;
    return now != &level.turnDisplayState && now != &level.determineNextTurnState && now != &level.victoryState &&
           now != &level.disconnectedState && now != &level.coinTossState && now != &level.initState &&
           now != &level.objectiveState;
}

// The match waits for a choice: a command row, a card, a target or a tile.
bool ComputerTurnDriver::Choosing() const {
    State<PlayingLevel>* now = level.CurrentState();
    if (now == &level.preDeploymentPhase || now == &level.selectCardState || now == &level.swapCardState ||
        now == &level.selectTargetState || now == &level.selectPathState || now == &level.selectSpawnPointState)
        return true;
    if (now == &level.currentTurnState)
        return level.ui.commandWindow != nullptr && !level.ui.commandWindow->hidden;
    return dynamic_cast<PlayingLevel_AbilitySelectStateBase*>(now) != nullptr ||
           dynamic_cast<PlayingLevel_CardTargetSelectStateBase*>(now) != nullptr;
}

bool ComputerTurnDriver::PointerTile(TileCoord& tile) const {
    if (!acting || !pointing) return false;
    tile = pointer;
    return true;
}

// ---- The model -----------------------------------------------------------------------------

bool ComputerTurnDriver::TakeModel(MatchModel& out) const {
    if (!tables || !level.unitDrawer) return false;
    const bool deploying = !(level.redDeployed && level.blueDeployed);
    LiveMatch live;
    live.board = level.unitDrawer.get();
    live.buffs = level.buffs.get();
    live.stack = &level.stack;
    for (int t = 0; t < 2; ++t) {
        live.hands[t] = &level.hands[t];
        live.decks[t] = &level.data.decks[t];
    }
    live.currentPawn = deploying ? nullptr : level.CurrentPawn();
    live.phase = deploying ? MatchPhase::Deployment : MatchPhase::Turns;
    live.deployingTeam = level.preDeploymentPhase.team;
    live.deployed[0] = level.redDeployed;
    live.deployed[1] = level.blueDeployed;
    live.startingTeam = startingTeam;
    return SnapshotMatch(live, *tables, out);
}

// What changes when an action has been carried out: the board, the hands, whose move it is.
uint64_t ComputerTurnDriver::ProgressKey() const {
    MatchModel model;
    if (!TakeModel(model)) return 0;
    uint64_t key = BoardDigest(model);
    for (const ModelHand& hand : model.hands)
        for (CardId card : hand.slots) key = Mix(key, uint64_t(card));
    key = Mix(key, uint64_t(model.phase));
    key = Mix(key, uint64_t(model.deployingTeam) * 4 + uint64_t(model.deployed[0]) * 2 + uint64_t(model.deployed[1]));
    return Mix(key, model.currentId);
}

// ---- Each frame ----------------------------------------------------------------------------

void ComputerTurnDriver::Update(float dt) {
    clock += dt;
    // A click lasts the one frame whose substate has read it.
    clickNow = rightClickNow = false;
    State<PlayingLevel>* now = level.CurrentState();
    if (now == &level.initState || now == &level.objectiveState) {
        Forget();
        description.clear();
        foreseenPending = false;
        tables.reset();
    }
    const bool hadTheMove = acting;
    acting = HasTheMove();
    KeepPersonOut();
    // Once the action has played out: the turn passed, when the model passed it too.
    if (foreseenPending && stage != Stage::Acting && (!acting || (Choosing() && !foreseenTurnPasses))) CheckForeseen();
    if (thought.valid() && stage != Stage::Thinking &&
        thought.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        thought.get();  // a thought whose position has gone
    if (!acting) {
        if (hadTheMove && stage == Stage::Acting && issued) Finish();  // it ended the turn or the deployment
        if (hadTheMove) Forget();
        return;
    }
    RunePawn* pawn = level.CurrentPawn();
    const uint8_t pawnNow = pawn ? uint8_t(pawn->pawnID.key & 0xFF) : kNoPawn;
    if (pawnNow != turnPawn || !hadTheMove) failures = 0;
    turnPawn = pawnNow;

    switch (stage) {
    case Stage::Idle:
        if (Choosing()) StartThinking();
        break;
    case Stage::Thinking:
        if (thought.valid() && thought.wait_for(std::chrono::seconds(0)) == std::future_status::ready) TakeThought();
        break;
    case Stage::Acting:
        if (issued) {
            ++framesSinceIssue;
            if (ProgressKey() != keyBefore) Finish();
            else if (framesSinceIssue > kFramesForAnEffect && Choosing()) GiveUp();
        } else if (clock - lastActionAt >= kComputerActionPause && clock - lastStepAt >= kComputerStepPause) {
            Step();
        }
        break;
    case Stage::Finishing:
        if (Choosing()) stage = Stage::Idle;
        break;
    }
    ShowDescription();
}

void ComputerTurnDriver::Forget() {
    stage = Stage::Idle;
    issued = false;
    pointing = tileClicked = pointedRow = false;
    pointedButton = nullptr;
    pointedRowIndex = -1;
}

void ComputerTurnDriver::StartThinking() {
    if (thought.valid()) return;  // the last search is still finishing
    if (!tables) {
        tables = std::make_shared<MatchTables>();
        if (!BuildMatchTables(level.data, level.level, *tables)) tables.reset();
    }
    if (source) {
        TakeFromSource();
        return;
    }
    if (!tables || !TakeModel(thoughtOn)) {
        // A match the model cannot hold: the computer passes rather than stand still.
        if (!unreadable) Log(LOG_WARNING, "Warning: the computer cannot read this match; it ends its turns.\n");
        unreadable = true;
        action = Action{};
        action.kind = !(level.redDeployed && level.blueDeployed) ? ActionKind::EndDeployment : ActionKind::EndTurn;
        action.team = uint8_t(team);
        pendingDescription = std::string(team == 1 ? "Red" : "Blue") + ": passes";
        foreseenPending = false;
        BeginCarryingOut();
        return;
    }
    if (failures >= kFailuresBeforeEnding) {
        // Nothing it tried would happen: it gives the move away rather than stand still.
        ComputerChoice end;
        end.action.kind = thoughtOn.phase == MatchPhase::Deployment ? ActionKind::EndDeployment : ActionKind::EndTurn;
        end.action.team = uint8_t(team);
        std::promise<ComputerChoice> given;
        given.set_value(end);
        thought = given.get_future();
    } else {
        const MatchModel position = thoughtOn;
        const std::shared_ptr<const MatchTables> keep = tables;
        const ComputerStrength chosenStrength = strength;
        const uint32_t choiceSeed = seed++;
        thought = std::async(std::launch::async, [position, keep, chosenStrength, choiceSeed] {
            return ChooseAction(position, chosenStrength, choiceSeed);
        });
    }
    stage = Stage::Thinking;
}

// The search is done: its action is carried out if the match still stands where it began.
void ComputerTurnDriver::TakeThought() {
    const ComputerChoice choice = thought.get();
    MatchModel fresh;
    if (!TakeModel(fresh) || BoardDigest(fresh) != BoardDigest(thoughtOn) || !IsLegal(fresh, choice.action)) {
        if (!IsLegal(fresh, choice.action))
            Log(LOG_WARNING, "Warning: the computer's %s is not legal here: %s\n", ActionKindName(choice.action.kind),
                WhyIllegal(fresh, choice.action).c_str());
        ++failures;
        stage = Stage::Idle;
        return;
    }
    const ActionOutcome outcome = BeginAction(fresh, choice.action);
    pendingDescription = DescribeAction(fresh, action, outcome, level.data);
}

// The action to carry out from the position, and the board the model foresees after it.
ActionOutcome ComputerTurnDriver::BeginAction(const MatchModel& position, const Action& chosen) {
    action = chosen;
    MatchModel after = position;
    const ActionOutcome outcome = Apply(after, action);
    foreseen = BoardDigestText(after);
    const int actingTeam = team != 0 ? team : ActingTeam(position);
    foreseenTurnPasses = outcome.turnEnded || outcome.winner != kModelGoesOn || ActingTeam(after) != actingTeam;
    BeginCarryingOut();
    return outcome;
}

// The source's next action, when the source lets it begin, carried out as the computer's are.
void ComputerTurnDriver::TakeFromSource() {
    if (sourceFailed || !source->MayBegin()) return;
    if (!tables || !TakeModel(thoughtOn)) {
        sourceFailed = true;
        source->Failed("the match does not fit a model");
        return;
    }
    std::string said;
    const std::optional<Action> next = source->Next(thoughtOn, said);
    // The source may have put a card into a hand for it.
    if (!next || !TakeModel(thoughtOn)) return;
    if (!IsLegal(thoughtOn, *next)) {
        sourceFailed = true;
        source->Failed(std::string("the ") + ActionKindName(next->kind) + " is not legal here: " +
                       WhyIllegal(thoughtOn, *next));
        return;
    }
    pendingDescription = said;
    BeginAction(thoughtOn, *next);
}

void ComputerTurnDriver::BeginCarryingOut() {
    keyBefore = ProgressKey();
    issued = false;
    framesSinceIssue = 0;
    stepsTaken = 0;
    pointing = tileClicked = pointedRow = false;
    pointedButton = nullptr;
    stage = Stage::Acting;
}

void ComputerTurnDriver::Finish() {
    description = pendingDescription;
    foreseenPending = true;
    if (source) source->Carried();
    else Log(LOG_STANDARD, "Computer: %s\n", description.c_str());
    lastActionAt = clock;
    issued = false;
    pointing = tileClicked = pointedRow = false;
    pointedButton = nullptr;
    failures = 0;
    stage = Stage::Finishing;
}

// An action that did not happen: the selection is left and the computer thinks again.
void ComputerTurnDriver::GiveUp() {
    ++failures;
    if (source && failures >= kFailuresBeforeEnding) {
        sourceFailed = true;
        source->Failed(std::string("the ") + ActionKindName(action.kind) + " did not happen");
    } else {
        Log(LOG_WARNING, "Warning: the %s's %s did not happen; it %s.\n", source ? "replay" : "computer",
            ActionKindName(action.kind), source ? "tries again" : "thinks again");
    }
    State<PlayingLevel>* now = level.CurrentState();
    if (now == &level.selectCardState || now == &level.swapCardState) {
        if (UIButton* back = level.ui.closeCards; back && back->delegate) back->delegate->OnButtonClick(back);
    } else if (now != &level.currentTurnState && now != &level.preDeploymentPhase) {
        rightClickNow = true;
    }
    pointing = tileClicked = pointedRow = false;
    pointedButton = nullptr;
    issued = false;
    stage = Stage::Idle;
    lastStepAt = clock;
}

// ---- Carrying the action out ---------------------------------------------------------------
// Through the match's own command list, card window and selections, one click at a time.

void ComputerTurnDriver::Step() {
    if (!Choosing()) return;  // an animation plays
    if (++stepsTaken > kMostStepsPerAction) {
        GiveUp();
        return;
    }
    // A row, button or tile pointed at in the last step is clicked now.
    if (pointedRow) {
        pointedRow = false;
        lastStepAt = clock;
        issued = pointedCarriesOut;
        if (pointedButton != nullptr) {
            if (pointedButton->delegate) pointedButton->delegate->OnButtonClick(pointedButton);
            pointedButton = nullptr;
        } else if (level.ui.commandWindow) {
            level.currentTurnState.OnSelect(level.ui.commandWindow, pointedRowIndex);
        }
        return;
    }
    if (pointing && !tileClicked) {
        clickNow = true;
        tileClicked = true;
        issued = pointedCarriesOut;
        lastStepAt = clock;
        return;
    }
    pointing = tileClicked = false;
    State<PlayingLevel>* now = level.CurrentState();
    if (action.kind == ActionKind::Deploy || action.kind == ActionKind::EndDeployment) {
        if (now == &level.preDeploymentPhase)
            PressButton(action.kind == ActionKind::Deploy ? CardButton(level.ui, action.cardSlot) : level.ui.closeCards,
                        action.kind == ActionKind::EndDeployment);
        else if (std::optional<TileCoord> tile = ActionTile(now)) PointAtTile(*tile, true);
        return;
    }
    if (IsCardAction(action.kind)) {
        if (!StepInCardWindow(now)) GiveUp();
        return;
    }
    StepForCommand(now);
}

bool ComputerTurnDriver::StepInCardWindow(State<PlayingLevel>* now) {
    if (now == &level.currentTurnState) {
        const int row = CommandRow(ActionKind::OpenCards, 0);
        if (row < 0) return false;
        PointAtRow(row, false);
    } else if (now == &level.selectCardState) {
        UIButton* swap = level.ui.swapCards && !level.ui.swapCards->children.empty()
                             ? Bedrock::Cast<UIButton>(level.ui.swapCards->children.front())
                             : nullptr;
        PressButton(action.kind == ActionKind::Swap ? swap : CardButton(level.ui, action.cardSlot),
                    action.kind == ActionKind::CrownCard);
    } else if (now == &level.swapCardState && action.kind != ActionKind::Swap) {
        // Still in the swap window after a swap: a card pressed here would be swapped too.
        PressButton(level.ui.closeCards, false);
    } else if (now == &level.swapCardState) {
        PressButton(CardButton(level.ui, action.cardSlot), true);
    } else if (std::optional<TileCoord> tile = ActionTile(now)) {
        PointAtTile(*tile, true);
    } else {
        return false;
    }
    return true;
}

void ComputerTurnDriver::StepForCommand(State<PlayingLevel>* now) {
    if (now == &level.selectCardState || now == &level.swapCardState) {
        PressButton(level.ui.closeCards, false);
        return;
    }
    if (now == &level.currentTurnState) {
        const int row = CommandRow(action.kind, action.buffType);
        if (row < 0) {
            GiveUp();
            return;
        }
        PointAtRow(row, RowCarriesOut(action.kind));
        return;
    }
    std::optional<TileCoord> tile = ActionTile(now);
    if (!tile) {
        GiveUp();
        return;
    }
    // The teleport's first click picks the ally; its second the place.
    PointAtTile(*tile, now != &level.teleportSelectUnitState);
}

void ComputerTurnDriver::PointAtTile(TileCoord tile, bool carriesOut) {
    pointing = true;
    tileClicked = false;
    pointer = tile;
    pointedCarriesOut = carriesOut;
    lastStepAt = clock;
}

void ComputerTurnDriver::PointAtRow(int row, bool carriesOut) {
    pointedRow = true;
    pointedRowIndex = row;
    pointedButton = nullptr;
    pointedCarriesOut = carriesOut;
    lastStepAt = clock;
    if (UISelectionList* list = level.ui.commandWindow) level.currentTurnState.OnHoverChanged(list, -1, row);
}

void ComputerTurnDriver::PressButton(UIButton* button, bool carriesOut) {
    if (button == nullptr || button->delegate == nullptr) {
        GiveUp();
        return;
    }
    pointedRow = true;
    pointedButton = button;
    pointedCarriesOut = carriesOut;
    lastStepAt = clock;
    button->delegate->OnButtonHover(button);
}

// The tile the selection now open is to be clicked on for the action.
std::optional<TileCoord> ComputerTurnDriver::ActionTile(State<PlayingLevel>* now) const {
    auto tileOfKey = [&](uint32_t key) -> std::optional<TileCoord> {
        if (key == 0 || !level.unitDrawer) return std::nullopt;
        for (RunePawn* pawn : level.unitDrawer->pawns)
            if (pawn && pawn->pawnID.key == key) return level.TileOf(*pawn);
        return std::nullopt;
    };
    if (now == &level.teleportSelectUnitState) return tileOfKey(action.targetCount > 0 ? action.targets[0] : 0);
    if (action.column >= 0 && action.row >= 0) return TileCoord{action.column, action.row};
    // An area aim known by its targets alone: the tile whose aim strikes just those.
    if (auto* select = dynamic_cast<PlayingLevel_AbilitySelectStateBase*>(now); select && action.targetCount > 0)
        if (std::optional<TileCoord> tile = select->TileAimingAt(&level, action)) return tile;
    if (action.targetCount > 0) return tileOfKey(action.targets[0]);
    return std::nullopt;
}

// The row of the current pawn's command list that offers the action; the last row ends the turn.
int ComputerTurnDriver::CommandRow(ActionKind kind, int buffType) const {
    RunePawn* pawn = level.CurrentPawn();
    if (pawn == nullptr) return -1;
    auto list = level.data.unitActions.find(pawn->ClassName());
    if (list == level.data.unitActions.end()) return -1;
    const std::vector<std::string>& tags = list->second;
    if (kind == ActionKind::EndTurn) return int(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string& tag = tags[i];
        const bool matches =
            kind == ActionKind::Move            ? tag == "move"
            : kind == ActionKind::OpenCards     ? tag == "card"
            : kind == ActionKind::Attack        ? tag == "attack" || tag == "warrior_attack" || tag == "dragon_attack"
            : kind == ActionKind::CrownAction   ? tag == kCrownTags[std::min(std::max(buffType, 0), 2)]
                                                : tag == AbilityRules(kind).tag;
        if (matches) return int(i);
    }
    return -1;
}

// The action has played out: the board is the one the model foresaw, or the window and the
// model disagree about a rule.
void ComputerTurnDriver::CheckForeseen() {
    foreseenPending = false;
    MatchModel now;
    if (!TakeModel(now) || BoardDigestText(now) == foreseen) return;
    Log(LOG_WARNING, "Warning: the %s's %s came out otherwise than its model foresaw: %s instead of %s\n",
        source ? "replay" : "computer", ActionKindName(action.kind), BoardDigestText(now).c_str(), foreseen.c_str());
}

// ---- What the person sees and may do ---------------------------------------------------------

// While the computer acts, the match's buttons and lists take no clicks; the options menu,
// outside them, still does.
void ComputerTurnDriver::KeepPersonOut() {
    UI::View* main = level.ui.main;
    if (main == nullptr) return;
    if (acting || source) {
        main->enabled = false;
        personInputTaken = true;
    } else if (personInputTaken) {
        const bool menuOpen = (level.ui.options && !level.ui.options->hidden) || (level.ui.confirm && !level.ui.confirm->hidden);
        main->enabled = !menuOpen;
        personInputTaken = false;
    }
}

void ComputerTurnDriver::ShowDescription() {
    State<PlayingLevel>* now = level.CurrentState();
    if (description.empty() || (pointedRow && pointedButton == nullptr) || now == &level.selectCardState ||
        now == &level.swapCardState || now == &level.preDeploymentPhase || now == &level.selectSpawnPointState)
        return;
    if (level.ui.descriptionBar) level.ui.descriptionBar->hidden = false;
    if (level.ui.descriptionText) level.ui.descriptionText->label = description;
}
