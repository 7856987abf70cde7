#include "Graphics/Mesh.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "Engine/Log.h"
#include "Graphics/GLContext.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"

BEDROCK_DEFINE_CLASS(Mesh, Bedrock::Object)
BEDROCK_DEFINE_CLASS(Model, Bedrock::Object)

using namespace MeshFormat;

namespace {

// Little-endian reads that never pass the end: once a read would, the reader is spent
// and every later read yields zero.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : cursor(data), left(size) {}

    bool Has(size_t bytes) const { return ok && bytes <= left; }
    size_t Remaining() const { return ok ? left : 0; }
    bool Ok() const { return ok; }

    bool Copy(void* out, size_t bytes) {
        if (!Has(bytes)) {
            ok = false;
            std::memset(out, 0, bytes);
            return false;
        }
        std::memcpy(out, cursor, bytes);
        cursor += bytes;
        left -= bytes;
        return true;
    }
    uint8_t U8() {
        uint8_t b[1];
        Copy(b, 1);
        return b[0];
    }
    uint32_t U32() {
        uint8_t b[4];
        Copy(b, 4);
        // Assembled by shifts, so the result does not depend on the machine's byte order.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    Vec3 ReadVec3() {
        // Separate declarators are evaluated left to right, which keeps the file order; as
        // arguments of one function call the reads could happen in any order.
        float x = F32(), y = F32(), z = F32();
        return {x, y, z};
    }
    // Stored (x, y, z, w) in the file.
    Quat ReadQuat() {
        float x = F32(), y = F32(), z = F32(), w = F32();
        return {w, x, y, z};
    }
    std::vector<uint8_t> Bytes(size_t bytes) {
        // Tested before the vector is made, so a wild length in the file cannot cause a huge
        // allocation.
        if (!Has(bytes)) {
            ok = false;
            return {};
        }
        std::vector<uint8_t> out(cursor, cursor + bytes);
        cursor += bytes;
        left -= bytes;
        return out;
    }

private:
    const uint8_t* cursor;
    size_t left;
    bool ok = true;
};

class MeshParser {
public:
    MeshParser(const uint8_t* data, size_t size, const std::string& path_, MeshData& out_, std::FILE* messages_)
        : in(data, size), path(path_), out(out_), messages(messages_) {}

    // Static meshes end after the geometry. References are checked only when reading succeeded,
    // because that check indexes the arrays by the counts read. Any failure hands back an empty
    // MeshData, not a half-filled one.
    bool Parse() {
        out = MeshData();
        if (ReadHeaderAndGeometry() && out.vertexType == kSkinned && ReadSkeleton()) ReadAnimation();
        if (!in.Ok()) Fail("%s Unexpected end of file.\n");
        if (valid) CheckReferences();
        if (!valid) out = MeshData();
        return valid;
    }

private:
    // The format gets the path as its single argument, so it must hold exactly one %s.
    void Fail(const char* format) {
        if (messages) std::fprintf(messages, format, path.c_str());
        valid = false;
    }
    // Marks the mesh invalid but lets reading go on, so one run can report several wrong fields.
    // Refuse is for counts that make further reading pointless.
    void Expect(bool condition, const char* format) {
        if (!condition) Fail(format);
    }

    bool ReadHeaderAndGeometry() {
        Expect(in.U32() == kFileMark, "%s FileMark failed.\n");
        Expect(in.U32() != 0, "%s Invalid size read.\n");
        Expect(in.U32() == kMeshMark, "%s MarkMesh failed.\n");
        Expect(in.U32() != 0, "%s Invalid meshSize read.\n");
        out.vertexType = in.U32();
        out.indexCount = in.U32();
        if (!in.Ok()) return false;
        // Dividing what is left avoids the overflow of count * 4: with 1000 bytes remaining, at
        // most 250 indices pass.
        if (out.indexCount > in.Remaining() / 4) return Refuse("%s Index count exceeds the file.\n");
        out.indexBytes = in.Bytes(size_t(out.indexCount) * 4);
        out.vertexCount = in.U32();
        if (!in.Ok()) return false;
        // Any type other than kSkinned is read with the static stride; Adopt and the welding make
        // the same choice and must stay in step.
        const uint32_t stride = out.vertexType == kSkinned ? kSkinnedStride : kStaticStride;
        if (out.vertexCount > in.Remaining() / stride) return Refuse("%s Vertex count exceeds the file.\n");
        out.vertexBytes = in.Bytes(size_t(out.vertexCount) * stride);
        return in.Ok();
    }

    bool Refuse(const char* format) {
        Fail(format);
        return false;
    }

    bool ReadSkeleton() {
        Expect(in.U32() == kSkeletonMark, "%s SkelMark Failed.\n");
        Expect(in.U32() != 0, "%s invalid skelSize.\n");
        out.boneCount = in.U32();
        if (!in.Ok()) return false;
        Expect(out.boneCount != 0, "%s invalid boneSize.\n");
        if (out.boneCount > kMaxBones) return Refuse("%s Too many bones.\n");
        // Names vary in length, so the count is held against the smallest possible record before
        // the vector is resized.
        if (out.boneCount > in.Remaining() / kMinBoneRecord) return Refuse("%s Bone count exceeds the file.\n");
        out.bones.resize(out.boneCount);
        for (MeshBone& bone : out.bones) {
            uint8_t length = in.U8();
            std::vector<uint8_t> nameBytes = in.Bytes(length);
            bone.name.assign(nameBytes.begin(), nameBytes.end());
            bone.parent = in.I32();
            for (int32_t& v : bone.extra) v = in.I32();
            bone.extraRotation = in.ReadQuat();
            Vec3 translation = in.ReadVec3();
            Quat rotation = in.ReadQuat();
            // The assignment replaces the whole matrix, so the translation in elements 12 to 14
            // has to be written after it.
            bone.offset = QuaternionToMatrix(rotation);
            bone.offset.m[12] = translation.x;
            bone.offset.m[13] = translation.y;
            bone.offset.m[14] = translation.z;
            if (!in.Ok()) return false;
        }
        return true;
    }

    bool ReadAnimation() {
        Expect(in.U32() == kAnimationMark, "%s animMark failed.\n");
        Expect(in.U32() != 0, "%s invalid animSize.\n");
        out.animation.duration = in.F32();
        uint32_t trackCount = in.U32();
        if (!in.Ok()) return false;
        // LocalMatrix uses the bone number as the track number, so the two counts must agree.
        if (trackCount != out.boneCount) return Refuse("%s Track count differs from bone count.\n");
        out.animation.tracks.resize(trackCount);
        for (MeshTrack& track : out.animation.tracks) {
            uint32_t keyCount = in.U32();
            if (!in.Ok()) return false;
            // LocalMatrix falls back to key size() - 1, which would wrap around for an empty
            // track.
            if (keyCount == 0) return Refuse("%s Animation track without keyframes.\n");
            // maxKeyframes and the frame numbers are 16 bits wide.
            if (keyCount > 0xFFFF) return Refuse("%s Too many keyframes.\n");
            if (keyCount > in.Remaining() / kKeyframeSize) return Refuse("%s Keyframe count exceeds the file.\n");
            track.keys.resize(keyCount);
            for (MeshKeyframe& key : track.keys) {
                key.time = in.F32();
                key.position = in.ReadVec3();
                key.rotation = in.ReadQuat();
            }
            if (keyCount > out.maxKeyframes) out.maxKeyframes = uint16_t(keyCount);
        }
        return in.Ok();
    }

    // Indices within the vertices, bone references within the skeleton, no parent loops:
    // what the drawing and the pose computation rely on.
    void CheckReferences() {
        for (uint32_t i = 0; i < out.indexCount; ++i) {
            uint32_t index;
            std::memcpy(&index, &out.indexBytes[size_t(i) * 4], 4);
            // WeldIdenticalVertices later uses each index to look into its remap table, so this
            // bound protects that step as well as the drawing.
            if (index >= out.vertexCount) return Fail("%s Index refers past the last vertex.\n");
        }
        if (out.vertexType != kSkinned) return;
        for (uint32_t v = 0; v < out.vertexCount; ++v) {
            // The four bone index bytes follow position (12 bytes), normal (12), texture
            // coordinates (8) and weights (16), the same offset BindAttributes uses.
            const uint8_t* boneIndices = &out.vertexBytes[size_t(v) * kSkinnedStride + 48];
            for (int k = 0; k < 4; ++k)
                if (boneIndices[k] >= out.boneCount) return Fail("%s Vertex refers to a missing bone.\n");
        }
        for (uint32_t b = 0; b < out.boneCount; ++b) {
            int32_t parent = out.bones[b].parent;
            uint32_t steps = 0;
            // A chain without a loop reaches -1 within boneCount steps. Two bones that name each
            // other as parent are still going after three steps, so the walk stops with parent not
            // -1 and the mesh is refused.
            while (parent != -1 && steps <= out.boneCount) {
                if (parent < -1 || parent >= int32_t(out.boneCount)) return Fail("%s Bone parent out of range.\n");
                parent = out.bones[size_t(parent)].parent;
                ++steps;
            }
            if (parent != -1) return Fail("%s Bone parents form a loop.\n");
        }
    }

    ByteReader in;
    const std::string& path;
    MeshData& out;
    std::FILE* messages;
    bool valid = true;
};

// False for a file that cannot be opened, is larger than kMaxFileSize or is read short. An empty
// file passes here and fails in the parser.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    std::streamoff size = file.tellg();
    if (size < 0 || size_t(size) > kMaxFileSize) return false;
    bytes.resize(size_t(size));
    file.seekg(0);
    return bool(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Exporters write every corner of every triangle as its own vertex; byte-identical records
// are merged (and the indices remapped) so the GPU shades each distinct vertex once.
void WeldIdenticalVertices(MeshData& data) {
    const size_t stride = data.vertexType == kSkinned ? kSkinnedStride : kStaticStride;
    if (data.vertexCount == 0) return;
    std::unordered_map<std::string_view, uint32_t> firstIndex;
    firstIndex.reserve(data.vertexCount);
    std::vector<uint32_t> remap(data.vertexCount);
    std::vector<uint8_t> welded;
    welded.reserve(data.vertexBytes.size());
    for (uint32_t v = 0; v < data.vertexCount; ++v) {
        // The key is a view into vertexBytes, so that vector must not change while the map is in
        // use; the merged records therefore go to a separate vector.
        std::string_view record(reinterpret_cast<const char*>(&data.vertexBytes[v * stride]), stride);
        // The proposed index is the next free place in welded; a record seen before keeps the
        // index of its first copy.
        auto [it, added] = firstIndex.try_emplace(record, uint32_t(welded.size() / stride));
        if (added) welded.insert(welded.end(), data.vertexBytes.begin() + std::ptrdiff_t(v * stride),
                                 data.vertexBytes.begin() + std::ptrdiff_t((v + 1) * stride));
        remap[v] = it->second;
    }
    for (uint32_t i = 0; i < data.indexCount; ++i) {
        uint32_t index;
        std::memcpy(&index, &data.indexBytes[size_t(i) * 4], 4);
        index = remap[index];
        std::memcpy(&data.indexBytes[size_t(i) * 4], &index, 4);
    }
    // Counted before the move, which leaves welded without its contents.
    data.vertexCount = uint32_t(welded.size() / stride);
    data.vertexBytes = std::move(welded);
}

}  // namespace

bool ParseMeshFile(const uint8_t* data, size_t size, const std::string& path, MeshData& out, std::FILE* messages) {
    return MeshParser(data, size, path, out, messages).Parse();
}

Mat4 QuaternionToMatrix(const Quat& q) { return Mat4::Rotation(q); }

Mesh::Mesh() { BEDROCK_SET_CLASS(Mesh); }

Mesh::~Mesh() { MeshManager::Forget(this); }

Model::Model() { BEDROCK_SET_CLASS(Model); }

bool Mesh::Load(const std::string& path) {
    name = path;
    Log(LOG_GRAPHICS, "Loading mesh from %s\n", path.c_str());
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "%s Unable to read mesh file.\n", path.c_str());
        Adopt(MeshData(), false);
        return false;
    }
    MeshData data;
    bool ok = ParseMeshFile(bytes.data(), bytes.size(), path, data);
    std::vector<uint8_t>().swap(bytes);
    Adopt(std::move(data), false);
    CreateBuffers();
    return ok;
}

bool Mesh::LoadFromMemory(const uint8_t* data, size_t size, const std::string& path, std::FILE* messages) {
    name = path;
    MeshData decoded;
    bool ok = ParseMeshFile(data, size, path, decoded, messages);
    Adopt(std::move(decoded), true);
    CreateBuffers();
    return ok;
}

void Mesh::Adopt(MeshData&& data, bool keepCopies) {
    WeldIdenticalVertices(data);
    vertexType = data.vertexType;
    indexCount = data.indexCount;
    vertexCount = data.vertexCount;
    boneCount = data.boneCount;
    maxKeyframes = data.maxKeyframes;
    currentFrame = 0;
    const uint32_t stride = vertexType == MeshFormat::kSkinned ? kSkinnedStride : kStaticStride;
    indexBuffer = std::make_unique<IndexBuffer>(indexCount, 4u, std::move(data.indexBytes));
    vertexBuffer = std::make_unique<VertexBuffer>(vertexCount, stride, std::move(data.vertexBytes));
    indexBuffer->keepCopy = vertexBuffer->keepCopy = keepCopies;
    bones = std::move(data.bones);
    animation.clear();
    animation.push_back(std::move(data.animation));
    poseMatrices.assign(boneCount, Mat4());
    skinMatrices.assign(boneCount, Mat4());
}

void Mesh::CreateBuffers() {
    // Without a context the data waits on the CPU side; the two name getters below upload it on
    // first use.
    if (!Bedrock::HasGLContext()) return;
    indexBuffer->Upload();
    vertexBuffer->Upload();
}

void Mesh::Unload() {
    if (indexBuffer) indexBuffer->Release();
    if (vertexBuffer) vertexBuffer->Release();
}

void Mesh::Reload() {
    // The old names belonged to the lost context: forget them and upload afresh.
    if (indexBuffer) indexBuffer->Forget();
    if (vertexBuffer) vertexBuffer->Forget();
    if (!indexBuffer || !vertexBuffer) return;
    const bool copiesGone = (indexBuffer->byteSize != 0 && !indexBuffer->HasCopy()) ||
                            (vertexBuffer->byteSize != 0 && !vertexBuffer->HasCopy());
    if (copiesGone) {
        Load(name);
        return;
    }
    CreateBuffers();
}

// Returns 0 when nothing is loaded, the buffer is empty or no context is current.
uint32_t Mesh::GetVertexBufferName() {
    if (!vertexBuffer) return 0;
    vertexBuffer->Upload();
    return vertexBuffer->glName;
}

uint32_t Mesh::GetIndexBufferName() {
    if (!indexBuffer) return 0;
    indexBuffer->Upload();
    return indexBuffer->glName;
}

Mat4 Mesh::LocalMatrix(uint32_t bone, uint16_t frame) const {
    const std::vector<MeshKeyframe>& keys = animation[0].tracks[bone].keys;
    // Tracks may hold fewer keys than maxKeyframes; a frame past a track's end holds its last key.
    const MeshKeyframe& key = keys[frame < keys.size() ? frame : keys.size() - 1];
    Mat4 local = QuaternionToMatrix(key.rotation);
    local.m[12] = key.position.x;
    local.m[13] = key.position.y;
    local.m[14] = key.position.z;
    return local;
}

// Picks the nearest earlier frame without blending between keys. With a duration of 2 s and
// maxKeyframes 60, t = 0.5 gives frame 15, t = 2.5 is brought back to 0.5 and gives 15 too, and t
// = -0.5 becomes 1.5 and gives 45.
void Mesh::SetAnimationTime(float t) {
    if (!IsSkinned() || animation.empty() || animation[0].tracks.size() < boneCount) return;
    const float d = animation[0].duration;
    uint16_t frame = 0;
    // A zero or non-finite duration, or a non-finite time, shows frame 0.
    if (d > 0 && std::isfinite(d) && std::isfinite(t)) {
        if (t < 0)
            t += d;
        else if (t > d)
            t -= d;
        // Outside [0, 2d] a single correction is not enough; clamp so the conversion holds.
        float raw = std::trunc((t / d) * float(maxKeyframes));
        raw = raw < 0 ? 0 : (raw > 65535.0f ? 65535.0f : raw);
        frame = uint16_t(raw);
        // Catches a time still past the end after one correction: in the same example t = 5
        // becomes 3, which gives 90 and then 30.
        if (frame > maxKeyframes) frame = uint16_t(frame - maxKeyframes);
    }
    currentFrame = frame;
    for (uint32_t i = 0; i < boneCount; ++i) {
        Mat4 pose = LocalMatrix(i, frame);
        int32_t parent = bones[i].parent;
        // Each ancestor is multiplied on the left, so the bone's own transform acts first and the
        // root's last. The chain is walked afresh for every bone, so a parent may stand after its
        // child in the file.
        for (uint32_t steps = 0; parent >= 0 && uint32_t(parent) < boneCount && steps < boneCount; ++steps) {
            pose = LocalMatrix(uint32_t(parent), frame) * pose;
            parent = bones[size_t(parent)].parent;
        }
        poseMatrices[i] = pose;
        // The offset acts on a vertex before the pose does, so the order of the product matters.
        skinMatrices[i] = pose * bones[i].offset;
    }
}

MeshAttributeBinding Mesh::BindAttributes(GProgram& program) {
    MeshAttributeBinding binding;
    // The getter may upload, which ends with the target unbound; as an argument it runs before
    // this bind. glVertexAttribPointer below records the buffer bound here, so the bind must
    // precede it.
    glBindBuffer(GL_ARRAY_BUFFER, GetVertexBufferName());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GetIndexBufferName());
    struct Attribute {
        const char* name;
        GLint size;
        GLenum type;
        uintptr_t offset;
    };
    static const Attribute kAttributes[5] = {{"pos", 3, GL_FLOAT, 0},
                                             {"nrm", 3, GL_FLOAT, 12},
                                             {"tex", 2, GL_FLOAT, 24},
                                             {"boneWeights", 4, GL_FLOAT, 32},
                                             {"boneIndices", 4, GL_UNSIGNED_BYTE, 48}};
    // Static vertices carry no weights or bone indices.
    const int count = IsSkinned() ? 5 : 3;
    const GLuint programName = program.GetProgram();
    if (programName == 0) return binding;
    for (int a = 0; a < count; ++a) {
        GLint location = glGetAttribLocation(programName, kAttributes[a].name);
        // The program does not use this attribute, or the linker dropped it.
        if (location < 0) continue;
        // With a bound buffer the last argument is a byte offset. GL_FALSE keeps bone index 7 as
        // 7.0 and does not scale it to 7 / 255.
        glVertexAttribPointer(GLuint(location), kAttributes[a].size, kAttributes[a].type, GL_FALSE,
                              GLsizei(GetStride()), reinterpret_cast<const void*>(kAttributes[a].offset));
        glEnableVertexAttribArray(GLuint(location));
        binding.locations[a] = location;
    }
    return binding;
}

void Mesh::DrawTriangles() {
    if (indexCount == 0 || GetIndexBufferName() == 0 || GetVertexBufferName() == 0) return;
    // The null pointer means offset 0 in the bound index buffer, so BindAttributes must have run
    // before.
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
}

// Takes the binding BindAttributes returned, so just the arrays enabled there are switched off and
// do not leak into later draws.
void Mesh::UnbindAttributes(const MeshAttributeBinding& binding) {
    for (int location : binding.locations)
        if (location >= 0) glDisableVertexAttribArray(GLuint(location));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The palette goes up in one call: a lookup and an upload per bone cost more than the
// skinning itself on a software renderer.
void Mesh::UploadSkinMatrices(GProgram& program) {
    static_assert(sizeof(Mat4) == 16 * sizeof(float), "skin matrices must lie back to back");
    // Also keeps skinMatrices[0] below from touching an empty vector.
    if (boneCount == 0 || skinMatrices.size() < boneCount) return;
    const GLint location = program.GetUniformArrayLocation("boneMtxPalette", 0);
    if (location < 0) return;
    // No transposition is asked for, since Mat4 already stores its columns one after another as GL
    // expects.
    glUniformMatrix4fv(location, GLsizei(boneCount), GL_FALSE, skinMatrices[0].m);
}
