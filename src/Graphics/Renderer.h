#pragma once
#include <cstdint>

class GProgram;
namespace Bedrock {
class CreatorBase;
}

// The off-screen render target and the composition of one frame: the 3D scene is drawn
// into the target, then copied to the window by the final pass, with the interface on top.
class Renderer {
public:
    // GLEW, DevIL, the render target, the resource classes and the final program.
    void Init();
    // After the video mode changed: a new render target and every resource's GPU objects again.
    void Rebuild();
    // After the window was resized in the same GL context: a render target of the new size.
    void ResizeTarget();
    // Binds the target, pushes the viewport attribute (the frame loop pops it) and clears.
    void BeginScene();
    // Copies the target to the window with the final program.
    void DrawFinalPass();
    // Deletes the target's framebuffer, depth renderbuffer and colour texture.
    void Shutdown();

    uint32_t framebuffer = 0;
    uint32_t depthBuffer = 0;
    uint32_t colorTexture = 0;
    float width = 0;
    float height = 0;
    GProgram* finalProgram = nullptr;

    // Smooth edges: samples per pixel asked for the scene (0 off), set before Init. The
    // scene is then drawn into a multisampled framebuffer and resolved into the colour
    // texture before the final pass. `samples` is what the driver gave (0 without).
    int antialias = 0;
    int samples = 0;
    uint32_t multisampleFramebuffer = 0;
    uint32_t multisampleColorBuffer = 0;
    uint32_t multisampleDepthBuffer = 0;

private:
    void CreateRenderTarget();
    void CreateMultisampleTarget(int w, int h);
    void DeleteRenderTarget();
    void ResolveMultisampleTarget();
};

// [window] antialias of DefaultGame.ini: the sample count, 4 when the key is missing, 0 off.
int ReadAntialiasSetting();
constexpr int kDefaultAntialias = 4;

extern Renderer renderer;

// Window: caption, video mode and native window information. When the window asked for
// cannot be opened, 1024 x 768 windowed is tried once; false (with the reason on standard
// error) when that fails too.
bool CreateWindow();
// Opens or re-opens the window surface; the settings keep the size only when it opened.
bool SetVideoMode(int width, int height);
// A resizable window the player gave another size (at least 320 x 240): true when the
// window has the new size; the old size is kept when the new one cannot be set.
bool ResizeWindow(int width, int height);
// Toggles between windowed and full screen. When the new mode cannot be set the old one
// is restored (false); when neither can, the game ends with the reason.
bool SwitchFullscreen();

// Registers the eight graphics resource classes with the object factory, in their fixed
// order ("Material", "Mesh", "Model", "Texture", "AnimatedTexture", "Shader",
// "VertexShader", "PixelShader"). Safe to call again: known names are skipped.
void RegisterGraphicsClasses();
// The effects supply the creator of "AnimatedTexture" here before the renderer starts;
// while it is empty that one registration is left out.
extern Bedrock::CreatorBase* animatedTextureCreator;
