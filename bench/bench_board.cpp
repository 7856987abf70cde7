// The match scene's cost: the 13 x 13 board and 20 skinned units, each posed from its own
// animation every frame, drawn through the game's renderer (render target, shaders, final
// pass) at 1024 x 768 with no frame cap. As in the match, the board is drawn once and kept
// by the renderer, which puts it back every frame. bench_board.sh sets it beside bench_board_reference.
// Run from the repository root under a display. The argument is the number of samples per
// pixel of the scene (the game's [window] antialias); 0 or none draws without multisampling.
#include <GL/glew.h>
#include <SDL.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/AnimationSet.h"
#include "Graphics/Mesh.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "bench_board_scene.h"

using namespace BenchBoard;

namespace {

struct UnitKind {
    const char* mesh;
    const char* texture;
    const char* animationSet;
    float scale;
};

const UnitKind kKinds[] = {
    {"General.mesh", "General_red.png", "Humanoid_anim.xml", 0.018f},
    {"Warrior.mesh", "Warrior_blue.png", "humanoid_anim.xml", 0.018f},
    {"Knight.mesh", "Knight_red.png", "humanoid_anim.xml", 0.02f},
    {"Mage.mesh", "Mage_blue.png", "humanoid_anim.xml", 0.018f},
    {"Sorcerer.mesh", "Sorcerer_red.png", "humanoid_anim.xml", 0.02f},
    {"Dragon.mesh", "Dragon_blue.png", "Dragon_anim.xml", 0.02f},
    {"NovaDragon.mesh", "NovaDragon_red.png", "Dragon_anim.xml", 0.02f},
};

struct Unit {
    Mesh* mesh;
    Texture* texture;
    AnimationSet animation;
    Mat4 model;
};

AnimationSet LoadAnimationSet(const char* file) {
    AnimationSet set;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(XMLPath(file).c_str()) == tinyxml2::XML_SUCCESS) set.Load(document);
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    char cwd[4096];
    folders.resourceDirectory = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/Resources/";
    GameObjectManager::Init();
    renderer.antialias = argc > 1 ? std::atoi(argv[1]) : 0;
    if (!OpenGraphicsWindow(kWidth, kHeight)) {
        std::fprintf(stderr, "bench_board: no OpenGL window\n");
        return 1;
    }
    std::vector<unsigned> tiles;
    for (const char* name : {"tile_default.png", "tile_2.png", "tile_3.png", "tile_4.png", "tile_a.png", "tile_b.png"})
        tiles.push_back(TextureManager::Get(TexturePath(name))->GetGLTexture());
    GProgram* skinned = ShaderManager::Get(ShaderPath("SkinnedVertex.vtx"), ShaderPath("Lighting.frg"));

    std::vector<Unit> units;
    for (int u = 0; u < kUnits; ++u) {
        const UnitKind& kind = kKinds[u % (sizeof kKinds / sizeof kKinds[0])];
        int column, row;
        UnitCell(u, column, row);
        Unit unit{MeshManager::Get(MeshPath(kind.mesh)), TextureManager::Get(TexturePath(kind.texture)),
                  LoadAnimationSet(kind.animationSet), Mat4()};
        unit.animation.SetClip(u % 3 == 0 ? 7 : 1);  // some walk, the rest idle
        unit.animation.SetTime(unit.animation.GetTime() + 0.07f * float(u));
        unit.model = Mat4::Translation(Vec3(CellCentre(column), 0.5f, CellCentre(row))) *
                     Mat4::Rotation(UnitFacing(u < 10 ? 0 : 1)) * Mat4::Scale(kind.scale, kind.scale, kind.scale);
        units.push_back(std::move(unit));
    }

    PolarCam camera;
    camera.SetYaw(PolarCam::kBoardYaw);
    camera.SetPitch(PolarCam::kBoardPitch);

    // The board, like the match's, is kept by the renderer once drawn and put back each frame.
    constexpr uint64_t kBoardLook = 1;
    Figures figures = Measure([&](int) {
        camera.Update(0.016f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.BeginScene(false);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.GetProjection());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.GetView());
        if (!renderer.RestoreSceneLayer(kBoardLook)) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawBoard(tiles.data(), int(tiles.size()));
            renderer.KeepSceneLayer(kBoardLook);
        }
        glColor4f(1, 1, 1, 1);
        skinned->Use();
        for (Unit& unit : units) {
            unit.animation.Update(0.016f);
            unit.mesh->SetAnimationTime(unit.animation.GetTime());
            DrawMeshInstance(*unit.mesh, unit.texture, *skinned, unit.model);
        }
        GProgram::UseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPopAttrib();
        glFlush();
        renderer.DrawFinalPass();
        SDL_GL_SwapBuffers();
    });
    const std::string scene = renderer.samples > 0 ? "board-aa" + std::to_string(renderer.samples) : "board";
    Print(scene.c_str(), figures);
    // What the art costs: the budget to watch as the unit meshes grow. The software renderer
    // spends most of a unit's time on its vertices and triangles, not on its pixels.
    uint64_t unitTriangles = 0, unitVertices = 0;
    for (const Unit& unit : units) {
        unitTriangles += unit.mesh->GetIndexCount() / 3;
        unitVertices += unit.mesh->GetVertexCount();
    }
    std::printf("triangles  %llu per frame in %d units (%llu on average, %llu vertices shaded), %d in the board\n",
                static_cast<unsigned long long>(unitTriangles), kUnits,
                static_cast<unsigned long long>(unitTriangles / kUnits),
                static_cast<unsigned long long>(unitVertices), kBoardSize * kBoardSize * 10);
    if (const char* shot = std::getenv("BENCH_BOARD_SCREENSHOT"))
        WritePng(shot, ReadWindowPixels(kWidth, kHeight), kWidth, kHeight);
    GameObjectManager::Shutdown();
    CloseGraphicsWindow();
    return 0;
}
