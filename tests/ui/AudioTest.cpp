// Sounds and music over the mixer, with SDL's dummy audio driver.
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "Audio/AudioSystem.h"
#include "FrontEndSupport.h"

namespace {

void WaitSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when audio opens, so it must be set before InitAudio. The last
        // argument 0 keeps a driver already chosen outside the test.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        GameObjectManager::Init();
        ASSERT_TRUE(InitAudio());
        folders.resourceDirectory = std::string(CLANGAMBIT_TEST_DATA) + "/";
        folders.sounds = "frontend/";
    }
    void TearDown() override {
        // The reverse of SetUp: objects go first, so that no asset outlives the mixer that its
        // data belongs to.
        GameObjectManager::Shutdown();
        ShutdownAudio();
    }
    // Full path, as the tests give it to CreateSound. CreateMusic gets a bare file name and finds
    // it through folders.sounds.
    static std::string Data(const char* file) {
        return std::string(CLANGAMBIT_TEST_DATA) + "/frontend/" + file;
    }
    // Counts effect channels only; SDL_mixer plays music apart from them.
    static int ChannelsPlaying() { return Mix_Playing(-1); }
};

TEST_F(AudioTest, StartUpOpensThirtyTwoChannelsAndRegistersBothKinds) {
    EXPECT_TRUE(AudioAvailable());
    // An argument of -1 asks for the number of channels without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), kAudioChannels);
    EXPECT_NE(GameObjectManager::CreateAs<Sound>("Sound"), nullptr);
    EXPECT_NE(GameObjectManager::CreateAs<Music>("Music"), nullptr);
    EXPECT_FLOAT_EQ(musicVolume, 1);
    EXPECT_FLOAT_EQ(soundVolume, 1);
}

TEST_F(AudioTest, ASoundStillPlayingIsNotRestarted) {
    Sound* sound = CreateSound(Data("tone_long.wav"));
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->HasData());
    Play(sound);
    int channel = sound->channel;
    ASSERT_GE(channel, 0);
    Play(sound);
    EXPECT_EQ(sound->channel, channel);
    EXPECT_EQ(ChannelsPlaying(), 1);
    EXPECT_TRUE(sound->QueryPlaying());
}

TEST_F(AudioTest, ASoundThatHasFinishedPlaysAgain) {
    Sound* sound = CreateSound(Data("tone_short.wav"));
    Play(sound);
    EXPECT_TRUE(sound->QueryPlaying());
    for (int i = 0; i < 1000 && sound->QueryPlaying(); ++i) WaitSeconds(0.02);
    ASSERT_FALSE(sound->QueryPlaying());
    Play(sound);
    EXPECT_TRUE(sound->QueryPlaying());
}

TEST_F(AudioTest, TwoSoundsPlayOnTwoChannels) {
    Sound* a = CreateSound(Data("tone_long.wav"));
    Sound* b = CreateSound(Data("tone_long.wav"));
    Play(a);
    Play(b);
    EXPECT_NE(a->channel, b->channel);
    EXPECT_EQ(ChannelsPlaying(), 2);
}

// The global sound volume must reach a sound already playing, one made before the change but
// played after it, and one made after it, while music stays at full volume until SetMusicVolume.
TEST_F(AudioTest, HalvingTheSoundVolumeTouchesEffectsOnly) {
    Sound* sound = CreateSound(Data("tone_long.wav"));
    Sound* playedLater = CreateSound(Data("tone_long.wav"));
    Music* music = CreateMusic("loop.mp3");
    ASSERT_TRUE(music->HasData());
    Play(sound);
    Play(music);
    EXPECT_EQ(Mix_Volume(sound->channel, -1), MIX_MAX_VOLUME);
    SetSoundVolume(0.5f);
    EXPECT_EQ(Mix_Volume(sound->channel, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    Play(playedLater);
    EXPECT_EQ(Mix_Volume(playedLater->channel, -1), MIX_MAX_VOLUME / 2);
    // Made after the change: the global volume applies once, not twice.
    Sound* madeLater = CreateSound(Data("tone_long.wav"));
    // The asset's own volume stays 1 and the global half is applied when it plays: 128 * 1 * 0.5 =
    // 64. Storing the half in the asset as well would give 32.
    EXPECT_FLOAT_EQ(madeLater->volume, 1);
    Play(madeLater);
    EXPECT_EQ(Mix_Volume(madeLater->channel, -1), MIX_MAX_VOLUME / 2);
    SetMusicVolume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(sound->channel, -1), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioTest, AnAssetsOwnVolumeScalesWithTheGlobalOne) {
    Sound* sound = CreateSound(Data("tone_long.wav"));
    Play(sound);
    SetSoundVolume(0.5f);
    sound->SetVolume(0.5f);
    // 128 * 0.5 * 0.5 = 32.
    EXPECT_EQ(Mix_Volume(sound->channel, -1), 32);
}

TEST_F(AudioTest, MusicLoopsPastTheEndOfItsTrack) {
    Music* music = CreateMusic("loop.mp3");
    Play(music);
    EXPECT_TRUE(music->QueryPlaying());
    WaitSeconds(0.9);  // the track is half a second long
    EXPECT_TRUE(music->QueryPlaying());
    EXPECT_TRUE(Mix_PlayingMusic());
}

// Creation gives an object even when loading fails, so callers must ask HasData, not test for
// null. Such assets still count in soundList and musicList, and playing them takes no channel.
// LastAudioLoadResult holds the latest load, so it is read before the next one.
TEST_F(AudioTest, AFileThatCannotBeReadStillGivesAListedSilentAsset) {
    LogCapture log;
    Sound* missing = CreateSound(Data("no_such.wav"));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->HasData());
    EXPECT_EQ(LastAudioLoadResult(), AUDIO_ERR_FILE_NOT_FOUND);
    Sound* junk = CreateSound(Data("not_audio.wav"));
    EXPECT_EQ(LastAudioLoadResult(), AUDIO_ERR_FORMAT);
    Music* music = CreateMusic("no_such.mp3");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(soundList.size(), 2u);
    EXPECT_EQ(musicList.size(), 1u);
    Play(missing);
    Play(junk);
    EXPECT_EQ(ChannelsPlaying(), 0);
    std::string all = log.All();
    EXPECT_NE(all.find("Unable to create sound " + Data("no_such.wav") + "\n"), std::string::npos);
    EXPECT_NE(all.find("Unable to create music " + SoundPath("no_such.mp3") + "\n"), std::string::npos);
    EXPECT_NE(all.find(std::string("FMOD error! [4]- ") + AudioErrorString(4) + "\r\n"), std::string::npos);
}

TEST_F(AudioTest, EveryResultCodeHasItsOwnText) {
    std::set<std::string> texts;
    // A set drops duplicates, so its size matches the number of codes only if no two share a text.
    for (int code = 0; code < AUDIO_RESULT_COUNT; ++code) texts.insert(AudioErrorString(code));
    EXPECT_EQ(texts.size(), size_t(AUDIO_RESULT_COUNT));
    EXPECT_STREQ(AudioErrorString(-1), "Unknown error.");
    EXPECT_STREQ(AudioErrorString(999), "Unknown error.");
}

TEST_F(AudioTest, DestroyingRemovesTheAssetAndClearsThePointer) {
    Sound* sound = CreateSound(Data("tone_long.wav"));
    Sound* copy = sound;
    DestroySound(sound);
    EXPECT_EQ(sound, nullptr);
    EXPECT_TRUE(soundList.empty());
    // Made by the factory and not by CreateSound, so it is missing from soundList. DestroySound
    // acts on listed sounds and leaves this pointer as it was.
    Sound* stranger = GameObjectManager::CreateAs<Sound>("Sound");  // never listed
    Sound* kept = stranger;
    DestroySound(stranger);
    EXPECT_EQ(stranger, kept);
    Music* music = CreateMusic("loop.mp3");
    DestroyMusic(music);
    EXPECT_EQ(music, nullptr);
    EXPECT_TRUE(musicList.empty());
    (void)copy;
}

TEST_F(AudioTest, ASoundListOfThirtyTwoLoadsEverySlot) {
    std::vector<Sound*> sounds;
    EXPECT_TRUE(LoadSoundList(Data("sounds_32.xml"), sounds));
    ASSERT_EQ(sounds.size(), 32u);
    for (Sound* s : sounds) ASSERT_NE(s, nullptr);
    EXPECT_TRUE(sounds[31]->HasData());
}

TEST_F(AudioTest, ASoundListOfThirtyOneWarnsOnce) {
    LogCapture log;
    std::vector<Sound*> sounds;
    // A short list returns false but still loads what it has, and the vector keeps its 32 slots.
    // Slot 31 is null, so users of the list must check a slot before using it.
    EXPECT_FALSE(LoadSoundList(Data("sounds_31.xml"), sounds));
    for (int i = 0; i < 31; ++i) EXPECT_NE(sounds[size_t(i)], nullptr) << i;
    EXPECT_EQ(sounds[31], nullptr);
    int warnings = 0;
    for (const std::string& line : log.lines) warnings += line == "Warning: Insufficient sound files in xml!\r\n";
    EXPECT_EQ(warnings, 1);
}

TEST_F(AudioTest, AnUnreadableSoundListLoadsNothing) {
    std::vector<Sound*> sounds;
    EXPECT_FALSE(LoadSoundList(Data("no_such_list.xml"), sounds));
    EXPECT_TRUE(soundList.empty());
}

// The object manager is restarted after audio has been shut down. Sounds can still be created but
// stay empty, and a volume set now is remembered although nothing can play it.
TEST_F(AudioTest, WithoutTheDeviceEveryCallDoesNothing) {
    GameObjectManager::Shutdown();
    ShutdownAudio();
    GameObjectManager::Init();
    EXPECT_FALSE(AudioAvailable());
    Sound* sound = CreateSound(Data("tone_long.wav"));
    ASSERT_NE(sound, nullptr);  // the class stays known to the factory
    EXPECT_FALSE(sound->HasData());
    Play(sound);
    EXPECT_EQ(sound->channel, -1);
    SetSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(soundVolume, 0.25f);
    GameObjectManager::Shutdown();
    GameObjectManager::Init();
    // Brings audio back so that TearDown finds the state SetUp left.
    ASSERT_TRUE(InitAudio());
}

TEST_F(AudioTest, WithNoAudioDeviceTheGameRunsSilent) {
    GameObjectManager::Shutdown();
    ShutdownAudio();
    GameObjectManager::Init();
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    EXPECT_FALSE(InitAudio());
    EXPECT_FALSE(AudioAvailable());
    EXPECT_NE(log.All().find("the game runs silent"), std::string::npos);
    // The variable lasts for the whole process. SetUp does not overwrite an existing value, so
    // without this line later tests would start with the missing driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(InitAudio());
}

}  // namespace
