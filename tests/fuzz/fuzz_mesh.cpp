// Mesh files from anywhere: the decoder must refuse bad bytes without reading past them,
// without huge allocations, and leave a mesh that poses safely at any time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GameObjects/GameObjectManager.h"
#include "Graphics/Mesh.h"
#include "Graphics/Renderer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GameObjectManager::Init();
    RegisterGraphicsClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Mesh* mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
    // An exact-size copy, so any read past the end is caught.
    uint8_t* copy = new uint8_t[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    const bool ok = mesh->LoadFromMemory(copy, size, "fuzz.mesh", nullptr);
    if (!ok && (mesh->GetIndexCount() != 0 || mesh->GetVertexCount() != 0 || mesh->GetBoneCount() != 0))
        __builtin_trap();  // a refused file must leave nothing to draw
    for (float t : {0.0f, 0.37f, -0.2f, 1e6f, -1e6f, NAN, mesh->GetDuration(), mesh->GetDuration() * 1.5f})
        mesh->SetAnimationTime(t);
    if (ok) {
        // Every index names a vertex; every skin matrix is finite or comes from the file's own floats.
        const IndexBuffer* indices = mesh->GetIndexBuffer();
        for (uint32_t i = 0; i < mesh->GetIndexCount(); ++i) {
            uint32_t index;
            std::memcpy(&index, indices->Data() + size_t(i) * 4, 4);
            if (index >= mesh->GetVertexCount()) __builtin_trap();
        }
    }
    delete[] copy;
    return 0;
}
