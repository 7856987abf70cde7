#pragma once
#include <SDL.h>
#include <cstdint>
#include <functional>
#include <string>

#include "Engine/Log.h"

namespace Bedrock {
class GameState;
}
class SpriteEffectManager;
class AnimatedTextureManager;
class Renderer;

// What SDL_GetWMInfo reports about the native window (X11 on Linux).
struct NativeWindowInfo {
    bool valid = false;
    unsigned long window = 0;
    void* display = nullptr;
};

struct WindowSettings {
    uint16_t port = 2000;
    int32_t frameRate = 60;
    NativeWindowInfo nativeWindow;
    uint16_t height = 600;
    uint16_t width = 800;
    bool fullscreen = false;
    std::string title;
    float framePeriod = 1.0f / 60.0f;
    bool rebuildPending = false;
    // [window] resizable=1: the player may resize the window, and the picture follows.
    bool resizable = false;
    // The pending rebuild follows a resize: when the GL context survived it, only the render
    // target needs making anew.
    bool resizeOnly = false;
};

// The engine-wide record.
struct Engine {
    SpriteEffectManager* spriteEffects = nullptr;
    AnimatedTextureManager* animatedTextures = nullptr;
    WindowSettings windowSettings;
    int32_t quitRequested = 0;
    Bedrock::GameState* currentState = nullptr;
    SDL_Event event{};
    Renderer* renderer = nullptr;
    Bedrock::ConsoleWriter consoleWriter;
    Bedrock::VisualStudioDebugWriter debugWriter;
    int64_t frequency = 0;
    int64_t frameStart = 0;
    // Game time of the last frame: the real frame time (capped) times timeScale. States,
    // animations and effects run on it; the network session and the turn timer run on
    // real time.
    double deltaTime = 0;
    // The real, capped time of the last frame.
    double realDeltaTime = 0;
    // [game] timeScale: 1 in play; the end-to-end tests run the game's clock faster.
    double timeScale = 1;
    // Frames run since start-up.
    uint64_t frameNumber = 0;
    // [game] logFrames: every frame writes "Frame N" as it starts and "Frame N drawn" after
    // its buffer swap, so that the end-to-end tests can count frames.
    bool logFrames = false;
};

extern Engine engine;

bool EngineInit();
void EngineRun();
void EngineShutdown();
// One pass of the frame loop (EngineRun repeats it until a quit is requested).
void EngineRunFrame();
void SetState(const std::string& name);
WindowSettings GetWindowSettings();

// Reads [network] port and the [window] keys into the settings record. The size is checked
// against the screen SDL reports (CheckedWindowSize), the frame rate by CheckedFrameRate.
// Full screen without a size (width=0 height=0) is full screen at the desktop's size.
void ReadWindowSettings(WindowSettings& settings);

// Window sizes the game can show: at least 320 x 240 and no larger than the screen. Any
// other size falls back to 1024 x 768 with a warning. A screen size of 0 is unknown and
// limits nothing.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
constexpr int kFallbackWindowWidth = 1024;
constexpr int kFallbackWindowHeight = 768;
struct WindowSize {
    int width;
    int height;
};
WindowSize CheckedWindowSize(int width, int height, int screenWidth, int screenHeight);
// Frame rates from 1 to 9 become 10 with a warning: below that the frame time cap of 2/15 s
// would slow the game's clock down. 0 or less means no cap and is kept.
constexpr int kMinFrameRate = 10;
int CheckedFrameRate(int frameRate);
// How many times faster than real time the game's clock runs: [game] timeScale, from
// 0.25 to 16; anything else (or a missing key) is 1.
constexpr double kMinTimeScale = 0.25;
constexpr double kMaxTimeScale = 16;
double CheckedTimeScale(double scale);

// The program's exit status: 0, or 1 once start-up failed or the game was ended by an error.
int EngineExitStatus();
void SetEngineExitStatus(int status);
// Ends the game for an error a player must see: the message (with its own line ending)
// goes to standard error and the log file, the frame loop stops after this frame and the
// exit status becomes 1.
void EndGameWithError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Frame timing.
constexpr double kMaxFrameTime = 2.0 / 15.0;
inline double ClampFrameTime(double dt) { return dt > kMaxFrameTime ? kMaxFrameTime : dt; }
// The shortest frame the cap allows: the single-precision period widened, 0 when uncapped.
double MinimumFramePeriod(const WindowSettings& settings);
// Waits until minPeriod has passed since frameStart, sleeping for most of the wait and
// spinning only the last stretch; returns the clamped frame time.
double WaitForFrameEnd(int64_t frameStart, int64_t frequency, double minPeriod,
                       const std::function<int64_t()>& counter,
                       const std::function<void(double)>& sleepSeconds);
