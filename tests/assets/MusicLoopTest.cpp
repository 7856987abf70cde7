// The music as the game plays it: decoded by the mixer, looping. The game loops every track
// it plays (the theme of the splash screen and the menus, the match music, and the result
// screen's music after a win or a loss), so each must come round without a gap: one period of
// the decoded stream is exactly the composed loop, no stretch of silence sits at the seam,
// and the file holds the loop in whole MP3 frames and says so in its length tag.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"

namespace {

constexpr long kFrameSamples = 1152;  // samples in one MP3 frame
constexpr long kRate = 44100;
constexpr long kMixerBuffer = 1024;   // samples the mixer asks for at a time
// Eight loops: the mixer plays one buffer of silence where a loop ends exactly on the end of
// one of its buffers, and an odd number of frames meets that only at every eighth loop end.
constexpr int kLoops = 8;

struct LoopingTrack {
    const char* file;
    long frames;  // the composed loop, in MP3 frames
    long LoopSamples() const { return frames * kFrameSamples; }
};

void PrintTo(const LoopingTrack& track, std::ostream* out) { *out << track.file; }

const LoopingTrack kLoopingTracks[] = {
    {"25 - Twin Towers.mp3", 2755},            // the splash screen and the menus
    {"Prospectus.mp3", 3025},                  // the match
    {"29 - Critical Mass.mp3", 2557},          // the result screen after a win
    {"45 - Blueprint To Concrete.mp3", 2585},  // the result screen after a loss
};

std::string TrackTestName(const testing::TestParamInfo<LoopingTrack>& info) {
    std::string name;
    for (const char* c = info.param.file; *c != '\0' && *c != '.'; ++c)
        if (std::isalpha(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

std::string TrackPath(const LoopingTrack& track) {
    return std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Sound/" + track.file;
}

// The mixer's output as mono samples, collected until `wanted` are in.
struct Capture {
    std::mutex lock;
    long wanted = 0;
    std::vector<float> mono;
};

void CaptureMix(void* user, Uint8* stream, int bytes) {
    auto* capture = static_cast<Capture*>(user);
    std::lock_guard<std::mutex> guard(capture->lock);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    for (int i = 0; i + 1 < bytes / 2 && long(capture->mono.size()) < capture->wanted; i += 2)
        capture->mono.push_back(float((s[i] + s[i + 1]) / 65536.0));
}

// The decoder fills the output as fast as it can: SDL's disk driver writes to a file (here
// nowhere) with no delay between buffers.
class MusicLoopTest : public ::testing::TestWithParam<LoopingTrack> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        GameObjectManager::Init();
        folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
        ASSERT_TRUE(InitAudio());
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        GameObjectManager::Shutdown();
        ShutdownAudio();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Plays the track looping until `samples` have been mixed; returns them as mono samples.
    // The capture starts with the mixer's first buffer of music.
    std::vector<float> Play(long samples) {
        Music* music = CreateMusic(GetParam().file);
        EXPECT_NE(music, nullptr);
        if (music == nullptr || !music->HasData()) return {};
        capture.wanted = samples;
        capture.mono.reserve(size_t(samples));
        SDL_LockAudio();  // no buffer is mixed between the capture's start and the track's
        Mix_SetPostMix(CaptureMix, &capture);
        ::Play(music);
        SDL_UnlockAudio();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> guard(capture.lock);
                if (long(capture.mono.size()) >= samples) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Mix_SetPostMix(nullptr, nullptr);
        std::lock_guard<std::mutex> guard(capture.lock);
        return std::move(capture.mono);
    }

    Capture capture;
};

double Correlation(const std::vector<float>& x, long a, long b, long n) {
    double ab = 0, aa = 0, bb = 0;
    for (long i = 0; i < n; ++i) {
        ab += double(x[a + i]) * x[b + i];
        aa += double(x[a + i]) * x[a + i];
        bb += double(x[b + i]) * x[b + i];
    }
    return ab / std::sqrt(aa * bb + 1e-30);
}

// The longest run of samples below `level` in [from, to).
long LongestQuietRun(const std::vector<float>& x, long from, long to, double level) {
    long best = 0, run = 0;
    for (long i = from; i < to; ++i) {
        run = std::fabs(x[i]) < level ? run + 1 : 0;
        if (run > best) best = run;
    }
    return best;
}

double Rms(const std::vector<float>& x, long from, long n) {
    double sum = 0;
    for (long i = from; i < from + n; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / n);
}

TEST_P(MusicLoopTest, OneDecodedPeriodIsExactlyTheComposedLoop) {
    const long loop = GetParam().LoopSamples();
    const long start = 20000, window = 16384, search = 3000;
    std::vector<float> x = Play(start + loop + search + window);
    ASSERT_GE(long(x.size()), start + loop + search + window);
    long bestLag = 0;
    double best = -2;
    for (long lag = loop - search; lag <= loop + search; ++lag) {
        const double c = Correlation(x, start, start + lag, 2048);
        if (c > best) best = c, bestLag = lag;
    }
    best = Correlation(x, start, start + bestLag, window);
    std::printf("decoded period %ld samples (composed loop %ld, %+.2f ms), correlation %.6f\n",
                bestLag, loop, (bestLag - loop) * 1000.0 / kRate, best);
    EXPECT_EQ(bestLag, loop);
    EXPECT_GT(best, 0.999);
}

TEST_P(MusicLoopTest, NoSilenceAndNoDipWhereTheLoopComesRound) {
    const long loop = GetParam().LoopSamples();
    const long wanted = loop * kLoops + kRate;
    std::vector<float> x = Play(wanted);
    ASSERT_GE(long(x.size()), wanted);
    long seam = 0;
    for (int pass = 1; pass <= kLoops; ++pass) {
        seam += loop;
        SCOPED_TRACE(pass);
        const bool onBufferEnd = seam % kMixerBuffer == 0;
        const long quiet = LongestQuietRun(x, seam - 4410, seam + 4410 + kMixerBuffer, 2.0 / 32768);
        // The 10 ms after the loop starts again against the 10 ms before the seam.
        const long restart = seam + (onBufferEnd ? kMixerBuffer : 0);
        const double before = Rms(x, seam - 441, 441), after = Rms(x, restart, 441);
        const double dip = 20 * std::log10((before + 1e-12) / (after + 1e-12));
        std::printf("loop end %d: longest near-silent run %.2f ms, level before %.1f dBFS, "
                    "after %.1f dBFS%s\n", pass, quiet * 1000.0 / kRate,
                    20 * std::log10(before + 1e-12), 20 * std::log10(after + 1e-12),
                    onBufferEnd ? " (ends on a mixer buffer's end)" : "");
        if (onBufferEnd) {
            EXPECT_EQ(pass, kLoops) << "a loop end met the mixer's buffer end early";
            EXPECT_LE(quiet, kMixerBuffer);
            seam += kMixerBuffer;  // the mixer's silent buffer shifts every later loop
        } else {
            EXPECT_LT(quiet, 44) << "a silent gap of " << quiet << " samples";
        }
        EXPECT_LT(std::fabs(dip), 6.0);
    }
}

// What the file holds: an ID3v2 tag's text frames, then the MP3 frames up to its end.
struct Mp3File {
    std::map<std::string, std::string> texts;
    long frames = 0;
    bool framesReachTheEnd = false;
};

uint32_t BigEndian(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// Reads an ID3v2.3 tag's text frames and walks the MPEG-1 Layer III frames at 44.1 kHz
// after it.
Mp3File ReadMp3(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Mp3File file;
    size_t at = 0;
    if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3') {
        const size_t end = std::min(d.size(), 10 + (size_t(d[6] & 0x7F) << 21 | size_t(d[7] & 0x7F) << 14 |
                                                     size_t(d[8] & 0x7F) << 7 | size_t(d[9] & 0x7F)));
        for (size_t f = 10; f + 10 <= end && d[f] != 0;) {
            const size_t size = BigEndian(d, f + 4);
            if (size == 0 || size > end - f - 10) break;
            if (d[f] == 'T')  // the text after its encoding byte
                file.texts[std::string(d.begin() + long(f), d.begin() + long(f) + 4)] =
                    std::string(d.begin() + long(f) + 11, d.begin() + long(f + 10 + size));
            f += 10 + size;
        }
        at = end;
    }
    static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    while (at + 4 <= d.size() && d[at] == 0xFF && (d[at + 1] & 0xFE) == 0xFA && (d[at + 2] & 0x0C) == 0) {
        const int kbps = kKbps[d[at + 2] >> 4];
        if (kbps == 0) break;
        at += size_t(144 * kbps * 1000 / kRate + ((d[at + 2] >> 1) & 1));
        ++file.frames;
    }
    file.framesReachTheEnd = at == d.size();
    return file;
}

TEST_P(MusicLoopTest, TheFileHoldsTheLoopInWholeFramesAndItsLengthTagSaysSo) {
    const Mp3File file = ReadMp3(TrackPath(GetParam()));
    EXPECT_EQ(file.frames, GetParam().frames);
    EXPECT_TRUE(file.framesReachTheEnd) << "something other than MP3 frames follows the tag";
    ASSERT_EQ(file.texts.count("TLEN"), 1u) << "no length tag";
    const long milliseconds = std::lround(GetParam().LoopSamples() * 1000.0 / kRate);
    EXPECT_EQ(file.texts.at("TLEN"), std::to_string(milliseconds));
    EXPECT_EQ(file.texts.count("TIT2"), 1u) << "no title";
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, MusicLoopTest, testing::ValuesIn(kLoopingTracks), TrackTestName);

}  // namespace
