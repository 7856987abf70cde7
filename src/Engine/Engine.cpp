#include "Engine/Engine.h"

#include "Engine/Config.h"

Engine engine;

WindowSettings GetWindowSettings() { return engine.windowSettings; }

void ReadWindowSettings(WindowSettings& s) {
    const std::string engineIni = EngineIniPath();
    const std::string gameIni = GameIniPath();
    s.port = uint16_t(ReadInt(engineIni, "network", "port", 2000));
    s.height = uint16_t(ReadInt(gameIni, "window", "height", 600));
    s.width = uint16_t(ReadInt(gameIni, "window", "width", 800));
    s.frameRate = ReadInt(gameIni, "window", "framerate", 60);
    s.framePeriod = s.frameRate > 0 ? 1.0f / float(s.frameRate) : 0.0f;
    if (ReadBool(gameIni, "window", "fullscreen", true)) s.fullscreen = true;
    s.title = ReadString(gameIni, "window", "title", "STU300/350");
}

double MinimumFramePeriod(const WindowSettings& settings) {
    return settings.frameRate > 0 ? double(settings.framePeriod) : 0.0;
}

double WaitForFrameEnd(int64_t frameStart, int64_t frequency, double minPeriod,
                       const std::function<int64_t()>& counter,
                       const std::function<void(double)>& sleepSeconds) {
    // Sleeping is coarse: stop sleeping this long before the deadline and spin the rest.
    constexpr double kSpinMargin = 0.0015;
    double dt = double(counter() - frameStart) / double(frequency);
    while (dt < minPeriod) {
        double remaining = minPeriod - dt;
        if (remaining > kSpinMargin) sleepSeconds(remaining - kSpinMargin);
        dt = double(counter() - frameStart) / double(frequency);
    }
    return ClampFrameTime(dt);
}
