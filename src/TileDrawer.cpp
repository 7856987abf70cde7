#include "TileDrawer.h"

#include <GL/glew.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/Config.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/GLContext.h"
#include "Graphics/InterfaceTransform.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"
#include "Pathfinding.h"

BEDROCK_DEFINE_CLASS(TileDrawer::TileInstance, Bedrock::Actor)
TileDrawer::TileInstance::TileInstance() { BEDROCK_SET_CLASS(TileDrawer::TileInstance); }

// Runs from stateMachine.Update at the end of Draw. With hovering off it leaves the cursor alone,
// which is why SetTileHovering resets the cursor itself.
void TileDrawer::IdleState::update(TileDrawer* drawer) {
    if (drawer->TileHovering()) drawer->PickAt(float(Input.mouseX), float(Input.mouseY));
}

void TileDrawer::IdleState::exit(TileDrawer* drawer) { drawer->cursorColumn = drawer->cursorRow = -1; }

TileDrawer::TileDrawer() : stateMachine(this) { stateMachine.ChangeState(&idleState); }

TileDrawer::~TileDrawer() {
    ClearTiles();
    if (keptBase) renderer.DropSceneLayer();
}

namespace {

Texture* LoadTexture(const char* file) { return TextureManager::Get(TexturePath(file)); }

// One "tile" element into an entry; false (after the log line) when it has no name.
bool ReadTileEntry(const tinyxml2::XMLElement& element, std::string& name, TileDrawer::TileSetEntry& entry) {
    const char* nameText = element.Attribute("name");
    // A tile without a name has no key in the set, so it fails the whole load. A missing texture
    // attribute is only logged.
    if (nameText == nullptr || *nameText == '\0') {
        Log(LOG_ERROR, "Error in TileDrawer::LoadTiles()- Tile with no name!\r\n");
        return false;
    }
    name = nameText;
    if (const char* top = element.Attribute("top"))
        entry.face = LoadTexture(top);
    else
        Log(LOG_ERROR, "Error in TileDrawer::LoadTiles()- %s has no top attribute!\r\n", nameText);
    if (const char* side = element.Attribute("top_side"))
        entry.face = LoadTexture(side);
    else
        Log(LOG_ERROR, "Error in TileDrawer::LoadTiles()- %s has no side attribute!\r\n", nameText);
    if (const char* sticker = element.Attribute("sticker")) entry.sticker = LoadTexture(sticker);
    if (const char* side = element.Attribute("side")) entry.side = LoadTexture(side);
    return true;
}

}  // namespace

bool TileDrawer::LoadTiles(const std::string& path) {
    tinyxml2::XMLDocument document;
    const bool parsed = document.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
    return ReadTileSet(document, parsed, path);
}

bool TileDrawer::LoadTilesFromText(const char* text, size_t size, const std::string& label) {
    tinyxml2::XMLDocument document;
    // The null test comes first, so Parse never sees a null text; a null then takes the same
    // failure path as malformed XML.
    const bool parsed = text != nullptr && document.Parse(text, size) == tinyxml2::XML_SUCCESS;
    return ReadTileSet(document, parsed, label);
}

bool TileDrawer::ReadTileSet(const tinyxml2::XMLDocument& document, bool parsed, const std::string& path) {
    arrowVisible = false;
    arrowPosition = Vec3();
    arrowDirection = 0;
    if (!parsed) {
        std::fprintf(stderr, "TileDrawer::LoadTiles error: tinyxml2 has error loading '%s'\n", path.c_str());
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("tiles");
    if (root == nullptr) {
        std::fprintf(stderr, "TileDrawer::LoadTiles error: File '%s' has no root level element\n", path.c_str());
        return false;
    }
    const tinyxml2::XMLElement* element = root->FirstChildElement("tile");
    if (element == nullptr) {
        std::fprintf(stderr, "TileDrawer::LoadTiles error: Not a single tile element\n");
        return false;
    }
    tileSet.clear();
    ++tileSetGeneration;
    for (; element != nullptr; element = element->NextSiblingElement("tile")) {
        auto entry = std::make_unique<TileSetEntry>();
        std::string name;
        if (!ReadTileEntry(*element, name, *entry)) return false;
        tileSet[name] = std::move(entry);
    }
    const tinyxml2::XMLElement* backgroundElement = document.FirstChildElement("background");
    if (backgroundElement != nullptr)
        if (const char* src = backgroundElement->Attribute("src")) background = LoadTexture(src);
    // The arrow shows only when a state asks for it: its picture goes to the GL then.
    arrowTexture = TextureManager::GetOnFirstUse(TexturePath("test_direction.png"));
    return true;
}

// Creates one instance per cell, even for cells with no usable code, so that positions in tiles
// keep matching the column + width * row index that GetTile computes. A null level returns before
// anything is cleared, so the old board survives.
bool TileDrawer::ReadLevelXMLData(const LevelData* level) {
    if (level == nullptr) {
        std::fprintf(stderr, "TileDrawer::ReadLevelXMLData error: path is null\n");
        return false;
    }
    ClearTiles();
    // The size has to be set before the loop, because TileCenter places cells relative to the
    // board's width and height.
    width = level->width;
    height = level->height;
    const size_t cellCount = size_t(width) * size_t(height);
    tiles.reserve(cellCount);
    for (uint32_t r = 0; r < height; ++r)
        for (uint32_t c = 0; c < width; ++c) {
            TileInstance* tile = GameObjectManager::CreateAs<TileInstance>("TileInstance");
            if (tile == nullptr) {
                Log(LOG_ERROR, "TileDrawer::ReadLevelXMLData error: no TileInstance could be made\r\n");
                // Deletes the instances already made, so no partial board remains. The width and
                // height stay those of the new level; GetTile copes with that by checking the size
                // of tiles.
                ClearTiles();
                return false;
            }
            Vec3 centre = TileCenter(int(c), int(r));
            // TileCenter returns the top face at y = 0.5, but the instance sits at y = 0 because
            // the drawing adds the half unit itself.
            tile->SetPosition(Vec3(centre.x, 0, centre.z));
            const size_t index = size_t(c) + size_t(width) * r;
            // A tile list shorter than the board yields -1 for the rest. Such cells get no kind
            // and are drawn without a texture.
            const int code = index < level->tiles.size() ? level->tiles[index] : -1;
            if (code >= TILE_DEFAULT && code <= TILE_BLUE_SPAWN) {
                const char* kind = TileSetEntryName(code);
                auto& entry = tileSet[kind];  // a kind the set lacks gets an empty entry
                if (!entry) entry = std::make_unique<TileSetEntry>();
                // Points at the heap object inside the unique_ptr, so later insertions into the
                // map do not move it.
                tile->tileKind = entry.get();
            }
            tile->highlighted = false;
            tiles.push_back(tile);
            // Spawn tiles are listed here in addition to tiles. These lists own nothing, and
            // ClearTiles deletes only through tiles so that no instance is deleted twice.
            if (code == TILE_RED_SPAWN) redSpawns.push_back(tile);
            if (code == TILE_BLUE_SPAWN) blueSpawns.push_back(tile);
        }
    return true;
}

// The list is swapped out first, so tiles is already empty while the instances are being deleted.
// Width, height and the range outlines are left as they are.
void TileDrawer::ClearTiles() {
    std::vector<TileInstance*> old;
    old.swap(tiles);
    for (TileInstance* tile : old) GameObjectManager::Delete(tile);
    redSpawns.clear();
    blueSpawns.clear();
    highlightedCells.clear();
    cursorColumn = cursorRow = -1;
}

// The leading :: selects the free function, which the member of the same name would otherwise
// hide. The next two methods do the same.
Vec3 TileDrawer::TileCenter(int column, int row) const { return ::TileCenter(column, row, width, height); }

TileCoord TileDrawer::WorldToTile(float x, float z) const { return ::WorldToTile(x, z, width, height); }

bool TileDrawer::InsideBoard(int column, int row) const { return ::InsideBoard({column, row}, width, height); }

void TileDrawer::HighlightTiles(const std::vector<TileCoord>& cells, float r, float g, float b, float a) {
    highlightedCells = cells;
    for (const TileCoord& cell : cells)
        if (TileInstance* tile = GetTile(cell)) {
            tile->highlighted = true;
            tile->highlightColor = {r, g, b, a};
        }
}

// Turns the path's cells into coordinates, skipping null ones, and leaves the rest to the overload
// above.
void TileDrawer::HighlightTiles(const Path& cells, float r, float g, float b, float a) {
    std::vector<TileCoord> coords;
    coords.reserve(cells.cells.size());
    for (const Cell* cell : cells.cells)
        if (cell != nullptr) coords.push_back({cell->x, cell->y});
    HighlightTiles(coords, r, g, b, a);
}

// Goes through all tiles rather than highlightedCells, since that list holds only the cells of the
// latest HighlightTiles call while flags from earlier calls may still be set.
void TileDrawer::ClearHighlights() {
    for (TileInstance* tile : tiles) tile->highlighted = false;
    highlightedCells.clear();
}

namespace {

// Cells of an outline area, marked in a grid over their bounding box.
struct AreaMask {
    int left = 0, top = 0, columns = 0, rows = 0;
    std::vector<bool> marks;

    // Needs at least one cell, as it starts the box from cells[0]. For (2,1), (3,1) and (2,2) the
    // box has left 2, top 1, 2 columns and 2 rows, and (2,2) lands at index 0 + 2 * 1 = 2.
    explicit AreaMask(const std::vector<TileCoord>& cells) {
        int right = cells[0].x, bottom = cells[0].y;
        left = right;
        top = bottom;
        for (const TileCoord& c : cells) {
            left = std::min(left, c.x), right = std::max(right, c.x);
            top = std::min(top, c.y), bottom = std::max(bottom, c.y);
        }
        columns = right - left + 1;
        rows = bottom - top + 1;
        marks.assign(size_t(columns) * size_t(rows), false);
        for (const TileCoord& c : cells) marks[Index(c.x, c.y)] = true;
    }
    size_t Index(int c, int r) const { return size_t(c - left) + size_t(columns) * size_t(r - top); }
    bool Marked(int c, int r) const {
        // Neighbours of cells on the rim lie one step outside the box, so this test must come
        // before the unchecked indexing.
        if (c < left || r < top || c >= left + columns || r >= top + rows) return false;
        return marks[Index(c, r)];
    }
};

}  // namespace

// Collects the cells in range, then adds an edge only where the neighbour on that side is not
// among them, so inner edges vanish. Radius 1 well inside the board gives 5 cells and 12 segments:
// none for the centre, three for each arm. At corner (0,0) of a 5 x 5 board it gives 3 cells and 8
// segments, because the board's rim is outlined too.
TileDrawer::OutlineSet* TileDrawer::AddRangeOutline(int radius, int column, int row, float r, float g, float b,
                                                    float a) {
    if (radius < 0 || width == 0 || height == 0) return nullptr;
    // Only the board can hold cells: clamp the scan to it (a huge radius stays cheap).
    const long long firstColumn = std::max<long long>(0, (long long)column - radius);
    // Signed 64-bit sums keep column + radius from overflowing and keep the unsigned width from
    // turning a negative column into a huge number.
    const long long lastColumn = std::min<long long>((long long)width - 1, (long long)column + radius);
    const long long firstRow = std::max<long long>(0, (long long)row - radius);
    const long long lastRow = std::min<long long>((long long)height - 1, (long long)row + radius);
    std::vector<TileCoord> cells;
    for (long long y = firstRow; y <= lastRow; ++y)
        for (long long x = firstColumn; x <= lastColumn; ++x)
            if (std::llabs(x - column) + std::llabs(y - row) <= radius) cells.push_back({int(x), int(y)});
    // A centre far off the board leaves nothing, as with column -5 and radius 2, where the scan
    // would run from 0 to -3. AreaMask cannot take an empty list.
    if (cells.empty()) return nullptr;

    AreaMask mask(cells);
    auto set = std::make_unique<OutlineSet>();
    set->color = {r, g, b, a};
    for (const TileCoord& cell : cells) {
        const Vec3 centre = TileCenter(cell.x, cell.y);
        const float x0 = centre.x - 0.5f, x1 = centre.x + 0.5f, z0 = centre.z - 0.5f, z1 = centre.z + 0.5f;
        if (!mask.Marked(cell.x, cell.y - 1)) set->segments.push_back({{x0, 0.5f, z0}, {x1, 0.5f, z0}});
        if (!mask.Marked(cell.x, cell.y + 1)) set->segments.push_back({{x0, 0.5f, z1}, {x1, 0.5f, z1}});
        if (!mask.Marked(cell.x - 1, cell.y)) set->segments.push_back({{x0, 0.5f, z0}, {x0, 0.5f, z1}});
        if (!mask.Marked(cell.x + 1, cell.y)) set->segments.push_back({{x1, 0.5f, z0}, {x1, 0.5f, z1}});
    }
    // Each set lives in its own allocation, so the returned pointer stays valid while the vector
    // grows, until the set is removed.
    outlines.push_back(std::move(set));
    return outlines.back().get();
}

void TileDrawer::RemoveOutline(OutlineSet* set) {
    // The pointer is only compared, so one that is not in the list removes nothing.
    std::erase_if(outlines, [set](const std::unique_ptr<OutlineSet>& o) { return o.get() == set; });
}

void TileDrawer::RemoveAllOutlines() { outlines.clear(); }

TileDrawer::TileInstance* TileDrawer::GetTile(int column, int row) const {
    if (!InsideBoard(column, row)) return nullptr;
    const size_t index = size_t(column) + size_t(width) * size_t(row);
    // Covers a board whose size is set but whose instances are absent, as after a failed
    // ReadLevelXMLData.
    return index < tiles.size() ? tiles[index] : nullptr;
}

bool TileDrawer::HoveredTileOnBoard(TileCoord& cell) const {
    if (GetTile(cursorColumn, cursorRow) == nullptr) return false;
    cell = {cursorColumn, cursorRow};
    return true;
}

void TileDrawer::SetTileHovering(bool on) {
    hoveringEnabled = on;
    cursorVisible = on;
    if (!on) cursorColumn = cursorRow = -1;
}

void TileDrawer::PickAt(float mouseX, float mouseY) {
    // Reset first, so that each early return below leaves no hovered cell.
    cursorColumn = cursorRow = -1;
    if (camera == nullptr) return;
    const Vec3 origin = camera->GetRayOrigin(mouseX, mouseY);
    const Vec3 direction = camera->GetRayDirection();
    if (direction.y == 0.0f) return;  // a ray along the board never meets its top plane
    // Ray parameter at which y reaches 0.5. From y = 10.5 with direction.y = -2 it is -10 / -2 =
    // 5.
    const float t = (0.5f - origin.y) / direction.y;
    const Vec3 point = origin + direction * t;
    // Off-board cells are kept (users check), but only as far as a cell number reaches.
    const float cx = point.x + float(width) * 0.5f, cz = point.z + float(height) * 0.5f;
    // Must precede the casts, because converting a NaN or an out-of-range float to int is
    // undefined.
    if (!std::isfinite(cx) || !std::isfinite(cz) || std::fabs(cx) > 1e6f || std::fabs(cz) > 1e6f) return;
    // Floor rather than truncation keeps points just left of the board off it. On a board 8 wide,
    // x = -3.2 gives 0.8 and column 0, while x = -4.2 gives -0.2 and column -1, which a plain cast
    // would turn into 0.
    cursorColumn = int(std::floor(cx));
    cursorRow = int(std::floor(cz));
}

void TileDrawer::ShowArrow(const Vec3& position, unsigned direction) {
    arrowVisible = true;
    arrowPosition = position;
    arrowDirection = direction;
}

// ---- Drawing ----

namespace {

// Binding 0 for a missing texture keeps the previously bound one from showing up on this face.
void BindTexture(Texture* texture) {
    if (texture != nullptr)
        texture->Bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
}

// A unit square around the current origin, wound counter-clockwise seen from above so that
// back-face culling keeps it.
void TopFace(float y) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex3f(-0.5f, y, -0.5f);
    glTexCoord2f(0, 1), glVertex3f(-0.5f, y, 0.5f);
    glTexCoord2f(1, 1), glVertex3f(0.5f, y, 0.5f);
    glTexCoord2f(1, 0), glVertex3f(0.5f, y, -0.5f);
    glEnd();
}

// The four sides, each wound to face outwards, top edge at v = 0.
void SideFaces() {
    // The first corner is repeated at the end, so side 3 can read corner s + 1 without wrapping
    // round.
    static const float kCorners[5][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}};
    glBegin(GL_QUADS);
    for (int s = 0; s < 4; ++s) {
        const float ax = kCorners[s][0], az = kCorners[s][1];
        const float bx = kCorners[s + 1][0], bz = kCorners[s + 1][1];
        glTexCoord2f(0, 0), glVertex3f(ax, 0.5f, az);
        glTexCoord2f(0, 1), glVertex3f(ax, 0.0f, az);
        glTexCoord2f(1, 1), glVertex3f(bx, 0.0f, bz);
        glTexCoord2f(1, 0), glVertex3f(bx, 0.5f, bz);
    }
    glEnd();
}

}  // namespace

// Needs a camera, which Draw has checked. It leaves GL_MODELVIEW as the current matrix mode, so
// translations that follow act on top of the view.
void TileDrawer::LoadCameraMatrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera->GetProjection());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera->GetView());
}

void TileDrawer::DrawBackground() {
    if (background == nullptr) return;
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, renderer.width, renderer.height, 0, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    background->Bind();
    glColor4f(1, 1, 1, 1);
    // The whole window, the picture cut to the window's shape.
    const float w = renderer.width, h = renderer.height;
    const TextureCrop crop = CoverCrop(float(background->GetWidth()), float(background->GetHeight()), w, h);
    glBegin(GL_QUADS);
    glTexCoord2f(crop.u0, crop.v0), glVertex3f(0, 0, -1);
    glTexCoord2f(crop.u0, crop.v1), glVertex3f(0, h, -1);
    glTexCoord2f(crop.u1, crop.v1), glVertex3f(w, h, -1);
    glTexCoord2f(crop.u1, crop.v0), glVertex3f(w, 0, -1);
    glEnd();
}

void TileDrawer::DrawBlock(const TileInstance& tile) {
    Texture* face = tile.tileKind ? tile.tileKind->face : nullptr;
    Texture* sticker = tile.tileKind ? tile.tileKind->sticker : nullptr;
    Texture* side = tile.tileKind && tile.tileKind->side ? tile.tileKind->side : face;
    glPushMatrix();
    glTranslatef(tile.position.x, tile.position.y, tile.position.z);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the block slightly back in depth, so highlights drawn later at the same height of 0.5
    // pass the depth test instead of flickering.
    glPolygonOffset(1, 1);
    BindTexture(face);
    TopFace(0.5f);
    if (sticker != nullptr) {
        sticker->Bind();
        // A smaller offset than the face has on a tilted view, which puts the sticker between the
        // face and the highlights. The block's own offset is restored for the sides.
        glPolygonOffset(0, 1);
        TopFace(0.5f);
        glPolygonOffset(1, 1);
    }
    BindTexture(side);
    SideFaces();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPopMatrix();
}

void TileDrawer::DrawBlocks() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    LoadCameraMatrices();
    // The software renderer holds on to every change of texture or offset (some 20 KB
    // each, three a block) until what was drawn with it is rasterized: the board goes in
    // parts, each finished before the next, so that they never pile up. It is drawn again
    // only when it changes (see DrawOnClearedScene).
    constexpr int kBlocksPerPart = 16;
    int drawn = 0;
    for (const TileInstance* tile : tiles) {
        if (!tile->showBlock) continue;
        DrawBlock(*tile);
        if (++drawn % kBlocksPerPart == 0) glFinish();
    }
}

void TileDrawer::DrawHighlights() {
    // Texturing stays off for DrawCursor, which draws plain coloured lines and does not set this
    // itself.
    glDisable(GL_TEXTURE_2D);
    for (const TileInstance* tile : tiles) {
        // Only the flag decides, so a tile whose block is hidden through showBlock can still show
        // its highlight.
        if (!tile->highlighted) continue;
        const RGBA& c = tile->highlightColor;
        glColor4f(c.r, c.g, c.b, c.a);
        glPushMatrix();
        glTranslatef(tile->position.x, tile->position.y, tile->position.z);
        TopFace(0.5f);
        glPopMatrix();
    }
}

void TileDrawer::DrawCursor() {
    // PickAt may leave a cell beyond the board's edge in the cursor, so being non-negative is not
    // enough here.
    if (!cursorVisible || !InsideBoard(cursorColumn, cursorRow)) return;
    const Vec3 c = TileCenter(cursorColumn, cursorRow);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-2, 1);
    glBegin(GL_LINE_LOOP);
    glVertex3f(c.x - 0.5f, 0.5f, c.z - 0.5f);
    glVertex3f(c.x - 0.5f, 0.5f, c.z + 0.5f);
    glVertex3f(c.x + 0.5f, 0.5f, c.z + 0.5f);
    glVertex3f(c.x + 0.5f, 0.5f, c.z - 0.5f);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_LINE);
}

void TileDrawer::DrawArrow() {
    if (!arrowVisible || arrowTexture == nullptr) return;
    glEnable(GL_TEXTURE_2D);
    // Lets the arrow show through any block in front of it. The test stays off until DrawOutlines
    // or Draw sets it again.
    glDisable(GL_DEPTH_TEST);
    LoadCameraMatrices();
    glTranslatef(arrowPosition.x, arrowPosition.y, arrowPosition.z);
    // Quarter turns about the vertical axis; direction 5 wraps to 1 and gives 90 degrees.
    glRotatef(float(arrowDirection % 4) * 90.0f, 0, 1, 0);
    arrowTexture->Bind();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex3f(-0.6f, 0, -0.6f);
    glTexCoord2f(0, 1), glVertex3f(-0.6f, 0, 0.6f);
    glTexCoord2f(1, 1), glVertex3f(0.6f, 0, 0.6f);
    glTexCoord2f(1, 0), glVertex3f(0.6f, 0, -0.6f);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TileDrawer::DrawOutlines() {
    if (outlines.empty()) return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // DrawArrow moves and rotates the view without restoring it, so the matrices are loaded afresh
    // before drawing segments given in world coordinates.
    LoadCameraMatrices();
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-2, 1);
    for (const auto& set : outlines) {
        glColor4f(set->color.r, set->color.g, set->color.b, set->color.a);
        glBegin(GL_LINES);
        for (const OutlineSegment& s : set->segments) {
            glVertex3f(s.from.x, s.from.y, s.from.z);
            glVertex3f(s.to.x, s.to.y, s.to.z);
        }
        glEnd();
    }
    glDisable(GL_POLYGON_OFFSET_LINE);
}

namespace {

// FNV-1a over the bytes of each field.
struct LookPrint {
    void Add(const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 0x100000001B3ull;
    }
    template <class T>
    void Add(const T& field) {
        Add(&field, sizeof field);
    }
    uint64_t value = 0xCBF29CE484222325ull;
};

}  // namespace

uint64_t TileDrawer::BaseLook() const {
    LookPrint print;
    print.Add(this);
    print.Add(tileSetGeneration);
    print.Add(renderer.targetGeneration);
    const float size[3] = {renderer.width, renderer.height, float(renderer.samples)};
    print.Add(size);
    if (camera != nullptr) {
        print.Add(camera->GetProjection(), 16 * sizeof(float));
        print.Add(camera->GetView(), 16 * sizeof(float));
    }
    print.Add(background);
    for (const TileInstance* tile : tiles) {
        print.Add(tile->tileKind);
        if (tile->tileKind) {
            print.Add(tile->tileKind->face);
            print.Add(tile->tileKind->sticker);
            print.Add(tile->tileKind->side);
        }
        print.Add(tile->showBlock);
        const float position[3] = {tile->position.x, tile->position.y, tile->position.z};
        print.Add(position);
    }
    // Never the "nothing kept yet" value.
    return print.value == 0 ? 1 : print.value;
}

void TileDrawer::DrawOnClearedScene() {
    glClearColor(0, 0, 0, 1);
    if (camera == nullptr || !Bedrock::HasGLContext()) {
        if (Bedrock::HasGLContext()) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Draw();
        return;
    }
    const uint64_t look = BaseLook();
    if (renderer.RestoreSceneLayer(look)) {
        SetStateAfterBase();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawBase();
        KeepBase(look);
    }
    DrawOverlay();
    stateMachine.Update();
}

// What drawing the base leaves for the overlay (and the units drawn after the board).
void TileDrawer::SetStateAfterBase() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    glColor4f(1, 1, 1, 1);
    LoadCameraMatrices();
}

// The base stays in the renderer's layer; its pictures are needed again only to draw it
// again, so they leave the GL until then (and come back from their files). They go before
// the layer is made, so that both never take memory at once.
void TileDrawer::KeepBase(uint64_t look) {
    if (!keepingBase || !renderer.CanKeepSceneLayer()) return;
    glFinish();  // the blocks are rasterized: nothing uses their textures any more
    auto release = [](Texture* texture) {
        if (texture != nullptr) texture->UploadOnNextUse();
    };
    release(background);
    for (const auto& [name, entry] : tileSet) {
        release(entry->face);
        release(entry->sticker);
        release(entry->side);
    }
    // A layer that cannot be made leaves the textures to be drawn from every frame.
    keepingBase = renderer.KeepSceneLayer(look);
    keptBase = keptBase || keepingBase;
}

void TileDrawer::DrawBase() {
    DrawBackground();
    DrawBlocks();
}

void TileDrawer::DrawOverlay() {
    DrawHighlights();
    DrawCursor();
    DrawArrow();
    DrawOutlines();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
}

void TileDrawer::Draw() {
    if (camera != nullptr && Bedrock::HasGLContext()) {
        DrawBase();
        DrawOverlay();
    }
    stateMachine.Update();
}
