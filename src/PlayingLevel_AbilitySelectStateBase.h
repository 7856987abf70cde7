// Shared by the selection states of the special actions and the meteor strike: the tiles
// the ability may be aimed at, the area under the mouse, the highlights that follow the
// mouse, a right click that cancels without paying, highlights cleared on leaving.
#pragma once
#include <optional>
#include <vector>

#include "Engine/StateMachine.h"
#include "LevelData.h"
#include "MatchAction.h"

class PlayingLevel;
class RunePawn;

class PlayingLevel_AbilitySelectStateBase : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    // The tile whose click carries out an action on exactly the wanted targets (a replay's
    // action names its targets, not always the tile it was aimed at); none when no tile does.
    virtual std::optional<TileCoord> TileAimingAt(PlayingLevel* level, const Action& wanted);

    std::vector<TileCoord> castTiles;
    static std::vector<uint32_t> SortedTargets(const Action& action);
    std::vector<TileCoord> areaTiles;
    int hoveredColumn = -1;
    int hoveredRow = -1;

protected:
    struct Colour {
        float r, g, b, a;
    };
    // "PlasmaBoltSelectState" for the line "Entering PlayingLevel::PlasmaBoltSelectState.".
    virtual const char* LogName() const = 0;
    // The tiles the ability may be aimed at from the caster's tile.
    virtual std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) = 0;
    virtual Colour AimColour() const { return {1, 0, 0, 0.5f}; }
    virtual bool HighlightsAim() const { return true; }
    // The area an aim at tile covers (shown in yellow); none for single-tile aims.
    virtual std::vector<TileCoord> AreaAt(PlayingLevel*, TileCoord) { return {}; }
    virtual Colour AreaColour() const { return {1, 1, 0, 0.5f}; }
    // A click on a board tile; an aim that yields no target leaves the selection open. By
    // default the aimed action is carried out.
    virtual void OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile);
    // The action an aim at tile would carry out; none when the aim finds no target.
    virtual std::optional<Action> AimedAction(PlayingLevel*, RunePawn&, TileCoord) { return std::nullopt; }
    // True for aims taken along the caster's row or column.
    virtual bool AimsAlongLines() const { return false; }
    // False where a click anywhere carries the aim out (the swipe follows the mouse).
    virtual bool OnlyHighlightedTilesAim() const { return true; }
    // The right click: back to the command list, nothing paid.
    virtual void Cancel(PlayingLevel* level);
    // The tile the aim is taken from (the caster's, by default).
    virtual RunePawn* AimOrigin(PlayingLevel* level) const;
    // True when the mouse over a unit aims at the unit's tile; false for aims at ground,
    // where a unit standing in front must not hide the tile behind it.
    virtual bool AimsAtUnits() const { return true; }
    // Called every frame before the highlights are brought up to date.
    virtual void Track(PlayingLevel*, const std::optional<TileCoord>&) {}

    // The tile under the mouse: a hovered unit's tile (for aims at units), else the hovered
    // board tile.
    std::optional<TileCoord> AimedTile(PlayingLevel* level) const;
    // Highlights castTiles and, when the aim is on one of them, its area.
    void Redraw(PlayingLevel* level, const std::optional<TileCoord>& aimed);
    void ForgetHover();
    bool Aimable(TileCoord tile) const;

private:
    bool HoverChanged(const std::optional<TileCoord>& aimed) const;
    // The figures over the units the aim would touch.
    void PreviewAim(PlayingLevel* level, const std::optional<TileCoord>& aimed);
};
