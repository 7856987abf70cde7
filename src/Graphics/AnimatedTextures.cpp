/*
 * Plays one sprite-sheet effect. Init prepares the material and the frame steps, Start places the
 * effect and sets its pace, Advance steps through the sheet and Draw shows the current frame. The
 * effect's name decides whether it lies flat, whether it loops and whether it records an owner.
 */
#include "Graphics/AnimatedTextures.h"

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/EffectQuad.h"
#include "Graphics/Material.h"
#include "Graphics/Renderer.h"

BEDROCK_DEFINE_CLASS(Bedrock::AnimatedTextures, Bedrock::Object)

namespace Bedrock {

namespace {

Creator<AnimatedTextures> animatedTexturesCreator;
// The renderer registers "AnimatedTexture" with the other graphics classes when it starts.
const bool creatorSupplied = (animatedTextureCreator = &animatedTexturesCreator) != nullptr;

bool NameIsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

AnimatedTextures::AnimatedTextures() { BEDROCK_SET_CLASS(AnimatedTextures); }

AnimatedTextures::~AnimatedTextures() = default;

void AnimatedTextures::ReleaseMaterial() {
    if (material) GameObjectManager::Delete(material);
    material = nullptr;
}

void AnimatedTextures::Init(const AnimatedTextureKind& kind) {
    // This string hides Object::name, which stays unchanged as the key GameObjectManager uses to
    // find and delete the object.
    name = kind.name;
    image = TexturePath(kind.image);
    fps = kind.fps;
    frameDuration = fps > 0 ? 1.0f / fps : 0.0f;
    time = kind.time;
    ReleaseMaterial();
    material = GameObjectManager::CreateAs<Material>("Material");
    if (material) material->Setup(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"), image);
    active = false;
    u = v = 0;
    timer = 0;
    // Steps are fractions of the sheet: 8 frames across give a uStep of 0.125.
    uStep = 1.0f / kind.fpw;
    vStep = 1.0f / kind.fph;
    framesWide = kind.fpw;
    framesHigh = kind.fph;
    halfSize[0] = kind.sizeX;
    halfSize[1] = kind.sizeY;
    owner = 0;
}

void AnimatedTextures::Start(const Vec3& at, float duration, int ownerKey) {
    position = at;
    active = true;
    // Replaces the pace Init took from fps: 2 seconds over a 4 by 4 sheet gives 0.125 seconds a
    // frame.
    frameDuration = duration / (framesHigh * framesWide);
    if (name == "Guardian") owner = ownerKey;
}

bool AnimatedTextures::IsFlat() const {
    return NameIsOneOf(name, {"summon", "CurrentPlayer", "HealCircle", "ShockWave", "BuffDebuffCircle"});
}

bool AnimatedTextures::Loops() const { return NameIsOneOf(name, {"CurrentPlayer", "Guardian", "ShockWave"}); }

void AnimatedTextures::Advance(double dt) {
    if (!active) return;
    timer += dt;
    if (!(timer > double(frameDuration))) return;
    // Time beyond the frame's end is dropped. With frames of 0.125 and updates of 0.1, the frame
    // changes on every second update, at 0.2.
    timer = 0;
    EffectFrame frame{u, v, uStep, vStep};
    const bool wrapped = NextSheetFrame(frame);
    u = frame.u;
    v = frame.v;
    // Looping effects run on until the manager stops them; the others free their instance for the
    // next Play here.
    if (wrapped && !Loops()) active = false;
}

void AnimatedTextures::Draw(const float* projection, const float* view, int viewportWidth, int viewportHeight) {
    const Mat4 modelView = IsFlat() ? LyingFlatModelView(view, position) : FacingCameraModelView(view, position);
    DrawEffectQuad(material, projection, modelView, viewportWidth, viewportHeight, halfSize[0], halfSize[1],
                   EffectFrame{u, v, uStep, vStep}, IsFlat());
}

}  // namespace Bedrock
