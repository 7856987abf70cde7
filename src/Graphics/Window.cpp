// The window: caption, video mode and native window information. Kept apart from the
// resource code because the X11 headers define macros that clash with its names.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "Graphics/Renderer.h"

namespace {

std::string DisplayName() {
    const char* display = getenv("DISPLAY");
    return display && *display ? std::string("\"") + display + "\"" : "(DISPLAY is not set)";
}

// The window the game falls back to when the one asked for cannot be opened.
bool OpenFallbackWindow(int width, int height) {
    Log(LOG_WARNING, "Warning: a %d x %d%s window cannot be opened (%s); trying %d x %d windowed.\n", width,
        height, engine.windowSettings.fullscreen ? " full-screen" : "", SDL_GetError(), kFallbackWindowWidth,
        kFallbackWindowHeight);
    engine.windowSettings.fullscreen = false;
    return SetVideoMode(kFallbackWindowWidth, kFallbackWindowHeight);
}

// The display's colour depth, as SDL reports it before the first video mode is set: after
// a failed SDL_SetVideoMode the format SDL_GetVideoInfo points to has been freed.
int DisplayBitsPerPixel() {
    static int bitsPerPixel = -1;
    if (bitsPerPixel < 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        bitsPerPixel = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    }
    return bitsPerPixel;
}

}  // namespace

bool SetVideoMode(int width, int height) {
    const WindowSettings& s = engine.windowSettings;
    Uint32 flags = SDL_OPENGL | (s.fullscreen ? SDL_FULLSCREEN : 0) | (s.resizable && !s.fullscreen ? SDL_RESIZABLE : 0);
    const int bpp = DisplayBitsPerPixel();
    if (SDL_SetVideoMode(width, height, bpp, flags) == nullptr) {
        Log(LOG_GRAPHICS, "Unable to set the video mode %dx%d: %s\r\n", width, height, SDL_GetError());
        return false;
    }
    engine.windowSettings.width = uint16_t(width);
    engine.windowSettings.height = uint16_t(height);
    return true;
}

bool CreateWindow() {
    WindowSettings& s = engine.windowSettings;
    SDL_WM_SetCaption(s.title.c_str(), s.title.c_str());
    if (!SetVideoMode(s.width, s.height) && !OpenFallbackWindow(s.width, s.height)) {
        fprintf(stderr, "Error: cannot open the display %s with an OpenGL window: %s\n", DisplayName().c_str(),
                SDL_GetError());
        return false;
    }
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
    return true;
}

bool ResizeWindow(int width, int height) {
    WindowSettings& s = engine.windowSettings;
    if (s.fullscreen) return false;
    width = width < kMinWindowWidth ? kMinWindowWidth : width;
    height = height < kMinWindowHeight ? kMinWindowHeight : height;
    if (width == s.width && height == s.height) return false;
    const int oldWidth = s.width, oldHeight = s.height;
    if (SetVideoMode(width, height)) return true;
    Log(LOG_WARNING, "Warning: the window cannot be resized to %d x %d (%s); it stays %d x %d.\n", width, height,
        SDL_GetError(), oldWidth, oldHeight);
    if (SetVideoMode(oldWidth, oldHeight)) return false;
    EndGameWithError("Error: the window was lost when resizing it and cannot be opened again: %s\n", SDL_GetError());
    return false;
}

bool SwitchFullscreen() {
    WindowSettings& s = engine.windowSettings;
    s.fullscreen = !s.fullscreen;
    if (SetVideoMode(s.width, s.height)) return true;
    Log(LOG_WARNING, "Warning: the %s mode cannot be set (%s); the window stays as it was.\n",
        s.fullscreen ? "full-screen" : "windowed", SDL_GetError());
    s.fullscreen = !s.fullscreen;
    if (SetVideoMode(s.width, s.height)) return false;
    EndGameWithError("Error: the window was lost when switching full screen and cannot be opened again: %s\n",
                     SDL_GetError());
    return false;
}

