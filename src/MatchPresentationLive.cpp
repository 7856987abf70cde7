// The match's presentation on the engine's window, mixer, effect managers and console.
#include <GL/glew.h>
#include <tinyxml2.h>

#include <vector>

#include "MenuSounds.h"
#include "Audio/AudioSystem.h"
#include "Engine/ChatBox.h"
#include "Engine/Config.h"
#include "Engine/Console.h"
#include "Engine/Engine.h"
#include "Engine/PerformanceCounter.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/DrawObserver.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/SpriteEffectManager.h"
#include "MatchPresentation.h"
#include "TileDrawer.h"
#include "UI/UIRoot.h"
#include "UnitDrawer.h"

namespace {

// LoadSounds stops at this many entries; whatever the list file holds beyond them is left unread.
constexpr size_t kMaxSounds = 32;

class LiveMatchPresentation : public MatchPresentation {
public:
    // The members are still alive while this body runs, so StopAllAudio can walk the tracks and
    // the sound list here.
    ~LiveMatchPresentation() override { StopAllAudio(); }

    void StartInterface(int width, int height, const std::string& layoutFile) override {
        UI::CreateUserInterface(width, height);
        UI::LoadLayout(layoutFile);
    }
    void RemoveInterface() override { UI::ClearUserInterface(); }
    void RegisterDrawObserver(Bedrock::DrawObserver* observer) override { AddDrawObserver(observer); }
    void UnregisterDrawObserver(Bedrock::DrawObserver* observer) override { RemoveDrawObserver(observer); }

    void LoadTileSet(TileDrawer& tiles, const std::string& file) override { tiles.LoadTiles(file); }
    void PrepareUnitDrawer(UnitDrawer& units) override {
        units.Init();
        units.AttachConditionLayer();
    }
    void DrawBoard(TileDrawer& tiles, UnitDrawer& units) override {
        tiles.DrawOnClearedScene();
        units.Draw();
    }

    void StopPlayingMusic() override {
        for (const Name& n : musicList)
            if (auto* music = Bedrock::Cast<Music>(GameObjectManager::Find(n))) music->StopChannel();
    }
    bool LoadMusic(int track, const std::string& file) override {
        if (track < 0 || track >= 3) return false;
        DestroyMusic(tracks[track]);
        tracks[track] = CreateMusic(file);
        return tracks[track] != nullptr && tracks[track]->HasData();
    }
    bool HasMusic(int track) const override {
        return track >= 0 && track < 3 && tracks[track] != nullptr && tracks[track]->HasData();
    }
    void PlayMusic(int track) override {
        if (HasMusic(track)) Play(tracks[track]);
    }
    void StopMusic(int track) override {
        if (HasMusic(track)) tracks[track]->StopChannel();
    }
    int LoadSounds(const std::string& listFile) override {
        ReleaseSounds();
        interfaceSounds.Load();
        tinyxml2::XMLDocument document;
        if (document.LoadFile(listFile.c_str()) != tinyxml2::XML_SUCCESS) return 0;
        const tinyxml2::XMLElement* top = document.FirstChildElement("sound");
        for (const tinyxml2::XMLElement* item = top ? top->FirstChildElement() : nullptr;
             item != nullptr && soundFiles.size() < kMaxSounds; item = item->NextSiblingElement()) {
            const char* file = item->GetText();
            soundFiles.push_back(SoundPath(file ? file : ""));
        }
        sounds.assign(soundFiles.size(), nullptr);
        return int(soundFiles.size());
    }
    // A sound is decoded when it first plays: most matches use a few of the 32.
    void PlaySound(int number) override {
        if (number < 0 || size_t(number) >= soundFiles.size()) return;
        Sound*& sound = sounds[size_t(number)];
        if (sound == nullptr) sound = CreateSound(soundFiles[size_t(number)]);
        if (sound) Play(sound);
    }
    void PlayTick() override { interfaceSounds.Hover(); }
    void StopAllAudio() override {
        for (Music*& music : tracks) {
            if (music) music->StopChannel();
            DestroyMusic(music);
        }
        ReleaseSounds();
    }

    void LoadEffects(const PolarCam* camera) override {
        if (AnimatedTextureManager* animations = engine.animatedTextures) {
            // Clearing first lets this be called again for another match without the earlier
            // effects piling up. ClearEffects is the counterpart: it takes the camera away again.
            animations->Clear();
            animations->Load();
            animations->SetCamera(camera);
        }
        if (SpriteEffectManager* projectiles = engine.spriteEffects) {
            projectiles->Clear();
            projectiles->CreateProjectiles();
            projectiles->SetCamera(camera);
        }
    }
    void StartEffect(const std::string& name, const Vec3& at, float value, uint32_t owner) override {
        if (engine.animatedTextures) engine.animatedTextures->Play(name, int(owner), at, value);
    }
    void StopEffect(const std::string& name, uint32_t owner) override {
        if (engine.animatedTextures) engine.animatedTextures->Stop(name, int(owner));
    }
    void KeepEffectAt(const std::string& name, uint32_t owner, const Vec3& at) override {
        // Only the "Guardian" effect can be moved along with its owner; a call with another name
        // has no effect.
        if (engine.animatedTextures == nullptr || name != "Guardian") return;
        engine.animatedTextures->MoveGuardian(at, int(owner));
    }
    void LaunchEffect(const std::string& name, const Vec3& from, const Vec3& to, float angleDegrees,
                      uint32_t owner) override {
        if (engine.spriteEffects) engine.spriteEffects->Launch(name, from, to, angleDegrees, int(owner));
    }
    void SetLandingReaction(std::function<void(const std::string&, uint32_t)> reaction) override {
        if (engine.spriteEffects == nullptr) return;
        // An empty reaction must become a null callback. Wrapped in the lambda below it would look
        // like a usable one and throw std::bad_function_call at the first landing.
        if (!reaction) {
            engine.spriteEffects->onLanding = nullptr;
            return;
        }
        // The reaction is captured by value, so the caller's function object may go away, but
        // whatever it refers to must live until the reaction is replaced. The cast undoes the one
        // in LaunchEffect: owner 4294967295 goes out as -1 and is turned back into 4294967295
        // here.
        engine.spriteEffects->onLanding = [reaction](const std::string& name, int owner) {
            reaction(name, uint32_t(owner));
        };
    }
    void ClearEffects() override {
        if (engine.animatedTextures) {
            engine.animatedTextures->SetCamera(nullptr);
            engine.animatedTextures->Clear();
        }
        if (engine.spriteEffects) {
            engine.spriteEffects->SetCamera(nullptr);
            engine.spriteEffects->Clear();
        }
    }

    std::string ConsoleCommandLine() const override { return console.commandLine; }
    void UpdateChat() override { chat.UpdateChat(); }
    bool KeysTakenByTyping() const override { return console.TakesTypingThisFrame() || chat.active; }
    void DrawChat() override { chat.DrawChat(); }

    // Ticks, of use only as differences: the ticks between two calls divided by CounterFrequency
    // give seconds, which is the form TurnTimer takes.
    int64_t Counter() const override { return QueryPerformanceCounter(); }
    int64_t CounterFrequency() const override { return QueryPerformanceFrequency(); }

private:
    void ReleaseSounds() {
        for (Sound*& sound : sounds) {
            if (sound) sound->StopChannel();
            DestroySound(sound);
        }
        sounds.clear();
        soundFiles.clear();
        interfaceSounds.Free();
    }

    Music* tracks[3] = {nullptr, nullptr, nullptr};
    std::vector<std::string> soundFiles;  // the list's files, by number
    std::vector<Sound*> sounds;           // each made when it first plays
    MenuSounds interfaceSounds;
    // Below the red army's panel, left of the board's far corner (800 x 600 canvas units,
    // y growing upwards; the lines run downwards from there).
    ChatBox chat = MakeChat(10, 480);

    static ChatBox MakeChat(float x, float y) {
        ChatBox box;
        box.x = x;
        box.y = y;
        return box;
    }
};

}  // namespace

// Callers hold the object through the base type; its virtual destructor makes dropping the pointer
// stop and free the audio.
std::unique_ptr<MatchPresentation> MakeLiveMatchPresentation() { return std::make_unique<LiveMatchPresentation>(); }
