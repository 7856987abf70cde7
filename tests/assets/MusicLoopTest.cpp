// The menu theme as the game plays it: decoded by the mixer, looping. The loop must come
// round without a gap: one period of the decoded stream is exactly the composed loop and
// no stretch of silence sits at the seam.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"

namespace {

constexpr long kLoopSamples = 2755L * 1152L;  // the composed loop: 2755 MP3 frames
constexpr long kMixerBuffer = 1024;            // samples the mixer asks for at a time
// Eight loops: the mixer plays one buffer of silence where a loop ends exactly on the end of
// one of its buffers, and an odd number of frames meets that only at every eighth loop end.
constexpr int kLoops = 8;
constexpr long kWanted = kLoopSamples * kLoops + 44100;
constexpr const char* kTheme = "25 - Twin Towers.mp3";

struct Capture {
    std::mutex lock;
    std::vector<int16_t> samples;  // interleaved left, right
};

void CaptureMix(void* user, Uint8* stream, int bytes) {
    auto* capture = static_cast<Capture*>(user);
    std::lock_guard<std::mutex> guard(capture->lock);
    if (long(capture->samples.size()) >= kWanted * 2) return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    capture->samples.insert(capture->samples.end(), s, s + bytes / 2);
}

// The decoder fills the output as fast as it can: SDL's disk driver writes to a file with
// no delay between buffers.
class MusicLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        rawPath = testing::TempDir() + "/music_loop_audio.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", rawPath.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        GameObjectManager::Init();
        folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
        ASSERT_TRUE(InitAudio());
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        GameObjectManager::Shutdown();
        ShutdownAudio();
        std::remove(rawPath.c_str());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Plays the theme until kLoops loops and a second have been mixed; returns mono samples.
    std::vector<double> PlayLoops() {
        Music* theme = CreateMusic(kTheme);
        EXPECT_NE(theme, nullptr);
        if (theme == nullptr || !theme->HasData()) return {};
        Mix_SetPostMix(CaptureMix, &capture);
        Play(theme);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> guard(capture.lock);
                if (long(capture.samples.size()) >= kWanted * 2) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Mix_SetPostMix(nullptr, nullptr);
        std::lock_guard<std::mutex> guard(capture.lock);
        std::vector<double> mono(capture.samples.size() / 2);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = (capture.samples[2 * i] + capture.samples[2 * i + 1]) / 65536.0;
        return mono;
    }

    std::string rawPath;
    Capture capture;
};

double Correlation(const std::vector<double>& x, long a, long b, long n) {
    double ab = 0, aa = 0, bb = 0;
    for (long i = 0; i < n; ++i) {
        ab += x[a + i] * x[b + i];
        aa += x[a + i] * x[a + i];
        bb += x[b + i] * x[b + i];
    }
    return ab / std::sqrt(aa * bb + 1e-30);
}

// The longest run of samples below `level` in [from, to).
long LongestQuietRun(const std::vector<double>& x, long from, long to, double level) {
    long best = 0, run = 0;
    for (long i = from; i < to; ++i) {
        run = std::fabs(x[i]) < level ? run + 1 : 0;
        if (run > best) best = run;
    }
    return best;
}

double Rms(const std::vector<double>& x, long from, long n) {
    double sum = 0;
    for (long i = from; i < from + n; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / n);
}

TEST_F(MusicLoopTest, OneDecodedPeriodIsExactlyTheComposedLoop) {
    std::vector<double> x = PlayLoops();
    ASSERT_GE(long(x.size()), kWanted);
    const long start = 20000, window = 16384;
    long bestLag = 0;
    double best = -2;
    for (long lag = kLoopSamples - 3000; lag <= kLoopSamples + 3000; ++lag) {
        const double c = Correlation(x, start, start + lag, 2048);
        if (c > best) best = c, bestLag = lag;
    }
    best = Correlation(x, start, start + bestLag, window);
    std::printf("decoded period %ld samples (composed loop %ld, %+.2f ms), correlation %.6f\n",
                bestLag, kLoopSamples, (bestLag - kLoopSamples) * 1000.0 / 44100, best);
    EXPECT_EQ(bestLag, kLoopSamples);
    EXPECT_GT(best, 0.999);
}

TEST_F(MusicLoopTest, NoSilenceAndNoDipWhereTheLoopComesRound) {
    std::vector<double> x = PlayLoops();
    ASSERT_GE(long(x.size()), kWanted);
    long seam = 0;
    for (int loop = 1; loop <= kLoops; ++loop) {
        seam += kLoopSamples;
        SCOPED_TRACE(loop);
        const bool onBufferEnd = seam % kMixerBuffer == 0;
        const long quiet = LongestQuietRun(x, seam - 4410, seam + 4410 + kMixerBuffer, 2.0 / 32768);
        // The 10 ms after the loop starts again against the 10 ms before the seam.
        const long restart = seam + (onBufferEnd ? kMixerBuffer : 0);
        const double before = Rms(x, seam - 441, 441), after = Rms(x, restart, 441);
        const double dip = 20 * std::log10((before + 1e-12) / (after + 1e-12));
        std::printf("loop end %d: longest near-silent run %.2f ms, level before %.1f dBFS, "
                    "after %.1f dBFS%s\n", loop, quiet * 1000.0 / 44100,
                    20 * std::log10(before + 1e-12), 20 * std::log10(after + 1e-12),
                    onBufferEnd ? " (ends on a mixer buffer's end)" : "");
        if (onBufferEnd) {
            EXPECT_EQ(loop, kLoops) << "a loop end met the mixer's buffer end early";
            EXPECT_LE(quiet, kMixerBuffer);
            seam += kMixerBuffer;  // the mixer's silent buffer shifts every later loop
        } else {
            EXPECT_LT(quiet, 44) << "a silent gap of " << quiet << " samples";
        }
        EXPECT_LT(std::fabs(dip), 6.0);
    }
}

}  // namespace
