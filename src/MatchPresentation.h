// What the match shows and plays, apart from its rules: the interface layout, the board's
// art, sounds and music, particle effects, the chat box and the console line, the clock
// of the turn timer. The live match uses the engine's services; a test replaces them
// and runs the match without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Math.h"

class PolarCam;
class TileDrawer;
class UnitDrawer;
namespace Bedrock {
class DrawObserver;
}
namespace UI {
class View;
}

class MatchPresentation {
public:
    virtual ~MatchPresentation() = default;

    // A new interface root of the window's size with the layout file loaded into it.
    virtual void StartInterface(int width, int height, const std::string& layoutFile) = 0;
    virtual void RemoveInterface() = 0;
    virtual void RegisterDrawObserver(Bedrock::DrawObserver* observer) = 0;
    virtual void UnregisterDrawObserver(Bedrock::DrawObserver* observer) = 0;

    // The board's art: the tile set, the unit drawer's programs and shadow texture.
    virtual void LoadTileSet(TileDrawer& tiles, const std::string& tileSetFile) = 0;
    virtual void PrepareUnitDrawer(UnitDrawer& units) = 0;
    // Clears the frame and draws the board and the units (tests only step the units).
    virtual void DrawBoard(TileDrawer& tiles, UnitDrawer& units) = 0;

    // Music tracks by number (0 match, 1 victory, 2 defeat).
    virtual void StopPlayingMusic() = 0;
    virtual bool LoadMusic(int track, const std::string& file) = 0;
    virtual bool HasMusic(int track) const = 0;
    virtual void PlayMusic(int track) = 0;
    virtual void StopMusic(int track) = 0;
    // The match sounds of the sound-list file in file order, at most 32; the count read.
    virtual int LoadSounds(const std::string& soundListFile) = 0;
    // A number without a sound plays nothing.
    virtual void PlaySound(int number) = 0;
    // The soft tick of the interface (the turn clock's last seconds, a command row under
    // the pointer).
    virtual void PlayTick() {}
    virtual void StopAllAudio() = 0;

    // Particle effects by name, drawn with the board's camera; owner 0 means none.
    virtual void LoadEffects(const PolarCam* camera) = 0;
    virtual void StartEffect(const std::string& name, const Vec3& at, float value, uint32_t owner = 0) = 0;
    // Stops the first running effect of the name whose owner is owner.
    virtual void StopEffect(const std::string& name, uint32_t owner) = 0;
    // Keeps the effect of the name owned by owner at a position, starting it if needed.
    virtual void KeepEffectAt(const std::string& name, uint32_t owner, const Vec3& at) = 0;
    // A projectile flying at the pawn whose key is owner (0: none).
    virtual void LaunchEffect(const std::string& name, const Vec3& from, const Vec3& to, float angleDegrees,
                              uint32_t owner = 0) = 0;
    // Called with a projectile's name and owner when it lands; an empty function stops the calls.
    virtual void SetLandingReaction(std::function<void(const std::string& name, uint32_t owner)>) {}
    virtual void ClearEffects() = 0;

    // The keyboard is being typed into (the console or the chat): no shortcut now.
    virtual bool KeysTakenByTyping() const { return false; }
    // The console's command line as the last console update left it.
    virtual std::string ConsoleCommandLine() const = 0;
    virtual void UpdateChat() = 0;
    virtual void DrawChat() = 0;

    // The high-resolution clock of the turn timer.
    virtual int64_t Counter() const = 0;
    virtual int64_t CounterFrequency() const = 0;
};

// The engine's services: the window, the mixer, the effect managers and the console.
std::unique_ptr<MatchPresentation> MakeLiveMatchPresentation();
