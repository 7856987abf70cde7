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
// The team whose hand that slot belongs to. A card played with a turn's last point leaves
// the hand only when a card window opens next, which may be the other team's.
extern int chosenCardTeam;

// The current pawn's card window: its team's hand, what each card costs, the swap button,
// and the card that was played leaving the hand when the window opens again.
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

    UI::View* cards = nullptr;
    Hand* hand = nullptr;
    PlayingLevel* owner = nullptr;
    bool cardPlayed = false;
    bool hovered[kHandSize] = {};
    bool swapHovered = false;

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
