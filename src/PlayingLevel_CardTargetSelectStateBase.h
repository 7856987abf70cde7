// Shared by the selection states of the cards played on one unit (the upgrade and the
// status cards): the tiles the card reaches, highlighted; a click on a unit there that the
// card accepts carries it out; a right click goes back to the command list.
#pragma once
#include <vector>

#include "Engine/StateMachine.h"
#include "LevelData.h"

class PlayingLevel;
class RunePawn;

class PlayingLevel_CardTargetSelectStateBase : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

protected:
    struct Colour {
        float r, g, b, a;
    };
    // The line written on entering, e.g. "Entering PlayingLevel::WeakenSelectState.\r\n".
    virtual const char* EnterLine() const = 0;
    virtual std::vector<TileCoord> ReachedTiles(PlayingLevel* level, const RunePawn& caster) const = 0;
    virtual Colour HighlightColour(const RunePawn& caster) const = 0;
    virtual bool Accepts(const RunePawn& caster, const RunePawn& target) const = 0;
    // The card is carried out on target: the card spent, the message, the execution state.
    virtual void Choose(PlayingLevel* level, RunePawn& target) = 0;
    virtual void Cancel(PlayingLevel* level);
    // The tiles the card reaches (what enter highlighted).
    virtual std::vector<TileCoord>& Tiles() = 0;

    // The unit under the mouse: the hovered model, else the unit on the hovered tile.
    RunePawn* PointedPawn(PlayingLevel* level) const;
};

// The card the window chose is carried out: it leaves the hand now.
void SpendChosenCard(PlayingLevel* level);
// The current pawn pays the card's ap and init costs (the card's, also for a tag that
// names an action too).
void PayForCard(PlayingLevel* level, RunePawn& pawn, const std::string& cardTag);
