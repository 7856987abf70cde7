/*
 * Pins down an orthographic camera that looks at the world's centre, by way of its start values,
 * matrices, projection to pixels and picking rays. BoardCamera sets the viewport and the board
 * angles and then calls Update, and its tests only read from the camera after that. Expected
 * numbers are rounded, hence the varying tolerances.
 */
#include <gtest/gtest.h>

#include "Graphics/PolarCam.h"

namespace {

class BoardCamera : public testing::Test {
protected:
    void SetUp() override {
        camera.SetViewport(1024, 768);
        camera.SetYaw(PolarCam::kBoardYaw);
        camera.SetPitch(PolarCam::kBoardPitch);
        // Runs after the setters, so that the eye and matrices read by the tests belong to the
        // board view.
        camera.Update(0.016f);
    }
    PolarCam camera;
};

void ExpectVec(const Vec3& v, float x, float y, float z, float tolerance) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace

TEST(PolarCamConstruction, StartsWithTheDefaultVolumeAndIdleState) {
    PolarCam camera;
    // Tolerance 0: the start position must be exact.
    ExpectVec(camera.GetEye(), 0, 0, 1, 0);
    EXPECT_EQ(camera.GetYaw(), 0);
    EXPECT_EQ(camera.GetViewportWidth(), 1024u);
    EXPECT_EQ(camera.GetViewportHeight(), 768u);
    EXPECT_EQ(camera.left, -10);
    EXPECT_EQ(camera.top, 7.5);
    EXPECT_EQ(camera.nearPlane, -100);
    // The machine points at a state stored inside the camera itself, so these are addresses within
    // this very object.
    EXPECT_EQ(camera.machine->current, &camera.idleState);
    EXPECT_EQ(camera.machine->owner, &camera);
}

TEST_F(BoardCamera, ProjectsTheBoardLandmarks) {
    struct {
        Vec3 world;
        float x, y;
    } cases[] = {{{0, 0, 0}, 512, 384}, {{6, 0.5f, 6}, 512, 589}, {{6, 0.5f, -6}, 946, 362}, {{0, 2, 0}, 512, 297}};
    for (auto c : cases) {
        // The view is 20 units wide over 1024 pixels, 51.2 pixels per unit. The corner (6, 0.5,
        // -6) lies 6√2 = 8.49 units to the right, about 434 pixels, which gives 512 + 434 = 946.
        Vec3 s = camera.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.x, 1.0f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.y, 1.0f) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
}

TEST_F(BoardCamera, EyeSitsOneUnitFromTheCentreAboveTheBoard) {
    ExpectVec(camera.GetEye(), 0.60f, 0.52f, 0.60f, 0.01f);
    EXPECT_NEAR(camera.GetEye().Length(), 1.0f, 1e-5f);
}

TEST_F(BoardCamera, RayOriginsLieInThePlaneThroughTheEye) {
    ExpectVec(camera.GetRayOrigin(512, 384), camera.GetEye().x, camera.GetEye().y, camera.GetEye().z, 1e-4f);
    // The top left pixel lies 10 units left of the eye and 7.5 above it, measured along the
    // camera's own axes.
    ExpectVec(camera.GetRayOrigin(0, 0), -9.24f, 6.92f, 4.90f, 0.01f);
    // Every origin lies in the plane through the eye perpendicular to the view.
    const Vec3 d = camera.GetRayDirection();
    for (Vec3 pixel : {Vec3(0, 0, 0), Vec3(1023, 767, 0), Vec3(100, 700, 0)})
        EXPECT_NEAR((camera.GetRayOrigin(pixel.x, pixel.y) - camera.GetEye()).Dot(d), 0, 1e-4f);
}

TEST_F(BoardCamera, RayDirectionIsTheViewDirection) {
    // All rays are parallel, so no pixel is passed. The eye is one unit from the centre, which
    // makes the direction simply the eye position negated.
    ExpectVec(camera.GetRayDirection(), -0.60f, -0.52f, -0.60f, 0.01f);
}

TEST_F(BoardCamera, PickingRayHitsThePointThatProjectsToThePixel) {
    // Round trip: a world point on the board's top plane projects to a pixel whose ray
    // crosses that plane at the same point.
    const Vec3 world(2.5f, 0.5f, -3.5f);
    const Vec3 pixel = camera.WorldToScreen(world);
    const Vec3 origin = camera.GetRayOrigin(pixel.x, pixel.y);
    const Vec3 d = camera.GetRayDirection();
    // Solves origin.y + t x d.y = 0.5. The view slopes downwards, so d.y is about -0.52 and never
    // zero here.
    const float t = (0.5f - origin.y) / d.y;
    ExpectVec(origin + d * t, world.x, world.y, world.z, 1e-3f);
}

TEST_F(BoardCamera, MatricesMatchOrthoAndLookAt) {
    const float* p = camera.GetProjection();
    // Two divided by the extent of the volume: 2 / 20 across, 2 / 15 up, and -2 / 200 in depth.
    EXPECT_FLOAT_EQ(p[0], 0.1f);
    EXPECT_NEAR(p[5], 2.0f / 15.0f, 1e-7f);
    EXPECT_FLOAT_EQ(p[10], -0.01f);
    EXPECT_FLOAT_EQ(p[15], 1);
    // The view maps the centre to the eye's negative z axis, one unit away.
    Mat4 v;
    std::copy(camera.GetView(), camera.GetView() + 16, v.m);
    ExpectVec(v.TransformPoint(Vec3(0, 0, 0)), 0, 0, -1, 1e-5f);
    ExpectVec(v.TransformPoint(camera.GetEye()), 0, 0, 0, 1e-5f);
}
