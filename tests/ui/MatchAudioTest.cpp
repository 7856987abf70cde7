// The match's own sounds and music, loaded from Resources/ through the game's audio layer and
// examined as the mixer holds and plays them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchPresentation.h"

namespace {

const char* const kMatchTracks[] = {"Prospectus.mp3", "29 - Critical Mass.mp3",
                                    "45 - Blueprint To Concrete.mp3"};
constexpr int kRate = 44100;

double Db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-12)); }

// Interleaved 16-bit stereo frames at 44.1 kHz, the format the mixer is opened with.
struct Frames {
    const int16_t* data = nullptr;
    size_t count = 0;

    int Loudest(size_t i) const { return std::max(std::abs(data[2 * i]), std::abs(data[2 * i + 1])); }
    double Seconds() const { return double(count) / kRate; }

    double PeakDb() const {
        int peak = 0;
        for (size_t i = 0; i < count; ++i) peak = std::max(peak, Loudest(i));
        return Db(peak / 32768.0);
    }
    // Mean power of frames [from, to) in dBFS.
    double LevelDb(size_t from, size_t to) const {
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            double l = data[2 * i] / 32768.0, r = data[2 * i + 1] / 32768.0;
            sum += (l * l + r * r) / 2;
        }
        return 10.0 * std::log10(std::max(sum / double(std::max<size_t>(to - from, 1)), 1e-20));
    }
    double LoudestTenthOfASecondDb() const {
        const size_t window = kRate / 10;
        if (count <= window) return LevelDb(0, count);
        double best = -200;
        for (size_t from = 0; from + window <= count; from += window / 4)
            best = std::max(best, LevelDb(from, from + window));
        return best;
    }
    // The largest change from one sample to the next, over frames [from, to).
    int LargestStep(size_t from, size_t to) const {
        int largest = 0;
        for (size_t i = from + 1; i < to; ++i)
            for (int c = 0; c < 2; ++c)
                largest = std::max(largest, std::abs(data[2 * i + c] - data[2 * (i - 1) + c]));
        return largest;
    }
    int StepPercentile(size_t from, size_t to, double fraction) const {
        std::vector<int> steps;
        steps.reserve(2 * (to - from));
        for (size_t i = from + 1; i < to; ++i)
            for (int c = 0; c < 2; ++c) steps.push_back(std::abs(data[2 * i + c] - data[2 * (i - 1) + c]));
        auto at = steps.begin() + ptrdiff_t(fraction * double(steps.size() - 1));
        std::nth_element(steps.begin(), at, steps.end());
        return *at;
    }
    double ChannelCorrelation(size_t from, size_t to) const {
        double lr = 0, ll = 0, rr = 0;
        for (size_t i = from; i < to; ++i) {
            double l = data[2 * i], r = data[2 * i + 1];
            lr += l * r;
            ll += l * l;
            rr += r * r;
        }
        return lr / std::sqrt(std::max(ll * rr, 1e-12));
    }
};

bool MixerHoldsSixteenBitStereo() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) == 1 && rate == kRate && format == AUDIO_S16SYS &&
           channels == 2;
}

void PointFoldersAtTheGame() {
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    folders.xml = "XML/";
    folders.sounds = "Sound/";
}

class MatchSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        GameObjectManager::Init();
        ASSERT_TRUE(InitAudio());
        PointFoldersAtTheGame();
    }
    void TearDown() override {
        GameObjectManager::Shutdown();
        ShutdownAudio();
    }
};

TEST_F(MatchSoundsTest, TheSoundListGivesThirtyTwoSoundsThatLoad) {
    std::vector<Sound*> sounds;
    ASSERT_TRUE(LoadSoundList(XMLPath("PlayingLevelSounds.xml"), sounds));
    ASSERT_EQ(sounds.size(), 32u);
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        ASSERT_NE(sounds[i], nullptr);
        EXPECT_TRUE(sounds[i]->HasData());
    }
    EXPECT_EQ(soundList.size(), 32u);
}

// Each of the 32 uses has a sound of its own: no slot repeats another's recording.
TEST_F(MatchSoundsTest, NoTwoSlotsHoldTheSameSound) {
    std::vector<Sound*> sounds;
    ASSERT_TRUE(LoadSoundList(XMLPath("PlayingLevelSounds.xml"), sounds));
    for (size_t i = 0; i < sounds.size(); ++i) {
        ASSERT_TRUE(sounds[i] && sounds[i]->chunk) << "sound " << i;
        for (size_t j = 0; j < i; ++j) {
            const Mix_Chunk* a = sounds[i]->chunk;
            const Mix_Chunk* b = sounds[j]->chunk;
            EXPECT_FALSE(a->alen == b->alen && std::equal(a->abuf, a->abuf + a->alen, b->abuf))
                << "sounds " << j << " and " << i << " are the same";
        }
    }
}

// Every effect is short, levelled with the others, never clips, and starts and ends on
// silence so that it cannot click.
TEST_F(MatchSoundsTest, EverySoundIsShortLevelledAndFramedInSilence) {
    ASSERT_TRUE(MixerHoldsSixteenBitStereo());
    std::vector<Sound*> sounds;
    ASSERT_TRUE(LoadSoundList(XMLPath("PlayingLevelSounds.xml"), sounds));
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        ASSERT_TRUE(sounds[i] && sounds[i]->chunk);
        Frames f{reinterpret_cast<const int16_t*>(sounds[i]->chunk->abuf), sounds[i]->chunk->alen / 4u};
        ASSERT_GT(f.count, 0u);
        EXPECT_GE(f.Seconds(), 0.3);
        EXPECT_LE(f.Seconds(), 3.0);
        EXPECT_LE(f.PeakDb(), -2.5);
        EXPECT_GE(f.PeakDb(), -7.0);
        double loudness = f.LoudestTenthOfASecondDb();
        EXPECT_GE(loudness, -18.0);
        EXPECT_LE(loudness, -9.0);
        EXPECT_LE(f.Loudest(0), 64);
        EXPECT_LE(f.Loudest(f.count - 1), 64);
    }
}

// The match counts the list's 32 sounds when it starts and decodes each only when it first
// plays (most matches use a few of them); they all go when the match ends.
TEST_F(MatchSoundsTest, TheLiveMatchDecodesASoundWhenItFirstPlays) {
    std::unique_ptr<MatchPresentation> live = MakeLiveMatchPresentation();
    const size_t before = soundList.size();
    ASSERT_EQ(live->LoadSounds(XMLPath("PlayingLevelSounds.xml")), 32);
    const size_t atStart = soundList.size();
    EXPECT_LT(atStart - before, 32u) << "the interface's own sounds only";
    live->PlaySound(1);
    ASSERT_EQ(soundList.size(), atStart + 1);
    const Sound* summon = Bedrock::Cast<Sound>(GameObjectManager::Find(soundList.back()));
    ASSERT_NE(summon, nullptr);
    EXPECT_TRUE(summon->HasData());
    live->PlaySound(1);
    live->PlaySound(32);
    live->PlaySound(-1);
    EXPECT_EQ(soundList.size(), atStart + 1) << "a sound is decoded once; numbers off the list play nothing";
    live->PlaySound(31);
    EXPECT_EQ(soundList.size(), atStart + 2);
    live->StopAllAudio();
    EXPECT_EQ(soundList.size(), before);
}

TEST_F(MatchSoundsTest, TheThreeMatchTracksLoad) {
    for (const char* track : kMatchTracks) {
        SCOPED_TRACE(track);
        Music* music = CreateMusic(track);
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->HasData());
    }
    EXPECT_EQ(musicList.size(), 3u);
}

// The mixer's output with SDL's file-writing driver running as fast as it can: a track that
// loops can be heard through its seam in well under a second.
class MixerOutput {
public:
    static void Collect(void* self, Uint8* stream, int len) {
        auto* out = static_cast<MixerOutput*>(self);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        out->samples.insert(out->samples.end(), samples, samples + len / 2);
    }
    size_t FramesSoFar() {
        SDL_LockAudio();
        size_t n = samples.size() / 2;
        SDL_UnlockAudio();
        return n;
    }
    std::vector<int16_t> samples;
};

class MatchMusicLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        previousDriver = driver ? driver : "dummy";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        GameObjectManager::Init();
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio device is still open from elsewhere";
        ASSERT_TRUE(InitAudio());
        ASSERT_TRUE(MixerHoldsSixteenBitStereo());
        PointFoldersAtTheGame();
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        GameObjectManager::Shutdown();
        ShutdownAudio();
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    }
    // Plays the track as the match does (looping) and keeps `seconds` of the mixer's output,
    // from the mixer's first buffer of music on.
    void Record(const char* track, double seconds) {
        Music* music = CreateMusic(track);
        ASSERT_TRUE(music && music->HasData());
        SDL_LockAudio();
        Mix_SetPostMix(&MixerOutput::Collect, &output);
        Play(music);
        SDL_UnlockAudio();
        const size_t wanted = size_t(seconds * kRate);
        for (int i = 0; i < 6000 && output.FramesSoFar() < wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Mix_SetPostMix(nullptr, nullptr);
        ASSERT_GE(output.samples.size() / 2, wanted);
    }
    std::string previousDriver;
    MixerOutput output;
};

// The frame after which the looped stream repeats sample for sample, measured from a probe a
// few seconds into the first pass (0 when it never repeats).
size_t LoopLength(const Frames& f, size_t probe, size_t shortest) {
    const size_t probeFrames = 4096;
    for (size_t at = probe + shortest; at + probeFrames <= f.count; ++at) {
        if (f.data[2 * at] != f.data[2 * probe] || f.data[2 * at + 1] != f.data[2 * probe + 1]) continue;
        if (std::equal(f.data + 2 * at, f.data + 2 * (at + probeFrames), f.data + 2 * probe)) return at - probe;
    }
    return 0;
}

constexpr int kSilent = 33;  // -60 dBFS

// Each track runs at least a minute and loops in the mixer without a click: where the stream
// starts over, the music goes on without a jump larger than the steps it takes anyway
// (tests/assets/MusicLoopTest.cpp shows it comes round without a gap). The channels are truly
// stereo yet close enough to each other to survive a mono speaker.
TEST_F(MatchMusicLoopTest, EveryTrackRunsAMinuteAndLoopsWithoutAClick) {
    for (const char* track : kMatchTracks) {
        SCOPED_TRACE(track);
        output.samples.clear();
        Record(track, 175.0);
        Frames f{output.samples.data(), output.samples.size() / 2};
        size_t first = 0;
        while (first < f.count && f.Loudest(first) < kSilent) ++first;
        ASSERT_LT(first + 5 * kRate, f.count);
        size_t loop = LoopLength(f, first + 5 * kRate, 40 * kRate);
        ASSERT_GT(loop, 0u) << "the stream never repeats";
        EXPECT_GE(double(loop) / kRate, 60.0);
        ASSERT_LT(first + loop + kRate, f.count);

        const size_t onePassEnd = first + loop;
        EXPECT_LE(f.PeakDb(), -0.5);
        EXPECT_GE(f.PeakDb(), -3.0);
        double correlation = f.ChannelCorrelation(first, onePassEnd);
        EXPECT_GT(correlation, 0.6);
        EXPECT_LT(correlation, 0.995);

        // The recording begins with the track, so the second pass begins one loop in.
        const size_t restart = loop, margin = kRate / 50;
        int seamStep = f.LargestStep(restart - margin, restart + margin);
        int typicalLoudStep = f.StepPercentile(first, onePassEnd, 0.99);
        EXPECT_LE(seamStep, typicalLoudStep);
    }
}

}  // namespace
