// Where the match camera shows the board in a window of any size: square pixels, the whole
// board inside the window, no HUD view over a tile top, as large as that allows.
#pragma once
#include <vector>

#include "Graphics/InterfaceTransform.h"

class PolarCam;
namespace UI {
class View;
}

struct BoardView {
    float pixelsPerUnit = 0;
    // The window pixel of the middle of the board's top.
    float middleX = 0, middleY = 0;
};

// The view of a board of columns x rows cells with the camera's angles (its view matrix
// must be up to date) in a window of this size, keeping clear of `hud` (window pixels).
// Of the largest views, the one nearest the window's middle.
BoardView FitBoardView(const PolarCam& camera, int columns, int rows, float windowWidth, float windowHeight,
                       const std::vector<CanvasRect>& hud);
// Sets the camera's viewport and view volume to show the board so.
void ApplyBoardView(PolarCam& camera, const BoardView& view, float windowWidth, float windowHeight);
// The window pixels of the top corners of every cell (four a cell, row by row) as the
// camera shows them.
std::vector<CanvasRect> TileTopBounds(const PolarCam& camera, int columns, int rows);

// The HUD views the board keeps clear of: those on screen while tiles are picked (team
// panels, timer, turn label, options button, action points, command list, card tray and
// its plates, description bar, waiting notice, the turn order and the current unit's
// stats), in canvas units. Pop-ups, banners and views that follow a unit are left out.
std::vector<CanvasRect> BoardKeepsClearOf(const UI::View* turnOrder, const UI::View* currentProfile);
// Every rectangle that a view and the views under it draw (shown or not), in canvas units.
void AddDrawnRects(const UI::View& view, std::vector<CanvasRect>& rects);
