// What the match fuzzers share: a presentation that shows and plays nothing, so the match
// runs without a window, and the game's setup around it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "MatchPresentation.h"
#include "TileDrawer.h"
#include "UI/UIRoot.h"
#include "UnitDrawer.h"

// Shows and plays nothing; the clock stands still.
class SilentPresentation : public MatchPresentation {
public:
    void StartInterface(int width, int height, const std::string& layoutFile) override {
        UI::CreateUserInterface(width, height);
        UI::LoadLayout(layoutFile);
    }
    void RemoveInterface() override { UI::ClearUserInterface(); }
    void RegisterDrawObserver(Bedrock::DrawObserver*) override {}
    void UnregisterDrawObserver(Bedrock::DrawObserver*) override {}
    void LoadTileSet(TileDrawer&, const std::string&) override {}
    void PrepareUnitDrawer(UnitDrawer& units) override { units.AttachConditionLayer(); }
    void DrawBoard(TileDrawer& tiles, UnitDrawer& units) override {
        tiles.Draw();
        units.Draw(1.0f / 60.0f);
    }
    void StopPlayingMusic() override {}
    bool LoadMusic(int, const std::string&) override { return false; }
    bool HasMusic(int) const override { return false; }
    void PlayMusic(int) override {}
    void StopMusic(int) override {}
    int LoadSounds(const std::string&) override { return 32; }
    void PlaySound(int) override {}
    void StopAllAudio() override {}
    void LoadEffects(const PolarCam*) override {}
    void StartEffect(const std::string&, const Vec3&, float, uint32_t) override {}
    void StopEffect(const std::string&, uint32_t) override {}
    void KeepEffectAt(const std::string&, uint32_t, const Vec3&) override {}
    void LaunchEffect(const std::string&, const Vec3&, const Vec3&, float, uint32_t) override {}
    void ClearEffects() override {}
    std::string ConsoleCommandLine() const override { return std::string(); }
    void UpdateChat() override {}
    void DrawChat() override {}
    int64_t Counter() const override { return 0; }
    int64_t CounterFrequency() const override { return 1000000; }
};

// The repository root, from this file's place in it.
inline std::string RepositoryRoot() {
    std::string here = __FILE__;
    size_t at = here.rfind("/tests/fuzz/");
    return at == std::string::npos ? std::string(".") : here.substr(0, at);
}

// The game's classes, its resources, a 1024x768 screen and a user folder of the fuzzer's
// own under the temporary folder, where the host's event log goes.
inline void PrepareHeadlessMatch(const std::string& userFolderName) {
    RegisterAllCreatableClasses();
    folders.resourceDirectory = RepositoryRoot() + "/Resources/";
    const std::filesystem::path logs = std::filesystem::temp_directory_path() / userFolderName;
    std::filesystem::create_directories(logs);
    folders.userDirectory = logs.string() + "/";
    // Log lines are not held for writers that never come.
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    engine.windowSettings.width = 1024;
    engine.windowSettings.height = 768;
}
