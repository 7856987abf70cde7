#pragma once
#include <string>
#include <vector>

#include "Engine/StateMachine.h"
#include "UI/UISelectionList.h"

class PlayingLevel;
struct MatchLayout;
class RunePawn;
struct ActionPrototype;

// The turn of a pawn: its command list, entered anew after every action.
class PlayingLevel_CurrentTurnState : public State<PlayingLevel>, public UISelectionList::Delegate {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    int GetCount(UISelectionList* list) override;
    std::string GetLabel(UISelectionList* list, int index) override;
    void OnSelect(UISelectionList* list, int index) override;
    bool CanHover(UISelectionList* list, int index) override;
    void OnHoverChanged(UISelectionList* list, int previous, int now) override;

    RunePawn* currentPawn = nullptr;
    PlayingLevel* owner = nullptr;
    UISelectionList* commandWindow = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() {
        currentPawn = nullptr;
        commandWindow = nullptr;
        aimState = nullptr;
    }
    // Once per frame: the commands stay in sight while the aim a command opened is open,
    // and go when the match moves on from it to anything but the commands.
    void KeepCommandsOnlyForTheAim(PlayingLevel* level);

private:
    void SendSync(PlayingLevel* level);
    void ShowCommands(PlayingLevel* level);
    void HideCommands(PlayingLevel* level);
    void PinEndTurn(MatchLayout& ui);
    void MarkTheAim(PlayingLevel* level, int index, const ActionPrototype& action);
    void TellWhyARowIsRefused(PlayingLevel* level);
    void TakeShortcuts(PlayingLevel* level);
    // The row of an action of the pawn's class by tag; -1 when it has none.
    int RowOfAction(const std::string& tag) const;
    // The action of row index, or null for "End Turn" and rows beyond the list.
    const ActionPrototype* ActionAt(int index) const;
    int ActionCount() const;
    void EndTurn(PlayingLevel* level);

    // A command's handler is running: the aim it opens keeps the commands up.
    bool choosing = false;
    // The aim the chosen command opened, while it is open.
    State<PlayingLevel>* aimState = nullptr;
};
