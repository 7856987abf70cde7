#include "Graphics/Shader.h"

#include <GL/glew.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/GLContext.h"
#include "Graphics/ResourceManager.h"

BEDROCK_DEFINE_CLASS(VertexShader, Bedrock::Object)
BEDROCK_DEFINE_CLASS(PixelShader, Bedrock::Object)
BEDROCK_DEFINE_CLASS(GProgram, Bedrock::Object)

namespace {

bool ReadSource(const std::string& path, std::string& source) {
    // Binary mode keeps the bytes, and so the length, as they are in the file.
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    source.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

template <class T>
constexpr bool kIsVertex = std::is_same_v<T, VertexShader>;

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    // One zero byte more than the log needs, so the text ends even when nothing is written.
    std::vector<char> text(size_t(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

}  // namespace

template <class T>
void Shader<T>::SetSource(const std::string& sourcePath) {
    path = sourcePath;
    Compile();
}

// Overwrites shader without deleting the old one, so Release must come first when a stage was
// compiled before, as in Link.
template <class T>
bool Shader<T>::Compile() {
    if (!Bedrock::HasGLContext()) return false;
    std::string source;
    if (!ReadSource(path, source)) std::fprintf(stderr, "ERROR : Unable to read shader source < %s > \n", path.c_str());
    const GLenum type = kIsVertex<T> ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    shader = glCreateShader(type);
    if (shader == 0) {
        if constexpr (kIsVertex<T>)
            Log(LOG_WARNING, "ERROR %d : Unable to create shader < % d > < %s >\n", int(glGetError()), int(type),
                path.c_str());
        else
            std::fprintf(stderr, "ERROR %d : Unable to craete shader < % d > < %s > \n", int(glGetError()), int(type),
                         path.c_str());
        return false;
    }
    // text points into source, which must live until glShaderSource has copied it.
    const GLchar* text = source.c_str();
    const GLint length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        Log(LOG_GRAPHICS, kIsVertex<T> ? "Building vertex shader from %s.\n" : "Building fragment shader from %s.\n",
            path.c_str());
        return true;
    }
    // Read before glDeleteShader, which takes the log with it.
    std::string log = InfoLog(shader, false);
    if constexpr (kIsVertex<T>)
        Log(LOG_WARNING, "ERROR compiling < %s >\n", path.c_str());
    else
        std::fprintf(stderr, "ERROR compiling < %s > \n ", path.c_str());
    std::fputs(log.c_str(), stderr);
    glDeleteShader(shader);
    // Link takes 0 as a stage that failed and does not attach it.
    shader = 0;
    return false;
}

template <class T>
void Shader<T>::Release() {
    if (shader != 0 && Bedrock::HasGLContext()) glDeleteShader(shader);
    shader = 0;
}

// The member templates are defined only in this file, so both versions are instantiated here for
// other files to link against.
template class Shader<VertexShader>;
template class Shader<PixelShader>;

VertexShader::VertexShader() { BEDROCK_SET_CLASS(VertexShader); }
PixelShader::PixelShader() { BEDROCK_SET_CLASS(PixelShader); }

GProgram::GProgram() { BEDROCK_SET_CLASS(GProgram); }

GProgram::~GProgram() {
    // The stages are registry objects of their own and may already be gone here.
    ShaderManager::Forget(this);
    if (program != 0 && Bedrock::HasGLContext()) glDeleteProgram(program);
}

bool GProgram::Build(const std::string& vertex, const std::string& pixel) {
    vertexPath = vertex;
    pixelPath = pixel;
    name = vertex + " " + pixel;
    // Stages are created once and reused when GetProgram builds again after a pending build.
    if (vertexShader == nullptr) vertexShader = GameObjectManager::CreateAs<VertexShader>("VertexShader");
    if (pixelShader == nullptr) pixelShader = GameObjectManager::CreateAs<PixelShader>("PixelShader");
    if (vertexShader == nullptr || pixelShader == nullptr) return false;
    if (!Bedrock::HasGLContext()) {
        vertexShader->path = vertex;
        pixelShader->path = pixel;
        // The request is remembered with its paths; false here means not yet built.
        buildPending = true;
        return false;
    }
    // Cleared before compiling, so a failed build is not tried again on each GetProgram.
    buildPending = false;
    vertexShader->SetSource(vertex);
    pixelShader->SetSource(pixel);
    bool linked = Link();
    if (!linked) Log(LOG_GRAPHICS, "Unable to create shader program: < %s >\n", ObjectName().c_str());
    return linked;
}

bool GProgram::Link() {
    if (vertexShader == nullptr || pixelShader == nullptr || !Bedrock::HasGLContext()) return false;
    // Stages compiled earlier are replaced by the fresh compile.
    vertexShader->Release();
    pixelShader->Release();
    if (!vertexShader->Compile())
        std::fprintf(stderr, "ERROR : < %s > build failed. \n", vertexShader->path.c_str());
    if (!pixelShader->Compile())
        std::fprintf(stderr, "ERROR : < %s > build failed. \n", pixelShader->path.c_str());
    GLuint linkedProgram = glCreateProgram();
    // Attribute 0 doubles as glVertex, so quads drawn in immediate mode feed "pos" too.
    glBindAttribLocation(linkedProgram, 0, "pos");
    if (vertexShader->shader != 0) glAttachShader(linkedProgram, vertexShader->shader);
    if (pixelShader->shader != 0) glAttachShader(linkedProgram, pixelShader->shader);
    glLinkProgram(linkedProgram);
    GLint status = GL_FALSE;
    glGetProgramiv(linkedProgram, GL_LINK_STATUS, &status);
    // GL links a lone vertex stage with the fixed pipeline; a program missing a stage that
    // failed to build is still a failure.
    const bool bothStages = vertexShader->shader != 0 && pixelShader->shader != 0;
    if (status == GL_TRUE && bothStages) {
        program = linkedProgram;
        // The linked program has all it needs; the compiled stages would only hold memory
        // (every link compiles them again from their files).
        glDetachShader(linkedProgram, vertexShader->shader);
        glDetachShader(linkedProgram, pixelShader->shader);
        vertexShader->Release();
        pixelShader->Release();
        return true;
    }
    std::string log = InfoLog(linkedProgram, true);
    std::fprintf(stderr, "ERROR linking < %s > and < %s > \n", vertexShader->path.c_str(), pixelShader->path.c_str());
    std::fputs(log.c_str(), stderr);
    glDeleteProgram(linkedProgram);
    return false;
}

void GProgram::Unload() {
    if (vertexShader) vertexShader->Release();
    if (pixelShader) pixelShader->Release();
}

void GProgram::Reload() {
    // Names from a lost context are forgotten, not deleted.
    program = 0;
    if (vertexShader) vertexShader->Forget();
    if (pixelShader) pixelShader->Forget();
    if (!Bedrock::HasGLContext()) {
        // Without a vertex stage there is nothing to build later.
        buildPending = vertexShader != nullptr;
        return;
    }
    buildPending = false;
    // Link is enough, because the stages still hold their paths from Build.
    Link();
}

uint32_t GProgram::GetProgram() {
    // Late build for a program requested before the context existed; on later calls the flag is
    // false and the id is returned at once.
    if (buildPending && Bedrock::HasGLContext()) Build(vertexPath, pixelPath);
    return program;
}

void GProgram::UseProgram(uint32_t linked) {
    // The pointer is null until GLEW has loaded it, or when the driver lacks shaders.
    if (glUseProgram) glUseProgram(linked);
}

int GProgram::LookUp(const std::string& lookupName, const std::string& reportedName) {
    GLuint linked = GetProgram();
    // A program of 0 skips the query and counts as not found. GL ignores glUniform calls with
    // location -1, so callers may pass the result on.
    GLint location = linked != 0 ? glGetUniformLocation(linked, lookupName.c_str()) : -1;
    if (location == -1)
        Log(LOG_WARNING, "\"%s\" uniform not found in shader program %s!\n", reportedName.c_str(),
            ObjectName().c_str());
    return location;
}

int GProgram::GetUniformLocation(const std::string& uniform) { return LookUp(uniform, uniform); }

int GProgram::GetUniformArrayLocation(const std::string& baseName, int index) {
    // Base name lights with index 2 asks for lights[2], while the warning names only lights.
    return LookUp(baseName + "[" + std::to_string(index) + "]", baseName);
}
