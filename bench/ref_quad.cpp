// The frame-loop reference: clears and draws one textured quad over the whole window (1024 x
// 768 unless told) per frame at 60 frames per second, paced by sleeping. Ends on SIGTERM; or,
// given a number of frames, after 30 frames to settle and that many more, printing its frames
// per second and the 99th-percentile interval between frame ends (the pacing the match is
// held to). Usage: ref_quad [FRAMES [WIDTH HEIGHT]].
#include <GL/gl.h>
#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// volatile sig_atomic_t is the type a signal handler may portably write while the main loop reads
// it.
static volatile std::sig_atomic_t stop = 0;

static double Now() {
    timespec ts;
    // The monotonic clock does not jump when the system time is changed, so deadlines stay valid.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static void SleepUntil(double t) {
    double left = t - Now();
    // A deadline already passed returns at once. Otherwise the rest is split into seconds and
    // nanoseconds: 0.0125 becomes 0 s and 12500000 ns.
    if (left <= 0) return;
    timespec ts{time_t(left), long((left - time_t(left)) * 1e9)};
    // A signal cuts the sleep short and the remainder is not resumed, so SIGTERM ends the loop
    // promptly.
    nanosleep(&ts, nullptr);
}

static void PrintPacing(const std::vector<double>& frameEnds) {
    std::vector<double> intervals;
    for (size_t i = 1; i < frameEnds.size(); ++i) intervals.push_back((frameEnds[i] - frameEnds[i - 1]) * 1000.0);
    if (intervals.empty()) return;
    const double seconds = frameEnds.back() - frameEnds.front();
    std::sort(intervals.begin(), intervals.end());
    const double p99 = intervals[size_t(double(intervals.size()) * 0.99) - 1];
    std::printf("quad60     %7.2f fps   p99 interval %6.2f ms\n", double(intervals.size()) / seconds, p99);
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    const long measured = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    const int width = argc > 3 ? std::atoi(argv[2]) : 1024, height = argc > 3 ? std::atoi(argv[3]) : 768;
    constexpr long kSettleFrames = 30;
    std::vector<double> frameEnds;
    long frame = 0;
    std::signal(SIGTERM, [](int) { stop = 1; });
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_WM_SetCaption("Reference", "Reference");
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) return 1;
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            unsigned char* p = &pixels[(y * 256 + x) * 4];
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = (unsigned char)((x ^ y) & 0xFF);
            p[3] = 255;
        }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, width, height, 0, -1, 1);
    const double period = 1.0 / 60.0;
    double next = Now() + period;
    while (!stop) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) stop = 1;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(0, 0);
        glTexCoord2f(1, 0); glVertex2f(float(width), 0);
        glTexCoord2f(1, 1); glVertex2f(float(width), float(height));
        glTexCoord2f(0, 1); glVertex2f(0, float(height));
        glEnd();
        SDL_GL_SwapBuffers();
        SleepUntil(next);
        next += period;
        if (next < Now()) next = Now() + period;
        if (measured > 0 && ++frame > kSettleFrames) {
            frameEnds.push_back(Now());
            if (long(frameEnds.size()) > measured) break;
        }
    }
    PrintPacing(frameEnds);
    SDL_Quit();
    return 0;
}
