// The board's units as drawable actors: the roster of the rules (grid, lists, keys) plus
// team-textured skinned models, ground shadows with a team ring, the unit under the
// mouse, the walk along a path and a status widget above every fighting unit.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math.h"
#include "Engine/StateMachine.h"
#include "GameObjects/Name.h"
#include "Graphics/AnimationSet.h"
#include "LevelData.h"
#include "MatchRules.h"
#include "UnitRoster.h"

class GProgram;
class Mesh;
class PolarCam;
class RunePawn;
class Texture;
class TileDrawer;
class UIPawnCondition;
struct Path;
namespace UI {
class View;
}

class UnitDrawer : public UnitRoster {
public:
    class DefaultState : public State<UnitDrawer> {};

    // Walks one pawn along a path; the grid changes only when the walk ends.
    class MovingUnitState : public State<UnitDrawer> {
    public:
        void enter(UnitDrawer* drawer) override;
        void update(UnitDrawer* drawer) override;
        void exit(UnitDrawer* drawer) override;

        RunePawn* pawn = nullptr;
        std::vector<TileCoord> path;
        float progress = 0;
        Vec3 origin;
        TileCoord startCell;
        TileCoord endCell;
    };

    // Where the unit drawer draws a class: its lists, program, mesh and team textures.
    struct ClassLook {
        std::string className;
        bool skinned = true;
        Mesh* mesh = nullptr;
        Texture* textures[2] = {nullptr, nullptr};  // team 1, team 2 (the ice block: both the same)
        bool textureTried[2] = {false, false};      // loaded, or found missing, at first use
        bool resolved = false;
    };

    UnitDrawer();
    ~UnitDrawer() override;
    UnitDrawer(const UnitDrawer&) = delete;
    UnitDrawer& operator=(const UnitDrawer&) = delete;

    // The two programs and the shadow texture (GL objects are made on first draw).
    void Init();
    // A transparent "UIView" over the view tagged "main" that holds the status widgets;
    // the second form attaches under the given view. False when there is no such view.
    bool AttachConditionLayer();
    bool AttachConditionLayer(UI::View* main);

    void SetTileDrawer(TileDrawer* drawer) { tileDrawer = drawer; }
    void SetCamera(PolarCam* c) { camera = c; }
    PolarCam* GetCamera() const { return camera; }

    // Clears the drawer, then places the level's starting generals and crystals.
    bool ReadLevelXMLData(const LevelData* level);
    // Deletes every pawn and every status widget; the grid keeps its size.
    void Clear() override;

    // Starts the walk of a pawn along the cells of a path (start cell first).
    void MoveUnit(RunePawn* pawn, const std::vector<TileCoord>& path);
    void MoveUnit(RunePawn* pawn, const Path& path);
    bool IsMoving() const { return stateMachine.current == &movingState; }
    RunePawn* MovingPawn() const { return IsMoving() ? movingState.pawn : nullptr; }

    // Every status widget refreshes its icons from its unit.
    void RefreshConditions();
    UIPawnCondition* ConditionOf(const RunePawn* pawn) const;

    // Plays a clip from its start, even when it already plays. Writing the pawn's
    // animation.currentAnimation switches clips too (at the next Step, without a restart
    // when that clip already plays).
    void PlayClip(RunePawn* pawn, int clip);
    // The clip player of a pawn; null for pawns this drawer does not hold.
    const AnimationSet* AnimationOf(const RunePawn* pawn) const;

    RunePawn* HoveredPawn() const { return hoveredPawn; }
    std::vector<uint8_t> BlockingMap(int team) const { return BlockingMapFor(team); }

    // The frame's work without drawing: widgets follow their units, animations and motion
    // advance by dt, the walk steps, and the unit under the mouse is picked.
    void Step(float dt);
    void Step(float dt, float mouseX, float mouseY);
    // The unit whose picking box the ray through a window pixel meets first; null if none.
    RunePawn* PickAt(float mouseX, float mouseY) const;

    // Step with the engine's frame time (or the given one) and mouse, then shadows and
    // models (only with a GL context).
    void Draw();
    void Draw(float dt);
    // The frame's time is multiplied by it (a replay's speed; 0 while it is paused).
    float timeScale = 1;
    void DrawShadows();
    void DrawModels();

    // The top of a unit's model above its position (its class's mesh as it is drawn,
    // measured once per class); kDefaultHeadHeight when the mesh cannot be read.
    float HeadHeight(const RunePawn& pawn) const;
    static constexpr float kDefaultHeadHeight = 1.5f;
    // A status widget's icons stand just above its unit's head: their foot this far above
    // the head's top, and kConditionFootPixels above its projection.
    static constexpr float kConditionGap = 0.1f;
    static constexpr float kConditionFootPixels = 2;
    // The icons reach this far above and below a widget's origin.
    static constexpr float kConditionHalfHeight = 15;
    // The icons of pawn rise so that their foot stays above canvasY (where the current
    // unit's arrow begins); a null pawn lets every widget sit on its head.
    void KeepConditionAbove(const RunePawn* pawn, float canvasY);

    std::vector<uint8_t> blockingBase;  // all 1, width x height
    RunePawn* hoveredPawn = nullptr;
    DefaultState defaultState;
    MovingUnitState movingState;
    StateMachine<UnitDrawer> stateMachine;
    TileDrawer* tileDrawer = nullptr;
    PolarCam* camera = nullptr;
    Texture* shadowTexture = nullptr;
    Texture* teamRingTexture = nullptr;
    GProgram* staticProgram = nullptr;
    GProgram* skinnedProgram = nullptr;
    UI::View* conditionLayer = nullptr;
    std::vector<std::pair<RunePawn*, UIPawnCondition*>> conditions;
    std::map<const RunePawn*, AnimationSet> animations;

protected:
    void OnPawnSpawned(RunePawn* pawn) override;
    void OnPawnDespawning(RunePawn* pawn) override;

private:
    void PlaceConditions();
    void AnimatePawns(float dt);
    void RemoveCondition(RunePawn* pawn);
    ClassLook& LookFor(const std::string& className);
    void ResolveLook(ClassLook& look);
    Texture* TeamTexture(ClassLook& look, int team);
    const AnimationSet& PrototypeFor(const std::string& animationSetFile);
    void DrawClass(ClassLook& look, GProgram& program);
    bool HasPawnsOf(const std::string& className) const;
    const std::vector<RunePawn*>* DrawList(const std::string& className, int team) const;
    Vec3 CellCentre(TileCoord cell) const;
    TileCoord CellOf(const Vec3& position) const;

    bool ViewAlive(const UI::View* view, Name name) const;

    float stepTime = 0;  // the frame time of the Step under way
    std::vector<ClassLook> looks;
    std::map<std::string, AnimationSet> animationPrototypes;  // by animation-set file
    Name conditionLayerName;
    std::vector<Name> conditionNames;  // parallel to conditions
    const RunePawn* raisedCondition = nullptr;  // only compared, never read
    float raisedConditionFoot = 0;
    mutable std::map<std::string, float> headHeights;  // by class name
};

// The highest point of a mesh file's vertices once turned and scaled by `pose` (a model
// matrix without its translation); none when the file cannot be read.
std::optional<float> MeshTopHeight(const std::string& meshPath, const Mat4& pose);

// The facing quaternion of a pawn (0 to 3): -90 degrees about X, then the facing's yaw.
Quat PawnFacing(int facing);
// Turns a pawn to a facing (its facing number and its orientation).
void FacePawn(RunePawn& pawn, int facing);
