// The frame-loop reference: clears and draws one textured 1024 x 768 quad per frame at
// 60 frames per second, paced by sleeping. Ends on SIGTERM.
#include <GL/gl.h>
#include <SDL.h>
#include <csignal>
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

int main(int, char**) {
    std::signal(SIGTERM, [](int) { stop = 1; });
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_WM_SetCaption("Reference", "Reference");
    if (!SDL_SetVideoMode(1024, 768, 0, SDL_OPENGL)) return 1;
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Red follows x, green follows y and blue is their exclusive or: x = 200, y = 100
            // gives (200, 100, 172), fully opaque.
            unsigned char* p = &pixels[(y * 256 + x) * 4];
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = (unsigned char)((x ^ y) & 0xFF);
            p[3] = 255;
        }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded. The default minifying filter needs mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    // Puts the origin at the top left with y downwards, one unit per pixel.
    glOrtho(0, 1024, 768, 0, -1, 1);
    const double period = 1.0 / 60.0;
    double next = Now() + period;
    while (!stop) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) stop = 1;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(0, 0);
        glTexCoord2f(1, 0); glVertex2f(1024, 0);
        glTexCoord2f(1, 1); glVertex2f(1024, 768);
        glTexCoord2f(0, 1); glVertex2f(0, 768);
        glEnd();
        SDL_GL_SwapBuffers();
        SleepUntil(next);
        next += period;
        // Deadlines advance by a fixed period, so small delays do not add up. After a longer stall
        // the schedule restarts from now instead of rushing out frames to catch up.
        if (next < Now()) next = Now() + period;
    }
    SDL_Quit();
    return 0;
}
