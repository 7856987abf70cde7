// Shared by the execution states of the special actions and the meteor strike: the
// targets, the display time, a health bar over each target, the turn timer held while the
// ability plays, and the ending that sends fallen targets to the dying state.
#pragma once
#include <vector>

#include "Engine/Math.h"
#include "Engine/StateMachine.h"

class PlayingLevel;
class RunePawn;
class UIHealthBar;

class PlayingLevel_AbilityStateBase : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    // Written by the selection state (or, in a network match, from the peer's message).
    std::vector<RunePawn*> targets;
    float elapsed = 0;
    std::vector<UIHealthBar*> healthBars;

    // Drops the targets and the bars without reading them: they went with the board and the layout.
    virtual void Forget() {
        targets.clear();
        healthBars.clear();
    }

protected:
    // "PlasmaBoltState" for the line "Entering PlayingLevel::PlasmaBoltState.".
    virtual const char* LogName() const = 0;
    virtual float DisplayTime() const = 0;
    virtual bool ShowsHealthBars() const { return true; }
    // The time one frame adds to the elapsed time.
    virtual float FrameStep(PlayingLevel* level) const;
    // Pays, applies the effect, starts the effects and sounds; caster is the current pawn.
    virtual void Perform(PlayingLevel* level, RunePawn& caster) = 0;
    // Where the ability returns when every target still stands.
    virtual State<PlayingLevel>& ReturnState(PlayingLevel* level);

    // ResolveAttack against every target; the bars slide to the new health.
    void Strike(PlayingLevel* level, int attack);
    void AnimateHealthBars();
    static Vec3 Above(const RunePawn& pawn, float lift);

private:
    void ShowHealthBars(PlayingLevel* level);
    void PlaceHealthBars(PlayingLevel* level);
    void RemoveHealthBars();
    void Finish(PlayingLevel* level);
};

// The health fraction a bar shows (0 for a pawn without maximum health).
float HealthFractionOf(const RunePawn& pawn);
