// The unit drawer without a window: placing pawns, keys and lists, removal with
// renumbering, status widgets, the unit under the mouse and the walk along a path.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardTestSupport.h"
#include "core/LogCapture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A quaternion and its negation describe the same rotation, so the dot product is compared by its
// absolute value. Both inputs must have unit length. The dot product is the cosine of half the
// angle between the two, so the tolerance of 1e-5 lets through a difference of about half a
// degree.
bool SameRotation(const Quat& a, const Quat& b) {
    const float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    return std::fabs(std::fabs(dot) - 1.0f) < 1e-5f;
}

// Where a point of the model's up axis (its Z, turned upright) ends up after the facing.
Vec3 Rotated(const Quat& q, const Vec3& v) { return Mat4::Rotation(q).TransformPoint(v); }

}  // namespace

class UnitDrawerTest : public BoardTest {
protected:
    // The order matters: the tiles are read first, then the status layer is attached to the root
    // view, and last the drawer reads a plain 13 x 13 level. That gives it a grid of 169 cells
    // with no pawns on it, so a test that spawns units knows exactly what stands on the board.
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(tiles.ReadLevelXMLData(&level));
        main = GameObjectManager::CreateAs<UI::View>("UIView");
        main->SetFrame(0, 0, 1024, 768);
        ASSERT_TRUE(units.AttachConditionLayer(main));
        LevelData empty = BoardTests::PlainLevel(13, 13);
        ASSERT_TRUE(units.ReadLevelXMLData(&empty));
    }
    void TearDown() override {
        // The drawer is cleared while the view still exists, and the base fixture goes last. A
        // test that deletes the interface itself sets main to null, which keeps the view from
        // being deleted twice.
        units.Clear();
        if (main) GameObjectManager::Delete(main);
        BoardTest::TearDown();
    }

    // Steps the drawer with the mouse far off the board until the walk ends; the number of
    // steps taken, at most limit.
    int WalkToTheEnd(float dt, int limit = 1000) {
        // The limit stops a walk that never finishes from hanging the run. A caller that has to
        // know whether the walk really ended checks that the result is below the limit.
        int steps = 0;
        while (units.IsMoving() && steps < limit) units.Step(dt, -10000, -10000), ++steps;
        return steps;
    }

    UI::View* main = nullptr;
};

// ---- Placing ----

TEST_F(UnitDrawerTest, TheLevelPlacesGeneralsAndCrystalsOfBothTeams) {
    // This replaces the empty level from SetUp, so the pawns found below come from the match level
    // alone.
    ASSERT_TRUE(units.ReadLevelXMLData(&level));
    ASSERT_NE(units.General(1), nullptr);
    ASSERT_NE(units.General(2), nullptr);
    // The per-team arrays are indexed by team minus one: entry 0 is team 1 (red), entry 1 is team
    // 2 (blue).
    EXPECT_EQ(units.crystalCounts[0], int(units.crystals[0].size()));
    EXPECT_EQ(units.crystalCounts[1], int(units.crystals[1].size()));
    EXPECT_GT(units.crystalCounts[0], 0);
    for (const LevelUnit& u : level.units) {
        RunePawn* pawn = units.PawnAt(u.x, u.y);
        ASSERT_NE(pawn, nullptr) << u.x << "," << u.y;
        const Vec3 centre = tiles.TileCenter(u.x, u.y);
        EXPECT_EQ(pawn->position, centre);
        // Anything that is not a red crystal or a red general counts as blue here, so a new red
        // unit type in the level has to be added to this condition.
        const int team = (u.type == UNIT_RED_CRYSTAL || u.type == UNIT_RED_GENERAL) ? 1 : 2;
        EXPECT_EQ(pawn->Team(), team);
    }
    // 169 is 13 * 13. The base map keeps the value 1 even under the units just placed, because
    // pawns are added per team when BlockingMap builds its result.
    EXPECT_EQ(units.blockingBase, std::vector<uint8_t>(169, 1));
    // Generals and crystals carry no status widget.
    EXPECT_TRUE(units.conditions.empty());
}

TEST_F(UnitDrawerTest, ANullLevelIsReportedOnTheErrorChannel) {
    LogCapture log;
    EXPECT_FALSE(units.ReadLevelXMLData(nullptr));
    // The whole text is compared, including the closing carriage return and line feed, so a change
    // of wording or line ending fails here.
    EXPECT_EQ(log.All(), "UnitDrawer::ReadLevelXMLData error: path is null\r\n");
    EXPECT_EQ(log.channels, std::vector<unsigned>{LOG_ERROR});
}

// One row of the table below: the class to spawn, the model scale it must get, and whether a
// status widget must come with it.
struct SpawnCase {
    const char* className;
    float scale;
    bool condition;
};

TEST_F(UnitDrawerTest, EveryClassGetsItsScaleFacingAndWidget) {
    const SpawnCase cases[] = {
        {"RuneCrystal", 0.02f, false}, {"RuneIceBlock", 0.02f, false}, {"RuneDragon", 0.02f, true},
        {"RuneNovaDragon", 0.02f, true}, {"RuneGeneral", 0.018f, false}, {"RuneMage", 0.018f, true},
        {"RuneSorcerer", 0.02f, true}, {"RuneWarrior", 0.018f, true}, {"RuneKnight", 0.02f, true},
    };
    int column = 0;
    for (const SpawnCase& c : cases) {
        for (int team = 1; team <= 2; ++team) {
            // Team 1 fills row 2 and team 2 row 10, with a new column for each class. Nine classes
            // fit into the 13 columns, so no spawn meets an occupied cell.
            RunePawn* pawn = units.SpawnPawn(c.className, team, column, team == 1 ? 2 : 10);
            ASSERT_NE(pawn, nullptr) << c.className;
            EXPECT_FLOAT_EQ(pawn->scale, c.scale) << c.className;
            EXPECT_EQ(pawn->facing, team == 1 ? 0 : 1) << c.className;
            EXPECT_TRUE(SameRotation(pawn->orientation, PawnFacing(team == 1 ? 0 : 1))) << c.className;
            UIPawnCondition* widget = units.ConditionOf(pawn);
            EXPECT_EQ(widget != nullptr, c.condition) << c.className;
            if (widget) {
                EXPECT_EQ(widget->parent, units.conditionLayer);
                EXPECT_FLOAT_EQ(widget->width, 24);
                EXPECT_FLOAT_EQ(widget->height, 24);
                // All four channels are zero, so the widget has no background of its own.
                EXPECT_EQ(widget->color, (UI::Color{0, 0, 0, 0}));
            }
        }
        ++column;
    }
    EXPECT_EQ(units.conditionLayer->children.size(), units.conditions.size());
    EXPECT_EQ(units.conditions.size(), 12u);  // six fighting classes, two teams
}

TEST_F(UnitDrawerTest, FacingsTurnTheModelUprightAndLookAlongTheBoard) {
    // The model's forward is its +X before the turn; its up is +Z.
    struct { int facing; Vec3 forward; } cases[] = {
        {0, {0, 0, -1}}, {1, {0, 0, 1}}, {2, {-1, 0, 0}}, {3, {1, 0, 0}},
    };
    // The walk tests rely on the same numbers: a step to a larger row faces 1, to a smaller column
    // 2, to a larger column 3. Forward stays perpendicular to up, so once up is vertical its x and
    // z components settle the direction.
    for (const auto& c : cases) {
        const Quat q = PawnFacing(c.facing);
        const Vec3 up = Rotated(q, {0, 0, 1});
        const Vec3 forward = Rotated(q, {1, 0, 0});
        EXPECT_NEAR(up.y, 1, 1e-5) << c.facing;
        EXPECT_NEAR(forward.x, c.forward.x, 1e-5) << c.facing;
        EXPECT_NEAR(forward.z, c.forward.z, 1e-5) << c.facing;
    }
}

TEST_F(UnitDrawerTest, ACrystalTurnsAboutTheVertical) {
    RunePawn* crystal = units.SpawnPawn("RuneCrystal", 1, 3, 3);
    ASSERT_NE(crystal, nullptr);
    // The spin is given about the model's own Z axis, which the facing has turned upright. About
    // any other axis the crystal would tip over, which the check of up below would notice.
    EXPECT_EQ(crystal->angularVelocity, Vec3(0, 0, 0.75f));
    const Vec3 before = Rotated(crystal->orientation, {1, 0, 0});
    for (int i = 0; i < 60; ++i) units.Step(1.0f / 60, -10000, -10000);
    const Vec3 after = Rotated(crystal->orientation, {1, 0, 0});
    const Vec3 up = Rotated(crystal->orientation, {0, 0, 1});
    EXPECT_NEAR(up.y, 1, 1e-3);  // still upright
    // Rounding can push the dot product of two unit vectors slightly beyond 1, where acos returns
    // NaN, so it is clamped first. The angle comes out without a sign: the test checks how far the
    // crystal turned, not which way.
    const float turned = std::acos(std::clamp(before.Dot(after), -1.0f, 1.0f));
    EXPECT_NEAR(turned, 0.75f, 0.02f);  // 0.75 radians in one second
    EXPECT_EQ(units.PawnAt(3, 3), crystal);
}

// ---- Keys ----

TEST_F(UnitDrawerTest, AKeyWithTheTeamBitNamesThatTeamsPawn) {
    RunePawn* redMage = units.SpawnPawn("RuneMage", 1, 1, 1);
    RunePawn* blueMage = units.SpawnPawn("RuneMage", 2, 2, 1);
    RunePawn* blueMage2 = units.SpawnPawn("RuneMage", 2, 3, 1);
    // Both teams' mages share this index, so the key needs more than the name. The top bit is set
    // for team 2, the name index sits from bit 16 up, and the low 16 bits hold the position in
    // that team's list. The second blue mage thus has the top bit set and position 1, while the
    // first blue mage has position 0 although a red mage was spawned before it.
    const uint16_t mageIndex = redMage->name.index;
    EXPECT_EQ(units.GetPawn(0x80000000u | (uint32_t(mageIndex) << 16)), blueMage);
    EXPECT_EQ(units.GetPawn(uint32_t(mageIndex) << 16), redMage);
    EXPECT_EQ(units.GetPawn(0x80000000u | (uint32_t(mageIndex) << 16) | 1), blueMage2);
    EXPECT_EQ(blueMage2->pawnID.key, 0x80000000u | (uint32_t(mageIndex) << 16) | 1);
}

TEST_F(UnitDrawerTest, GeneralsAreFoundByTeamAndUnknownKeysAreWarned) {
    RunePawn* red = units.SpawnPawn("RuneGeneral", 1, 6, 1);
    RunePawn* blue = units.SpawnPawn("RuneGeneral", 2, 6, 11);
    EXPECT_EQ(units.GetPawn(red->pawnID.key), red);
    EXPECT_EQ(units.GetPawn(blue->pawnID.key), blue);
    // The blue general is the first of its team and still has position 1, so generals are not
    // numbered from zero per team as mages and warriors are.
    EXPECT_EQ(PositionOfKey(blue->pawnID.key), 1);

    LogCapture log;
    // A registered name that belongs to no pawn class gives a well-formed key that matches
    // nothing.
    const uint32_t unknown = uint32_t(NameTable::FindOrAdd("TileInstance")) << 16;
    EXPECT_EQ(units.GetPawn(unknown), nullptr);
    EXPECT_EQ(units.GetPawn(uint32_t(red->name.index + 0) << 16 | 0x1234), red);  // a general ignores the position
    RunePawn* warrior = units.SpawnPawn("RuneWarrior", 1, 0, 0);
    // The name is known here but the list holds a single warrior, so position 5 lies past its end
    // and the lookup must yield null instead of reading beyond the list.
    EXPECT_EQ(units.GetPawn(warrior->pawnID.key + 5), nullptr);
    char expected[128];
    std::snprintf(expected, sizeof expected, "UnitDrawer::GetPawn() does not have a pawn for PawnID %d!\r\n",
                  int(unknown));
    // The unknown class and the position past the end both have to warn; the general's lookup
    // between them succeeds. The first line is compared in full.
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], expected);
    EXPECT_EQ(log.channels[0], unsigned(LOG_WARNING));
}

// ---- Removal ----

TEST_F(UnitDrawerTest, DespawningRenumbersTheKeysBehindThePawn) {
    RunePawn* w0 = units.SpawnPawn("RuneWarrior", 1, 0, 1);
    RunePawn* w1 = units.SpawnPawn("RuneWarrior", 1, 1, 1);
    RunePawn* w2 = units.SpawnPawn("RuneWarrior", 1, 2, 1);
    RunePawn* blue = units.SpawnPawn("RuneWarrior", 2, 3, 1);
    const uint32_t w2Name = w2->name.index;
    // The hover is set by hand, since picking would need a camera ray. A removed pawn must not
    // stay hovered, or the pointer would outlive it.
    units.hoveredPawn = w1;
    const size_t layerChildren = units.conditionLayer->children.size();

    units.DespawnPawn(w1);
    EXPECT_EQ(units.hoveredPawn, nullptr);
    EXPECT_EQ(units.PawnAt(1, 1), nullptr);
    EXPECT_EQ(units.warriors[0], (std::vector<RunePawn*>{w0, w2}));
    EXPECT_EQ(w0->pawnID.key, MakePawnKey(uint16_t(w2Name), 0, 1));
    // w2 held position 2 and moves up to 1 when w1 leaves. A key stored before the removal can
    // therefore name another pawn or none afterwards, so keys have to be read again after a
    // despawn.
    EXPECT_EQ(w2->pawnID.key, MakePawnKey(uint16_t(w2Name), 1, 1));
    EXPECT_EQ(units.GetPawn(MakePawnKey(uint16_t(w2Name), 1, 1)), w2);
    // The other team's list keeps its keys.
    EXPECT_EQ(blue->pawnID.key, MakePawnKey(uint16_t(w2Name), 0, 2));
    // Its status widget left the layer with it.
    EXPECT_EQ(units.conditions.size(), 3u);
    EXPECT_EQ(units.conditionLayer->children.size(), layerChildren - 1);
    EXPECT_EQ(units.ConditionOf(w0)->parent, units.conditionLayer);
    EXPECT_EQ(std::count(units.pawns.begin(), units.pawns.end(), w1), 0);
}

TEST_F(UnitDrawerTest, ClearingDeletesPawnsAndWidgets) {
    RunePawn* a = units.SpawnPawn("RuneWarrior", 1, 0, 1);
    RunePawn* b = units.SpawnPawn("RuneDragon", 2, 4, 4);
    // The names are copied before Clear because the pawns and widgets cannot be asked for them
    // once they are deleted. Looking the names up afterwards proves that the objects left the
    // manager and not just the drawer's lists.
    const std::vector<Name> names = {a->name, b->name, units.ConditionOf(a)->name, units.ConditionOf(b)->name};
    units.hoveredPawn = b;
    units.Clear();
    EXPECT_TRUE(units.pawns.empty());
    EXPECT_TRUE(units.conditions.empty());
    EXPECT_TRUE(units.conditionLayer->children.empty());
    EXPECT_EQ(units.hoveredPawn, nullptr);
    for (const Name& n : names) EXPECT_EQ(GameObjectManager::Find(n), nullptr) << n.ToString();
    EXPECT_EQ(units.AnimationOf(a), nullptr);
}

TEST_F(UnitDrawerTest, WidgetsDeletedWithTheInterfaceAreNotTouchedAgain) {
    RunePawn* warrior = units.SpawnPawn("RuneWarrior", 1, 0, 1);
    GameObjectManager::Delete(main);  // the layer and every widget go with it
    main = nullptr;
    // Each call from here on would normally reach a widget: Step places them, RefreshConditions
    // updates them, and despawning or clearing removes them. With the interface gone they have to
    // notice that the widgets no longer exist.
    units.Step(0.016f, 0, 0);
    units.RefreshConditions();
    units.DespawnPawn(warrior);
    units.SpawnPawn("RuneWarrior", 1, 0, 1);  // a widget that belongs to no layer
    units.Clear();
    EXPECT_TRUE(units.conditions.empty());
}

TEST_F(UnitDrawerTest, TheBlockingMapBlocksTheOtherTeamOnly) {
    units.SpawnPawn("RuneWarrior", 1, 0, 0);
    units.SpawnPawn("RuneWarrior", 2, 12, 12);
    units.SpawnPawn("RuneIceBlock", 2, 5, 5);
    const std::vector<uint8_t> forRed = units.BlockingMap(1);
    ASSERT_EQ(forRed.size(), 169u);
    // Cells are indexed as x + 13 * y, so (12, 12) is 12 + 156 = 168. A cell costs 1 when the team
    // may enter it and 255 when an opposing pawn stands there.
    EXPECT_EQ(forRed[0], 1);
    EXPECT_EQ(forRed[168], 255);
    EXPECT_EQ(forRed[5 + 13 * 5], 255);
    const std::vector<uint8_t> forBlue = units.BlockingMap(2);
    EXPECT_EQ(forBlue[0], 255);
    EXPECT_EQ(forBlue[168], 1);
    // Of the three pawns only the red warrior blocks blue, which leaves 169 - 1 = 168 open cells.
    // Blue's own warrior and ice block do not count.
    EXPECT_EQ(std::count(forBlue.begin(), forBlue.end(), 1), 168);
}

// ---- Widgets and picking ----

// The badges stand on the unit's own head (the top of its model), not at one height for
// every class, which from the board's camera put them over the unit behind.
TEST_F(UnitDrawerTest, TheStatusWidgetsIconsStandJustAboveTheirUnitsOwnHead) {
    for (const char* cls : {"RuneWarrior", "RuneMage", "RuneDragon", "RuneKnight", "RuneSorcerer", "RuneNovaDragon"}) {
        SCOPED_TRACE(cls);
        units.Clear();
        RunePawn* unit = units.SpawnPawn(cls, 1, 6, 6);
        ASSERT_EQ(unit->position, Vec3(0, 0.5f, 0));
        units.Step(0.016f, -10000, -10000);
        float sx = 0, head = 0;
        camera.WorldToScreen(0, 0.5f + units.HeadHeight(*unit), 0, sx, head);
        const UIPawnCondition* widget = units.ConditionOf(unit);
        ASSERT_NE(widget, nullptr);
        EXPECT_FLOAT_EQ(widget->x, sx);
        EXPECT_NEAR(sx, 512, 0.5);
        const float foot = widget->y + UnitDrawer::kConditionHalfHeight;
        EXPECT_LT(foot, head) << "the icons end above the head";
        EXPECT_GT(foot, head - 12) << "and just above it";
        // Under the arrow's foot the icons rise above it; another unit's stay put.
        units.KeepConditionAbove(unit, head - 60);
        units.Step(0.016f, -10000, -10000);
        EXPECT_LE(widget->y + UnitDrawer::kConditionHalfHeight, head - 60);
        units.KeepConditionAbove(nullptr, 0);
        units.Step(0.016f, -10000, -10000);
        EXPECT_FLOAT_EQ(widget->y + UnitDrawer::kConditionHalfHeight, foot);
    }
}

TEST_F(UnitDrawerTest, OfTwoUnitsOnOneRayTheNearerIsHovered) {
    for (int order = 0; order < 2; ++order) {
        units.Clear();
        // Creation order must not matter: the far unit comes first once, last once.
        RunePawn* first = units.SpawnPawn("RuneWarrior", 1, 5, 5);
        RunePawn* second = units.SpawnPawn("RuneKnight", 2, 7, 7);
        RunePawn* far = order == 0 ? first : second;
        RunePawn* near = order == 0 ? second : first;
        // Line the two up along the view: the near one a unit closer to the camera.
        const Vec3 toCamera = camera.GetRayDirection() * -1.0f;
        // Moving along the reversed view ray keeps both units on one line of sight, so the same
        // screen point meets both and distance alone decides.
        near->SetPosition(far->position + toCamera * 1.2f);
        float sx = 0, sy = 0;
        camera.WorldToScreen(far->position.x, far->position.y + 0.45f, far->position.z, sx, sy);
        units.Step(0.016f, sx, sy);
        EXPECT_EQ(units.HoveredPawn(), near) << "order " << order;
        // With the near one out of the way the far one is hovered.
        near->SetPosition(Vec3(100, 0, 100));
        units.Step(0.016f, sx, sy);
        EXPECT_EQ(units.HoveredPawn(), far) << "order " << order;
    }
}

TEST_F(UnitDrawerTest, ACameraWithoutAViewportPicksNothing) {
    units.SpawnPawn("RuneGeneral", 1, 6, 6);
    camera.SetViewport(0, 0);
    // The camera is updated after the viewport change so that the picks below work with the empty
    // viewport. Neither the units nor the tiles may then report a hit, even for a point that would
    // be the window's centre.
    camera.Update(0.016f);
    units.Step(0.016f, 512, 384);
    EXPECT_EQ(units.HoveredPawn(), nullptr);
    tiles.PickAt(512, 384);
    TileCoord cell;
    EXPECT_FALSE(tiles.HoveredTileOnBoard(cell));
}

TEST_F(UnitDrawerTest, PickingMeetsOnlyTheUnitsBox) {
    RunePawn* general = units.SpawnPawn("RuneGeneral", 1, 6, 6);
    struct { Vec3 point; bool hit; } cases[] = {
        {{0, 0.95f, 0}, true}, {{0.35f, 0.6f, 0.35f}, true}, {{0, 2.5f, 0}, false}, {{0.6f, 0.6f, -0.6f}, false},
    };
    for (const auto& c : cases) {
        float sx = 0, sy = 0;
        camera.WorldToScreen(c.point.x, c.point.y, c.point.z, sx, sy);
        units.Step(0.016f, sx, sy);
        EXPECT_EQ(units.HoveredPawn(), c.hit ? general : nullptr) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

// ---- The walk ----

TEST_F(UnitDrawerTest, ATwoStepWalkEndsOnTheFirstFramePastTheLastCell) {
    RunePawn* warrior = units.SpawnPawn("RuneWarrior", 1, 6, 6);
    // Three cells make two steps, so the progress runs from 0 to 2. Its whole part selects the
    // step and its fraction the place between two cell centres.
    warrior->stats.animWalkSpeed = 2;
    const std::vector<TileCoord> path = {{6, 6}, {6, 7}, {7, 7}};
    units.MoveUnit(warrior, path);
    ASSERT_TRUE(units.IsMoving());
    EXPECT_EQ(units.MovingPawn(), warrior);

    // Steps of 0.125 s at speed 2 advance the progress by exactly 0.25.
    struct Expect { float x, z; int facing; };
    // Frame f is drawn at progress 0.25 * f, since the position is set before the progress
    // advances. Frame 5 is at 1.25: the first step is done and a quarter of the second, giving x =
    // 0.25 and z = 1. At exactly 1 the unit already faces along the second step, and at exactly 2
    // it is still walking.
    const Expect frames[] = {
        {0, 0, 1},     {0, 0.25f, 1}, {0, 0.5f, 1},  {0, 0.75f, 1}, {0, 1, 3},
        {0.25f, 1, 3}, {0.5f, 1, 3},  {0.75f, 1, 3}, {1, 1, 3},
    };
    for (size_t f = 0; f < std::size(frames); ++f) {
        units.Step(0.125f, -10000, -10000);
        ASSERT_TRUE(units.IsMoving()) << "frame " << f;
        EXPECT_FLOAT_EQ(warrior->position.x, frames[f].x) << "frame " << f;
        EXPECT_FLOAT_EQ(warrior->position.y, 0.5f) << "frame " << f;
        EXPECT_FLOAT_EQ(warrior->position.z, frames[f].z) << "frame " << f;
        EXPECT_EQ(warrior->facing, frames[f].facing) << "frame " << f;
        // The grid, and every rule reading the pawn's tile, still see the start cell.
        EXPECT_EQ(units.PawnAt(6, 6), warrior) << "frame " << f;
        EXPECT_EQ(units.TileOf(*warrior), (TileCoord{6, 6})) << "frame " << f;
        EXPECT_EQ(units.PawnAt(6, 7), nullptr) << "frame " << f;
    }
    // Progress is 2.25 now: the tenth frame ends the walk.
    units.Step(0.125f, -10000, -10000);
    EXPECT_FALSE(units.IsMoving());
    EXPECT_EQ(units.MovingPawn(), nullptr);
    EXPECT_EQ(units.PawnAt(7, 7), warrior);
    EXPECT_EQ(units.PawnAt(6, 6), nullptr);
    EXPECT_EQ(units.TileOf(*warrior), (TileCoord{7, 7}));
    EXPECT_EQ(warrior->position, tiles.TileCenter(7, 7));
    // One entry in the grid means that the start cell was released and that no cell passed on the
    // way was claimed.
    EXPECT_EQ(std::count(units.grid.begin(), units.grid.end(), warrior), 1);
}

TEST_F(UnitDrawerTest, AWalkAtSixtyFramesASecondTakesAboutOneSecond) {
    RunePawn* mage = units.SpawnPawn("RuneMage", 2, 2, 2);
    mage->stats.animWalkSpeed = 2;
    units.MoveUnit(mage, std::vector<TileCoord>{{2, 2}, {2, 1}, {1, 1}});
    const int steps = WalkToTheEnd(1.0f / 60);
    // Two cells at speed 2 take 60 steps of 1/60 s. The first frame draws progress 0 and the walk
    // ends only beyond 2, which makes 62 frames, or 61 when the summed rounding errors lift the
    // sixtieth advance just over 2.
    EXPECT_GE(steps, 61);
    EXPECT_LE(steps, 62);
    EXPECT_EQ(units.PawnAt(1, 1), mage);
    EXPECT_EQ(mage->facing, 2);
}

// A slow machine's long frames (a time scale on top) can carry a walk past its end in one
// step: the unit still ends on the last cell, as the rules and the peer have it.
TEST_F(UnitDrawerTest, AWalkCarriedPastItsEndByOneLongFrameEndsOnTheLastCell) {
    for (float step : {1.0f, 5.0f}) {
        units.Clear();
        RunePawn* mage = units.SpawnPawn("RuneMage", 2, 2, 2);
        mage->stats.animWalkSpeed = 2;
        units.MoveUnit(mage, std::vector<TileCoord>{{2, 2}, {2, 1}, {1, 1}});
        WalkToTheEnd(step);
        EXPECT_EQ(units.PawnAt(1, 1), mage) << "a step of " << step << " s";
        EXPECT_EQ(units.PawnAt(2, 2), nullptr) << "a step of " << step << " s";
    }
}

TEST_F(UnitDrawerTest, AurasReadTheStandingCellWhileAUnitWalks) {
    RunePawn* general = units.SpawnPawn("RuneGeneral", 1, 6, 6);
    RunePawn* ally = units.SpawnPawn("RuneWarrior", 1, 6, 8);
    general->stats.animWalkSpeed = 2;
    units.MoveUnit(general, std::vector<TileCoord>{{6, 6}, {7, 6}, {8, 6}, {9, 6}});
    for (int i = 0; i < 5; ++i) units.Step(0.1f, -10000, -10000);
    ASSERT_TRUE(units.IsMoving());
    // Drawn a cell away already, but still standing where it started.
    EXPECT_EQ(tiles.WorldToTile(general->position.x, general->position.z), (TileCoord{7, 6}));
    EXPECT_EQ(units.TileOf(*general), (TileCoord{6, 6}));
    // The distance from (6, 6) to (6, 8) is 2. Measured from the drawn cell (7, 6) it would be 3,
    // and an aura of range 2 would flicker off during the walk.
    EXPECT_EQ(ManhattanDistance(units.TileOf(*general), units.TileOf(*ally)), 2);
}

TEST_F(UnitDrawerTest, AWalkThatWouldEndOnAnotherPawnLeavesTheWalkerWhereItStood) {
    RunePawn* walker = units.SpawnPawn("RuneWarrior", 1, 3, 3);
    RunePawn* blocker = units.SpawnPawn("RuneWarrior", 2, 3, 5);
    units.MoveUnit(walker, std::vector<TileCoord>{{3, 3}, {3, 4}, {3, 5}});
    WalkToTheEnd(0.05f);
    // Arriving would overwrite the blocker's grid entry and leave it on the board but impossible
    // to find by cell. The walker's drawn position has to return as well, so that picture and grid
    // agree.
    EXPECT_EQ(units.PawnAt(3, 3), walker);
    EXPECT_EQ(units.PawnAt(3, 5), blocker);
    EXPECT_EQ(walker->position, tiles.TileCenter(3, 3));
    EXPECT_EQ(blocker->position, tiles.TileCenter(3, 5));
}

TEST_F(UnitDrawerTest, APathThatLeavesTheBoardIsRefused) {
    RunePawn* walker = units.SpawnPawn("RuneWarrior", 1, 0, 0);
    // Valid columns and rows are 0 to 12. The third path has its bad cell last, so checking the
    // first step is not enough, and the extreme integers must be rejected before they enter any
    // index arithmetic. The smallest int is written as a subtraction because its magnitude does
    // not fit an int literal.
    const std::vector<std::vector<TileCoord>> paths = {
        {{0, 0}, {-1, 0}}, {{0, 0}, {0, 13}}, {{0, 0}, {1, 0}, {2147483647, 0}}, {{-2147483647 - 1, 5}}};
    for (const auto& path : paths) {
        LogCapture log;
        units.MoveUnit(walker, path);
        EXPECT_FALSE(units.IsMoving());
        EXPECT_EQ(log.channels, std::vector<unsigned>{LOG_WARNING});
        units.Step(0.1f, -10000, -10000);
        EXPECT_EQ(units.PawnAt(0, 0), walker);
        EXPECT_EQ(walker->position, tiles.TileCenter(0, 0));
    }
}

TEST_F(UnitDrawerTest, AUnitWithoutAWalkingSpeedStillArrives) {
    RunePawn* crystal = units.SpawnPawn("RuneCrystal", 1, 4, 4);
    ASSERT_EQ(crystal->stats.animWalkSpeed, 0.0f);
    units.MoveUnit(crystal, std::vector<TileCoord>{{4, 4}, {5, 4}});
    const int steps = WalkToTheEnd(0.1f);
    // At speed 0 the progress would never grow and the unit would count as moving forever. Ending
    // below the step limit shows that the walk finishes regardless.
    EXPECT_LT(steps, 1000);
    EXPECT_EQ(units.PawnAt(5, 4), crystal);
}

TEST_F(UnitDrawerTest, DespawningTheWalkerEndsTheWalk) {
    RunePawn* walker = units.SpawnPawn("RuneDragon", 2, 8, 8);
    units.MoveUnit(walker, std::vector<TileCoord>{{8, 8}, {8, 9}, {8, 10}});
    units.Step(0.1f, -10000, -10000);
    units.DespawnPawn(walker);
    EXPECT_FALSE(units.IsMoving());
    // This step would reach the deleted pawn if the walk still held on to it.
    units.Step(0.1f, -10000, -10000);
    EXPECT_EQ(std::count(units.grid.begin(), units.grid.end(), nullptr), 169);
}

TEST_F(UnitDrawerTest, EmptyOrPawnlessMovesAreIgnored) {
    RunePawn* walker = units.SpawnPawn("RuneWarrior", 1, 0, 0);
    // A path without cells has no start or end to read, and a null pawn has nothing to move; both
    // must leave the drawer idle.
    units.MoveUnit(walker, std::vector<TileCoord>{});
    EXPECT_FALSE(units.IsMoving());
    units.MoveUnit(nullptr, std::vector<TileCoord>{{0, 0}, {0, 1}});
    EXPECT_FALSE(units.IsMoving());
}

TEST_F(UnitDrawerTest, ClipsPlayAndAdvanceWithTheFrameTime) {
    RunePawn* warrior = units.SpawnPawn("RuneWarrior", 1, 0, 0);
    const AnimationSet* set = units.AnimationOf(warrior);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetClip(), 1);
    warrior->animation.currentAnimation = 7;  // the walk
    units.Step(0.1f, -10000, -10000);
    EXPECT_EQ(set->GetClip(), 7);
    // The animation time counts along one timeline on which each clip has its own start. The step
    // that notices the new clip jumps to that start and then adds its own 0.1 s.
    EXPECT_NEAR(warrior->animation.time, set->ClipStart(7) + 0.1f, 1e-4);
    units.PlayClip(warrior, 7);
    // Asking for the clip that is already playing rewinds it, so the 0.1 s played above are gone.
    EXPECT_FLOAT_EQ(warrior->animation.time, set->ClipStart(7));
}
