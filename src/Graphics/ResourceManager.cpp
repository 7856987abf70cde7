#include "Graphics/ResourceManager.h"

#include <algorithm>

#include "GameObjects/GameObjectManager.h"
#include "Graphics/Mesh.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

namespace {

// Searches by value, as the key is not known here. Returning straight after erase matters, because
// the iterator is then invalid; a missing value changes nothing.
template <class Map, class Value>
void EraseValue(Map& map, Value* value) {
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second == value) {
            map.erase(it);
            return;
        }
}

template <class Value>
void EraseFromList(std::vector<Value*>& list, Value* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Deleting a resource makes it leave its manager (Forget), so walk a copy.
template <class Value>
void DeleteAll(std::vector<Value*> resources) {
    for (Value* resource : resources) GameObjectManager::Delete(resource);
}

}  // namespace

// --- textures ---

TextureManager& TextureManager::Instance() {
    static TextureManager instance;
    return instance;
}

namespace {

// The texture of the path from the map, or a new one loaded from its file and sent to the GL
// now or, with onFirstUse, when it is first bound.
Texture* FindOrLoad(std::map<std::string, Texture*>& textures, const std::string& path, bool onFirstUse) {
    auto found = textures.find(path);
    if (found != textures.end()) return found->second;
    Texture* texture = GameObjectManager::CreateAs<Texture>("Texture");
    if (texture == nullptr) return nullptr;
    texture->Load(path);
    if (onFirstUse)
        texture->UploadOnNextUse();
    else
        texture->Reload();
    textures[path] = texture;
    return texture;
}

}  // namespace

Texture* TextureManager::Get(const std::string& path) { return FindOrLoad(Instance().textures, path, false); }

Texture* TextureManager::GetOnFirstUse(const std::string& path) { return FindOrLoad(Instance().textures, path, true); }

void TextureManager::Release(Texture* texture) {
    if (texture == nullptr) return;
    auto& textures = Instance().textures;
    for (auto it = textures.begin(); it != textures.end(); ++it)
        if (it->second == texture) {
            // Leaves the map before deletion, so the texture's own Forget finds nothing and the
            // map keeps no pointer to a deleted object.
            textures.erase(it);
            GameObjectManager::Delete(texture);
            return;
        }
}

void TextureManager::Forget(Texture* texture) { EraseValue(Instance().textures, texture); }

void TextureManager::UnloadEach() {
    for (auto& [path, texture] : textures) texture->Unload();
}

void TextureManager::ReloadEach() {
    for (auto& [path, texture] : textures) texture->Reload();
}

void TextureManager::DestroyEach() {
    std::vector<Texture*> all;
    for (auto& [path, texture] : textures) all.push_back(texture);
    // With the map already empty, the Forget of each deleted texture has nothing to search.
    textures.clear();
    DeleteAll(all);
}

// --- meshes ---

MeshManager& MeshManager::Instance() {
    static MeshManager instance;
    return instance;
}

Mesh* MeshManager::Get(const std::string& path) {
    MeshManager& self = Instance();
    auto found = self.meshes.find(path);
    if (found != self.meshes.end()) return found->second;
    Mesh* mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
    if (mesh == nullptr) return nullptr;
    mesh->Load(path);
    self.meshes[path] = mesh;
    self.loadOrder.push_back(mesh);
    return mesh;
}

void MeshManager::Forget(Mesh* mesh) {
    MeshManager& self = Instance();
    EraseValue(self.meshes, mesh);
    EraseFromList(self.loadOrder, mesh);
}

void MeshManager::UnloadEach() {
    // Unload must not add or remove entries, since the list is walked in place.
    for (Mesh* mesh : loadOrder) mesh->Unload();
}

void MeshManager::ReloadEach() {
    for (Mesh* mesh : loadOrder) mesh->Reload();
}

void MeshManager::DestroyEach() { DeleteAll(loadOrder); }

// --- programs ---

ShaderManager& ShaderManager::Instance() {
    static ShaderManager instance;
    return instance;
}

GProgram* ShaderManager::Get(const std::string& vertexPath, const std::string& pixelPath) {
    ShaderManager& self = Instance();
    // The order counts: (a, b) and (b, a) are two programs.
    const Key key{vertexPath, pixelPath};
    auto found = self.programs.find(key);
    if (found != self.programs.end()) return found->second;
    GProgram* program = GameObjectManager::CreateAs<GProgram>("Shader");
    if (program == nullptr) return nullptr;
    // The result is not checked: a program built without a GL context returns false but is stored,
    // and GetProgram builds it once there is one.
    program->Build(vertexPath, pixelPath);
    self.programs[key] = program;
    self.loadOrder.push_back(program);
    return program;
}

void ShaderManager::Forget(GProgram* program) {
    ShaderManager& self = Instance();
    EraseValue(self.programs, program);
    // Both containers must drop the pointer, or a later reload would reach a deleted object.
    EraseFromList(self.loadOrder, program);
}

void ShaderManager::UnloadEach() {
    for (GProgram* program : loadOrder) program->Unload();
}

void ShaderManager::ReloadEach() {
    for (GProgram* program : loadOrder) program->Reload();
}

void ShaderManager::DestroyEach() { DeleteAll(loadOrder); }
