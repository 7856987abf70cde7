#include "UnitDrawer.h"

#include <GL/glew.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/GLContext.h"
#include "Graphics/Mesh.h"
#include "Graphics/PolarCam.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "MatchHudWidgets.h"
#include "Pathfinding.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RunePawn.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "TileDrawer.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// One row per drawable class. The definition is reached through a function pointer, so building
// the table fetches no definition; ResolveLook makes the call when the class is first needed.
struct ClassTraits {
    const char* name;
    float scale;
    // Picks the program in DrawModels and, together with the mesh's own IsSkinned, decides whether
    // DrawClass uploads a pose for each pawn.
    bool skinned;
    bool fighting;  // carries a status widget
    const UnitDefinition& (*definition)();
};

// Gives every class's Definition() the same signature, so that one table can hold them all.
template <class T>
const UnitDefinition& DefinitionOf() {
    return T::Definition();
}

// Drawing order: the static classes, then the skinned ones.
const ClassTraits kClasses[] = {
    {"RuneCrystal", 0.02f, false, false, &DefinitionOf<RuneCrystal>},
    {"RuneIceBlock", 0.02f, false, false, &DefinitionOf<RuneIceBlock>},
    {"RuneDragon", 0.02f, true, true, &DefinitionOf<RuneDragon>},
    {"RuneNovaDragon", 0.02f, true, true, &DefinitionOf<RuneNovaDragon>},
    {"RuneGeneral", 0.018f, true, false, &DefinitionOf<RuneGeneral>},
    {"RuneMage", 0.018f, true, true, &DefinitionOf<RuneMage>},
    {"RuneSorcerer", 0.02f, true, true, &DefinitionOf<RuneSorcerer>},
    {"RuneWarrior", 0.018f, true, true, &DefinitionOf<RuneWarrior>},
    {"RuneKnight", 0.02f, true, true, &DefinitionOf<RuneKnight>},
};

// Exact name match. A class outside the table yields null: its pawns get no scale, clip player or
// widget at spawn, and no mesh is looked up for it.
const ClassTraits* TraitsOf(const std::string& className) {
    for (const ClassTraits& t : kClasses)
        if (className == t.name) return &t;
    return nullptr;
}

// A walk at a speed that never advances would never end: such pawns walk one cell a second.
float WalkSpeedOf(const RunePawn& pawn) {
    // The finite test rejects NaN and infinity, the comparison rejects zero and negative speeds.
    const float speed = pawn.stats.animWalkSpeed;
    return std::isfinite(speed) && speed > 0 ? speed : 1.0f;
}

// Where a ray (origin o, direction d) first meets an axis-aligned box; false when it misses
// or the box lies behind the origin.
bool RayHitsBox(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, float& hitT) {
    const float origin[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    const float low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    // The stretch of the ray inside the box starts as the whole line, and each axis cuts it down
    // to the part between its two planes. With origin 0, direction 1 and planes at 2 and 3, an
    // axis leaves t from 2 to 3.
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this axis's planes cannot be divided by its direction. It either
        // starts outside them and misses, or this axis sets no limit.
        if (std::fabs(dir[axis]) < 1e-12f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return false;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / dir[axis];
        float t1 = (high[axis] - origin[axis]) / dir[axis];
        // A negative direction meets the high plane first, so the two are put in order before
        // narrowing.
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        // The stretches of two axes do not overlap: the ray passes beside the box.
        if (tNear > tFar) return false;
    }
    if (tFar < 0) return false;
    // A negative entry with a non-negative exit means the origin is inside the box, which counts
    // as a hit at distance 0.
    hitT = tNear >= 0 ? tNear : 0;
    return true;
}

// Leaves the modelview matrix selected with the view in it; the push, multiply and pop around each
// pawn in DrawClass depend on that.
void LoadCameraMatrices(const PolarCam& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.GetProjection());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.GetView());
}

// A 1 x 1 quad lying on the horizontal plane at a point.
void GroundQuad(const Vec3& p) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex3f(p.x - 0.5f, p.y, p.z - 0.5f);
    glTexCoord2f(1, 0), glVertex3f(p.x - 0.5f, p.y, p.z + 0.5f);
    glTexCoord2f(1, 1), glVertex3f(p.x + 0.5f, p.y, p.z + 0.5f);
    glTexCoord2f(0, 1), glVertex3f(p.x + 0.5f, p.y, p.z - 0.5f);
    glEnd();
}

}  // namespace

// The mask keeps the table index within 0 to 3, so 5 is read as 1 and -1 as 3. Facing 0 has a yaw
// of 90 degrees, or pi / 2.
Quat PawnFacing(int facing) {
    static const float kYawDegrees[4] = {90, -90, -180, 0};
    const float yaw = kYawDegrees[facing & 3] * kPi / 180;
    const Quat turnUp = Quat::FromAngleAxis(-kPi / 2, Vec3(1, 0, 0));
    return (Quat::FromAngleAxis(yaw, Vec3(0, 1, 0)) * turnUp).Normalized();
}

// The number is masked before it is stored, so the stored facing and the orientation always agree.
void FacePawn(RunePawn& pawn, int facing) {
    pawn.facing = facing & 3;
    pawn.SetOrientation(PawnFacing(pawn.facing));
}


// ---- The walk ----

void UnitDrawer::MovingUnitState::enter(UnitDrawer* drawer) {
    // The pawn must already be set when the state is entered, since the start cell is taken from
    // its position. Update adds path cells to the centre of cell (0, 0), so one cell is one world
    // unit.
    progress = 0;
    origin = drawer->CellCentre({0, 0});
    startCell = pawn ? drawer->CellOf(pawn->position) : TileCoord{};
}

void UnitDrawer::MovingUnitState::update(UnitDrawer* drawer) {
    const size_t n = path.size();
    if (pawn == nullptr || n == 0 || progress > float(n - 1)) {
        // A long frame can carry the walk past its end in one step: the pawn still stands
        // on the path's last cell, not where the step before left it.
        if (pawn != nullptr && n > 0)
            pawn->SetPosition(Vec3(origin.x + float(path.back().x), origin.y, origin.z + float(path.back().y)));
        drawer->stateMachine.ChangeState(&drawer->defaultState);
        return;
    }
    const size_t i = std::min(size_t(std::floor(progress)), n - 1);
    const size_t j = std::min(i + 1, n - 1);
    const float f = progress - float(i);
    const float column = float(path[i].x) + float(path[j].x - path[i].x) * f;
    const float row = float(path[i].y) + float(path[j].y - path[i].y) * f;
    pawn->SetPosition(Vec3(origin.x + column, origin.y, origin.z + row));
    const int facing = FacingOfStep(path[i], path[j]);
    if (facing >= 0) FacePawn(*pawn, facing);
    progress += WalkSpeedOf(*pawn) * drawer->stepTime;
}

void UnitDrawer::MovingUnitState::exit(UnitDrawer* drawer) {
    // A null pawn means there is nobody to place: Clear and OnPawnDespawning null it before the
    // state change for this reason.
    if (pawn != nullptr) {
        endCell = drawer->CellOf(pawn->position);
        RunePawn* occupant = drawer->PawnAt(endCell);
        // The walk ends where the pawn stands; a cell off the board or taken by another
        // pawn (a bad path) sends it back to the cell it holds in the grid.
        if (!InsideBoard(endCell, drawer->width, drawer->height) || (occupant != nullptr && occupant != pawn))
            endCell = drawer->TileOf(*pawn);
        drawer->PlacePawn(pawn, endCell);
    }
    // Dropped so that a finished walk keeps no pointer to a pawn that may be deleted later.
    pawn = nullptr;
    path.clear();
}

// ---- Set-up and the roster ----

UnitDrawer::UnitDrawer() : stateMachine(this) { stateMachine.ChangeState(&defaultState); }

// Clear has to run here, while the object is still a UnitDrawer: virtual calls made from the base
// destructor would no longer reach this class's hooks.
UnitDrawer::~UnitDrawer() { Clear(); }

void UnitDrawer::Init() {
    // Both programs share the lighting fragment shader and differ only in the vertex stage.
    staticProgram = ShaderManager::Get(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"));
    skinnedProgram = ShaderManager::Get(ShaderPath("SkinnedVertex.vtx"), ShaderPath("Lighting.frg"));
    shadowTexture = TextureManager::Get(TexturePath("shadowhack.png"));
    teamRingTexture = TextureManager::Get(TexturePath("team_ring.png"));
}

bool UnitDrawer::AttachConditionLayer() { return AttachConditionLayer(UI::FindView("main")); }

// Attach the layer before units spawn: OnPawnSpawned gives a widget its parent only if the layer
// is alive at that moment, and nothing here adds it later.
bool UnitDrawer::AttachConditionLayer(UI::View* main) {
    if (main == nullptr) {
        Log(LOG_WARNING, "UnitDrawer: no view tagged main for the unit conditions\r\n");
        return false;
    }
    UI::View* layer = GameObjectManager::CreateAs<UI::View>("UIView");
    if (layer == nullptr) return false;
    layer->SetFrame(main->x, main->y, main->width, main->height);
    layer->color = {0, 0, 0, 0};
    UI::AddChild(main, layer);
    conditionLayer = layer;
    // The name is copied because it must stay readable after the view itself is gone; ViewAlive
    // looks the view up by it.
    conditionLayerName = layer->name;
    return true;
}

bool UnitDrawer::ReadLevelXMLData(const LevelData* level) {
    // A null level goes straight to the roster, without the Clear that a real level gets first.
    if (level == nullptr) return UnitRoster::ReadLevelXMLData(level);
    Clear();
    const bool read = UnitRoster::ReadLevelXMLData(level);
    // Sized after the roster has read the level, so it uses the width and height that call leaves
    // behind.
    blockingBase.assign(size_t(width) * size_t(height), 1);
    return read;
}

// The order matters. The walk's pawn is nulled first so that exit places nobody, then everything
// that points at pawns is emptied, and the roster deletes the pawns last.
void UnitDrawer::Clear() {
    if (IsMoving()) {
        movingState.pawn = nullptr;
        stateMachine.ChangeState(&defaultState);
    }
    hoveredPawn = nullptr;
    while (!conditions.empty()) RemoveCondition(conditions.back().first);
    animations.clear();
    UnitRoster::Clear();
}

// Takes the tile drawer's geometry when one is set, otherwise the free function for the board
// size. CellOf must choose the same way, or a position would not map back to its cell.
Vec3 UnitDrawer::CellCentre(TileCoord cell) const {
    return tileDrawer ? tileDrawer->TileCenter(cell.x, cell.y) : ::TileCenter(cell.x, cell.y, width, height);
}

TileCoord UnitDrawer::CellOf(const Vec3& p) const {
    return tileDrawer ? tileDrawer->WorldToTile(p.x, p.z) : ::WorldToTile(p.x, p.z, width, height);
}

// Loads each animation-set file at most once. The entry is made before the file is read, so an
// empty name or a file that fails to load is kept as an unloaded set and not tried again.
// References into a std::map stay valid when other entries are added.
const AnimationSet& UnitDrawer::PrototypeFor(const std::string& file) {
    auto found = animationPrototypes.find(file);
    if (found != animationPrototypes.end()) return found->second;
    AnimationSet& set = animationPrototypes[file];
    tinyxml2::XMLDocument document;
    if (!file.empty() && document.LoadFile(XMLPath(file).c_str()) == tinyxml2::XML_SUCCESS) set.Load(document);
    return set;
}

// Sets up what a new pawn needs for drawing. OnPawnDespawning undoes the entries made here in the
// side tables.
void UnitDrawer::OnPawnSpawned(RunePawn* pawn) {
    const ClassTraits* traits = TraitsOf(pawn->ClassName());
    if (traits == nullptr) return;
    if (Bedrock::Cast<RuneCrystal>(pawn)) {
        const UnitDefinition& def = RuneCrystal::Definition();
        if (def.hasObb) std::copy(def.transform, def.transform + 16, pawn->parentMatrix.m);
        pawn->angularVelocity = Vec3(0, 0, 0.75f);
    }
    pawn->SetScale(traits->scale);
    // Team 2 starts with facing 1, towards higher rows, and everyone else with facing 0, towards
    // lower ones.
    FacePawn(*pawn, pawn->Team() == 2 ? 1 : 0);

    // A copy, so that each pawn runs its own clip and clock while the shared prototype stays as
    // loaded.
    AnimationSet set = PrototypeFor(pawn->animation.animationSet);
    set.SetClip(pawn->animation.currentAnimation);
    pawn->animation.time = set.GetTime();
    animations[pawn] = set;

    if (!traits->fighting) return;
    UIPawnCondition* widget = GameObjectManager::CreateAs<UIPawnCondition>("UIPawnCondition");
    if (widget == nullptr) return;
    widget->SetFrame(0, 0, 24, 24);
    widget->color = {0, 0, 0, 0};
    if (ViewAlive(conditionLayer, conditionLayerName)) UI::AddChild(conditionLayer, widget);
    // Both lists grow together because entry i of one belongs to entry i of the other. The widget
    // is listed even when no layer is alive to hold it.
    conditions.push_back({pawn, widget});
    conditionNames.push_back(widget->name);
}

// Drops every pointer this class holds to the pawn. One left behind would be followed by the next
// Step.
void UnitDrawer::OnPawnDespawning(RunePawn* pawn) {
    if (hoveredPawn == pawn) hoveredPawn = nullptr;
    if (IsMoving() && movingState.pawn == pawn) {
        movingState.pawn = nullptr;  // the walk ends where it is, with nobody to place
        stateMachine.ChangeState(&defaultState);
    }
    RemoveCondition(pawn);
    animations.erase(pawn);
}

// The pointer is only compared and never followed, so a view that has already been deleted can be
// asked about. Finding a different object under the name also counts as gone.
bool UnitDrawer::ViewAlive(const UI::View* view, Name name) const {
    // Views are deleted with the interface; the registry tells whether this one still is.
    return view != nullptr && GameObjectManager::Find(name) == view;
}

void UnitDrawer::RemoveCondition(RunePawn* pawn) {
    for (size_t i = 0; i < conditions.size(); ++i) {
        if (conditions[i].first != pawn) continue;
        UIPawnCondition* widget = conditions[i].second;
        if (ViewAlive(widget, conditionNames[i])) {
            // A widget inside a view is taken out through its parent; only one that never got a
            // parent is deleted directly.
            if (widget->parent != nullptr)
                UI::RemoveChild(widget->parent, widget);
            else
                GameObjectManager::Delete(widget);
        }
        // Erased at the same index in both lists to keep them parallel.
        conditions.erase(conditions.begin() + std::ptrdiff_t(i));
        conditionNames.erase(conditionNames.begin() + std::ptrdiff_t(i));
        return;
    }
}

UIPawnCondition* UnitDrawer::ConditionOf(const RunePawn* pawn) const {
    for (const auto& [p, widget] : conditions)
        if (p == pawn) return widget;
    return nullptr;
}

void UnitDrawer::RefreshConditions() {
    for (size_t i = 0; i < conditions.size(); ++i)
        if (ViewAlive(conditions[i].second, conditionNames[i])) conditions[i].second->Refresh(conditions[i].first);
}

void UnitDrawer::MoveUnit(RunePawn* pawn, const std::vector<TileCoord>& path) {
    if (pawn == nullptr || path.empty()) return;
    // The whole path is checked before anything changes, so a refused path leaves a walk already
    // under way untouched.
    for (const TileCoord& cell : path)
        if (!InsideBoard(cell, width, height)) {
            Log(LOG_WARNING, "UnitDrawer::MoveUnit: the path leaves the board at %d, %d; the unit stays.\r\n", cell.x,
                cell.y);
            return;
        }
    // A walk still under way ends first, where its pawn stands.
    if (IsMoving()) stateMachine.ChangeState(&defaultState);
    // Set only after the old walk has ended, because its exit clears these same fields, and before
    // the state change, because enter reads the pawn.
    movingState.pawn = pawn;
    movingState.path = path;
    stateMachine.ChangeState(&movingState);
}

// Null cells are skipped; if none remain, the other overload returns without starting a walk.
void UnitDrawer::MoveUnit(RunePawn* pawn, const Path& path) {
    std::vector<TileCoord> cells;
    cells.reserve(path.cells.size());
    for (const Cell* cell : path.cells)
        if (cell != nullptr) cells.push_back({cell->x, cell->y});
    MoveUnit(pawn, cells);
}

// The pawn's fields are read back from the player, so the next AnimatePawns finds the clip already
// playing and does not switch. A pawn without a player is ignored.
void UnitDrawer::PlayClip(RunePawn* pawn, int clip) {
    auto found = animations.find(pawn);
    if (found == animations.end()) return;
    found->second.SetClip(clip);
    pawn->animation.currentAnimation = found->second.GetClip();
    pawn->animation.time = found->second.GetTime();
}

const AnimationSet* UnitDrawer::AnimationOf(const RunePawn* pawn) const {
    auto found = animations.find(pawn);
    return found == animations.end() ? nullptr : &found->second;
}

// ---- The frame ----

void UnitDrawer::PlaceConditions() {
    if (camera == nullptr) return;
    // The icons are views: their places are on the interface's canvas.
    const InterfaceTransform transform = UI::CurrentTransform();
    for (size_t i = 0; i < conditions.size(); ++i) {
        if (!ViewAlive(conditions[i].second, conditionNames[i])) continue;
        const RunePawn& pawn = *conditions[i].first;
        const Vec3& p = pawn.position;
        float sx = 0, sy = 0;
        camera->WorldToScreen(p.x, p.y + HeadHeight(pawn) + kConditionGap, p.z, sx, sy);
        float foot = transform.ToCanvasY(sy) - kConditionFootPixels;
        if (&pawn == raisedCondition) foot = std::min(foot, raisedConditionFoot - kConditionFootPixels);
        conditions[i].second->x = transform.ToCanvasX(sx);
        conditions[i].second->y = foot - kConditionHalfHeight;
    }
}

void UnitDrawer::KeepConditionAbove(const RunePawn* pawn, float canvasY) {
    raisedCondition = pawn;
    raisedConditionFoot = canvasY;
}

void UnitDrawer::AnimatePawns(float dt) {
    for (RunePawn* pawn : pawns) {
        auto found = animations.find(pawn);
        if (found != animations.end()) {
            AnimationSet& set = found->second;
            // Picks up a clip number written to the pawn since the last frame. The clip and time
            // are copied back after the update, and DrawClass poses the mesh from that time.
            set.SwitchToClip(pawn->animation.currentAnimation);
            set.Update(dt);
            pawn->animation.currentAnimation = set.GetClip();
            pawn->animation.time = set.GetTime();
        }
        // Outside the test above, so a pawn without a clip player still moves.
        pawn->Integrate(dt);
    }
}

RunePawn* UnitDrawer::PickAt(float mouseX, float mouseY) const {
    if (camera == nullptr) return nullptr;
    const Vec3 direction = camera->GetRayDirection();
    // The direction is the same for every pixel and only the origin follows the mouse. The origin
    // is moved back by 100 directions so that units behind the original point can still be hit;
    // distances, and the limit of 10000, count from the moved origin.
    const Vec3 origin = camera->GetRayOrigin(mouseX, mouseY) - direction * 100.0f;
    // One NaN or infinity among the six numbers makes the sum non-finite, so a single test covers
    // them all.
    if (!std::isfinite(origin.x + origin.y + origin.z + direction.x + direction.y + direction.z)) return nullptr;
    RunePawn* nearest = nullptr;
    float nearestT = 10000.0f;
    for (RunePawn* pawn : pawns) {
        const Vec3& p = pawn->position;
        float t = 0;
        // The box stands on the pawn's position, 0.8 wide and 0.9 high: a pawn at (2, 0, 3) spans
        // 1.6 to 2.4, 0 to 0.9 and 2.6 to 3.4.
        if (!RayHitsBox(origin, direction, Vec3(p.x - 0.4f, p.y, p.z - 0.4f), Vec3(p.x + 0.4f, p.y + 0.9f, p.z + 0.4f), t))
            continue;
        // With equal distances the pawn earlier in the list wins.
        if (t < nearestT) nearestT = t, nearest = pawn;
    }
    return nearest;
}

// The frame time is stored first because the walk's update reads it. Picking comes last, so it
// tests the positions that are about to be drawn.
void UnitDrawer::Step(float dt, float mouseX, float mouseY) {
    stepTime = dt;
    PlaceConditions();
    AnimatePawns(dt);
    stateMachine.Update();
    hoveredPawn = PickAt(mouseX, mouseY);
}

void UnitDrawer::Step(float dt) { Step(dt, float(Input.mouseX), float(Input.mouseY)); }

void UnitDrawer::Draw() { Draw(float(engine.deltaTime)); }

void UnitDrawer::Draw(float dt) {
    Step(dt * timeScale);
    if (camera == nullptr || !Bedrock::HasGLContext()) return;
    DrawShadows();
    DrawModels();
}

// ---- Drawing ----

void UnitDrawer::DrawShadows() {
    glEnable(GL_TEXTURE_2D);
    // The quads lie flat at the units' own height, so depth is not tested against the ground; the
    // models are drawn later, over them.
    glDisable(GL_DEPTH_TEST);
    LoadCameraMatrices(*camera);
    glColor4f(1, 1, 1, 1);
    if (shadowTexture != nullptr) {
        shadowTexture->Bind();
        for (const RunePawn* pawn : pawns)
            if (pawn->visible) GroundQuad(pawn->position);
    }
    // The side's colour in the shadow: a ring under every unit but the shared ice blocks.
    if (teamRingTexture != nullptr) {
        teamRingTexture->Bind();
        for (const RunePawn* pawn : pawns) {
            if (!pawn->visible || Bedrock::Cast<RuneIceBlock>(const_cast<RunePawn*>(pawn))) continue;
            if (pawn->Team() == 1)
                glColor4f(0.95f, 0.15f, 0.1f, 0.85f);
            else if (pawn->Team() == 2)
                glColor4f(0.15f, 0.35f, 1.0f, 0.85f);
            else
                continue;
            GroundQuad(pawn->position);
        }
        // The colour is lasting GL state: without this the last ring's tint would carry over to
        // later drawing.
        glColor4f(1, 1, 1, 1);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

UnitDrawer::ClassLook& UnitDrawer::LookFor(const std::string& className) {
    for (ClassLook& look : looks)
        if (look.className == className) return look;
    ClassLook look;
    look.className = className;
    looks.push_back(look);
    return looks.back();
}

void UnitDrawer::ResolveLook(ClassLook& look) {
    if (look.resolved) return;
    look.resolved = true;
    const ClassTraits* traits = TraitsOf(look.className);
    if (traits == nullptr) return;
    look.skinned = traits->skinned;
    const UnitDefinition& def = traits->definition();
    if (!def.mesh.empty()) look.mesh = MeshManager::Get(MeshPath(def.mesh));
}

// A side's picture loads when the first unit of that side is drawn.
Texture* UnitDrawer::TeamTexture(ClassLook& look, int team) {
    Texture*& texture = look.textures[team - 1];
    if (texture != nullptr || look.textureTried[team - 1]) return texture;
    look.textureTried[team - 1] = true;
    const ClassTraits* traits = TraitsOf(look.className);
    if (traits == nullptr) return nullptr;
    const UnitDefinition& def = traits->definition();
    const std::string& file = !def.texture.empty() ? def.texture : team == 1 ? def.team1Texture : def.team2Texture;
    if (!file.empty()) texture = TextureManager::Get(TexturePath(file));
    return texture;
}

const std::vector<RunePawn*>* UnitDrawer::DrawList(const std::string& className, int team) const {
    return ListFor(className, team);
}

bool UnitDrawer::HasPawnsOf(const std::string& className) const {
    // Generals are reached through General(team), one per side, so they need their own test here
    // and their own list in DrawClass.
    if (className == "RuneGeneral") return General(1) != nullptr || General(2) != nullptr;
    for (int team = 1; team <= 2; ++team)
        if (const std::vector<RunePawn*>* list = DrawList(className, team); list && !list->empty()) return true;
    return false;
}

void UnitDrawer::DrawClass(ClassLook& look, GProgram& program) {
    // A class's mesh and textures load when its first unit is drawn.
    if (!look.resolved && !HasPawnsOf(look.className)) return;
    ResolveLook(look);
    if (look.mesh == nullptr || look.mesh->GetIndexCount() == 0) return;
    const bool isGeneral = look.className == "RuneGeneral";
    const bool shared = look.className == "RuneIceBlock";
    MeshAttributeBinding binding = look.mesh->BindAttributes(program);
    const int diffuse = program.GetUniformLocation("diffuse");
    for (int team = 1; team <= (shared ? 1 : 2); ++team) {
        std::vector<RunePawn*> generalList;
        const std::vector<RunePawn*>* list = nullptr;
        if (isGeneral) {
            if (General(team)) generalList.push_back(General(team));
            list = &generalList;
        } else {
            list = DrawList(look.className, team);
        }
        if (list == nullptr || list->empty()) continue;
        Texture* texture = TeamTexture(look, team);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->GetGLTexture() : 0);
        glUniform1i(diffuse, 0);
        for (RunePawn* pawn : *list) {
            if (!pawn->visible) continue;
            if (look.skinned && look.mesh->IsSkinned()) {
                look.mesh->SetAnimationTime(pawn->animation.time);
                look.mesh->UploadSkinMatrices(program);
            }
            glPushMatrix();
            glMultMatrixf(pawn->GetModelMatrix().m);
            look.mesh->DrawTriangles();
            glPopMatrix();
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    Mesh::UnbindAttributes(binding);
}

void UnitDrawer::DrawModels() {
    glDisable(GL_TEXTURE_2D);
    // DrawShadows switched this off; without it models would overlap in drawing order instead of
    // by distance.
    glEnable(GL_DEPTH_TEST);
    LoadCameraMatrices(*camera);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    for (const ClassTraits& traits : kClasses) {
        GProgram* program = traits.skinned ? skinnedProgram : staticProgram;
        if (program == nullptr || program->GetProgram() == 0) continue;
        // Must come before DrawClass, because glUniform calls act on the program in use.
        program->Use();
        DrawClass(LookFor(traits.name), *program);
    }
    // Back to the fixed pipeline, which the shadow quads of the next frame are drawn with.
    GProgram::UseProgram(0);
}

std::optional<float> MeshTopHeight(const std::string& meshPath, const Mat4& pose) {
    std::ifstream file(meshPath, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MeshData mesh;
    if (!ParseMeshFile(bytes.data(), bytes.size(), meshPath, mesh, nullptr) || mesh.vertexCount == 0)
        return std::nullopt;
    const size_t stride = mesh.vertexType == MeshFormat::kSkinned ? MeshFormat::kSkinnedStride : MeshFormat::kStaticStride;
    std::optional<float> top;
    for (size_t at = 0; at + 12 <= mesh.vertexBytes.size(); at += stride) {
        float xyz[3];
        std::memcpy(xyz, mesh.vertexBytes.data() + at, sizeof xyz);
        const float y = pose.TransformPoint(Vec3(xyz[0], xyz[1], xyz[2])).y;
        if (!top || y > *top) top = y;
    }
    return top;
}

float UnitDrawer::HeadHeight(const RunePawn& pawn) const {
    const std::string className = pawn.ClassName();
    auto known = headHeights.find(className);
    if (known != headHeights.end()) return known->second;
    float height = kDefaultHeadHeight;
    const ClassTraits* traits = TraitsOf(className);
    if (traits != nullptr && !traits->definition().mesh.empty()) {
        const Mat4 pose = Mat4::Rotation(pawn.orientation) * Mat4::Scale(pawn.scale, pawn.scale, pawn.scale);
        if (std::optional<float> top = MeshTopHeight(MeshPath(traits->definition().mesh), pose); top && *top > 0.2f)
            height = *top;
    }
    headHeights[className] = height;
    return height;
}
