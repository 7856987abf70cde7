#pragma once
#include <cstdint>
#include <string>

#include "GameObjects/Object.h"
#include "Graphics/GObject.h"

// One compiled shader stage read from a source file.
template <class T>
class Shader : public Bedrock::Object {
public:
    ~Shader() override { Release(); }
    // Stores the path, then compiles (when a context is current).
    virtual void SetSource(const std::string& sourcePath);
    // Reads the file again and compiles it; returns success.
    virtual bool Compile();
    // Deletes the GL shader.
    virtual void Release();
    // Forgets the GL name of a lost context without deleting it.
    void Forget() { shader = 0; }

    const std::string& GetPath() const { return path; }
    uint32_t GetShader() const { return shader; }

    uint32_t shader = 0;
    std::string path;
};

class VertexShader : public Shader<VertexShader> {
public:
    BEDROCK_DECLARE_CLASS()
    VertexShader();
};

class PixelShader : public Shader<PixelShader> {
public:
    BEDROCK_DECLARE_CLASS()
    PixelShader();
};

extern template class Shader<VertexShader>;
extern template class Shader<PixelShader>;

// A linked GLSL program made of one vertex and one pixel shader file; registered as "Shader".
class GProgram : public GObject<GProgram> {
public:
    BEDROCK_DECLARE_CLASS()
    GProgram();
    ~GProgram() override;

    // Creates both stages, compiles and links them. Without a current context only the
    // paths are kept and the build happens on first use.
    bool Build(const std::string& vertexPath, const std::string& pixelPath);
    // Releases both shaders' GL objects.
    void Unload() override;
    // Recompiles both stages from their files and links a new program.
    void Reload() override;
    bool Link();

    // The GL program name (building it first if that was deferred).
    uint32_t GetProgram();
    void Use() { UseProgram(GetProgram()); }
    static void UseProgram(uint32_t program);

    // -1 (with a warning) when the program has no such uniform.
    int GetUniformLocation(const std::string& uniform);
    int GetUniformArrayLocation(const std::string& baseName, int index);

    VertexShader* vertexShader = nullptr;
    PixelShader* pixelShader = nullptr;
    uint32_t program = 0;

private:
    int LookUp(const std::string& lookupName, const std::string& reportedName);
    void ReportLinkFailure();
    bool buildPending = false;
    std::string vertexPath, pixelPath;
};
