// AnimatedTextures.xml from anywhere: the reader must keep the instance count bounded, and
// every effect it made must start, play, loop, follow and stop with its frame inside the
// sheet, however strange the numbers it was given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/AnimatedTextures.h"
#include "Graphics/Renderer.h"
#include "Graphics/ResourceManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    // No sheet or shader is ever found, so no file outside the data is read.
    folders.resourceDirectory = "/nonexistent/Resources/";
    GameObjectManager::Init();
    RegisterGraphicsClasses();
    return 0;
}

namespace {

bool FrameInsideSheet(const Bedrock::AnimatedTextures& t) { return t.u >= 0 && t.u < 1 && t.v >= 0 && t.v < 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimatedTextureManager effects;
    std::string text(reinterpret_cast<const char*>(data), size);
    effects.LoadText(text.data(), text.size());
    size_t kinds = 0;
    for (size_t at = text.find("<texture"); at != std::string::npos; at = text.find("<texture", at + 1)) ++kinds;
    if (effects.Instances().size() > kinds * size_t(kMaxAnimatedTextureInstances)) __builtin_trap();
    const float durations[] = {2.0f, 0.0f, -1.0f, 1e-30f, NAN, INFINITY};
    size_t n = 0;
    for (const Bedrock::AnimatedTextures* t : effects.Instances()) {
        effects.Play(t->name, int(n), Vec3(1, 0, 1), durations[n % 6]);
        ++n;
    }
    for (double dt : {0.016, 0.3, 0.0, 5.0, 1e9, -1.0, 0.016, 0.016}) {
        effects.Update(dt);
        effects.MoveGuardian(Vec3(2, 0.5f, 2), 1);
        for (const Bedrock::AnimatedTextures* t : effects.Instances())
            if (!FrameInsideSheet(*t)) __builtin_trap();
    }
    for (const Bedrock::AnimatedTextures* t : effects.Instances()) effects.Stop(t->name, t->owner);
    if (effects.AnyActive()) __builtin_trap();
    effects.Clear();
    TextureManager::Instance().DestroyAll();
    ShaderManager::Instance().DestroyAll();
    return 0;
}
