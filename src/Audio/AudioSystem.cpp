// Sound effects and music over SDL_mixer: effects are decoded chunks played on a free
// channel of 32, music is streamed and looped. Two global volumes scale each kind.
#include "Audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"

// Factors multiplied with each asset's own volume when it is applied to the mixer. Assign through
// SetMusicVolume and SetSoundVolume, since a bare write does not reach what is already playing.
float musicVolume = 1;
float soundVolume = 1;
// The lists hold names rather than pointers, so an asset deleted elsewhere is found missing on
// lookup instead of being reached through a dangling pointer.
std::vector<Name> musicList;
std::vector<Name> soundList;

namespace {

// Guards the mixer calls: after ShutdownAudio, assets may still exist and be queried or destroyed.
bool systemOpen = false;
// Remembers whether InitAudio started SDL's audio subsystem, so that it is shut down here only if
// it was started here.
bool audioSubsystemStartedHere = false;
const Music* musicOnMixer = nullptr;  // the track the mixer is streaming, if any
int lastLoadResult = AUDIO_OK;

Bedrock::Creator<Music> musicCreator;
Bedrock::Creator<Sound> soundCreator;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. The negated test also sends NaN to silence,
// and values above 1 are capped.
int MixerVolume(float v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? MIX_MAX_VOLUME : int(std::lround(v * MIX_MAX_VOLUME));
}

// Tells a missing file from an unreadable format by trying to open the path again after the mixer
// has refused it.
int ResultOfFailedLoad(const std::string& path) {
    SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb");
    if (probe == nullptr) return AUDIO_ERR_FILE_NOT_FOUND;
    SDL_RWclose(probe);
    return AUDIO_ERR_FORMAT;
}

// Names in the list whose object is gone are dropped.
void PruneList(std::vector<Name>& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](Name n) { return GameObjectManager::Find(n) == nullptr; }),
               list.end());
}

// Deletes only assets whose name is still listed and then nulls the caller's pointer. For an
// unlisted asset nothing happens and the pointer stays as it was.
template <class T>
void Destroy(T*& asset, std::vector<Name>& list) {
    if (asset == nullptr) return;
    auto it = std::find(list.begin(), list.end(), asset->name);
    if (it == list.end()) return;
    list.erase(it);
    GameObjectManager::Delete(asset);
    asset = nullptr;
}

// Sets each asset's volume to its present value, which makes SetVolume multiply it by the new
// global volume.
template <class T>
void RescaleList(const std::vector<Name>& list) {
    for (Name n : list)
        if (T* asset = Bedrock::Cast<T>(GameObjectManager::Find(n))) asset->SetVolume(asset->volume);
}

}  // namespace

const char* AudioErrorString(int result) {
    // Indexed by result code, so the order must match the AudioResult enum.
    static const char* const texts[AUDIO_RESULT_COUNT] = {
        "No errors.",
        "The audio device is not open.",
        "File not found.",
        "Unsupported file or audio format.",
        "The asset holds no sound data.",
        "Every channel is in use; no channel could be allocated.",
        "The mixer could not start playback.",
    };
    if (result < 0 || result >= AUDIO_RESULT_COUNT) return "Unknown error.";
    return texts[result];
}

BEDROCK_DEFINE_CLASS(AudioAsset, Bedrock::Object)
AudioAsset::AudioAsset() { BEDROCK_SET_CLASS(AudioAsset); }

BEDROCK_DEFINE_CLASS(Sound, AudioAsset)
Sound::Sound() {
    BEDROCK_SET_CLASS(Sound);
    kind = 1;
}

Sound::~Sound() {
    if (chunk == nullptr) return;
    // The channel must stop before its chunk is freed, as the mixer reads samples from that memory
    // while playing.
    if (systemOpen) StopChannel();
    Mix_FreeChunk(chunk);
    chunk = nullptr;
}

// The asset's own volume starts at full: the global volume of its kind is applied on top
// when it plays, so it must not be folded in here as well.
bool Sound::Load(const std::string& path) {
    volume = 1;
    channel = -1;
    kind = 1;
    // With the device closed, the load fails without touching the last load result.
    if (!systemOpen) return false;
    chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        Log(LOG_WARNING, "Unable to create sound %s\n", path.c_str());
        lastLoadResult = ResultOfFailedLoad(path);
        return false;
    }
    return true;
}

void Sound::SetVolume(float v) {
    volume = v;
    if (QueryPlaying()) Mix_Volume(channel, MixerVolume(volume * soundVolume));
}

// The mixer may have given the channel to another sound since the last play. Comparing the chunk
// as well keeps this asset from stopping or rescaling a sound that is not its own.
bool Sound::QueryPlaying() {
    playing = systemOpen && chunk && channel >= 0 && Mix_Playing(channel) &&
              Mix_GetChunk(channel) == chunk;
    return playing;
}

void Sound::StopChannel() {
    if (QueryPlaying()) Mix_HaltChannel(channel);
    playing = false;
}

int Sound::StartOnFreeChannel() {
    if (chunk == nullptr) return AUDIO_ERR_INVALID_HANDLE;
    // Channel -1 asks for the first free one, and 0 loops means the effect plays once. On failure
    // the old channel number is kept.
    int started = Mix_PlayChannel(-1, chunk, 0);
    if (started < 0) return AUDIO_ERR_CHANNEL_ALLOC;
    channel = started;
    return AUDIO_OK;
}

void Sound::ApplyChannelVolume() {
    if (channel >= 0 && Mix_GetChunk(channel) == chunk)
        Mix_Volume(channel, MixerVolume(volume * soundVolume));
}

BEDROCK_DEFINE_CLASS(Music, AudioAsset)
Music::Music() {
    BEDROCK_SET_CLASS(Music);
    kind = 0;
}

Music::~Music() {
    // Only the track being streamed halts the mixer; destroying another track leaves the music
    // running.
    if (musicOnMixer == this && systemOpen) Mix_HaltMusic();
    if (musicOnMixer == this) musicOnMixer = nullptr;
    if (track) Mix_FreeMusic(track);
    track = nullptr;
}

bool Music::Load(const std::string& path) {
    volume = 1;
    kind = 0;
    if (!systemOpen) return false;
    track = Mix_LoadMUS(path.c_str());
    if (track == nullptr) {
        Log(LOG_WARNING, "Unable to create music %s\n", path.c_str());
        lastLoadResult = ResultOfFailedLoad(path);
        return false;
    }
    return true;
}

void Music::SetVolume(float v) {
    volume = v;
    if (QueryPlaying()) Mix_VolumeMusic(MixerVolume(volume * musicVolume));
}

// Mix_PlayingMusic tells only that some track plays, so musicOnMixer decides whether it is this
// one.
bool Music::QueryPlaying() {
    playing = systemOpen && track && musicOnMixer == this && Mix_PlayingMusic();
    return playing;
}

void Music::StopChannel() {
    if (QueryPlaying()) Mix_HaltMusic();
    playing = false;
}

int Music::StartOnFreeChannel() {
    if (track == nullptr) return AUDIO_ERR_INVALID_HANDLE;
    // Loops without end (-1) and replaces the track streamed so far. Moving musicOnMixer
    // afterwards makes the earlier track report that it is no longer playing.
    if (Mix_PlayMusic(track, -1) != 0) return AUDIO_ERR_PLAY;
    musicOnMixer = this;
    return AUDIO_OK;
}

void Music::ApplyChannelVolume() {
    if (musicOnMixer == this) Mix_VolumeMusic(MixerVolume(volume * musicVolume));
}

// A second call while open changes nothing. A successful opening resets both global volumes to 1,
// so stored settings have to be applied after it.
bool InitAudio() {
    if (systemOpen) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log(LOG_WARNING, "No audio device (%s); the game runs silent.\n", SDL_GetError());
            return false;
        }
        audioSubsystemStartedHere = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log(LOG_WARNING, "No audio device (%s); the game runs silent.\n", Mix_GetError());
        // Undoes the subsystem start, so a later InitAudio begins from the same state.
        if (audioSubsystemStartedHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystemStartedHere = false;
        return false;
    }
    Mix_AllocateChannels(kAudioChannels);
    systemOpen = true;
    musicVolume = soundVolume = 1;
    GameObjectManager::Register("Music", &musicCreator);
    GameObjectManager::Register("Sound", &soundCreator);
    return true;
}

// Playback is halted before the device closes. Clearing systemOpen then keeps the asset
// destructors from halting channels on a closed mixer.
void ShutdownAudio() {
    if (!systemOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    musicOnMixer = nullptr;
    Mix_CloseAudio();
    systemOpen = false;
    if (audioSubsystemStartedHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystemStartedHere = false;
    musicList.clear();
    soundList.clear();
}

bool AudioAvailable() { return systemOpen; }
int LastAudioLoadResult() { return lastLoadResult; }

// Returns null only when no object could be created. A failed load still yields a listed Sound
// without data, so callers check HasData or LastAudioLoadResult to learn whether it can play.
Sound* CreateSound(const std::string& path) {
    Sound* sound = GameObjectManager::CreateAs<Sound>("Sound");
    if (sound == nullptr) {
        PruneList(soundList);
        return nullptr;
    }
    sound->Load(path);
    soundList.push_back(sound->name);
    return sound;
}

Music* CreateMusic(const std::string& fileName) {
    Music* music = GameObjectManager::CreateAs<Music>("Music");
    if (music == nullptr) {
        PruneList(musicList);
        return nullptr;
    }
    music->Load(SoundPath(fileName));
    musicList.push_back(music->name);
    return music;
}

void DestroySound(Sound*& sound) { Destroy(sound, soundList); }
void DestroyMusic(Music*& music) { Destroy(music, musicList); }

// An asset that has ended is started anew; one still sounding is not restarted. The volume comes
// last because it belongs to the channel, which is known only after the start.
void Play(AudioAsset* asset) {
    if (!systemOpen || asset == nullptr) return;
    if (!asset->QueryPlaying()) {
        asset->StopChannel();
        int result = asset->StartOnFreeChannel();
        if (result != AUDIO_OK)
            Log(LOG_WARNING, "FMOD error! [%d]- %s\r\n", result, AudioErrorString(result));
    }
    asset->ApplyChannelVolume();
}

// Tracks that are playing change at once, while others pick up the factor at their next Play.
void SetMusicVolume(float v) {
    musicVolume = v;
    RescaleList<Music>(musicList);
}

void SetSoundVolume(float v) {
    soundVolume = v;
    RescaleList<Sound>(soundList);
}

bool LoadSoundList(const std::string& xmlPath, std::vector<Sound*>& sounds) {
    // The vector has 32 entries even on failure. If the list ends after 20 items, entries 0 to 19
    // are filled, the rest stay null and the result is false.
    sounds.assign(32, nullptr);
    tinyxml2::XMLDocument document;
    if (document.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* top = document.FirstChildElement("sound");
    if (top == nullptr) return false;
    const tinyxml2::XMLElement* item = top->FirstChildElement();
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (item == nullptr) {
            Log(LOG_WARNING, "Warning: Insufficient sound files in xml!\r\n");
            return false;
        }
        // GetText gives null for an element without text, which must not reach the std::string
        // parameter.
        const char* file = item->GetText();
        sounds[i] = CreateSound(SoundPath(file ? file : ""));
        item = item->NextSiblingElement();
    }
    return true;
}
