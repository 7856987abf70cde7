#pragma once
#include <cstdint>

class GProgram;

// The off-screen render target and the composition of one frame.
class Renderer {
public:
    void Init();
    void Rebuild();
    void BeginScene();
    void DrawFinalPass();
    void Shutdown();

    uint32_t framebuffer = 0;
    uint32_t depthBuffer = 0;
    uint32_t colorTexture = 0;
    float width = 0;
    float height = 0;
    GProgram* finalProgram = nullptr;
};

extern Renderer renderer;

// Window: caption, video mode and native window information.
void CreateWindow();
void SetVideoMode(int width, int height);
