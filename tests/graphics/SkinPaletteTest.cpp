// The whole bone palette reaches the skinning shader: each triangle of a test mesh is rigid
// to its own bone, every bone carries its triangle to its own spot on the screen, and every
// spot must show its triangle.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameObjects/GameObjectManager.h"
#include "Graphics/Mesh.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "GraphicsTestSupport.h"
#include "MeshWriter.h"

namespace {

constexpr float kGrey = 0.5f;

// A small triangle round the model's origin, rigid to `bone`.
void AddTriangleOnBone(TestMesh& m, uint8_t bone) {
    const float corners[3][2] = {{-0.08f, -0.08f}, {0.08f, -0.08f}, {0.0f, 0.08f}};
    for (const auto& c : corners) {
        TestMesh::Vertex v{{c[0], c[1], 0}, {0, 0, 1}, {0.5f, 0.5f}};
        v.b[0] = bone;
        m.indices.push_back(uint32_t(m.vertices.size()));
        m.vertices.push_back(v);
    }
}

// `spots` root bones, bone b holding its triangle at spots[b] for the whole clip.
TestMesh PaletteMesh(const std::vector<Vec3>& spots) {
    TestMesh m;
    m.skinned = true;
    m.indices.clear();
    m.vertices.clear();
    for (size_t b = 0; b < spots.size(); ++b) {
        AddTriangleOnBone(m, uint8_t(b));
        m.bones.push_back({"bone" + std::to_string(b), -1, {0, 0, 0}, Quat()});
        m.tracks.push_back({{spots[b], Quat()}, {spots[b], Quat()}});
    }
    return m;
}

// Window pixel (top row first) of a point in normalised device coordinates.
size_t PixelOffset(const Vec3& ndc) {
    const int size = GraphicsTests::kWindowSize;
    const int x = int((ndc.x * 0.5f + 0.5f) * float(size));
    const int y = int((0.5f - ndc.y * 0.5f) * float(size));
    return (size_t(y) * size_t(size) + size_t(x)) * 3;
}

bool IsBackground(const std::vector<uint8_t>& rgb, const Vec3& ndc) {
    const size_t at = PixelOffset(ndc);
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(rgb[at + size_t(c)]) - int(kGrey * 255)) > 10) return false;
    return true;
}

// Draws the mesh with the units' skinning program straight into the window, projection and
// model view left as identities, and reads the picture back.
std::vector<uint8_t> DrawPosed(Mesh& mesh) {
    GProgram* program = ShaderManager::Get(ShaderPath("SkinnedVertex.vtx"), ShaderPath("Lighting.frg"));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, GraphicsTests::kWindowSize, GraphicsTests::kWindowSize);
    glClearColor(kGrey, kGrey, kGrey, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    mesh.SetAnimationTime(0);
    program->Use();
    DrawMeshInstance(mesh, nullptr, *program, Mat4());
    GProgram::UseProgram(0);
    glFinish();
    return ReadWindowPixels(GraphicsTests::kWindowSize, GraphicsTests::kWindowSize);
}

}  // namespace

class SkinPalette : public GLTest {
protected:
    void TearDown() override {
        if (mesh) GameObjectManager::Delete(mesh);
    }
    Mesh* Load(const TestMesh& m) {
        std::vector<uint8_t> bytes = WriteTestMesh(m);
        mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
        EXPECT_TRUE(mesh && mesh->LoadFromMemory(bytes.data(), bytes.size(), "palette.mesh"));
        return mesh;
    }
    Mesh* mesh = nullptr;
};

TEST_F(SkinPalette, EveryBoneMovesItsOwnTriangle) {
    // A few bones, and as many bones as the game's shader holds.
    for (size_t count : {size_t(5), size_t(MeshFormat::kMaxBones)}) {
        std::vector<Vec3> spots;
        for (size_t b = 0; b < count; ++b) {
            const float column = float(b % 8), row = float(b / 8);
            spots.push_back(Vec3(-0.875f + 0.25f * column, 0.875f - 0.25f * row, 0));
        }
        ASSERT_NE(Load(PaletteMesh(spots)), nullptr);
        ASSERT_EQ(mesh->GetBoneCount(), count);
        const std::vector<uint8_t> picture = DrawPosed(*mesh);
        ASSERT_FALSE(picture.empty());
        for (size_t b = 0; b < count; ++b) EXPECT_FALSE(IsBackground(picture, spots[b])) << count << " bones: bone " << b;
        // Between the spots, and at the origin where an unposed triangle would lie, nothing.
        EXPECT_TRUE(IsBackground(picture, Vec3(0, 0, 0))) << count << " bones";
        EXPECT_TRUE(IsBackground(picture, Vec3(-0.75f, 0.75f, 0))) << count << " bones";
        GameObjectManager::Delete(mesh);
        mesh = nullptr;
    }
}
