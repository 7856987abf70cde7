#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;
namespace UI {
class View;
}

// Two coins flip back to back and land on the side that plays first.
class PlayingLevel_CoinTossState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    UI::View* redCoin = nullptr;
    UI::View* blueCoin = nullptr;
    int flipCount = 12;
    float spinSpeed = 0;
    float duration = 2.0f;
    float arcSpeed = 0;
    float arcHeight = 0;
    float elapsed = 0;
    bool awaitingCoinToss = false;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { redCoin = blueCoin = verdict = nullptr; }

    // "Red goes first" under the landed coin; null until it has landed.
    UI::View* verdict = nullptr;

private:
    void Animate(float t);
    void Land(PlayingLevel* level);
    void ShowVerdict(PlayingLevel* level);
    void Finish(PlayingLevel* level);
    float restX = 0, restY = 0;
};
