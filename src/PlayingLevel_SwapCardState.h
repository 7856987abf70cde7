#pragma once
#include "Engine/StateMachine.h"
#include "MatchRules.h"
#include "UI/UIButton.h"

class PlayingLevel;
struct CardPrototype;

// Cards go back to the bottom of the deck, one action point each; the last point spent
// on a swap ends the turn. Emptied slots refill at the team's next turn.
class PlayingLevel_SwapCardState : public State<PlayingLevel>, public UIButton::Delegate {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    void OnButtonHover(UIButton* button) override;
    void OnButtonLeave(UIButton* button) override;
    void OnButtonClick(UIButton* button) override;

    // A swap Perform has carried out (the card in the deck, the point paid): the window
    // shows the slot emptied, the deck's size and the points left.
    void ShowSwapped(PlayingLevel* level, int slot);

    PlayingLevel* owner = nullptr;
    Hand* hand = nullptr;
    bool hovered[kHandSize] = {};

private:
    int SlotOf(const UIButton* button) const;
    const CardPrototype* CardIn(int slot) const;
    void Swap(PlayingLevel* level, int slot);
    void ShowDeckSize(PlayingLevel* level);
    void ShowCurrentPoints();
};
