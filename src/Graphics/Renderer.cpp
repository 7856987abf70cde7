#include "Graphics/Renderer.h"

#include <GL/glew.h>

#include <cstdio>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/GLContext.h"
#include "Graphics/Material.h"
#include "Graphics/Mesh.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

Renderer renderer;
Bedrock::CreatorBase* animatedTextureCreator = nullptr;

namespace {

Bedrock::Creator<Material> materialCreator;
Bedrock::Creator<Mesh> meshCreator;
Bedrock::Creator<Model> modelCreator;
Bedrock::Creator<Texture> textureCreator;
Bedrock::Creator<GProgram> programCreator;
Bedrock::Creator<VertexShader> vertexShaderCreator;
Bedrock::Creator<PixelShader> pixelShaderCreator;

// Statuses outside the list leave text null and nothing is logged.
void LogFramebufferStatus(GLenum status) {
    const char* text = nullptr;
    switch (status) {
        case GL_FRAMEBUFFER_COMPLETE: text = "Frame buffer complete\r\n"; break;
        case GL_FRAMEBUFFER_UNDEFINED: text = "Frame buffer undefined\r\n"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: text = "Frame buffer incomplete attachment\r\n"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: text = "Frame buffer incomplete draw buffer\r\n"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: text = "Frame buffer incomplete read buffer\r\n"; break;
        case GL_FRAMEBUFFER_UNSUPPORTED: text = "Frame buffer unsupported\r\n"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: text = "Frame buffer incomplete multi-sample\r\n"; break;
        default: break;
    }
    if (text) Log(LOG_GRAPHICS, "%s", text);
}

// Multisampled renderbuffers and the blit that resolves them, core or as extensions.
bool MultisamplingOffered() {
    const bool functions = glRenderbufferStorageMultisample != nullptr && glBlitFramebuffer != nullptr;
    // With extensions alone both are needed: one to store the samples, the other to resolve them.
    return functions && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object ||
                         (GLEW_EXT_framebuffer_multisample && GLEW_EXT_framebuffer_blit));
}

bool HasFramebufferObjects() {
    // GLEW leaves the pointer of a function the driver lacks at null, so the tests come before the
    // first call.
    return glGenFramebuffers != nullptr && glBindFramebuffer != nullptr && glGenRenderbuffers != nullptr;
}

void UnloadEveryResource() {
    MeshManager::Instance().UnloadAll();
    ShaderManager::Instance().UnloadAll();
    TextureManager::Instance().UnloadAll();
}

void ReloadEveryResource() {
    MeshManager::Instance().ReloadAll();
    ShaderManager::Instance().ReloadAll();
    TextureManager::Instance().ReloadAll();
}

}  // namespace

void RegisterGraphicsClasses() {
    GameObjectManager::Register("Material", &materialCreator);
    GameObjectManager::Register("Mesh", &meshCreator);
    GameObjectManager::Register("Model", &modelCreator);
    GameObjectManager::Register("Texture", &textureCreator);
    if (animatedTextureCreator) GameObjectManager::Register("AnimatedTexture", animatedTextureCreator);
    GameObjectManager::Register("Shader", &programCreator);
    GameObjectManager::Register("VertexShader", &vertexShaderCreator);
    GameObjectManager::Register("PixelShader", &pixelShaderCreator);
}

void Renderer::Init() {
    GLenum error = glewInit();
    if (error != GLEW_OK)
        Log(LOG_GRAPHICS, "Error: GLEW Init failed- %s\r\n", reinterpret_cast<const char*>(glewGetErrorString(error)));
    if (!GLEW_VERSION_2_0) Log(LOG_GRAPHICS, "Error: GLEW 2.0 not supported.\r\n");
    const GLubyte* version = glGetString(GL_VERSION);
    Log(LOG_GRAPHICS, "OpenGL Version: %s\r\n", version ? reinterpret_cast<const char*>(version) : "");
    Bedrock::EnsureImageLibrary();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The classes first: a multisampled target is read by a program the factory makes.
    RegisterGraphicsClasses();
    CreateRenderTarget();
    finalProgram = ShaderManager::Get(ShaderPath("pass-thru.vtx"), ShaderPath("Final.frg"));
}

void Renderer::CreateRenderTarget() {
    ++targetGeneration;
    if (!HasFramebufferObjects()) {
        LogFramebufferStatus(GL_FRAMEBUFFER_UNSUPPORTED);
        return;
    }
    const GLsizei w = GLsizei(width), h = GLsizei(height);
    if (CreateMultisampleTarget(w, h)) return;
    // Samples resolved into the colour texture keep their depth in the multisampled target.
    CreateSingleSampleTarget(w, h, samples == 0);
}

void Renderer::CreateSingleSampleTarget(int w, int h, bool withDepth) {
    glGenTextures(1, &colorTexture);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (withDepth) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    }
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    LogFramebufferStatus(glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

bool MultisampledTexturesOffered() {
    return glTexImage2DMultisample != nullptr && (GLEW_VERSION_3_2 || GLEW_ARB_texture_multisample);
}

}  // namespace

// The colour samples go to a texture the final pass reads when the driver has them and
// the program that averages them builds; else to a renderbuffer that is resolved.
bool Renderer::AttachMultisampleColour(int asked, int w, int h) {
    if (MultisampledTexturesOffered() && multisampleFinalProgram == nullptr)
        multisampleFinalProgram =
            ShaderManager::Get(ShaderPath("FinalMultisample.vtx"), ShaderPath("FinalMultisample.frg"));
    const bool direct = !resolveSamples && MultisampledTexturesOffered() && multisampleFinalProgram != nullptr &&
                        multisampleFinalProgram->GetProgram() != 0;
    if (direct) {
        glGenTextures(1, &multisampleColorTexture);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, multisampleColorTexture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, asked, GL_RGBA8, w, h, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                               multisampleColorTexture, 0);
    } else {
        glGenRenderbuffers(1, &multisampleColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, multisampleColorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, asked, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampleColorBuffer);
    }
    return direct;
}

bool Renderer::CreateMultisampleTarget(int w, int h) {
    samples = 0;
    if (antialias <= 0) return false;
    GLint most = 0;
    if (MultisamplingOffered()) glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (most < 2) {
        Log(LOG_GRAPHICS, "Multisampling is not offered by the driver; edges are drawn without it.\r\n");
        return false;
    }
    const GLsizei asked = GLsizei(antialias < most ? antialias : most);
    glGenFramebuffers(1, &multisampleFramebuffer);
    glGenRenderbuffers(1, &multisampleDepthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
    const bool direct = AttachMultisampleColour(asked, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, multisampleDepthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, asked, GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multisampleDepthBuffer);
    GLint given = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE || given < 2) {
        Log(LOG_GRAPHICS, "Multisampling with %d samples is not offered by the driver; edges are drawn without it.\r\n",
            int(asked));
        DeleteMultisampleTarget();
        return false;
    }
    samples = given;
    if (direct) LogFramebufferStatus(status);
    return direct;
}

void Renderer::DeleteMultisampleTarget() {
    if (multisampleFramebuffer != 0) glDeleteFramebuffers(1, &multisampleFramebuffer);
    if (multisampleColorBuffer != 0) glDeleteRenderbuffers(1, &multisampleColorBuffer);
    if (multisampleColorTexture != 0) glDeleteTextures(1, &multisampleColorTexture);
    if (multisampleDepthBuffer != 0) glDeleteRenderbuffers(1, &multisampleDepthBuffer);
    multisampleFramebuffer = multisampleColorBuffer = multisampleColorTexture = multisampleDepthBuffer = 0;
    samples = 0;
}

void Renderer::DeleteRenderTarget() {
    if (!Bedrock::HasGLContext()) return;
    DropSceneLayer();
    if (framebuffer != 0 && glDeleteFramebuffers) glDeleteFramebuffers(1, &framebuffer);
    if (depthBuffer != 0 && glDeleteRenderbuffers) glDeleteRenderbuffers(1, &depthBuffer);
    if (colorTexture != 0) glDeleteTextures(1, &colorTexture);
    framebuffer = depthBuffer = colorTexture = 0;
    DeleteMultisampleTarget();
}

void Renderer::Rebuild() {
    GProgram::UseProgram(0);
    DeleteRenderTarget();
    // Deleting first is right when the context survived the mode change; when it did not,
    // nothing exists yet in the new one and the deletions do nothing.
    UnloadEveryResource();
    // A new context may need other function pointers, so they are loaded again before any GL
    // object is made.
    GLenum error = glewInit();
    if (error != GLEW_OK) {
        std::fputs("ERROR : GLEW Init failed.\n", stderr);
        std::fprintf(stderr, "%s\n", reinterpret_cast<const char*>(glewGetErrorString(error)));
    }
    if (!GLEW_VERSION_2_0) std::fputs("ERROR : GLEW 2.0 not supported.\n", stderr);
    const GLubyte* version = glGetString(GL_VERSION);
    std::fprintf(stderr, "%s\n", version ? reinterpret_cast<const char*>(version) : "");
    // Pixel-store settings belong to the context and are lost with it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CreateRenderTarget();
    // finalProgram stays valid: the program objects survive and only their GPU side is built
    // again.
    ReloadEveryResource();
}

void Renderer::ResizeTarget() {
    DeleteRenderTarget();
    CreateRenderTarget();
    // A context keeps the viewport it was given for the window's first size: what draws
    // straight into the window (the final pass, text) needs the new one.
    if (Bedrock::HasGLContext()) glViewport(0, 0, GLsizei(width), GLsizei(height));
}

void Renderer::BeginScene(bool clear) {
    if (SceneFramebuffer() != 0) glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (SceneFramebuffer() != 0) glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

void Renderer::DrawFinalPass() {
    // Without a render target the scene went straight to the window.
    if (SceneFramebuffer() == 0) return;
    const bool readsSamples = samples > 0 && multisampleColorTexture != 0;
    if (samples > 0 && !readsSamples) ResolveMultisampleTarget();
    GProgram* program = readsSamples ? multisampleFinalProgram : finalProgram;
    if (program) {
        program->Use();
    }
    glActiveTexture(GL_TEXTURE0);
    if (readsSamples) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, multisampleColorTexture);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, colorTexture);
    }
    // The quad's corners run clockwise on screen: with back-face culling still on from
    // the scene it would vanish. It covers every pixel with an opaque colour, so depth
    // testing and blending would only cost time; the scene's switches come back after it.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (program && program->GetProgram() != 0) {
        glUniform1i(program->GetUniformLocation("Final"), 0);
        if (readsSamples) glUniform1i(program->GetUniformLocation("samples"), samples);
    }
    DrawFullScreenQuad();
    glPopAttrib();
    GProgram::UseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    if (readsSamples) glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void Renderer::DrawFullScreenQuad() {
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, 0.5f);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, 0.5f);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0.5f);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, 0.5f);
    glEnd();
}

void Renderer::ResolveMultisampleTarget() {
    const GLsizei w = GLsizei(width), h = GLsizei(height);
    glPushAttrib(GL_SCISSOR_BIT);
    // The scissor test also clips blits, so a scissor box left on would cut the copy; glPopAttrib
    // restores it.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Source and destination have the same size, as a multisample resolve requires. Depth is not
    // copied, since the final pass only reads colour.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the window for reading and drawing, so the final quad lands there.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPopAttrib();
}

void Renderer::Shutdown() { DeleteRenderTarget(); }

// ---- the kept first layer of the scene ----

// Storage like the scene target's: its sample count, RGBA colour, 16-bit depth.
bool Renderer::MakeSceneLayer() {
    if (layer.framebuffer != 0 && layer.generation == targetGeneration) return true;
    DropSceneLayer();
    const GLsizei w = GLsizei(width), h = GLsizei(height);
    glGenFramebuffers(1, &layer.framebuffer);
    glGenRenderbuffers(1, &layer.colour);
    glGenRenderbuffers(1, &layer.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, layer.colour);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layer.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, layer.depth);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, layer.depth);
    GLint given = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && given == samples;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
    layer.generation = targetGeneration;
    if (!complete) DropSceneLayer();
    return complete;
}

// Every sample of colour and depth, unscaled: a plain copy.
void Renderer::CopyScene(uint32_t from, uint32_t to) {
    const GLsizei w = GLsizei(width), h = GLsizei(height);
    glPushAttrib(GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
    glPopAttrib();
}

bool Renderer::CanKeepSceneLayer() const { return SceneFramebuffer() != 0 && glBlitFramebuffer != nullptr; }

bool Renderer::KeepSceneLayer(uint64_t look) {
    if (!CanKeepSceneLayer() || !MakeSceneLayer()) return false;
    CopyScene(SceneFramebuffer(), layer.framebuffer);
    layer.look = look;
    layer.kept = true;
    return true;
}

bool Renderer::RestoreSceneLayer(uint64_t look) {
    if (!layer.kept || layer.look != look || layer.generation != targetGeneration || SceneFramebuffer() == 0)
        return false;
    CopyScene(layer.framebuffer, SceneFramebuffer());
    return true;
}

void Renderer::DropSceneLayer() {
    if (layer.framebuffer != 0 && Bedrock::HasGLContext()) {
        glDeleteFramebuffers(1, &layer.framebuffer);
        glDeleteRenderbuffers(1, &layer.colour);
        glDeleteRenderbuffers(1, &layer.depth);
    }
    layer = SceneLayer();
}

int ReadAntialiasSetting() {
    const int asked = ReadInt(GameIniPath(), "window", "antialias", kDefaultAntialias);
    // Negative values count as off: -3 becomes 0.
    return asked > 0 ? asked : 0;
}
