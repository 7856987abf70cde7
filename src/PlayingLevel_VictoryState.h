#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;
namespace UI {
class View;
}

// The end of the match: the winner's picture and music; a click returns to the menu.
class PlayingLevel_VictoryState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    // 1 or 2, or 0 for a draw; written before the state is entered.
    int winner = 0;
    // The headline and the summary under the result picture (views of "main").
    UI::View* summary = nullptr;
    void Forget() { summary = nullptr; }

private:
    void ShowSummary(PlayingLevel* level);
    void SaveEventLog(PlayingLevel* level);
    void ChooseMusicAndPicture(PlayingLevel* level);
    void Celebrate(PlayingLevel* level);
};
