#pragma once
#include <string>

#include "Engine/StateMachine.h"
#include "MatchRules.h"
#include "PlayingLevel_Delegates.h"
#include "UI/UIButton.h"

class PlayingLevel;
class RunePawn;
struct CardPrototype;
namespace UI {
class View;
}

// The hand slot of the card last chosen in the card window; -1 when none.
extern int chosenCardSlot;

// The current pawn's card window: its team's hand, what each card costs, the swap button.
// A chosen card leaves the hand the moment it is carried out.
class PlayingLevel_SelectCardState : public State<PlayingLevel>,
                                     public UIButton::Delegate,
                                     public PlayingLevel_SelectSpawnPointStateDelegate {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    void OnButtonHover(UIButton* button) override;
    void OnButtonLeave(UIButton* button) override;
    void OnButtonClick(UIButton* button) override;
    // A summon whose tile was chosen is carried out: its card is spent.
    void OnSpawnPointSelectionEnded(PlayingLevel* level, PlayingLevel_SelectSpawnPointState& state) override;
    // A summon card: the current pawn's team picks a spawn tile for a unit of className;
    // the window opens again when the summon is done or cancelled.
    void BeginSummon(PlayingLevel* level, const std::string& className);
    // The chosen card has been carried out (its target or tile taken, or played outright):
    // it leaves the hand now, once, and cardPlayed is set.
    void OnCardCarriedOut();

    UI::View* cards = nullptr;
    Hand* hand = nullptr;
    PlayingLevel* owner = nullptr;
    // The card chosen last has been carried out (and spent).
    bool cardPlayed = false;
    bool hovered[kHandSize] = {};
    bool swapHovered = false;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { cards = nullptr; }

private:
    void ShowCardButtons(PlayingLevel* level, const RunePawn& pawn);
    void ShowHoveredDescription(PlayingLevel* level);
    int SlotOf(const UIButton* button) const;
    UIButton* SwapButton() const;
    const CardPrototype* CardIn(int slot) const;
    bool Affordable(const CardPrototype& card) const;
    void ShowCurrentPoints();
};

// The number of action points the pawn has left now.
int CurrentActionPoints(const RunePawn* pawn);
// Shows or hides a view of the match layout by tag (views missing from the layout are skipped).
void ShowTag(const char* tag, bool shown);
