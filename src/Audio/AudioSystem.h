#pragma once
#include <string>
#include <vector>

#include "GameObjects/Name.h"
#include "GameObjects/Object.h"

struct Mix_Chunk;
struct _Mix_Music;

// Result codes of the audio layer; AudioErrorString gives the text of each.
enum AudioResult : int {
    AUDIO_OK = 0,
    AUDIO_ERR_NOT_INITIALIZED = 1,
    AUDIO_ERR_FILE_NOT_FOUND = 2,
    AUDIO_ERR_FORMAT = 3,
    AUDIO_ERR_INVALID_HANDLE = 4,
    AUDIO_ERR_CHANNEL_ALLOC = 5,
    AUDIO_ERR_PLAY = 6,
    AUDIO_RESULT_COUNT = 7
};
const char* AudioErrorString(int result);

constexpr int kAudioChannels = 32;

// A sound effect or a music track, played through the mixer. Each asset has at most one
// channel: playing it again while it still sounds only re-applies its volume.
class AudioAsset : public Bedrock::Object {
public:
    BEDROCK_DECLARE_CLASS()
    AudioAsset();
    ~AudioAsset() override = default;
    // volume = v, and the channel's volume becomes v times the global volume of its kind.
    virtual void SetVolume(float) {}

    // Whether the asset's last play is still sounding (also stored in `playing`).
    virtual bool QueryPlaying() { return false; }
    virtual void StopChannel() {}
    virtual int StartOnFreeChannel() { return AUDIO_ERR_INVALID_HANDLE; }
    virtual void ApplyChannelVolume() {}
    virtual bool HasData() const { return false; }

    float volume = 1;
    int kind = 0;  // 0 = music, 1 = sound effect
    bool playing = false;
};

// A sound effect: decoded into memory, played on a free channel of the mixer.
class Sound : public AudioAsset {
public:
    BEDROCK_DECLARE_CLASS()
    Sound();
    ~Sound() override;
    bool Load(const std::string& path);
    void SetVolume(float v) override;
    bool QueryPlaying() override;
    void StopChannel() override;
    int StartOnFreeChannel() override;
    void ApplyChannelVolume() override;
    bool HasData() const override { return chunk != nullptr; }

    Mix_Chunk* chunk = nullptr;
    int channel = -1;  // mixer channel of the last play, -1 before
};

// A music track: streamed from its file and looped. The mixer streams one track at a time.
class Music : public AudioAsset {
public:
    BEDROCK_DECLARE_CLASS()
    Music();
    ~Music() override;
    bool Load(const std::string& path);
    void SetVolume(float v) override;
    bool QueryPlaying() override;
    void StopChannel() override;
    int StartOnFreeChannel() override;
    void ApplyChannelVolume() override;
    bool HasData() const override { return track != nullptr; }

    _Mix_Music* track = nullptr;
};

// Engine-wide audio state.
extern float musicVolume;
extern float soundVolume;
extern std::vector<Name> musicList;
extern std::vector<Name> soundList;

// Opens the audio device with 32 channels and registers "Music" and "Sound". Without a
// device nothing is registered and every later call does nothing (the game runs silent).
bool InitAudio();
void ShutdownAudio();
bool AudioAvailable();
// Why the last failed load failed (AUDIO_OK when none failed yet).
int LastAudioLoadResult();

Sound* CreateSound(const std::string& path);         // path used as given
Music* CreateMusic(const std::string& fileName);     // resolved in the sound folder
void DestroySound(Sound*& sound);
void DestroyMusic(Music*& music);
// Starts the asset unless it is still sounding; always re-applies its volume.
void Play(AudioAsset* asset);
void SetMusicVolume(float v);
void SetSoundVolume(float v);
// Loads the 32 match sounds named by the sound-list file; false when the file cannot be
// read or names fewer than 32.
bool LoadSoundList(const std::string& xmlPath, std::vector<Sound*>& sounds);

// Names the frame loop uses.
inline bool AudioInit() { return InitAudio(); }
inline void AudioShutdown() { ShutdownAudio(); }
