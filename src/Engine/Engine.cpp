#include "Engine/Engine.h"

#include <cstdarg>
#include <cstdio>

#include "Engine/Config.h"

Engine engine;

WindowSettings GetWindowSettings() { return engine.windowSettings; }

namespace {

int exitStatus = 0;

// What SDL knows of the screen: 0 x 0 before the video subsystem is started.
void ScreenSize(int& width, int& height) {
    // SDL_GetVideoInfo is asked just when video is running; otherwise the zeros tell
    // CheckedWindowSize that the screen is unknown.
    const SDL_VideoInfo* info = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoInfo() : nullptr;
    width = info ? info->current_w : 0;
    height = info ? info->current_h : 0;
}

}  // namespace

WindowSize CheckedWindowSize(int width, int height, int screenWidth, int screenHeight) {
    const bool tooSmall = width < kMinWindowWidth || height < kMinWindowHeight;
    // Without a known screen the size must still fit the settings record's 16 bits.
    const int maxWidth = screenWidth > 0 ? screenWidth : 65535;
    const int maxHeight = screenHeight > 0 ? screenHeight : 65535;
    const bool tooLarge = width > maxWidth || height > maxHeight;
    // Width and height stand or fall together: 800 x 200 fails on height alone, and both are
    // replaced, giving 1024 x 768.
    if (!tooSmall && !tooLarge) return {width, height};
    if (tooSmall)
        Log(LOG_WARNING, "Warning: the window size %d x %d is below %d x %d; using %d x %d.\n", width, height,
            kMinWindowWidth, kMinWindowHeight, kFallbackWindowWidth, kFallbackWindowHeight);
    else
        Log(LOG_WARNING, "Warning: the window size %d x %d is larger than the screen (%d x %d); using %d x %d.\n",
            width, height, screenWidth, screenHeight, kFallbackWindowWidth, kFallbackWindowHeight);
    return {kFallbackWindowWidth, kFallbackWindowHeight};
}

int CheckedFrameRate(int frameRate) {
    if (frameRate <= 0 || frameRate >= kMinFrameRate) return frameRate;
    Log(LOG_WARNING, "Warning: the frame rate %d is below %d; using %d.\n", frameRate, kMinFrameRate,
        kMinFrameRate);
    return kMinFrameRate;
}

double CheckedTimeScale(double scale) {
    // A NaN fails both comparisons and so ends up as 1 too.
    if (scale >= kMinTimeScale && scale <= kMaxTimeScale) return scale;
    Log(LOG_WARNING, "Warning: the time scale %g is outside %g to %g; using 1.\n", scale, kMinTimeScale,
        kMaxTimeScale);
    return 1;
}

void ReadWindowSettings(WindowSettings& s) {
    const std::string engineIni = EngineIniPath();
    const std::string gameIni = GameIniPath();
    s.port = uint16_t(ReadInt(engineIni, "network", "port", 2000));
    int height = ReadInt(gameIni, "window", "height", 600);
    int width = ReadInt(gameIni, "window", "width", 800);
    int screenWidth = 0, screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    const bool fullscreen = ReadBool(gameIni, "window", "fullscreen", true);
    if (fullscreen && width == 0 && height == 0 && screenWidth > 0 && screenHeight > 0) {
        width = screenWidth;
        height = screenHeight;
        Log(LOG_STANDARD, "Full screen at the desktop's size, %d x %d.\n", width, height);
    }
    const WindowSize size = CheckedWindowSize(width, height, screenWidth, screenHeight);
    s.width = uint16_t(size.width);
    s.height = uint16_t(size.height);
    s.frameRate = CheckedFrameRate(ReadInt(gameIni, "window", "framerate", 60));
    s.framePeriod = s.frameRate > 0 ? 1.0f / float(s.frameRate) : 0.0f;
    if (fullscreen) s.fullscreen = true;
    s.resizable = ReadInt(gameIni, "window", "resizable", 0) != 0;
    s.title = ReadString(gameIni, "window", "title", "STU300/350");
}

int EngineExitStatus() { return exitStatus; }

void SetEngineExitStatus(int status) { exitStatus = status; }

void EndGameWithError(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 characters is cut to fit and still ends in a null.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fputs(text, stderr);
    std::fflush(stderr);
    engine.debugWriter.Write(LOG_ERROR, text);
    engine.quitRequested = 1;
    exitStatus = 1;
}

double MinimumFramePeriod(const WindowSettings& settings) {
    return settings.frameRate > 0 ? double(settings.framePeriod) : 0.0;
}

double WaitForFrameEnd(int64_t frameStart, int64_t frequency, double minPeriod,
                       const std::function<int64_t()>& counter,
                       const std::function<void(double)>& sleepSeconds) {
    // Sleeping is coarse: stop sleeping this long before the deadline and spin the rest.
    constexpr double kSpinMargin = 0.0015;
    // Measured from the frame's start, so the frame's own work counts towards the period.
    double dt = double(counter() - frameStart) / double(frequency);
    while (dt < minPeriod) {
        double remaining = minPeriod - dt;
        // With a 16.7 ms period and 6 ms already used, 10.7 ms remain: it sleeps about 9.2 ms and
        // spins through the last 1.5 ms. The clock is read again after each sleep, so waking early
        // just means another pass.
        if (remaining > kSpinMargin) sleepSeconds(remaining - kSpinMargin);
        dt = double(counter() - frameStart) / double(frequency);
    }
    // A stall of 0.5 s is reported as about 0.133 s, which keeps the game from jumping ahead.
    return ClampFrameTime(dt);
}
