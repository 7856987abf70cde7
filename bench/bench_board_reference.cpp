// The board benchmark's yardstick: the same board and as many units as the real scene,
// drawn the plain way: fixed-function GL straight into the window, 169 textured blocks
// and 20 textured quads standing where the units stand. No render target, no shaders.
#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/GLContext.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"
#include "bench_board_scene.h"

using namespace BenchBoard;

// Usage: bench_board_reference [WIDTH HEIGHT]; 1024 x 768 unless told.
int main(int argc, char** argv) {
    const int kWidth = argc > 2 ? std::atoi(argv[1]) : BenchBoard::kWidth;
    const int kHeight = argc > 2 ? std::atoi(argv[2]) : BenchBoard::kHeight;
    char cwd[4096];
    folders.resourceDirectory = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/Resources/";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "bench_board_reference: no OpenGL window\n");
        return 1;
    }
    glewInit();
    GameObjectManager::Init();
    RegisterGraphicsClasses();
    std::vector<unsigned> tiles;
    for (const char* name : {"tile_default.png", "tile_2.png", "tile_3.png", "tile_4.png", "tile_a.png", "tile_b.png"})
        tiles.push_back(TextureManager::Get(TexturePath(name))->GetGLTexture());
    const unsigned unitTexture = TextureManager::Get(TexturePath("General_red.png"))->GetGLTexture();

    PolarCam camera;
    camera.SetYaw(PolarCam::kBoardYaw);
    camera.SetPitch(PolarCam::kBoardPitch);
    // Square pixels: the board as tall as at 1024 x 768, the view widened to the window's shape.
    camera.SetViewport(uint32_t(kWidth), uint32_t(kHeight));
    camera.right = camera.top * kWidth / kHeight;
    camera.left = -camera.right;
    camera.Update(0.016f);

    Figures figures = Measure([&](int frame) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.GetProjection());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.GetView());
        DrawBoard(tiles.data(), int(tiles.size()));
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, unitTexture);
        for (int u = 0; u < kUnits; ++u) {
            int column, row;
            UnitCell(u, column, row);
            const float x = CellCentre(column), z = CellCentre(row), bob = 0.05f * float((frame + u) % 10);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 1), glVertex3f(x - 0.35f, 0.5f, z + 0.35f);
            glTexCoord2f(1, 1), glVertex3f(x + 0.35f, 0.5f, z - 0.35f);
            glTexCoord2f(1, 0), glVertex3f(x + 0.35f, 1.7f + bob, z - 0.35f);
            glTexCoord2f(0, 0), glVertex3f(x - 0.35f, 1.7f + bob, z + 0.35f);
            glEnd();
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        SDL_GL_SwapBuffers();
    });
    Print("reference", figures);
    SDL_Quit();
    return 0;
}
