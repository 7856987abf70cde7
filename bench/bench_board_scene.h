#pragma once
// What the board benchmark and its reference share: the board of 13 x 13 blocks drawn as the
// tile drawer draws it (a textured unit block per cell, top at y = 0.5), the unit spots,
// and the timing and memory figures.
#include <GL/glew.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace BenchBoard {

constexpr int kBoardSize = 13;
constexpr int kUnits = 20;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 300;

// Cell (c, r): unit block centred at x = c + 0.5 - 6.5, z = r + 0.5 - 6.5.
inline void DrawBlock(float x, float z) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex3f(x - 0.5f, 0.5f, z - 0.5f);
    glTexCoord2f(0, 1), glVertex3f(x - 0.5f, 0.5f, z + 0.5f);
    glTexCoord2f(1, 1), glVertex3f(x + 0.5f, 0.5f, z + 0.5f);
    glTexCoord2f(1, 0), glVertex3f(x + 0.5f, 0.5f, z - 0.5f);
    // Four sides, top edge at v = 0.
    const float corners[5][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}};
    for (int s = 0; s < 4; ++s) {
        const float ax = x + corners[s][0], az = z + corners[s][1];
        const float bx = x + corners[s + 1][0], bz = z + corners[s + 1][1];
        glTexCoord2f(0, 0), glVertex3f(ax, 0.5f, az);
        glTexCoord2f(0, 1), glVertex3f(ax, 0.0f, az);
        glTexCoord2f(1, 1), glVertex3f(bx, 0.0f, bz);
        glTexCoord2f(1, 0), glVertex3f(bx, 0.5f, bz);
    }
    glEnd();
}

inline float CellCentre(int index) { return float(index) + 0.5f - kBoardSize / 2.0f; }

// The cell of unit u: spread over the board, two rows per side and a few in the middle.
inline void UnitCell(int u, int& column, int& row) {
    column = (u * 5 + 1) % kBoardSize;
    row = u < 8 ? 1 + u % 2 : (u < 16 ? 10 + u % 2 : 5 + u % 3);
}

// Textures: one per tile kind, cycling over the board.
inline void DrawBoard(const unsigned* tileTextures, int tileTextureCount) {
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            glBindTexture(GL_TEXTURE_2D, tileTextures[(c * 7 + r * 3) % tileTextureCount]);
            DrawBlock(CellCentre(c), CellCentre(r));
        }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

struct Figures {
    double wallMs = 0, cpuMs = 0;
    long peakKb = 0;
};

inline double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the warm-up, then times the measured frames (each ends with a finished swap).
inline Figures Measure(const std::function<void(int)>& frame) {
    for (int f = 0; f < kWarmupFrames; ++f) frame(f);
    glFinish();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    for (int f = 0; f < kMeasuredFrames; ++f) frame(kWarmupFrames + f);
    glFinish();
    Figures figures;
    figures.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count() /
                     kMeasuredFrames;
    figures.cpuMs = (CpuSeconds() - cpuStart) * 1000.0 / kMeasuredFrames;
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    figures.peakKb = usage.ru_maxrss;
    return figures;
}

inline void Print(const char* scene, const Figures& f) {
    std::printf("%-10s wall %7.3f ms/frame   cpu %7.3f ms/frame   peak memory %6.1f MB\n", scene, f.wallMs, f.cpuMs,
                double(f.peakKb) / 1024.0);
    std::fflush(stdout);
}

}  // namespace BenchBoard
