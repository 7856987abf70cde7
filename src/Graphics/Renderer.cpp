#include "Graphics/Renderer.h"

#include "Engine/Engine.h"

Renderer renderer;

// Filled in by the graphics work; kept empty so the frame order stays visible.
void Renderer::Init() {}
void Renderer::Rebuild() {}
void Renderer::BeginScene() {}
void Renderer::DrawFinalPass() {}
void Renderer::Shutdown() {}

void SetVideoMode(int width, int height) {
    Uint32 flags = SDL_OPENGL | (engine.windowSettings.fullscreen ? SDL_FULLSCREEN : 0);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    int bpp = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    SDL_SetVideoMode(width, height, bpp, flags);
    engine.windowSettings.width = uint16_t(width);
    engine.windowSettings.height = uint16_t(height);
}

void CreateWindow() {
    const WindowSettings& s = engine.windowSettings;
    SDL_WM_SetCaption(s.title.c_str(), s.title.c_str());
    SetVideoMode(s.width, s.height);
}
