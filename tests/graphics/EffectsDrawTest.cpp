// The match's sprite effects drawn into a real window with the board camera: every shipped
// effect shows where it was started, lying on the board or facing the camera, and the
// projectiles show along their arcs. Pictures are written to the test's temporary folder.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/AnimatedTextures.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/PolarCam.h"
#include "Graphics/SmokeE.h"
#include "Graphics/SpriteEffectManager.h"
#include "GraphicsTestSupport.h"

namespace {

using Picture = std::vector<uint8_t>;
constexpr int kSize = GraphicsTests::kWindowSize;
constexpr float kBackground = 0.15f;

// Starts inside out, so the first lit pixel sets all four edges through min and max. The edges are
// inclusive, hence the + 1 in the sizes. With no lit pixel the width and height come out negative,
// so check pixels before using them.
struct Box {
    int left = kSize, top = kSize, right = -1, bottom = -1, pixels = 0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The pixels clearly lighter than the background, and the box round them.
Box LitPixels(const Picture& rgb) {
    Box box;
    // 0.15 * 255 + 0.5 is 38.75, cut to 38, so a pixel counts as lit from 78 upwards.
    const int background = int(kBackground * 255 + 0.5f);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const size_t i = size_t(y * kSize + x) * 3;
            // The brightest channel decides, so a purely red or blue effect counts as much as a
            // white one.
            const int light = std::max({int(rgb[i]), int(rgb[i + 1]), int(rgb[i + 2])});
            if (light < background + 40) continue;
            ++box.pixels;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

void Save(const Picture& rgb, const std::string& name) {
    WritePng(testing::TempDir() + "/" + name, rgb, kSize, kSize);
}

// Owns the managers and the camera, and lends the textures to the global engine for the length of
// one test.
class EffectDrawing : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base class does not end this function by itself, and the loading below
        // needs the window.
        if (IsSkipped()) return;
        engine.animatedTextures = &textures;
        camera.SetViewport(kSize, kSize);
        camera.SetYaw(PolarCam::kBoardYaw);
        camera.SetPitch(PolarCam::kBoardPitch);
        // The view is 6 world units across, so one unit is kSize / 6 pixels; the reach in
        // EveryEffect relies on this.
        camera.left = camera.bottom = -3;
        camera.right = camera.top = 3;
        camera.Update(0);
        ASSERT_TRUE(textures.Load());
        textures.SetCamera(&camera);
        sprites.CreateProjectiles();
        sprites.SetCamera(&camera);
    }
    // GoogleTest calls this after a skipped SetUp too, so the clearing must also work when nothing
    // was loaded.
    void TearDown() override {
        sprites.Clear();
        textures.Clear();
        // The manager is a member of this fixture, so the global pointer would dangle once the
        // test object is gone.
        engine.animatedTextures = nullptr;
    }

    // One frame as the renderer composes it: the scene, the animated textures with
    // additive blending, then the projectiles with alpha blending.
    Picture DrawFrame() {
        glViewport(0, 0, kSize, kSize);
        glClearColor(kBackground, kBackground, kBackground, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Additive blending can only brighten the grey background, which is why LitPixels looks
        // for lighter pixels.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        textures.Draw();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sprites.Draw();
        // Waits until the drawing is done before the pixels are read.
        glFinish();
        return ReadWindowPixels(kSize, kSize);
    }

    // Starts the effect at the point and shows a frame from the middle of its sheet.
    Bedrock::AnimatedTextures* StartMidway(const std::string& name, const Vec3& at) {
        // Picks the first idle instance of that name and then calls Play, so the returned pointer
        // is right only if Play starts that same instance.
        for (Bedrock::AnimatedTextures* t : textures.Instances()) {
            if (t->name != name || t->active) continue;
            EXPECT_TRUE(textures.Play(name, 3, at, 1.0f));
            // Moves the texture offset by hand instead of running the clock: halfway across the
            // sheet, and a quarter down when it has more than two rows. The frame stays put
            // because the tests using it for still pictures do not update the textures.
            t->u = 0.5f;
            t->v = t->framesHigh > 2 ? 0.25f : 0.0f;
            return t;
        }
        // Callers that use the pointer must check it for null first; the failure is already
        // recorded here.
        ADD_FAILURE() << "no idle " << name;
        return nullptr;
    }

    AnimatedTextureManager textures;
    SpriteEffectManager sprites;
    PolarCam camera;
};

const char* const kEveryEffect[] = {
    "CurrentPlayer", "summon", "upgrade", "Damage", "dragonbite", "PlasmaBolt", "RedTeamExplosion",
    "BlueTeamExplosion", "Heal", "HealCircle", "teleport", "holybringer", "skewer", "FuriousSwipe",
    "MeteorExplosion", "ShockWave", "Guardian", "BuffDebuffCircle", "BuffDebuffShower", "LinkExplosion",
    "PurpleMortarExplosion"};

class EveryEffect : public EffectDrawing, public testing::WithParamInterface<const char*> {};

TEST_P(EveryEffect, ShowsWhereItWasStartedAndVanishesWhenStopped) {
    const std::string name = GetParam();
    Bedrock::AnimatedTextures* effect = StartMidway(name, Vec3(0, 0, 0));
    ASSERT_NE(effect, nullptr);
    const Picture shown = DrawFrame();
    Save(shown, "effect_" + name + ".png");
    const Box lit = LitPixels(shown);
    // Also guards the box checks below, which mean nothing when no pixel is lit.
    EXPECT_GT(lit.pixels, 40) << name;
    // The board's origin is at the window's centre; every effect covers it or surrounds it.
    const Vec3 centre = camera.WorldToScreen(Vec3(0, 0, 0));
    EXPECT_LE(lit.left, int(centre.x)) << name;
    EXPECT_GE(lit.right, int(centre.x)) << name;
    EXPECT_LE(lit.top, int(centre.y) + 4) << name;
    EXPECT_GE(lit.bottom, int(centre.y) - 4) << name;
    // Nothing outside the quad: its corners' projection bounds what lights up.
    const float reach = std::max(effect->halfSize[0], effect->halfSize[1]) * 1.5f * kSize / 6;
    // The factor 1.5 in reach exceeds the square root of 2, so a square quad fits even when turned
    // on its corner. With a half size of 1, reach is kSize / 4 and the box may be kSize / 2 + 2
    // pixels wide.
    EXPECT_LE(lit.Width(), int(2 * reach) + 2) << name;
    EXPECT_LE(lit.Height(), int(2 * reach) + 2) << name;
    textures.Stop(name, effect->owner);
    // No update runs in between, so Stop has to take effect by the very next frame.
    EXPECT_EQ(LitPixels(DrawFrame()).pixels, 0) << name;
}

// The effect's name becomes part of the test's name, so entries in kEveryEffect must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryEffect, testing::ValuesIn(kEveryEffect),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(EffectDrawing, FlatEffectsLieOnTheBoardAndTheRestFaceTheCamera) {
    // The camera looks down at 31.5 degrees: a square lying on the board comes out about
    // half as tall as it is wide, one facing the camera as tall as wide.
    Bedrock::AnimatedTextures* ring = StartMidway("CurrentPlayer", Vec3(0, 0, 0));
    ASSERT_NE(ring, nullptr);
    const Box flat = LitPixels(DrawFrame());
    // Without this the ring would still be lit in the second picture and widen its box.
    textures.StopAll();
    Bedrock::AnimatedTextures* hit = StartMidway("Guardian", Vec3(0, 0, 0));
    ASSERT_NE(hit, nullptr);
    const Box facing = LitPixels(DrawFrame());
    ASSERT_GT(flat.pixels, 0);
    ASSERT_GT(facing.pixels, 0);
    // The sine of 31.5 degrees is about 0.52, the factor by which the board's depth is shortened
    // on screen.
    EXPECT_NEAR(double(flat.Height()) / flat.Width(), 0.52, 0.1);
    EXPECT_NEAR(double(facing.Height()) / facing.Width(), 1.0, 0.1);
}

TEST_F(EffectDrawing, AGuardianDrawsWhereItsKnightIs) {
    ASSERT_TRUE(textures.Play("Guardian", 9, Vec3(-1.5f, 0.5f, 0), 1.0f));
    const Box before = LitPixels(DrawFrame());
    // The 9 is the owner given to Play above, and it selects which guardian moves.
    textures.MoveGuardian(Vec3(1.5f, 0.5f, 0), 9);
    const Box after = LitPixels(DrawFrame());
    const Vec3 shift = camera.WorldToScreen(Vec3(1.5f, 0.5f, 0)) - camera.WorldToScreen(Vec3(-1.5f, 0.5f, 0));
    ASSERT_GT(before.pixels, 0);
    // The same frame of the sheet is drawn at both places, so the lit area may differ by no more
    // than a twentieth.
    EXPECT_NEAR(after.pixels, before.pixels, before.pixels / 20);
    EXPECT_NEAR(after.left - before.left, shift.x, 2);
    EXPECT_NEAR(after.top - before.top, shift.y, 2);
}

TEST_F(EffectDrawing, NothingDrawsWithoutACameraAndTheFrameStateIsKept) {
    ASSERT_NE(StartMidway("MeteorExplosion", Vec3(0, 0, 0)), nullptr);
    ASSERT_TRUE(sprites.Launch("FireBall", Vec3(-2, 0, 0), Vec3(2, 0, 0), 60, 1));
    for (int frame = 0; frame < 20; ++frame) sprites.Update(1.0 / 60);
    textures.SetCamera(nullptr);
    sprites.SetCamera(nullptr);
    // Both effects are still running here. The check after the cameras return proves it, so the
    // empty picture comes from the missing cameras alone.
    EXPECT_EQ(LitPixels(DrawFrame()).pixels, 0);
    textures.SetCamera(&camera);
    sprites.SetCamera(&camera);
    EXPECT_GT(LitPixels(DrawFrame()).pixels, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Starts at -1 so that a query that wrote nothing could not pass for program 0.
    GLint program = -1, viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(viewport[2], kSize);
    GLboolean depthWrites = GL_FALSE;
    // glClear obeys the depth mask, so leaving depth writes off would keep the old depths in the
    // next frame.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST_F(EffectDrawing, AProjectileFliesAlongItsArcAndExplodesWhereItLands) {
    const Vec3 from(-2, 0.5f, 1), to(2, 0.5f, -1);
    ASSERT_TRUE(sprites.Launch("PurpleMortar", from, to, 60, 4));
    std::vector<Box> path;
    std::vector<float> ys;
    // Ends when the flight is over; the cap of 200 frames stops a projectile that never lands from
    // hanging the test.
    for (int frame = 0; frame < 200 && !sprites.Flights().empty(); ++frame) {
        sprites.Update(1.0 / 60);
        // Draws only frames 5, 15, 25 and so on, since reading back the window each time is slow.
        if (frame % 10 != 5 || !sprites.AnyActive()) continue;
        const Box b = LitPixels(DrawFrame());
        if (b.pixels == 0) continue;
        path.push_back(b);
        // Relies on the third pool slot holding the mortar. Its height is stored in step with
        // path, so index i means the same frame in both.
        const Bedrock::SmokeE& mortar = *sprites.Pool()[2].effect;
        ys.push_back(camera.WorldToScreen(mortar.position).y);
    }
    ASSERT_GE(path.size(), 4u);
    // It moves from the start's side of the window to the end's and rises before it falls.
    EXPECT_LT(path.front().left, path.back().left);
    // Rows count downwards from the top of the window, so the highest box has the smallest top.
    const auto highest = std::min_element(path.begin(), path.end(), [](const Box& a, const Box& b) {
        return a.top < b.top;
    });
    EXPECT_LT(highest->top, path.front().top);
    EXPECT_LT(highest->top, path.back().top);
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_NEAR((path[i].top + path[i].bottom) / 2.0, ys[i], 3) << "step " << i;
    // Landed: the explosion starts at the end point.
    textures.Update(0.2);
    const Picture blast = DrawFrame();
    Save(blast, "effect_mortar_landing.png");
    const Box b = LitPixels(blast);
    const Vec3 end = camera.WorldToScreen(to);
    EXPECT_GT(b.pixels, 40);
    EXPECT_LE(b.left, int(end.x));
    EXPECT_GE(b.right, int(end.x));
}

TEST_F(EffectDrawing, ABoardFullOfEffectsForTheEye) {
    // Widened from 3 to 4 units each way, because the projectiles below start and end 3 units from
    // the centre.
    camera.left = camera.bottom = -4;
    camera.right = camera.top = 4;
    camera.Update(0);
    StartMidway("CurrentPlayer", Vec3(-2, 0, 2));
    StartMidway("HealCircle", Vec3(2, 0, -2));
    StartMidway("Heal", Vec3(2, 0.5f, -2));
    StartMidway("Guardian", Vec3(-2, 0.5f, -2));
    StartMidway("summon", Vec3(2, 0, 2));
    StartMidway("PlasmaBolt", Vec3(0, 1.4f, 0));
    ASSERT_TRUE(sprites.Launch("FireBall", Vec3(-3, 1, 0), Vec3(3, 0.5f, 0), 60, 1));
    ASSERT_TRUE(sprites.Launch("NovaFireBall", Vec3(0, 1, -3), Vec3(0, 0.5f, 3), 60, 2));
    // Forty frames are two thirds of a second, enough to bring both projectiles into view. The
    // textures are not updated, so their chosen frames stay.
    for (int frame = 0; frame < 40; ++frame) sprites.Update(1.0 / 60);
    const Picture shown = DrawFrame();
    Save(shown, "effects_board.png");
    // A loose lower bound that only rules out a nearly empty picture; the arrangement itself is
    // judged from the saved file.
    EXPECT_GT(LitPixels(shown).pixels, 2000);
}

}  // namespace
