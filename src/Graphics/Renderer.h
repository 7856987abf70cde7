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
    // After the window was resized in the same GL context: a render target of the new size,
    // and the window's viewport set to it.
    void ResizeTarget();
    // Binds the target, pushes the viewport attribute (the frame loop pops it) and clears
    // (unless told that the first drawing covers the whole target anyway).
    void BeginScene(bool clear = true);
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
    // scene is then drawn into a multisampled framebuffer. When the driver can sample a
    // multisampled texture, the final pass averages each pixel's samples itself (the
    // colour texture and its framebuffer are not made: they would only hold that average);
    // otherwise the samples are resolved into the colour texture first. `samples` is what
    // the driver gave (0 without).
    int antialias = 0;
    int samples = 0;
    uint32_t multisampleFramebuffer = 0;
    uint32_t multisampleColorBuffer = 0;   // renderbuffer, when the samples are resolved
    uint32_t multisampleColorTexture = 0;  // texture, when the final pass reads them
    uint32_t multisampleDepthBuffer = 0;
    GProgram* multisampleFinalProgram = nullptr;
    // Test switch, read when the target is made: the samples are resolved into the colour
    // texture first even where the final pass could read them (the way of drivers without
    // multisampled textures).
    bool resolveSamples = false;

    // The framebuffer the scene is drawn into (0: straight into the window).
    uint32_t SceneFramebuffer() const { return samples > 0 ? multisampleFramebuffer : framebuffer; }
    // Counts the render targets made (start-up, every rebuild): what a drawer that keeps
    // GL objects or pictures of its own compares to know they went with the old target.
    uint64_t targetGeneration = 0;

    // A still first layer of the scene (the board under the fixed camera): a drawer that
    // paints the same picture frame after frame keeps a copy of the target, colour and
    // depth of every sample, right after painting it, and puts it back instead of painting
    // it again. The look is the drawer's fingerprint of everything the layer shows.
    // Keep copies the scene target as the layer of that look; Restore copies the layer
    // back into the scene target when it was kept with that look for the current target,
    // and says whether it did; Drop frees the copy.
    // Keep says whether the layer was kept.
    bool KeepSceneLayer(uint64_t look);
    bool RestoreSceneLayer(uint64_t look);
    void DropSceneLayer();
    // Whether the scene has a target of its own and the copy is offered at all.
    bool CanKeepSceneLayer() const;

private:
    struct SceneLayer {
        uint32_t framebuffer = 0, colour = 0, depth = 0;
        uint64_t look = 0;
        uint64_t generation = 0;
        bool kept = false;
    };
    SceneLayer layer;
    bool MakeSceneLayer();
    void CopyScene(uint32_t from, uint32_t to);

    void CreateRenderTarget();
    void CreateSingleSampleTarget(int w, int h, bool withDepth);
    // False when the scene goes to the single-sample target (no samples, or resolved into it).
    bool CreateMultisampleTarget(int w, int h);
    bool AttachMultisampleColour(int asked, int w, int h);
    void DeleteMultisampleTarget();
    void DeleteRenderTarget();
    void ResolveMultisampleTarget();
    void DrawFullScreenQuad();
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
