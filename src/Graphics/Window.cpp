// The window: caption, video mode and native window information. Kept apart from the
// resource code because the X11 headers define macros that clash with its names.
#include <SDL.h>
#include <SDL_syswm.h>

#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "Graphics/Renderer.h"

void SetVideoMode(int width, int height) {
    Uint32 flags = SDL_OPENGL | (engine.windowSettings.fullscreen ? SDL_FULLSCREEN : 0);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    int bpp = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    if (SDL_SetVideoMode(width, height, bpp, flags) == nullptr)
        Log(LOG_GRAPHICS, "Unable to set the video mode %dx%d: %s\r\n", width, height, SDL_GetError());
    engine.windowSettings.width = uint16_t(width);
    engine.windowSettings.height = uint16_t(height);
}

void CreateWindow() {
    WindowSettings& s = engine.windowSettings;
    SDL_WM_SetCaption(s.title.c_str(), s.title.c_str());
    SetVideoMode(s.width, s.height);
    SDL_SysWMinfo info;
    info.version.major = 1;
    info.version.minor = 2;
    info.version.patch = 15;
    s.nativeWindow = NativeWindowInfo();
    if (SDL_GetWMInfo(&info) == 1) {
        s.nativeWindow.valid = true;
        s.nativeWindow.window = info.info.x11.window;
        s.nativeWindow.display = info.info.x11.display;
    }
}
