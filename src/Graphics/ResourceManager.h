#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

class Texture;
class Mesh;
class GProgram;

// Base of the three resource managers; each operation is the derived manager's own.
template <class T>
class GResourceManager {
public:
    virtual ~GResourceManager() = default;
    // Unload on every resource: GPU objects go, CPU data stays.
    virtual void UnloadAll() { static_cast<T*>(this)->UnloadEach(); }
    // Reload on every resource.
    virtual void ReloadAll() { static_cast<T*>(this)->ReloadEach(); }
    // Deletes every resource through the object registry.
    virtual void DestroyAll() { static_cast<T*>(this)->DestroyEach(); }
};

// Resources are shared by key: the path text exactly as the caller passes it (callers build
// it from the resource folder and a file name). The maps do not own the resources: they are
// registry objects, and a resource that is deleted leaves its manager's map and list.
class TextureManager : public GResourceManager<TextureManager> {
public:
    static TextureManager& Instance();
    // The texture for the path, loaded and uploaded on the first request; null only when
    // the factory cannot make a "Texture".
    static Texture* Get(const std::string& path);
    // The same, but a texture loaded by this request goes to the GL only when it is first
    // bound (decoded once now for its size, again then): for pictures that may never show.
    static Texture* GetOnFirstUse(const std::string& path);
    // Removes the texture from the map and deletes it; unknown textures are left alone.
    static void Release(Texture* texture);
    // Called by a texture being deleted.
    static void Forget(Texture* texture);

    void UnloadEach();
    void ReloadEach();
    void DestroyEach();

    std::map<std::string, Texture*> textures;
};

class MeshManager : public GResourceManager<MeshManager> {
public:
    static MeshManager& Instance();
    static Mesh* Get(const std::string& path);
    static void Forget(Mesh* mesh);

    void UnloadEach();
    void ReloadEach();
    void DestroyEach();

    std::map<std::string, Mesh*> meshes;
    std::vector<Mesh*> loadOrder;
};

class ShaderManager : public GResourceManager<ShaderManager> {
public:
    using Key = std::pair<std::string, std::string>;  // (vertex-shader path, pixel-shader path)
    static ShaderManager& Instance();
    static GProgram* Get(const std::string& vertexPath, const std::string& pixelPath);
    static void Forget(GProgram* program);

    void UnloadEach();
    void ReloadEach();
    void DestroyEach();

    std::map<Key, GProgram*> programs;
    std::vector<GProgram*> loadOrder;
};
