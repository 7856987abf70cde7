// The match board: one textured block per cell, highlight overlays, the cursor outline,
// range outlines, the direction arrow and the background picture; and the cell under
// the mouse.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Engine/StateMachine.h"
#include "GameObjects/Actor.h"
#include "LevelData.h"

class PolarCam;
class Texture;
struct Path;
namespace tinyxml2 {
class XMLDocument;
}

class TileDrawer {
public:
    struct RGBA {
        float r = 0, g = 0, b = 0, a = 0;
        bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };

    // How one kind of cell looks.
    struct TileSetEntry {
        Texture* face = nullptr;
        Texture* unusedSlot = nullptr;  // read by no drawing; always empty
        Texture* sticker = nullptr;
        // The block's four sides, from the optional "side" attribute; null: the face.
        Texture* side = nullptr;
    };

    // One board cell. Its position is the cell centre at y = 0.
    class TileInstance : public Bedrock::Actor {
    public:
        BEDROCK_DECLARE_CLASS()
        TileInstance();

        TileSetEntry* tileKind = nullptr;
        bool highlighted = false;
        bool showBlock = true;
        RGBA highlightColor;
    };

    struct OutlineSegment {
        Vec3 from;
        Vec3 to;
    };
    // Lines around an area of cells, drawn over the board.
    struct OutlineSet {
        std::vector<OutlineSegment> segments;
        RGBA color;
    };

    // Mouse picking on the top plane of the board, every frame after drawing.
    class IdleState : public State<TileDrawer> {
    public:
        void update(TileDrawer* drawer) override;
        void exit(TileDrawer* drawer) override;
    };

    TileDrawer();
    ~TileDrawer();
    TileDrawer(const TileDrawer&) = delete;
    TileDrawer& operator=(const TileDrawer&) = delete;

    // Reads the tile-set file (path as given); false with a message when it cannot be used.
    bool LoadTiles(const std::string& path);
    // The same from bytes in memory; label stands for the path in the messages.
    bool LoadTilesFromText(const char* text, size_t size, const std::string& label);
    // Creates the tile instances for the level's cells; false when level is null.
    bool ReadLevelXMLData(const LevelData* level);
    // Deletes every tile instance and empties the spawn lists and highlights.
    void ClearTiles();

    // Centre of the cell's top face (y = 0.5).
    Vec3 TileCenter(int column, int row) const;
    // The cell containing the world point; may lie off the board.
    TileCoord WorldToTile(float x, float z) const;
    bool InsideBoard(int column, int row) const;

    // Stores the cells as highlightedCells and highlights those on the board. Cells
    // highlighted before keep their flag: callers clear first.
    void HighlightTiles(const std::vector<TileCoord>& cells, float r, float g, float b, float a);
    void HighlightTiles(const Path& cells, float r, float g, float b, float a);
    void ClearHighlights();

    // Outlines every on-board cell within Manhattan distance radius of (column, row); the set
    // is kept (and owned) by the drawer until RemoveOutline. Null when no cell qualifies.
    OutlineSet* AddRangeOutline(int radius, int column, int row, float r, float g, float b, float a);
    void RemoveOutline(OutlineSet* set);
    void RemoveAllOutlines();

    // The tile of a cell; null off the board or when the board has no instance there.
    TileInstance* GetTile(int column, int row) const;
    TileInstance* GetTile(TileCoord cell) const { return GetTile(cell.x, cell.y); }

    // Cell under the mouse as picked at the end of the last Draw (or PickAt); -1 when none.
    int CursorColumn() const { return cursorColumn; }
    int CursorRow() const { return cursorRow; }
    // True, with the cell, only when the cursor lies on a board cell that has an instance.
    bool HoveredTileOnBoard(TileCoord& cell) const;

    // Tile hovering on or off: the cursor outline and the picking together. Off leaves
    // the cursor at -1 so that no state sees a stale hovered cell.
    void SetTileHovering(bool on);
    bool TileHovering() const { return hoveringEnabled; }

    // Picks the cell under a window pixel (origin top-left); what Draw runs every frame with
    // the engine's mouse position. Needs the camera; without one the cursor becomes -1.
    void PickAt(float mouseX, float mouseY);

    void SetCamera(PolarCam* c) { camera = c; }
    PolarCam* GetCamera() const { return camera; }
    void SetBackground(Texture* texture) { background = texture; }

    void ShowArrow(const Vec3& position, unsigned direction);
    void HideArrow() { arrowVisible = false; }

    const std::vector<TileInstance*>& Tiles() const { return tiles; }
    const std::vector<TileInstance*>& RedSpawns() const { return redSpawns; }
    const std::vector<TileInstance*>& BlueSpawns() const { return blueSpawns; }
    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    const std::vector<TileCoord>& HighlightedCells() const { return highlightedCells; }
    const std::vector<std::unique_ptr<OutlineSet>>& Outlines() const { return outlines; }

    // Draws the whole board into the current 3D scene, then picks the cell under the mouse.
    // Without a GL context only the picking runs.
    void Draw();
    // Clears the scene (colour and depth) and draws the board, what a match frame starts
    // with. The base of the board (the background and the blocks) is kept by the renderer
    // once drawn and put back from there while it looks the same; the overlay (highlights,
    // cursor, arrow, outlines) is drawn on it every frame; then the picking runs.
    void DrawOnClearedScene();
    // A fingerprint of everything the base shows, for the picture the renderer keeps.
    uint64_t BaseLook() const;

    std::map<std::string, std::unique_ptr<TileSetEntry>> tileSet;
    std::vector<TileInstance*> tiles;  // index column + width * row
    std::vector<TileInstance*> redSpawns, blueSpawns;
    uint32_t width = 0;
    uint32_t height = 0;
    int cursorColumn = -1;
    int cursorRow = -1;
    bool cursorVisible = false;
    std::vector<TileCoord> highlightedCells;
    PolarCam* camera = nullptr;
    IdleState idleState;
    StateMachine<TileDrawer> stateMachine;
    bool arrowVisible = false;
    Vec3 arrowPosition;
    unsigned arrowDirection = 0;
    std::vector<std::unique_ptr<OutlineSet>> outlines;
    Texture* background = nullptr;
    Texture* arrowTexture = nullptr;

private:
    bool ReadTileSet(const tinyxml2::XMLDocument& document, bool parsed, const std::string& path);
    void DrawBase();
    void DrawOverlay();
    void SetStateAfterBase();
    void KeepBase(uint64_t look);
    void DrawBackground();
    void DrawBlocks();
    void DrawBlock(const TileInstance& tile);
    void DrawHighlights();
    void DrawCursor();
    void DrawArrow();
    void DrawOutlines();
    void LoadCameraMatrices();

    bool hoveringEnabled = true;
    uint64_t tileSetGeneration = 0;  // counts the tile sets read
    bool keepingBase = true;         // false once the renderer could not keep it
    bool keptBase = false;
};
