#pragma once
#include "Engine/StateMachine.h"
#include "MatchRules.h"
#include "PlayingLevel_Delegates.h"
#include "UI/UIButton.h"

class PlayingLevel;
namespace UI {
class View;
}

// One team places its starting units with the summon cards of its opening hand.
class PlayingLevel_PreDeploymentPhase : public State<PlayingLevel>,
                                        public UIButton::Delegate,
                                        public PlayingLevel_SelectSpawnPointStateDelegate,
                                        public TimerDelegate {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    void OnButtonHover(UIButton* button) override;
    void OnButtonLeave(UIButton* button) override;
    void OnButtonClick(UIButton* button) override;
    void OnSpawnPointSelectionEnded(PlayingLevel* level, PlayingLevel_SelectSpawnPointState& state) override;
    void OnTimerReachedZero(PlayingLevel* level) override;

    PlayingLevel* owner = nullptr;
    // Set by a card click and read when the tile selection ends, to know which slot to clear.
    int chosenSlot = 0;
    // Has to be 1 or 2 before enter, which picks the hand by it.
    int team = 1;
    // Not owned: it points into the level's hands, and is null until the first enter.
    Hand* hand = nullptr;
    bool hovered[kHandSize] = {};
    // Made by enter and set back to null by exit.
    UI::View* banner = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { banner = nullptr; }

private:
    int SlotOf(UIButton* button) const;
    void ShowCardButtons(PlayingLevel* level);
    void EndDeployment(PlayingLevel* level);
};
