#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Graphics/Buffer.h"
#include "Graphics/GObject.h"

class GProgram;

namespace MeshFormat {
constexpr uint32_t kFileMark = 0x64706D32;
constexpr uint32_t kMeshMark = 0x6D657368;
constexpr uint32_t kSkeletonMark = 0x736B656C;
constexpr uint32_t kAnimationMark = 0x616E696D;
constexpr uint32_t kSkinned = 1;
constexpr uint32_t kSkinnedStride = 52;
constexpr uint32_t kStaticStride = 32;
constexpr uint32_t kKeyframeSize = 32;
// Smallest bone record: empty name, four integers, three quaternion/vector fields.
constexpr uint32_t kMinBoneRecord = 1 + 16 + 16 + 12 + 16;
// The skinning shader's palette holds this many matrices.
constexpr uint32_t kMaxBones = 64;
// Mesh files beyond this size are refused unread.
constexpr size_t kMaxFileSize = size_t(256) << 20;
}  // namespace MeshFormat

struct MeshBone {
    std::string name;
    int32_t parent = -1;
    int32_t extra[3] = {0, 0, 0};  // stored with the bone, unused by the animation
    Quat extraRotation;            // likewise
    Mat4 offset;                   // model space to bone space (inverse rest pose)
};

struct MeshKeyframe {
    float time = 0;
    Vec3 position;
    Quat rotation;
};

struct MeshTrack {
    std::vector<MeshKeyframe> keys;
};

struct MeshAnimation {
    std::string name;
    float duration = 0;
    std::vector<MeshTrack> tracks;
};

// Everything a mesh file holds, decoded.
struct MeshData {
    uint32_t vertexType = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t boneCount = 0;
    uint16_t maxKeyframes = 0;
    std::vector<uint8_t> indexBytes;
    std::vector<uint8_t> vertexBytes;
    std::vector<MeshBone> bones;
    MeshAnimation animation;
};

// Decodes a mesh file held in memory. Problems are written to `messages` (standard error;
// null keeps quiet), each naming the path; a file that fails any check leaves `out` empty
// (a mesh that draws nothing) and returns false. Never reads outside [data, data + size).
bool ParseMeshFile(const uint8_t* data, size_t size, const std::string& path, MeshData& out,
                   std::FILE* messages = stderr);

// The rotation block of a unit quaternion, column by column, translation zero.
Mat4 QuaternionToMatrix(const Quat& q);

// Attribute locations a mesh enabled for one draw, so they can be disabled afterwards.
struct MeshAttributeBinding {
    int locations[5] = {-1, -1, -1, -1, -1};
};

// An indexed triangle list, optionally skinned, with one long baked animation.
class Mesh : public GObject<Mesh> {
public:
    BEDROCK_DECLARE_CLASS()
    Mesh();
    ~Mesh() override;

    // Reads and decodes the file, then creates the GL buffers (when a context is current;
    // otherwise on first use). The vertices and indices are not kept once in the GL.
    // Returns whether the file passed every check.
    bool Load(const std::string& path);
    // The same from bytes in memory (the path only names the mesh in messages); such a
    // mesh keeps its vertices and indices, having no file to read them from again.
    bool LoadFromMemory(const uint8_t* data, size_t size, const std::string& path, std::FILE* messages = stderr);
    // Releases both GL buffers.
    void Unload() override;
    // Creates both GL buffers again: from the kept vertices and indices, or (once they
    // have gone to the GL) from the file, read again.
    void Reload() override;

    // Pose for a time in seconds: currentFrame, poseMatrices and skinMatrices.
    void SetAnimationTime(float seconds);

    uint32_t GetIndexCount() const { return indexCount; }
    uint32_t GetVertexCount() const { return vertexCount; }
    uint32_t GetVertexType() const { return vertexType; }
    bool IsSkinned() const { return vertexType == MeshFormat::kSkinned; }
    uint32_t GetBoneCount() const { return boneCount; }
    uint32_t GetStride() const { return IsSkinned() ? MeshFormat::kSkinnedStride : MeshFormat::kStaticStride; }
    float GetDuration() const { return animation.empty() ? 0.0f : animation[0].duration; }
    // GL buffer names; created first when missing and a context is current.
    uint32_t GetVertexBufferName();
    uint32_t GetIndexBufferName();
    const std::vector<Mat4>& GetSkinMatrices() const { return skinMatrices; }
    const std::vector<Mat4>& GetPoseMatrices() const { return poseMatrices; }
    const std::vector<MeshBone>& GetBones() const { return bones; }
    const MeshAnimation* GetAnimation() const { return animation.empty() ? nullptr : &animation[0]; }
    const VertexBuffer* GetVertexBuffer() const { return vertexBuffer.get(); }
    const IndexBuffer* GetIndexBuffer() const { return indexBuffer.get(); }

    // Drawing helpers: bind both buffers and point the program's attributes ("pos", "nrm",
    // "tex", and for skinned meshes "boneWeights" and "boneIndices") at the vertex records;
    // then draw every index; then disable what was enabled and unbind the buffers.
    MeshAttributeBinding BindAttributes(GProgram& program);
    void DrawTriangles();
    static void UnbindAttributes(const MeshAttributeBinding& binding);
    // Uploads the skin matrices to "boneMtxPalette" of the program in use.
    void UploadSkinMatrices(GProgram& program);

    uint16_t currentFrame = 0;
    uint16_t maxKeyframes = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t boneCount = 0;
    uint32_t vertexType = 0;
    std::unique_ptr<VertexBuffer> vertexBuffer;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::vector<MeshBone> bones;
    std::vector<MeshAnimation> animation;  // always exactly one after a load
    std::vector<Mat4> poseMatrices;
    std::vector<Mat4> skinMatrices;

private:
    void Adopt(MeshData&& data, bool keepCopies);
    void CreateBuffers();
    Mat4 LocalMatrix(uint32_t bone, uint16_t frame) const;
};

// Registered as "Model"; units draw meshes directly, so it carries no behaviour.
class Model : public GObject<Model> {
public:
    BEDROCK_DECLARE_CLASS()
    Model();
    void Unload() override {}
    void Reload() override {}
};
