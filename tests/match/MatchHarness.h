#pragma once
// The match without a window: the real PlayingLevel with its substates, drawers and HUD
// views, a presentation that records what it would show and play, the mouse and the clock
// in the test's hands, and frames stepped one at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MatchPresentation.h"
#include "PlayingLevel.h"
#include "core/LogCapture.h"

namespace match_test {

// An effect started with an owner and not stopped since, where it was last kept.
struct OwnedEffect {
    std::string name;
    uint32_t owner = 0;
    Vec3 at;
};

// What the match asked its presentation for.
struct PresentationRecord {
    std::vector<int> sounds;
    std::vector<std::string> effects;         // started, by name
    std::vector<std::string> stoppedEffects;  // "name owner"
    // Owned effects run like the effect manager's: a stop ends the first of that name and
    // owner, keeping moves every one of them.
    std::vector<OwnedEffect> running;
    std::vector<std::string> launched;
    std::vector<uint32_t> launchedOwners;  // the pawn each projectile flies at
    // What the match does when a projectile lands (empty when it asked for nothing).
    std::function<void(const std::string&, uint32_t)> landingReaction;
    std::vector<int> musicPlayed;
    std::vector<int> musicStopped;
    int64_t clock = 0;  // microseconds
    std::string commandLine;
    int soundsAvailable = 32;
};

class RecordingPresentation : public MatchPresentation {
public:
    explicit RecordingPresentation(PresentationRecord& record) : record(record) {}

    void StartInterface(int width, int height, const std::string& layoutFile) override;
    void RemoveInterface() override;
    void RegisterDrawObserver(Bedrock::DrawObserver*) override {}
    void UnregisterDrawObserver(Bedrock::DrawObserver*) override {}
    void LoadTileSet(TileDrawer&, const std::string&) override {}
    void PrepareUnitDrawer(UnitDrawer& units) override;
    void DrawBoard(TileDrawer& tiles, UnitDrawer& units) override;
    void StopPlayingMusic() override {}
    bool LoadMusic(int, const std::string&) override { return true; }
    bool HasMusic(int) const override { return true; }
    void PlayMusic(int track) override { record.musicPlayed.push_back(track); }
    void StopMusic(int track) override { record.musicStopped.push_back(track); }
    int LoadSounds(const std::string&) override { return record.soundsAvailable; }
    void PlaySound(int number) override { record.sounds.push_back(number); }
    void StopAllAudio() override {}
    void LoadEffects(const PolarCam*) override {}
    void StartEffect(const std::string& name, const Vec3& at, float, uint32_t owner) override {
        record.effects.push_back(name);
        if (owner != 0) record.running.push_back({name, owner, at});
    }
    void StopEffect(const std::string& name, uint32_t owner) override;
    void KeepEffectAt(const std::string& name, uint32_t owner, const Vec3& at) override;
    void LaunchEffect(const std::string& name, const Vec3&, const Vec3&, float, uint32_t owner) override {
        record.launched.push_back(name);
        record.launchedOwners.push_back(owner);
    }
    void SetLandingReaction(std::function<void(const std::string&, uint32_t)> reaction) override {
        record.landingReaction = std::move(reaction);
    }
    void ClearEffects() override {}
    std::string ConsoleCommandLine() const override { return record.commandLine; }
    void UpdateChat() override {}
    void DrawChat() override {}
    int64_t Counter() const override { return record.clock; }
    int64_t CounterFrequency() const override { return 1000000; }

    PresentationRecord& record;
};

// One test's match. Frames run update, the board's picking and the interface's mouse pass
// in the engine's order.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // enter() with the recording presentation; the match stands in its first substate.
    void StartMatch();
    // One frame of dt seconds with the mouse at a window pixel and the left / right button
    // down or up; the clock advances by dt.
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Moves the mouse (one frame), presses the left button (one frame), releases it (one
    // frame): a click on the board or on a button.
    void ClickAt(float x, float y);
    void RightClick();
    // A click in the middle of a view.
    void ClickView(const UI::View* view);
    void ClickTag(const std::string& tag);
    // A click on a board tile (the mouse over its centre).
    void ClickTile(TileCoord tile);
    void HoverTile(TileCoord tile);
    // The window pixel of a tile's centre.
    Vec3 TilePixel(TileCoord tile) const;
    // Row i of the command list.
    void ChooseCommand(const std::string& label);
    // Frames until the current substate is `state` (at most `limit` frames).
    bool RunUntil(const State<PlayingLevel>& state, int limit = 2000);
    bool In(const State<PlayingLevel>& state) const { return level->CurrentState() == &state; }

    // Deploys one unit of each summon card in the opening hand (at most `units`), then "End".
    void DeployTeam(int units);
    // From the start to the first turn, each team deploying `units`.
    void PlayOpening(int units = 1);
    int Count(int team, const std::string& event) const;
    int CountLines(const std::string& text) const;

    PresentationRecord record;
    PlayingLevel* level = nullptr;
    LogCapture* log = nullptr;
    float mouseX = 2000, mouseY = 2000;
    bool leftDown = false, rightDown = false;
};

}  // namespace match_test
