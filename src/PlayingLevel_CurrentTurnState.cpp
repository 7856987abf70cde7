#include "PlayingLevel_CurrentTurnState.h"

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "MatchHudWidgets.h"
#include "MatchRoles.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_WaitingState.h"
#include "RuneIceBlock.h"
#include "RunePawn.h"

namespace {
constexpr int kEndTurnPreview = 5;
// "End Turn" keeps its place at the foot of the command box, whatever the list's length.
constexpr float kEndTurnFromBoxFoot = 16;
const UI::Color kRowUnderPointer{1.0f, 0.78f, 0.38f, 1};
const UI::Color kRowTextUnderPointer{1.0f, 0.93f, 0.62f, 1};
const UI::Color kRowPressed{0.85f, 0.6f, 0.25f, 1};

// A row the pointer is over glows warm, its words turn gold.
void LightUnderThePointer(UISelectionList::Element& row) {
    row.hoverColor = kRowUnderPointer;
    row.hoverTextColor = kRowTextUnderPointer;
    row.clickedColor = kRowPressed;
    row.clickedTextColor = kRowTextUnderPointer;
}

// No pawn counts as no points, so callers need no null check of their own.
int ActionPointsOf(const RunePawn* pawn) { return pawn ? pawn->stats.actionPoints.Get(0) : 0; }
}  // namespace

void PlayingLevel_CurrentTurnState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::CurrentTurnState.\r\n");
    owner = level;
    commandWindow = level->ui.commandWindow;
    RunePawn* pawn = currentPawn;
    if (pawn == nullptr) {
        level->SetState(level->determineNextTurnState);
        return;
    }
    SendSync(level);
    level->ComputeTurnOrder(pawn, false);
    level->RefreshPawnStack();
    if (level->pawnStack) level->pawnStack->Show();
    if (!pawn->stats.HasActionPointsLeft()) {
        Log(LOG_STANDARD, "%s has 0 AP remaining. Ending turn.\r\n", pawn->name.ToString().c_str());
        level->SetState(level->determineNextTurnState);
        return;
    }
    if (!IsLocallyControlled(pawn)) {
        level->SetState(level->waitingState);
        return;
    }
    ShowCommands(level);
}

// Only the side that controls the pawn reports its tile, health and points; the other side returns
// at once. When no message can be queued, nothing is sent.
void PlayingLevel_CurrentTurnState::SendSync(PlayingLevel* level) {
    if (!IsLocallyControlled(currentPawn)) return;
    auto* sync = level->QueueMessage<RuneSyncPawnMessage>();
    if (sync == nullptr) return;
    TileCoord tile = level->TileOf(*currentPawn);
    sync->pawnKey = currentPawn->pawnID.key;
    sync->column = tile.x;
    sync->row = tile.y;
    sync->health = currentPawn->stats.health.Get(0);
    sync->SetActionPoints(ActionPointsOf(currentPawn));
}

void PlayingLevel_CurrentTurnState::ShowCommands(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    RunePawn& pawn = *currentPawn;
    level->tileDrawer->SetTileHovering(false);
    aimState = nullptr;
    if (commandWindow) {
        commandWindow->SetDelegate(this);
        commandWindow->Show();
        commandWindow->Reload();
        PinEndTurn(ui);
        for (int i = 0; i < ActionCount(); ++i) {
            UISelectionList::Element* row = commandWindow->Row(i);
            const ActionPrototype* action = ActionAt(i);
            if (row == nullptr) continue;
            LightUnderThePointer(*row);
            if (action == nullptr || ActionPointsOf(&pawn) >= action->ap) continue;
            const UI::Color dim{0.5f, 0.5f, 0.5f, 1};
            row->textColor = row->normalTextColor = row->hoverTextColor = row->clickedTextColor = dim;
        }
        if (UISelectionList::Element* endTurn = commandWindow->Row(ActionCount())) LightUnderThePointer(*endTurn);
    }
    if (ui.commandBox) ui.commandBox->Show();
    level->ShowCurrentIndicator(pawn);
    if (ui.smallTurnLabel) {
        ui.smallTurnLabel->image = TexturePath(pawn.Team() == 1 ? "redturnsmall.png" : "blueturnsmall.png");
        ui.smallTurnLabel->Show();
    }
    if (UIPawnProfileView* profile = level->profileViews[0]) {
        profile->Show(&pawn, level->StatsAfterBuffs(pawn), pawn.Team());
        profile->UI::View::Show();
    }
    if (level->marbles) level->marbles->SetAvailable(unsigned(std::max(0, ActionPointsOf(&pawn))));
    if (ui.apBackground) {
        ui.apBackground->y = 548;
        ui.apBackground->Show();
    }
    level->presentation->StartEffect("CurrentPlayer", pawn.position, 0.5f);
    level->ResumeTurnTimer();
    if (ui.descriptionBar) ui.descriptionBar->Show();
    if (ui.descriptionText) ui.descriptionText->label = kCommandsHint;
    level->RefreshBuffOverlay();
    level->RefreshHealthBars();
}

void PlayingLevel_CurrentTurnState::update(PlayingLevel* level) {
    RunePawn* hovered = level->HoveredPawn();
    if (hovered == currentPawn || Bedrock::Cast<RuneIceBlock>(hovered)) hovered = nullptr;
    level->ShowHoverProfile(hovered);
    level->PrintStackOnKey();
    TellWhyARowIsRefused(level);
    TakeShortcuts(level);
}

// E ends the turn, C opens the cards, a digit chooses its row of the commands.
void PlayingLevel_CurrentTurnState::TakeShortcuts(PlayingLevel* level) {
    if (level->CurrentState() != this || commandWindow == nullptr || commandWindow->hidden) return;
    int row = level->DigitShortcut();
    if (level->ShortcutPressed('e')) row = ActionCount();
    if (level->ShortcutPressed('c')) row = RowOfAction("card");
    if (row < 0 || row > ActionCount()) return;
    if (!CanHover(commandWindow, row)) {
        level->Refuse(Refusal::NotEnoughActionPoints);
        return;
    }
    Log(LOG_STANDARD, "Command chosen by key: %s.\r\n", GetLabel(commandWindow, row).c_str());
    OnSelect(commandWindow, row);
}

int PlayingLevel_CurrentTurnState::RowOfAction(const std::string& tag) const {
    if (owner == nullptr || currentPawn == nullptr) return -1;
    auto list = owner->data.unitActions.find(currentPawn->ClassName());
    if (list == owner->data.unitActions.end()) return -1;
    for (size_t i = 0; i < list->second.size(); ++i)
        if (list->second[i] == tag) return int(i);
    return -1;
}

// A click on a command the pawn cannot pay for does nothing but say why.
void PlayingLevel_CurrentTurnState::TellWhyARowIsRefused(PlayingLevel* level) {
    if (commandWindow == nullptr || commandWindow->hidden || !level->Clicked() || !commandWindow->PointerInside())
        return;
    const int row = commandWindow->RowUnderPointer();
    if (row >= 0 && row < ActionCount() && !CanHover(commandWindow, row)) level->Refuse(Refusal::NotEnoughActionPoints);
}

void PlayingLevel_CurrentTurnState::exit(PlayingLevel* level) {
    if (commandWindow) commandWindow->SetDelegate(nullptr);
    level->presentation->StopEffect("CurrentPlayer", 0);
    if (level->profileViews[1]) level->profileViews[1]->Hide();
    // The aim a command opens keeps the commands, the points and the arrow in sight; the
    // list takes no mouse meanwhile.
    if (choosing) {
        if (commandWindow) commandWindow->enabled = false;
        return;
    }
    HideCommands(level);
}

void PlayingLevel_CurrentTurnState::HideCommands(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    if (commandWindow) commandWindow->Hide();
    if (ui.commandBox) ui.commandBox->Hide();
    if (ui.currentIndicator) ui.currentIndicator->Hide();
    if (ui.apBackground) ui.apBackground->Hide();
    if (ui.descriptionBar) ui.descriptionBar->Hide();
}

void PlayingLevel_CurrentTurnState::KeepCommandsOnlyForTheAim(PlayingLevel* level) {
    if (aimState == nullptr || level->CurrentState() == aimState) return;
    const bool backToTheCommands = level->CurrentState() == this;
    aimState = nullptr;
    if (!backToTheCommands) HideCommands(level);
}

// The list grows upwards from "End Turn", which stays at the box's foot.
void PlayingLevel_CurrentTurnState::PinEndTurn(MatchLayout& ui) {
    if (commandWindow == nullptr || ui.commandBox == nullptr || commandWindow->RowHeight() <= 0) return;
    const float rowHeight = commandWindow->RowHeight();
    const float endTurnTop = ui.commandBox->y + ui.commandBox->height - kEndTurnFromBoxFoot - rowHeight;
    commandWindow->y = endTurnTop - rowHeight * float(ActionCount());
}

// ---- The command list ----

int PlayingLevel_CurrentTurnState::ActionCount() const {
    // The list can be asked for before the state was first entered or while no pawn is chosen;
    // both give 0, as does a class without an action list.
    if (owner == nullptr || currentPawn == nullptr) return 0;
    auto list = owner->data.unitActions.find(currentPawn->ClassName());
    return list == owner->data.unitActions.end() ? 0 : int(list->second.size());
}

const ActionPrototype* PlayingLevel_CurrentTurnState::ActionAt(int index) const {
    if (index < 0 || index >= ActionCount()) return nullptr;
    // The range check above has already proved that the class has a list, so at() finds it.
    const std::string& tag = owner->data.unitActions.at(currentPawn->ClassName())[size_t(index)];
    auto action = owner->data.actions.find(tag);
    // A listed tag without a prototype gives null: its row stays, with an empty label, and can be
    // neither hovered nor run.
    return action == owner->data.actions.end() ? nullptr : &action->second;
}

int PlayingLevel_CurrentTurnState::GetCount(UISelectionList* list) {
    if (list != commandWindow) return 1;
    // The extra row is "End Turn": with 4 actions there are 5 rows, and index 4 ends the turn.
    return ActionCount() + 1;
}

std::string PlayingLevel_CurrentTurnState::GetLabel(UISelectionList* list, int index) {
    if (list != commandWindow) return "Fail";
    if (index == ActionCount()) return "End Turn";
    const ActionPrototype* action = ActionAt(index);
    return action ? action->label : std::string();
}

bool PlayingLevel_CurrentTurnState::CanHover(UISelectionList* list, int index) {
    if (list != commandWindow || index < 0 || index > ActionCount()) return false;
    if (index == ActionCount()) return true;
    const ActionPrototype* action = ActionAt(index);
    return action != nullptr && ActionPointsOf(currentPawn) >= action->ap;
}

void PlayingLevel_CurrentTurnState::OnHoverChanged(UISelectionList* list, int, int now) {
    if (list != commandWindow || owner == nullptr || currentPawn == nullptr) return;
    PlayingLevel* level = owner;
    const int points = std::max(0, ActionPointsOf(currentPawn));
    const ActionPrototype* action = ActionAt(now);
    const bool affordable = action && points >= action->ap;
    if (affordable) {
        level->stack.Preview(currentPawn->name.ToString(), action->init, currentPawn);
        if (level->pawnStack) level->pawnStack->Refresh(level->stack.previewOrder);
    } else {
        level->RefreshPawnStack();
    }
    if (level->marbles) {
        level->marbles->SetAvailable(unsigned(points));
        if (affordable) level->marbles->SetPreview(unsigned(std::max(0, action->ap)));
        else if (now == ActionCount()) level->marbles->SetPreview(kEndTurnPreview);
    }
    if (level->ui.descriptionText) level->ui.descriptionText->label = action ? action->desc : std::string(kCommandsHint);
}

void PlayingLevel_CurrentTurnState::OnSelect(UISelectionList* list, int index) {
    if (list != commandWindow || owner == nullptr || currentPawn == nullptr) return;
    if (owner->CurrentState() != this) return;
    if (index == ActionCount()) {
        EndTurn(owner);
        return;
    }
    const ActionPrototype* action = ActionAt(index);
    if (action == nullptr || ActionPointsOf(currentPawn) < action->ap || !action->handler) return;
    // The cards open a window of their own over the commands' corner.
    choosing = index != RowOfAction("card");
    action->handler();
    PlayingLevel* level = owner;
    State<PlayingLevel>* now = level->CurrentState();
    if (!choosing || now == this) {
        choosing = false;
        return;
    }
    choosing = false;
    aimState = now;
    MarkTheAim(level, index, *action);
}

// While the aim is open its row stays pressed and the marbles show what it will cost.
void PlayingLevel_CurrentTurnState::MarkTheAim(PlayingLevel* level, int index, const ActionPrototype& action) {
    if (commandWindow)
        if (UISelectionList::Element* row = commandWindow->Row(index)) row->ApplyClickedColors();
    if (level->marbles) {
        level->marbles->SetAvailable(unsigned(std::max(0, ActionPointsOf(currentPawn))));
        level->marbles->SetPreview(unsigned(std::max(0, action.ap)));
    }
    if (level->ui.descriptionText) level->ui.descriptionText->label = action.desc;
}

void PlayingLevel_CurrentTurnState::EndTurn(PlayingLevel* level) {
    level->Perform(ActionBy(currentPawn, ActionKind::EndTurn));
}
