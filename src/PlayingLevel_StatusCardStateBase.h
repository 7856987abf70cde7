// Shared by the execution states of the status cards: the turn timer held, the card paid,
// its change applied to the target with the buff circle and shower over it and the card's
// sound, then back to the command list after 1.5 s.
#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;

class PlayingLevel_StatusCardStateBase : public State<PlayingLevel> {
public:
    static constexpr float kLength = 1.5f;

    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    RunePawn* target = nullptr;
    float elapsed = 0;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { target = nullptr; }

protected:
    // The line written on entering; null for the cards that write none.
    virtual const char* EnterLine() const { return nullptr; }
    virtual const char* CardTag() const = 0;
    virtual void Apply(RunePawn& target) const = 0;
    virtual int SoundNumber() const = 0;
};
