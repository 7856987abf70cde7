#include "UnitDrawer.h"

#include "Pathfinding.h"
#include "RunePawn.h"

void UnitDrawer::MovingUnitState::enter(UnitDrawer*) {}
void UnitDrawer::MovingUnitState::update(UnitDrawer*) {}
void UnitDrawer::MovingUnitState::exit(UnitDrawer*) {}

UnitDrawer::UnitDrawer() : stateMachine(this) { stateMachine.ChangeState(&defaultState); }
UnitDrawer::~UnitDrawer() { Clear(); }
void UnitDrawer::Init() {}
bool UnitDrawer::AttachConditionLayer() { return false; }
bool UnitDrawer::AttachConditionLayer(UI::View*) { return false; }
bool UnitDrawer::ReadLevelXMLData(const LevelData* level) { return UnitRoster::ReadLevelXMLData(level); }
void UnitDrawer::Clear() { UnitRoster::Clear(); }
void UnitDrawer::MoveUnit(RunePawn*, const std::vector<TileCoord>&) {}
void UnitDrawer::MoveUnit(RunePawn*, const Path&) {}
void UnitDrawer::RefreshConditions() {}
UIPawnCondition* UnitDrawer::ConditionOf(const RunePawn*) const { return nullptr; }
void UnitDrawer::Step(float) {}
void UnitDrawer::Step(float, float, float) {}
RunePawn* UnitDrawer::PickAt(float, float) const { return nullptr; }
void UnitDrawer::Draw() {}
void UnitDrawer::Draw(float) {}
void UnitDrawer::DrawShadows() {}
void UnitDrawer::DrawModels() {}
void UnitDrawer::OnPawnSpawned(RunePawn*) {}
void UnitDrawer::OnPawnDespawning(RunePawn*) {}

Quat PawnFacing(int) { return Quat(); }
void FacePawn(RunePawn& pawn, int facing) { pawn.facing = facing; }
int FacingOfStep(TileCoord, TileCoord) { return -1; }
