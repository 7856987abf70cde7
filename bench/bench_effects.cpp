// Cost of the match's effects: every animated-texture instance of AnimatedTextures.xml and
// every projectile of the pool running at once, updated and drawn with the board camera in
// a 1024 x 768 window, as the frame composes them. Prints the update and draw time per
// frame and how many objects starting and launching made (the pools are made up front).
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/AnimatedTextures.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"
#include "Graphics/SmokeE.h"
#include "Graphics/SpriteEffectManager.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFrames = 300;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Every instance running, spread over the board; projectiles relaunched as they land.
int StartEverything(AnimatedTextureManager& textures, SpriteEffectManager& sprites) {
    int started = 0;
    for (Bedrock::AnimatedTextures* t : textures.Instances()) {
        const float x = float(started % 9) - 4, z = float(started / 9 % 9) - 4;
        if (textures.Play(t->name, started + 1, Vec3(x, 0.5f, z), 2.0f)) ++started;
    }
    int key = 1;
    for (const auto& entry : sprites.Pool())
        if (!entry.effect->active) {
            sprites.Launch(entry.name, Vec3(-5, 1, float(key % 5)), Vec3(5, 0.5f, -float(key % 5)), 60, key);
            ++key;
        }
    return started;
}

}  // namespace

int main() {
    char cwd[4096];
    folders.resourceDirectory = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/Resources/";
    GameObjectManager::Init();
    if (!OpenGraphicsWindow(kWidth, kHeight)) {
        std::fprintf(stderr, "bench_effects: no OpenGL window\n");
        return 1;
    }
    RegisterGraphicsClasses();
    AnimatedTextureManager textures;
    SpriteEffectManager sprites;
    engine.animatedTextures = &textures;
    PolarCam camera;
    camera.SetViewport(kWidth, kHeight);
    camera.SetYaw(PolarCam::kBoardYaw);
    camera.SetPitch(PolarCam::kBoardPitch);
    camera.Update(0);
    textures.Load();
    textures.SetCamera(&camera);
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    const int objectsBefore = GameObjectManager::LiveObjectCount();
    Clock::duration update{}, draw{};
    int running = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        const int started = StartEverything(textures, sprites);
        if (frame == 0) running = started;
        auto t0 = Clock::now();
        sprites.Update(1.0 / 60);
        textures.Update(1.0 / 60);
        auto t1 = Clock::now();
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        textures.Draw();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sprites.Draw();
        glFinish();
        auto t2 = Clock::now();
        if (frame >= 10) {  // the first frames upload the sheets
            update += t1 - t0;
            draw += t2 - t1;
        }
    }
    const int made = GameObjectManager::LiveObjectCount() - objectsBefore;
    const double frames = kFrames - 10;
    std::printf("effects %d animated instances + %zu projectiles: update %.4f ms/frame, draw %.3f ms/frame, "
                "objects made while playing %d\n",
                running, sprites.Pool().size(), Milliseconds(update) / frames, Milliseconds(draw) / frames, made);
    sprites.Clear();
    textures.Clear();
    engine.animatedTextures = nullptr;
    return made == 0 ? 0 : 1;
}
