// Start-up, the frame loop and shutdown: the order in which every subsystem runs.
#include <GL/glew.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"
#include "Engine/Console.h"
#include "Engine/ConsoleCommands.h"
#include "Engine/Engine.h"
#include "Engine/FramePresenter.h"
#include "Engine/GameState.h"
#include "Engine/Input.h"
#include "Engine/Overlay.h"
#include "Engine/OverlayContext.h"
#include "Engine/OverlaySystemBar.h"
#include "Engine/PerformanceCounter.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/DrawObserver.h"
#include "Graphics/Font.h"
#include "Graphics/Renderer.h"
#include "Graphics/SpriteEffectManager.h"
#include "Network/NetworkMessage.h"
#include "Network/Session.h"
#include "UI/UIRoot.h"

namespace {

constexpr uint8_t kRestartStateMessageId = 0xFB;
volatile std::sig_atomic_t stopSignalled = 0;
// Alt+Enter was pressed this frame: it runs where the console's commands run.
bool fullscreenShortcutPressed = false;
// The size the player last dragged a resizable window to in this frame's events (0 x 0: none).
int resizedWidth = 0, resizedHeight = 0;
// The GL context the render target was made in.
const void* renderContext = nullptr;

void OnStopSignal(int) { stopSignalled = 1; }

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

// SDL 1.2 fails as a whole when one subsystem (often audio) has no device; the game
// then still starts with video and timers, and runs silent. Without an X display SDL
// would fall back to a frame-buffer or text-mode driver, where no OpenGL window opens:
// unless the player chose a driver, the X11 one is asked for.
bool StartSDL() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(0xFFFF) == 0) return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0) return true;
    const char* display = getenv("DISPLAY");
    if (display && *display)
        std::fprintf(stderr, "Error: cannot open the display \"%s\": %s\n", display, SDL_GetError());
    else
        std::fprintf(stderr, "Error: cannot open the display (DISPLAY is not set): %s\n", SDL_GetError());
    return false;
}

// Start-up ends here: what was started is stopped, and the program exits with status 1.
bool StartFailed() {
    engine.debugWriter.Close();
    SDL_Quit();
    SetEngineExitStatus(1);
    return false;
}

void RestartCurrentState() {
    if (engine.currentState == nullptr) return;
    engine.currentState->exit();
    engine.currentState->enter();
}

void ToggleFullscreen() {
    WindowSettings& s = engine.windowSettings;
    s.rebuildPending = !s.rebuildPending;
    SwitchFullscreen();
}

void InstallConsoleHooks() {
    consoleHooks.quit = [] { engine.quitRequested = 1; };
    consoleHooks.hasState = [] { return engine.currentState != nullptr; };
    consoleHooks.restartState = RestartCurrentState;
    consoleHooks.isConnectedClient = [] { return session.sessionState == ClientConnected; };
    consoleHooks.isConnectedHost = [] { return session.sessionState == HostConnected; };
    consoleHooks.sendRestartToPeer = [] { CreateMessage(kRestartStateMessageId); };
    consoleHooks.toggleFullscreen = ToggleFullscreen;
}

double ReadTimeScale() {
    const double scale = CheckedTimeScale(ReadFloat(GameIniPath(), "game", "timeScale", 1));
    if (scale != 1) Log(LOG_STANDARD, "The game's clock runs %g times faster than real time.\n", scale);
    return scale;
}

void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The picture follows a resized window in the frame that hears of it.
void FollowWindowResize() {
    const int width = resizedWidth, height = resizedHeight;
    resizedWidth = resizedHeight = 0;
    if (width == 0 || height == 0 || !ResizeWindow(width, height)) return;
    Log(LOG_GRAPHICS, "The window is now %d x %d.\n", int(engine.windowSettings.width),
        int(engine.windowSettings.height));
    WindowSettings& s = engine.windowSettings;
    s.resizeOnly = !s.rebuildPending;
    s.rebuildPending = true;
}

void PumpEvents() {
    while (SDL_PollEvent(&engine.event)) {
        NoteFrameEvent(engine.event);
        if (HandleEvent(engine.event) == 1) engine.quitRequested = 1;
        // The close button ends the game like "quit".
        if (engine.event.type == SDL_QUIT) engine.quitRequested = 1;
        if (IsFullscreenShortcut(engine.event)) fullscreenShortcutPressed = true;
        if (engine.event.type == SDL_VIDEORESIZE) {
            resizedWidth = engine.event.resize.w;
            resizedHeight = engine.event.resize.h;
        }
        if (console.visible) OverlayHandleEvent(engine.event);
    }
    if (stopSignalled) engine.quitRequested = 1;
    FollowWindowResize();
}

void RebuildAfterVideoModeChange() {
    renderer.width = engine.windowSettings.width;
    renderer.height = engine.windowSettings.height;
    const bool sameContext = CurrentGLContext() == renderContext;
    if (engine.windowSettings.resizeOnly && sameContext) {
        engine.windowSettings.resizeOnly = false;
        renderer.ResizeTarget();
        OverlayWindowSize(renderer.width, renderer.height);
        return;
    }
    engine.windowSettings.resizeOnly = false;
    renderContext = CurrentGLContext();
    renderer.Rebuild();
    ReloadFontTextures();
    UI::ReloadFont();
    OverlayWindowSize(renderer.width, renderer.height);
    OverlayReloadFont();
}

// Restarting a state may end a match, and so the session and its list of received
// messages: the restarts are counted before any runs, never while walking the list.
// Only the host decides a restart: the host refuses the client's. A frame carries out one
// restart however many came, so a host that floods them cannot hold the frame.
void RestartOnReceivedMessages() {
    int restarts = 0;
    for (Bedrock::NetworkMessage* message : session.receivedMessages)
        restarts += message && message->id == kRestartStateMessageId;
    if (restarts == 0) return;
    if (session.sessionState == HostConnected) {
        Log(LOG_WARNING, "Warning: the client sent %d restart message(s); only the host restarts. Refused.\r\n",
            restarts);
        return;
    }
    if (restarts > 1)
        Log(LOG_WARNING, "Warning: the host sent %d restart messages in one frame; one restart is carried out, the other %d are dropped.\r\n",
            restarts, restarts - 1);
    RestartCurrentState();
}

}  // namespace

void EngineRunFrame() {
    engine.frequency = QueryPerformanceFrequency();
    engine.frameStart = QueryPerformanceCounter();
    Bedrock::WriteDueRepeatCounts();
    if (engine.logFrames) Log(LOG_STANDARD, "Frame %llu\n", (unsigned long long)engine.frameNumber);
    BeginInputFrame();
    // Opaque black: what shows where neither the scene nor the interface draws.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PumpEvents();
    if (engine.windowSettings.rebuildPending) RebuildAfterVideoModeChange();
    if (engine.currentState) engine.currentState->update(float(engine.deltaTime));
    engine.spriteEffects->Update(engine.deltaTime);
    engine.animatedTextures->Update(engine.deltaTime);
    ServiceSession();
    // A still front-end picture is neither drawn nor swapped; the rest of the frame runs.
    const int64_t drawStart = QueryPerformanceCounter();
    const bool drawn = PresentFrame();
    graphicsTime = double(QueryPerformanceCounter() - drawStart) / double(engine.frequency);
    engine.windowSettings.rebuildPending = false;
    RestartOnReceivedMessages();
    if (engine.currentState && engine.currentState->pending) SetState(engine.currentState->nextStateName);
    UpdateConsole();
    DrawConsole();
    if (!console.commandLine.empty()) ExecuteConsoleCommand(console.commandLine);
    if (fullscreenShortcutPressed) ExecuteConsoleCommand("toggle fullscreen");
    fullscreenShortcutPressed = false;
    if (drawn) SDL_GL_SwapBuffers();
    if (drawn && engine.logFrames)
        Log(LOG_STANDARD, "Frame %llu drawn\n", (unsigned long long)engine.frameNumber);
    engine.realDeltaTime = WaitForFrameEnd(engine.frameStart, engine.frequency,
                                           MinimumFramePeriod(engine.windowSettings),
                                           QueryPerformanceCounter, SleepSeconds);
    engine.deltaTime = engine.realDeltaTime * engine.timeScale;
    ++engine.frameNumber;
}

bool EngineInit() {
    if (!StartSDL()) {
        SetEngineExitStatus(1);
        return false;
    }
    InstallStopSignals();
    if (!ResolveFolders()) return StartFailed();
    const std::string engineIni = EngineIniPath();
    Bedrock::AttachLogWriter(&engine.consoleWriter);
    if (!UserPath("log.txt").empty()) engine.debugWriter.Open(UserPath("log.txt"));
    Bedrock::AttachLogWriter(&engine.debugWriter);
    Bedrock::ReadLogChannelSwitches(engineIni);
    Bedrock::SetLogClock(MonotonicSeconds);
    GameObjectManager::Init();
    ClearInput();
    engine.currentState = nullptr;
    ReadWindowSettings(engine.windowSettings);
    if (!CreateWindow()) return StartFailed();
    engine.quitRequested = 0;
    glewInit();
    renderer.width = engine.windowSettings.width;
    renderer.height = engine.windowSettings.height;
    engine.renderer = &renderer;
    renderer.antialias = ReadAntialiasSetting();
    renderer.Init();
    renderContext = CurrentGLContext();
    UI::CreateRoot(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
    NetworkInit();
    session.port = engine.windowSettings.port;
    float timeout = ReadFloat(engineIni, "network", "timeout", 15);
    Log(LOG_NETWORK, "Timeout time set to %f.\r\n", double(timeout));
    session.timeout = timeout;
    engine.spriteEffects = new SpriteEffectManager();
    engine.animatedTextures = new AnimatedTextureManager();
    AudioInit();
    CreateOverlay();
    OverlayWindowSize(engine.windowSettings.width, engine.windowSettings.height);
    // [game] randomSeed replays a match exactly; 0 or missing seeds from the clock.
    const int seed = ReadInt(GameIniPath(), "game", "randomSeed", 0);
    std::srand(seed != 0 ? uint32_t(seed) : uint32_t(std::time(nullptr)));
    engine.deltaTime = 0;
    engine.realDeltaTime = 0;
    engine.frameNumber = 0;
    engine.timeScale = ReadTimeScale();
    engine.logFrames = ReadBool(GameIniPath(), "game", "logFrames", false);
    InstallConsoleHooks();
    return true;
}

void SetState(const std::string& requestedName) {
    // The name usually lives in the state that is deleted below.
    const std::string name = requestedName;
    if (engine.currentState) {
        engine.currentState->exit();
        engine.animatedTextures->DeactivateAll();
        GameObjectManager::Delete(engine.currentState);
    }
    engine.currentState = GameObjectManager::CreateAs<Bedrock::GameState>(name);
    if (engine.currentState) engine.currentState->enter();
    else if (!name.empty()) Log(LOG_ERROR, "Error: there is no game state named \"%s\".\n", name.c_str());
}

void EngineRun() {
    const std::string initialState = ReadString(GameIniPath(), "game", "initialState", "");
    if (initialState.empty())
        Log(LOG_ERROR, "Error: %s names no initial state ([game] initialState is empty).\n",
            GameIniPath().c_str());
    SetState(initialState);
    while (engine.quitRequested == 0) EngineRunFrame();
    if (engine.currentState) engine.currentState->exit();
}

void EngineShutdown() {
    UI::Teardown();
    // A start-up that failed early never made the effect managers.
    if (engine.animatedTextures) engine.animatedTextures->DeactivateAll();
    delete engine.animatedTextures;
    engine.animatedTextures = nullptr;
    delete engine.spriteEffects;
    engine.spriteEffects = nullptr;
    GameObjectManager::Shutdown();
    engine.currentState = nullptr;
    NetworkShutdown();
    AudioShutdown();
    OverlayTerminate();
    renderer.Shutdown();
    Bedrock::WriteHeldRepeatCounts();
    engine.debugWriter.Close();
    SDL_Quit();
}
