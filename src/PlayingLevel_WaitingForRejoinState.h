#pragma once
#include <string>

#include "Engine/StateMachine.h"
#include "UI/UIButton.h"

class PlayingLevel;

// The host's opponent dropped without a goodbye: the host listens again and waits
// `[network] rejoinSeconds` for it to come back, the clock stopped and the board out of
// reach (only the options menu answers). "Leave" ends the match; when the time is up the
// match is lost to the connection as before.
class PlayingLevel_WaitingForRejoinState : public State<PlayingLevel>, public UIButton::Delegate {
public:
    static constexpr int kDefaultRejoinSeconds = 120;

    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
    void OnButtonClick(UIButton* button) override;

    // "Waiting for the opponent to rejoin ... 1:59" for 119.2 seconds left.
    static std::string WaitingText(double secondsLeft);

    PlayingLevel* owner = nullptr;
    double secondsLeft = 0;
    // The state the drop interrupted, where a rejoined match goes on.
    State<PlayingLevel>* interrupted = nullptr;

private:
    void ShowWaitingText();
    std::string shownText;
    std::string savedTitle, savedMessage, savedButton;
    float savedMessageX = 0, savedMessageWidth = 0;
};
