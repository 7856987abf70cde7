/*
 * Lays out a mesh description in the order the loader reads it: marks and sizes, indices,
 * vertices, then skeleton and animation if the mesh is skinned. A test takes a default TestMesh or
 * a TwoBoneMesh, changes what it needs and passes it to WriteTestMesh, which sends every field
 * through one ByteWriter. Nothing is validated on the way, so contradictory values reach the file
 * as given.
 */
#pragma once
// Builds mesh files byte by byte for the loader tests, with hooks to spoil single fields.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Math.h"

struct TestBone {
    std::string name;
    // Index into the bone list; -1 marks a root.
    int32_t parent = -1;
    Vec3 offsetTranslation;
    Quat offsetRotation;
};

struct TestKey {
    Vec3 position;
    Quat rotation;
};

struct TestMesh {
    bool skinned = false;
    // The defaults are the marks the loader accepts; changing one makes that section's check fail.
    uint32_t fileMark = 0x64706D32, meshMark = 0x6D657368, skelMark = 0x736B656C, animMark = 0x616E696D;
    // Not computed from the content. The loader accepts 1 whatever the section's real length and
    // refuses 0.
    uint32_t size = 1, meshSize = 1, skelSize = 1, animSize = 1;
    std::vector<uint32_t> indices{0, 1, 2};
    // position, normal, uv per vertex; skinned vertices add weights and bone indices.
    struct Vertex {
        float p[3], n[3], uv[2];
        float w[4] = {1, 0, 0, 0};
        uint8_t b[4] = {0, 0, 0, 0};
    };
    std::vector<Vertex> vertices{{{0, 0, 0}, {0, 0, 1}, {0, 0}},
                                 {{1, 0, 0}, {0, 0, 1}, {1, 0}},
                                 {{0, 1, 0}, {0, 0, 1}, {0, 1}}};
    std::vector<TestBone> bones;
    float duration = 1;
    std::vector<std::vector<TestKey>> tracks;
    // Counts written instead of the real ones when set.
    int64_t indexCountOverride = -1, vertexCountOverride = -1, boneCountOverride = -1, trackCountOverride = -1;
};

class ByteWriter {
public:
    // Lowest byte first: 0x12345678 is written as 78 56 34 12, whatever the byte order of the
    // machine.
    void U32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    // The file order is x, y, z, w, spelled out here so that it does not depend on how Quat lays
    // out its members.
    void Quaternion(const Quat& q) { F32(q.x), F32(q.y), F32(q.z), F32(q.w); }
    void Vector(const Vec3& v) { F32(v.x), F32(v.y), F32(v.z); }
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> WriteTestMesh(const TestMesh& m) {
    ByteWriter w;
    w.U32(m.fileMark);
    w.U32(m.size);
    w.U32(m.meshMark);
    w.U32(m.meshSize);
    w.U32(m.skinned ? 1 : 0);
    // The override is 64 bits wide so that -1 can mean unset while 0 and 0xFFFFFFFF remain values
    // to write. The real elements still follow, so only the count is false.
    w.U32(m.indexCountOverride >= 0 ? uint32_t(m.indexCountOverride) : uint32_t(m.indices.size()));
    for (uint32_t i : m.indices) w.U32(i);
    w.U32(m.vertexCountOverride >= 0 ? uint32_t(m.vertexCountOverride) : uint32_t(m.vertices.size()));
    for (const TestMesh::Vertex& v : m.vertices) {
        for (float f : v.p) w.F32(f);
        for (float f : v.n) w.F32(f);
        for (float f : v.uv) w.F32(f);
        if (m.skinned) {
            for (float f : v.w) w.F32(f);
            for (uint8_t b : v.b) w.U8(b);
        }
    }
    // A static file ends here; bones and tracks set on an unskinned mesh are not written.
    if (!m.skinned) return w.bytes;
    w.U32(m.skelMark);
    w.U32(m.skelSize);
    w.U32(m.boneCountOverride >= 0 ? uint32_t(m.boneCountOverride) : uint32_t(m.bones.size()));
    for (const TestBone& b : m.bones) {
        // The length takes one byte, so a name may have at most 255 characters.
        w.U8(uint8_t(b.name.size()));
        for (char c : b.name) w.U8(uint8_t(c));
        w.I32(b.parent);
        // Distinct filler values that the skinned round trip looks for.
        w.I32(7), w.I32(8), w.I32(9);
        w.Quaternion(Quat());
        w.Vector(b.offsetTranslation);
        w.Quaternion(b.offsetRotation);
    }
    w.U32(m.animMark);
    w.U32(m.animSize);
    w.F32(m.duration);
    w.U32(m.trackCountOverride >= 0 ? uint32_t(m.trackCountOverride) : uint32_t(m.tracks.size()));
    for (const std::vector<TestKey>& track : m.tracks) {
        w.U32(uint32_t(track.size()));
        for (size_t k = 0; k < track.size(); ++k) {
            // Key times run at 30 per second and do not match the 2 s duration. The pose tests
            // expect key 1 at 0.5 s, so frames follow the duration and key count, not these times.
            w.F32(float(k) / 30.0f);
            w.Vector(track[k].position);
            w.Quaternion(track[k].rotation);
        }
    }
    return w.bytes;
}

// A two-bone chain (root, child) with a track of `keys` keys each: key k places the child
// at x = k and turns the root by k x 90 degrees about z.
inline TestMesh TwoBoneMesh(int rootKeys = 4, int childKeys = 4) {
    TestMesh m;
    m.skinned = true;
    // Binds one vertex to the child, so that both bones are in use.
    m.vertices[1].b[0] = 1;
    m.bones = {{"root", -1, {0, 0, 0}, Quat()}, {"child", 0, {-1, 0, 0}, Quat()}};
    m.duration = 2;
    m.tracks.resize(2);
    for (int k = 0; k < rootKeys; ++k)
        m.tracks[0].push_back({{0, 0, 0}, Quat::FromAngleAxis(float(k) * 3.14159265f / 2, Vec3(0, 0, 1))});
    for (int k = 0; k < childKeys; ++k) m.tracks[1].push_back({{float(k), 0, 0}, Quat()});
    return m;
}
