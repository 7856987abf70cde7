#include "TileDrawer.h"

#include "Pathfinding.h"

BEDROCK_DEFINE_CLASS(TileDrawer::TileInstance, Bedrock::Actor)
TileDrawer::TileInstance::TileInstance() { BEDROCK_SET_CLASS(TileDrawer::TileInstance); }

void TileDrawer::IdleState::update(TileDrawer*) {}
void TileDrawer::IdleState::exit(TileDrawer* drawer) { drawer->cursorColumn = drawer->cursorRow = -1; }

TileDrawer::TileDrawer() : stateMachine(this) { stateMachine.ChangeState(&idleState); }
TileDrawer::~TileDrawer() { ClearTiles(); }

bool TileDrawer::LoadTiles(const std::string&) { return false; }
bool TileDrawer::ReadLevelXMLData(const LevelData*) { return false; }
void TileDrawer::ClearTiles() {}
Vec3 TileDrawer::TileCenter(int column, int row) const { return ::TileCenter(column, row, width, height); }
TileCoord TileDrawer::WorldToTile(float x, float z) const { return ::WorldToTile(x, z, width, height); }
bool TileDrawer::InsideBoard(int column, int row) const { return ::InsideBoard({column, row}, width, height); }
void TileDrawer::HighlightTiles(const std::vector<TileCoord>&, float, float, float, float) {}
void TileDrawer::HighlightTiles(const Path&, float, float, float, float) {}
void TileDrawer::ClearHighlights() {}
TileDrawer::OutlineSet* TileDrawer::AddRangeOutline(int, int, int, float, float, float, float) { return nullptr; }
void TileDrawer::RemoveOutline(OutlineSet*) {}
void TileDrawer::RemoveAllOutlines() { outlines.clear(); }
TileDrawer::TileInstance* TileDrawer::GetTile(int, int) const { return nullptr; }
bool TileDrawer::HoveredTileOnBoard(TileCoord&) const { return false; }
void TileDrawer::SetTileHovering(bool on) { hoveringEnabled = cursorVisible = on; }
void TileDrawer::PickAt(float, float) {}
void TileDrawer::ShowArrow(const Vec3& position, unsigned direction) {
    arrowVisible = true;
    arrowPosition = position;
    arrowDirection = direction;
}
void TileDrawer::Draw() {}
