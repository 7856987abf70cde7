/*
 * Draws models and bare scenes through the renderer and judges the resulting RGB bytes by counting
 * pixels, with no stored reference images. A table of unit art feeds the parameterised test, and
 * later tests pick rows from it by index. One helper measures a picture against its own clear
 * colour, another measures two pictures against each other. The remaining tests drive the frame
 * calls by hand, rebuild the renderer's GL objects after a mode change or a loss, and check the
 * order of the global draw observer list.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Graphics/DrawObserver.h"
#include "Graphics/Mesh.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/Renderer.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "GraphicsTestSupport.h"

namespace {

using Picture = std::vector<uint8_t>;

// For a model without animations animationSet must be an empty string, not null, because PictureOf
// reads its first character.
struct UnitArt {
    const char* mesh;
    const char* red;
    const char* blue;
    const char* animationSet;
};

// GoogleTest finds this overload by argument-dependent lookup and names the mesh in its messages
// instead of dumping the struct's bytes.
void PrintTo(const UnitArt& unit, std::ostream* os) { *os << unit.mesh; }

// The order matters: tests below take rows 0, 5 and 7 by index for the general, the dragon and the
// crystal, so new rows belong at the end. Mesh names must differ before the dot, since test names
// are cut from them.
const UnitArt kUnits[] = {
    {"General.mesh", "General_red.png", "General_blue.png", "Humanoid_anim.xml"},
    {"Warrior.mesh", "Warrior_red.png", "Warrior_blue.png", "Humanoid_anim.xml"},
    {"Knight.mesh", "Knight_red.png", "Knight_blue.png", "Humanoid_anim.xml"},
    {"Mage.mesh", "Mage_red.png", "Mage_blue.png", "humanoid_anim.xml"},
    {"Sorcerer.mesh", "Sorcerer_red.png", "Sorcerer_blue.png", "humanoid_anim.xml"},
    {"Dragon.mesh", "Dragon_red.png", "Dragon_blue.png", "Dragon_anim.xml"},
    {"NovaDragon.mesh", "NovaDragon_red.png", "NovaDragon_blue.png", "Dragon_anim.xml"},
    {"Crystal.mesh", "Crystal_red.png", "Crystal_blue.png", ""},
    {"IceBlock.mesh", "RuneIceBlock.png", "RuneIceBlock.png", ""},
};

ModelPicture PictureOf(const UnitArt& unit, const char* texture, int clip = 1, float time = 0.3f) {
    ModelPicture p;
    p.meshPath = MeshPath(unit.mesh);
    p.texturePath = TexturePath(texture);
    if (*unit.animationSet) p.animationSetPath = XMLPath(unit.animationSet);
    p.clip = clip;
    p.time = time;
    p.size = GraphicsTests::kWindowSize;
    return p;
}

// Pixels that differ from the background colour by more than a little.
int ForegroundPixels(const Picture& rgb, const ModelPicture& p) {
    int count = 0;
    // Truncation may put a channel one step off, 0.5 giving 127, which is far below the threshold
    // used in the loop.
    const int background[3] = {int(p.clearColour[0] * 255), int(p.clearColour[1] * 255), int(p.clearColour[2] * 255)};
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(rgb[i + size_t(c)]) - background[c]);
        // The limit applies to the sum over three channels, which runs from 0 to 765. A pixel 20
        // off in each channel sums to 60 and is still background; 21 in each makes 63 and counts.
        if (d > 60) ++count;
    }
    return count;
}

int DifferentPixels(const Picture& a, const Picture& b, int tolerance = 8) {
    // Pictures of unequal size count as wholly different, so a later render that came back empty
    // fails an upper limit: 300 bytes against none gives 100 pixels.
    if (a.size() != b.size()) return int(a.size() / 3);
    int count = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d += std::abs(int(a[i + c]) - int(b[i + c]));
        if (d > tolerance) ++count;
    }
    return count;
}

void SavePictureForInspection(const Picture& rgb, const std::string& name) {
    // The picture must be kWindowSize square, as PictureOf requests. The result is ignored because
    // the file is only for looking at and should not decide a test.
    WritePng(testing::TempDir() + "/" + name, rgb, GraphicsTests::kWindowSize, GraphicsTests::kWindowSize);
}

// What the console command and the next frame do on "toggle fullscreen".
void ToggleFullscreenAndRebuild() {
    WindowSettings& s = engine.windowSettings;
    s.fullscreen = !s.fullscreen;
    SetVideoMode(s.width, s.height);
    // Rebuild takes no arguments, so the new size has to be in the renderer's fields before it
    // runs.
    renderer.width = s.width;
    renderer.height = s.height;
    renderer.Rebuild();
}

class CountingObserver : public Bedrock::DrawObserver {
public:
    void Draw() override { ++draws; }
    int draws = 0;
};

}  // namespace

class UnitPictures : public GLTest, public testing::WithParamInterface<UnitArt> {};

TEST_P(UnitPictures, ShowTheModelAndTheTeamColours) {
    const UnitArt& unit = GetParam();
    const ModelPicture redPicture = PictureOf(unit, unit.red), bluePicture = PictureOf(unit, unit.blue);
    const Picture red = RenderModelPicture(redPicture);
    const Picture blue = RenderModelPicture(bluePicture);
    ASSERT_FALSE(red.empty()) << unit.mesh << " has nothing to draw";
    SavePictureForInspection(red, std::string(unit.mesh) + "_red.png");
    const int covered = ForegroundPixels(red, redPicture);
    // The accepted range is 5 to 90 percent of the picture. At 100 by 100 pixels that would mean
    // more than 500 and fewer than 9000 covered pixels.
    const int total = GraphicsTests::kWindowSize * GraphicsTests::kWindowSize;
    EXPECT_GT(covered, total / 20) << unit.mesh << " covers too little of its framed picture";
    EXPECT_LT(covered, total * 9 / 10) << unit.mesh << " fills the whole picture";
    // Building a string compares the text rather than two pointers. The ice block uses one texture
    // for both teams and skips the comparison.
    if (std::string(unit.red) != unit.blue) {
        EXPECT_GT(DifferentPixels(red, blue, 30), covered / 20) << unit.mesh << ": red and blue look alike";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, UnitPictures, testing::ValuesIn(kUnits),
                         [](const testing::TestParamInfo<UnitArt>& info) {
                             std::string name = info.param.mesh;
                             // Parameterised test names may not contain a dot, so "General.mesh"
                             // becomes "General".
                             return name.substr(0, name.find('.'));
                         });

TEST_F(GLTest, SkinnedPoseChangesThePicture) {
    const UnitArt& general = kUnits[0];
    // Mesh, texture and view are the same in both pictures, so only clip and time can account for
    // a difference.
    const Picture idle = RenderModelPicture(PictureOf(general, general.red, 1, 0.0f));
    const Picture walking = RenderModelPicture(PictureOf(general, general.red, 3, 0.5f));
    EXPECT_GT(DifferentPixels(idle, walking), 200) << "an attack pose should not look like the idle pose";
}

TEST_F(GLTest, EmptySceneIsBlackBeneathTheInterface) {
    // Magenta goes into the window first; if the final pass left pixels untouched, their red and
    // blue bytes would read 255 instead of 0.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.BeginScene();
    for (Bedrock::DrawObserver* observer : drawObservers) observer->Draw();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPopAttrib();
    renderer.DrawFinalPass();
    const Picture frame = ReadWindowPixels(GraphicsTests::kWindowSize, GraphicsTests::kWindowSize);
    // The step of 997 is one more than a multiple of three, so successive samples rotate through
    // red, green and blue while keeping the number of checks small.
    for (size_t i = 0; i < frame.size(); i += 997) EXPECT_EQ(frame[i], 0) << "byte " << i;
}

TEST_F(GLTest, FinalPassCopiesTheSceneRecognisably) {
    // A scene cleared to white comes through the final pass nearly white in the middle
    // and only a little darker in the corners.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the frame starts with this
    renderer.BeginScene();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPopAttrib();
    renderer.DrawFinalPass();
    const Picture frame = ReadWindowPixels(GraphicsTests::kWindowSize, GraphicsTests::kWindowSize);
    const int size = GraphicsTests::kWindowSize;
    // Reads only the red byte, which is enough for a scene cleared to white.
    auto at = [&](int x, int y) { return int(frame[(size_t(y) * size_t(size) + size_t(x)) * 3]); };
    EXPECT_GE(at(size / 2, size / 2), 250);
    EXPECT_GE(at(0, 0), 200);
    EXPECT_LE(at(0, 0), at(size / 2, size / 2));
}

TEST(DrawObservers, DuplicatesDrawTwiceAndRemovalTakesTheFirst) {
    CountingObserver a, b;
    // Other observers may already be registered, so positions are counted from this size instead
    // of from zero.
    const size_t before = drawObservers.size();
    AddDrawObserver(&a);
    AddDrawObserver(&b);
    AddDrawObserver(&a);
    for (Bedrock::DrawObserver* o : drawObservers) o->Draw();
    EXPECT_EQ(a.draws, 2);
    RemoveDrawObserver(&a);
    // The list went from a, b, a to b, a. This has to be an assertion that stops the test, because
    // the next lines index up to before + 1.
    ASSERT_EQ(drawObservers.size(), before + 2);
    EXPECT_EQ(drawObservers[before], &b);
    EXPECT_EQ(drawObservers[before + 1], &a);
    // Both observers live on this stack frame, so they must be off the global list before the test
    // returns.
    RemoveDrawObserver(&a);
    RemoveDrawObserver(&b);
    RemoveDrawObserver(&b);  // absent: nothing happens
    EXPECT_EQ(drawObservers.size(), before);
}

TEST_F(GLTest, ToggleFullscreenTwiceKeepsEverythingDrawing) {
    const UnitArt& general = kUnits[0];
    const UnitArt& crystal = kUnits[7];
    const Picture generalBefore = RenderModelPicture(PictureOf(general, general.blue));
    const Picture crystalBefore = RenderModelPicture(PictureOf(crystal, crystal.red));
    ASSERT_FALSE(generalBefore.empty());
    const bool wasFullscreen = engine.windowSettings.fullscreen;
    for (int toggle = 1; toggle <= 2; ++toggle) {
        ToggleFullscreenAndRebuild();
        ASSERT_TRUE(glIsFramebuffer(renderer.framebuffer)) << "toggle " << toggle;
        const Picture generalAfter = RenderModelPicture(PictureOf(general, general.blue));
        const Picture crystalAfter = RenderModelPicture(PictureOf(crystal, crystal.red));
        SavePictureForInspection(generalAfter, "toggle" + std::to_string(toggle) + ".png");
        // A few pixels may change between two renders, so up to 49 are tolerated rather than
        // demanding identical bytes.
        EXPECT_LT(DifferentPixels(generalBefore, generalAfter), 50) << "skinned mesh after toggle " << toggle;
        EXPECT_LT(DifferentPixels(crystalBefore, crystalAfter), 50) << "static mesh after toggle " << toggle;
        Texture* texture = TextureManager::Get(TexturePath(general.blue));
        EXPECT_TRUE(glIsTexture(texture->GetGLTexture()));
        Mesh* mesh = MeshManager::Get(MeshPath(general.mesh));
        EXPECT_TRUE(glIsBuffer(mesh->GetVertexBufferName()));
        EXPECT_TRUE(glIsBuffer(mesh->GetIndexBufferName()));
    }
    EXPECT_EQ(engine.windowSettings.fullscreen, wasFullscreen);
    EXPECT_EQ(engine.windowSettings.width, GraphicsTests::kWindowSize);
}

TEST_F(GLTest, RebuildRecoversEveryResourceAfterTheContextLostThem) {
    // On some platforms a mode change takes every GL object with the old context. Delete
    // them behind the resources' backs, as such a loss would, then rebuild.
    const UnitArt& dragon = kUnits[5];
    // Rendering first makes sure the mesh, texture and programs are loaded and have GL names to
    // delete.
    const Picture before = RenderModelPicture(PictureOf(dragon, dragon.red));
    Mesh* mesh = MeshManager::Get(MeshPath(dragon.mesh));
    Texture* texture = TextureManager::Get(TexturePath(dragon.red));
    GLuint buffers[2] = {mesh->GetVertexBufferName(), mesh->GetIndexBufferName()};
    GLuint textureName = texture->GetGLTexture();
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &textureName);
    for (GProgram* program : ShaderManager::Instance().loadOrder) glDeleteProgram(program->program);
    renderer.Rebuild();
    const Picture after = RenderModelPicture(PictureOf(dragon, dragon.red));
    EXPECT_LT(DifferentPixels(before, after), 50);
    // The getter is asked again because textureName still holds the deleted name.
    EXPECT_TRUE(glIsTexture(texture->GetGLTexture()));
}
