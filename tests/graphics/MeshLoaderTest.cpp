/*
 * Checks how mesh bytes are parsed, how quaternions become matrices and how a loaded mesh is posed
 * over time. Most inputs start as a TestMesh that WriteTestMesh turns into bytes. Parser tests
 * pass them through ParseBytes and look at the resulting MeshData and the captured stderr text;
 * pose and vertex-sharing tests create a Mesh, load the bytes from memory and delete it through
 * GameObjectManager. Tests that need the managers run on GraphicsHeadlessTest or a fixture derived
 * from it, because the engine must be prepared first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "GraphicsTestSupport.h"
#include "Graphics/Mesh.h"
#include "Graphics/ResourceManager.h"
#include "MeshWriter.h"

namespace {

// Outcome of one parse: the returned flag, the filled or emptied data, and what was written to
// stderr meanwhile.
struct Parsed {
    bool ok;
    MeshData data;
    std::string messages;
};

// Captures stderr just around the parse, so the messages belong to this call alone. GoogleTest
// allows one stderr capture at a time, so a caller must not have its own running.
Parsed ParseBytes(const std::vector<uint8_t>& bytes, const std::string& path = "test.mesh") {
    Parsed result;
    testing::internal::CaptureStderr();
    result.ok = ParseMeshFile(bytes.data(), bytes.size(), path, result.data);
    result.messages = testing::internal::GetCapturedStderr();
    return result;
}

// Compares element by element, with the translation in elements 12 to 14. The index in the failure
// text tells a wrong rotation from a wrong offset.
void ExpectNear(const Mat4& a, const Mat4& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

}  // namespace

TEST(MeshLoader, StaticMeshRoundTrip) {
    TestMesh m;
    // One value that differs from the defaults, in the last field of the last vertex, so a wrong
    // stride or field order shows up.
    m.vertices[2].uv[1] = 0.25f;
    Parsed p = ParseBytes(WriteTestMesh(m));
    ASSERT_TRUE(p.ok) << p.messages;
    EXPECT_EQ(p.messages, "");
    EXPECT_EQ(p.data.vertexType, 0u);
    EXPECT_EQ(p.data.indexCount, 3u);
    EXPECT_EQ(p.data.vertexCount, 3u);
    ASSERT_EQ(p.data.vertexBytes.size(), 3u * 32);
    float v;
    // A static vertex is 32 bytes: position 12, normal 12, uv 8. The second uv value starts at 28,
    // so this reads bytes 92 to 95, the last of the 96 whose presence was asserted above.
    std::memcpy(&v, &p.data.vertexBytes[2 * 32 + 28], 4);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(p.data.bones.size(), 0u);
}

TEST(MeshLoader, SkinnedMeshRoundTrip) {
    // Tracks of unequal length, 3 and 5 keys, show that maxKeyframes is the longest track and not
    // the first one.
    TestMesh m = TwoBoneMesh(3, 5);
    m.bones[1].offsetTranslation = {2, 3, 4};
    m.bones[1].offsetRotation = Quat::FromAngleAxis(1.0f, Vec3(0, 1, 0));
    Parsed p = ParseBytes(WriteTestMesh(m));
    ASSERT_TRUE(p.ok) << p.messages;
    EXPECT_EQ(p.data.vertexType, 1u);
    // A skinned vertex adds four float weights and four one-byte bone indices to the static
    // layout: 32 + 16 + 4 = 52.
    EXPECT_EQ(p.data.vertexBytes.size(), 3u * 52);
    ASSERT_EQ(p.data.bones.size(), 2u);
    EXPECT_EQ(p.data.bones[1].name, "child");
    EXPECT_EQ(p.data.bones[1].parent, 0);
    // The writer puts 7, 8 and 9 after each parent index, so the third extra value must be 9.
    EXPECT_EQ(p.data.bones[1].extra[2], 9);
    Mat4 offset = Mat4::Rotation(Quat::FromAngleAxis(1.0f, Vec3(0, 1, 0)));
    // The translation is set on top of the rotation and is not turned by it. A loader that
    // multiplied the two the other way round would give different values in 12 to 14.
    offset.m[12] = 2, offset.m[13] = 3, offset.m[14] = 4;
    ExpectNear(p.data.bones[1].offset, offset);
    EXPECT_EQ(p.data.maxKeyframes, 5);
    EXPECT_FLOAT_EQ(p.data.animation.duration, 2);
    ASSERT_EQ(p.data.animation.tracks.size(), 2u);
    EXPECT_EQ(p.data.animation.tracks[0].keys.size(), 3u);
    EXPECT_FLOAT_EQ(p.data.animation.tracks[1].keys[4].position.x, 4);
}

// Each check of the file layout, with the exact message it writes.
struct ValidationCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* what;
    // Changes the valid two-bone mesh just before it is written; a function pointer, so the
    // lambdas in the table cannot capture.
    void (*spoil)(TestMesh&);
    const char* message;
};

class MeshValidation : public testing::TestWithParam<ValidationCase> {};

// The message must follow the path and a space. The data must be empty even when the fault sits
// late in the file: the bone parents come after the index and vertex sections, yet both counts
// have to be back at zero.
TEST_P(MeshValidation, WritesItsMessageAndLeavesAnEmptyMesh) {
    TestMesh m = TwoBoneMesh();
    GetParam().spoil(m);
    Parsed p = ParseBytes(WriteTestMesh(m), "Models/bad.mesh");
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.messages.find(std::string("Models/bad.mesh ") + GetParam().message), std::string::npos)
        << p.messages;
    EXPECT_EQ(p.data.indexCount, 0u);
    EXPECT_EQ(p.data.vertexCount, 0u);
    EXPECT_EQ(p.data.boneCount, 0u);
    EXPECT_TRUE(p.data.indexBytes.empty());
}

// Each row spoils one thing in a mesh with 3 vertices and 2 bones, so index 3 and bone 2 are the
// first values out of range. The missing bone sits in a slot of weight 0 and is refused all the
// same. BoneSize clears the tracks along with the bones, so the two counts still agree. In
// ParentLoop the bones 0 and 1 name each other as parent.
INSTANTIATE_TEST_SUITE_P(
    EveryCheck, MeshValidation,
    testing::Values(
        ValidationCase{"FileMark", [](TestMesh& m) { m.fileMark = 0x12345678; }, "FileMark failed.\n"},
        ValidationCase{"Size", [](TestMesh& m) { m.size = 0; }, "Invalid size read.\n"},
        ValidationCase{"MarkMesh", [](TestMesh& m) { m.meshMark = 0; }, "MarkMesh failed.\n"},
        ValidationCase{"MeshSize", [](TestMesh& m) { m.meshSize = 0; }, "Invalid meshSize read.\n"},
        ValidationCase{"SkelMark", [](TestMesh& m) { m.skelMark = 1; }, "SkelMark Failed.\n"},
        ValidationCase{"SkelSize", [](TestMesh& m) { m.skelSize = 0; }, "invalid skelSize.\n"},
        ValidationCase{"BoneSize", [](TestMesh& m) { m.bones.clear(), m.tracks.clear(); }, "invalid boneSize.\n"},
        ValidationCase{"AnimMark", [](TestMesh& m) { m.animMark = 2; }, "animMark failed.\n"},
        ValidationCase{"AnimSize", [](TestMesh& m) { m.animSize = 0; }, "invalid animSize.\n"},
        // Checks of our own: counts against the bytes left, references inside the mesh.
        ValidationCase{"HugeIndexCount", [](TestMesh& m) { m.indexCountOverride = 0x40000000; },
                       "Index count exceeds the file.\n"},
        ValidationCase{"HugeVertexCount", [](TestMesh& m) { m.vertexCountOverride = 0xFFFFFFFF; },
                       "Vertex count exceeds the file.\n"},
        ValidationCase{"HugeBoneCount", [](TestMesh& m) { m.boneCountOverride = 0x7FFFFFFF; }, "Too many bones.\n"},
        ValidationCase{"TrackCount", [](TestMesh& m) { m.trackCountOverride = 1; },
                       "Track count differs from bone count.\n"},
        ValidationCase{"EmptyTrack", [](TestMesh& m) { m.tracks[1].clear(); },
                       "Animation track without keyframes.\n"},
        ValidationCase{"IndexPastVertices", [](TestMesh& m) { m.indices[2] = 3; },
                       "Index refers past the last vertex.\n"},
        ValidationCase{"MissingBone", [](TestMesh& m) { m.vertices[0].b[3] = 2; },
                       "Vertex refers to a missing bone.\n"},
        ValidationCase{"ParentOutOfRange", [](TestMesh& m) { m.bones[1].parent = 5; },
                       "Bone parent out of range.\n"},
        ValidationCase{"ParentLoop", [](TestMesh& m) { m.bones[0].parent = 1; }, "Bone parents form a loop.\n"}),
    [](const testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.what); });

TEST(MeshLoader, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    std::vector<uint8_t> whole = WriteTestMesh(TwoBoneMesh());
    // Starts at zero bytes and stops one short of the whole file, so cuts inside every field and
    // between sections are covered.
    for (size_t length = 0; length < whole.size(); ++length) {
        // A copy of exactly `length` bytes, so a read past it is a heap overflow under ASan.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        Parsed p = ParseBytes(cut);
        EXPECT_FALSE(p.ok) << "length " << length;
        EXPECT_EQ(p.data.indexCount, 0u);
    }
    // Shows that the full length is accepted, so the refusals above come from the cut and not from
    // the mesh itself.
    EXPECT_TRUE(ParseBytes(whole).ok);
}

TEST(MeshLoader, StaticFileStopsAfterItsVertices) {
    // A static file has no skeleton section: trailing bytes are not taken for one.
    std::vector<uint8_t> bytes = WriteTestMesh(TestMesh());
    // Twelve bytes are enough for a skeleton mark, a size and a bone count. If the parser went on,
    // it would read a wrong mark and fail.
    bytes.insert(bytes.end(), 12, 0xEE);
    Parsed p = ParseBytes(bytes);
    EXPECT_TRUE(p.ok) << p.messages;
    EXPECT_EQ(p.data.boneCount, 0u);
}

TEST_F(GraphicsHeadlessTest, FailedMeshIsSharedAndDrawsNothing) {
    const std::string path = testing::TempDir() + "/broken_for_manager.mesh";
    TestMesh m;
    // Spoils the very first field, so the load fails before any geometry is read.
    m.fileMark = 0;
    std::vector<uint8_t> bytes = WriteTestMesh(m);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    testing::internal::CaptureStderr();
    Mesh* first = MeshManager::Get(path);
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(messages.find(path + " FileMark failed.\n"), std::string::npos);
    EXPECT_EQ(first->GetIndexCount(), 0u);
    // The second request must return the same object: a failed load stays registered under its
    // path.
    EXPECT_EQ(MeshManager::Get(path), first);
    first->SetAnimationTime(0.5f);  // nothing to pose, nothing to break
}

TEST_F(GraphicsHeadlessTest, MissingMeshFileGivesAnEmptyMesh) {
    testing::internal::CaptureStderr();
    Mesh* mesh = MeshManager::Get("/nonexistent/Nothing.mesh");
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetIndexCount(), 0u);
    // The path must appear in the message, so that a missing file can be found from the log.
    EXPECT_NE(messages.find("/nonexistent/Nothing.mesh"), std::string::npos);
}

// --- quaternions ---

TEST(QuaternionMatrix, KnownRotations) {
    // A quarter turn. In the table it carries x to y about z, y to z about x, and z to x about y,
    // which fixes the sense of rotation for each axis.
    const float half = 3.14159265f / 2;
    struct Case {
        Quat q;
        Vec3 in, out;
    } cases[] = {
        {Quat(), {1, 2, 3}, {1, 2, 3}},
        {Quat::FromAngleAxis(half, Vec3(0, 0, 1)), {1, 0, 0}, {0, 1, 0}},
        {Quat::FromAngleAxis(half, Vec3(1, 0, 0)), {0, 1, 0}, {0, 0, 1}},
        {Quat::FromAngleAxis(half, Vec3(0, 1, 0)), {0, 0, 1}, {1, 0, 0}},
        {Quat::FromAngleAxis(2 * half, Vec3(0, 1, 0)), {1, 0, 0}, {-1, 0, 0}},
        {Quat::FromAngleAxis(2 * 3.14159265f / 3, Vec3(1, 1, 1)), {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // The last case has an axis of length √3, so it comes out right only if FromAngleAxis
        // normalises it; 120 degrees about that diagonal moves x onto y.
        Vec3 r = QuaternionToMatrix(c.q).TransformPoint(c.in);
        EXPECT_NEAR(r.x, c.out.x, 1e-5f);
        EXPECT_NEAR(r.y, c.out.y, 1e-5f);
        EXPECT_NEAR(r.z, c.out.z, 1e-5f);
    }
    // Column by column: the first column is (1 - 2(y² + z²), 2(xy + wz), 2(xz - wy)).
    Quat q = Quat(0.5f, 0.5f, 0.5f, 0.5f);
    // With all four components 0.5 the column is 1 - 2(0.25 + 0.25) = 0, then 2(0.25 + 0.25) = 1,
    // then 2(0.25 - 0.25) = 0.
    Mat4 m = QuaternionToMatrix(q);
    EXPECT_FLOAT_EQ(m.m[0], 0);
    EXPECT_FLOAT_EQ(m.m[1], 1);
    EXPECT_FLOAT_EQ(m.m[2], 0);
    EXPECT_FLOAT_EQ(m.m[15], 1);
    EXPECT_FLOAT_EQ(m.m[12], 0);
}

TEST(QuaternionMatrix, FileOrderIsXyzw) {
    // The file stores (x, y, z, w): a 90-degree turn about z written that way must come back.
    TestMesh m = TwoBoneMesh();
    m.bones[0].offsetRotation = Quat::FromAngleAxis(3.14159265f / 2, Vec3(0, 0, 1));
    Parsed p = ParseBytes(WriteTestMesh(m));
    ASSERT_TRUE(p.ok);
    // The stored numbers are about (0, 0, 0.707, 0.707). Read with w first they would be a half
    // turn that sends x to -x and leaves y at 0, so y = 1 proves the order.
    Vec3 r = p.data.bones[0].offset.TransformPoint(Vec3(1, 0, 0));
    EXPECT_NEAR(r.y, 1, 1e-5f);
}

// --- poses ---

class MeshPose : public GraphicsHeadlessTest {
protected:
    // Keeps the mesh in the fixture so that TearDown deletes it. Call it once per test, since a
    // second call would overwrite the pointer to the first mesh. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    Mesh* LoadTwoBone(int rootKeys, int childKeys) {
        std::vector<uint8_t> bytes = WriteTestMesh(TwoBoneMesh(rootKeys, childKeys));
        mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
        EXPECT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->LoadFromMemory(bytes.data(), bytes.size(), "pose.mesh"));
        return mesh;
    }
    void TearDown() override { GameObjectManager::Delete(mesh); }
    Vec3 ChildX() const { return Vec3(mesh->GetPoseMatrices()[1].m[12], mesh->GetPoseMatrices()[1].m[13], 0); }
    Mesh* mesh = nullptr;
};

TEST_F(MeshPose, FrameIsTheKeyIndexForTheTime) {
    LoadTwoBone(4, 4);  // duration 2 s, 4 keys: 0.5 s per key
    // The frame is the time divided by 0.5, rounded down: 1.2 gives 2.4 and so 2. Exactly 2.0 is
    // not wrapped and gives 4, one past the last key, while 2.5 wraps to 0.5 and -0.25 to 1.75.
    struct {
        float t;
        uint16_t frame;
    } cases[] = {{0, 0}, {0.49f, 0}, {0.5f, 1}, {1.2f, 2}, {1.99f, 3}, {2.0f, 4}, {2.5f, 1}, {-0.25f, 3}};
    for (auto c : cases) {
        mesh->SetAnimationTime(c.t);
        EXPECT_EQ(mesh->currentFrame, c.frame) << "t = " << c.t;
    }
}

TEST_F(MeshPose, TimeAtDurationClampsEveryTrackToItsLastKey) {
    LoadTwoBone(4, 4);
    mesh->SetAnimationTime(2.0f);
    EXPECT_EQ(mesh->currentFrame, 4);
    // Root on key 3 (270 degrees about z), child on key 3 (x = 3), child pose = root x child.
    Vec3 childOrigin(mesh->GetPoseMatrices()[1].m[12], mesh->GetPoseMatrices()[1].m[13], mesh->GetPoseMatrices()[1].m[14]);
    // A turn of 270 degrees takes (3, 0) to (0, -3). Wrapping to key 0 instead would leave the
    // child at the origin.
    EXPECT_NEAR(childOrigin.x, 0, 1e-5f);
    EXPECT_NEAR(childOrigin.y, -3, 1e-5f);
}

TEST_F(MeshPose, ShortTrackUsesItsLastKey) {
    LoadTwoBone(1, 4);  // the root has a single key (identity)
    // 1.6 / 0.5 = 3.2, so frame 3. The root has no key 3 and falls back to its key 0, while the
    // child uses its own key 3 and stays unturned at x = 3.
    mesh->SetAnimationTime(1.6f);
    EXPECT_EQ(mesh->currentFrame, 3);
    ExpectNear(mesh->GetPoseMatrices()[0], Mat4());
    EXPECT_NEAR(mesh->GetPoseMatrices()[1].m[12], 3, 1e-5f);
}

TEST_F(MeshPose, RootBoneGetsItsOwnLocalMatrixAndSkinAppliesTheOffset) {
    LoadTwoBone(4, 4);
    mesh->SetAnimationTime(0.5f);  // key 1: root turned 90 degrees, child at x = 1
    ExpectNear(mesh->GetPoseMatrices()[0], Mat4::Rotation(Quat::FromAngleAxis(3.14159265f / 2, Vec3(0, 0, 1))));
    // Child pose = root x child local: its origin is (1, 0, 0) turned, (0, 1, 0).
    EXPECT_NEAR(mesh->GetPoseMatrices()[1].m[12], 0, 1e-5f);
    EXPECT_NEAR(mesh->GetPoseMatrices()[1].m[13], 1, 1e-5f);
    // Skin = pose x offset; the child's offset moves by (-1, 0, 0).
    Mat4 offset;
    offset.m[12] = -1;
    // The order matters: pose x offset puts the skin origin at (0, 1, 0) + (0, -1, 0) = (0, 0, 0),
    // because the offset is turned by the pose. Offset x pose would give (-1, 1, 0).
    ExpectNear(mesh->GetSkinMatrices()[1], mesh->GetPoseMatrices()[1] * offset);
}

TEST_F(MeshPose, NegativeTimeWrapsOnceAndOddTimesStayInRange) {
    LoadTwoBone(4, 4);
    mesh->SetAnimationTime(-0.01f);  // just below zero: the end of the animation
    EXPECT_EQ(mesh->currentFrame, 3);
    // Times that a single wrap of 2 s cannot bring into range, and values that are not finite. No
    // particular frame is expected for them, only matrices free of NaN and infinity.
    for (float t : {-100.0f, 1e9f, -1e9f, NAN, INFINITY}) {
        mesh->SetAnimationTime(t);
        EXPECT_LE(mesh->currentFrame, 65535);
        for (const Mat4& pose : mesh->GetPoseMatrices())
            for (float e : pose.m) EXPECT_TRUE(std::isfinite(e)) << "t = " << t;
    }
}

TEST_F(GraphicsHeadlessTest, StaticMeshIgnoresAnimationTime) {
    std::vector<uint8_t> bytes = WriteTestMesh(TestMesh());
    Mesh* mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
    ASSERT_TRUE(mesh->LoadFromMemory(bytes.data(), bytes.size(), "static.mesh"));
    // Without bones or tracks there is nothing to advance, so the frame stays 0 and no skin
    // matrices appear.
    mesh->SetAnimationTime(0.7f);
    EXPECT_EQ(mesh->currentFrame, 0);
    EXPECT_TRUE(mesh->GetSkinMatrices().empty());
    GameObjectManager::Delete(mesh);
}

// --- the shipped meshes ---

TEST_F(GraphicsHeadlessTest, EveryShippedMeshLoads) {
    const std::filesystem::path folder = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Meshes";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".mesh") continue;
        ++count;
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Parsed p = ParseBytes(bytes, entry.path().string());
        EXPECT_TRUE(p.ok) << entry.path() << ": " << p.messages;
        EXPECT_GT(p.data.indexCount, 0u) << entry.path();
        // Indices are read in threes as triangles, so a remainder would mean an incomplete one.
        EXPECT_EQ(p.data.indexCount % 3, 0u) << entry.path();
        // Type 1 is the skinned layout, the one that carries an animation; static meshes have no
        // keys or duration to check.
        if (p.data.vertexType == 1) {
            EXPECT_GT(p.data.maxKeyframes, 0) << entry.path();
            EXPECT_GT(p.data.animation.duration, 0) << entry.path();
        }
    }
    if (count == 0) GTEST_SKIP() << "no meshes in Resources/Meshes yet";
}

TEST_F(GraphicsHeadlessTest, IdenticalVerticesAreSharedWithoutChangingTheTriangles) {
    // Exporters repeat the corners that triangles share; the loaded mesh keeps one copy
    // and the indices still name the same corners.
    TestMesh m;
    // Six corners without sharing: vertex 3 repeats 2, vertex 4 repeats 1 and vertex 5 is new. Two
    // copies fall away, which leaves 4 vertices, while the 6 indices remain.
    m.indices = {0, 1, 2, 3, 4, 5};
    m.vertices.push_back(m.vertices[2]);
    m.vertices.push_back(m.vertices[1]);
    m.vertices.push_back({{1, 1, 0}, {0, 0, 1}, {1, 1}});
    std::vector<uint8_t> bytes = WriteTestMesh(m);
    Mesh* mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
    ASSERT_TRUE(mesh->LoadFromMemory(bytes.data(), bytes.size(), "shared_corners.mesh"));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetIndexCount(), 6u);
    const uint8_t* vertices = mesh->GetVertexBuffer()->Data();
    const uint8_t* indices = mesh->GetIndexBuffer()->Data();
    // Follows each index to its vertex instead of expecting a fixed vertex order, so the loader
    // may store the unique corners in any order. The assertion on the index guards the reads
    // behind it. Exact comparison works because the coordinates are copied, not computed.
    for (size_t i = 0; i < 6; ++i) {
        uint32_t index;
        std::memcpy(&index, indices + i * 4, 4);
        ASSERT_LT(index, 4u);
        float x, y;
        std::memcpy(&x, vertices + index * 32, 4);
        std::memcpy(&y, vertices + index * 32 + 4, 4);
        EXPECT_EQ(x, m.vertices[m.indices[i]].p[0]) << "corner " << i;
        EXPECT_EQ(y, m.vertices[m.indices[i]].p[1]) << "corner " << i;
    }
    GameObjectManager::Delete(mesh);
}
