/*
 * Reads effect kinds from XML, makes a pool of instances for each, and plays effects by finding an
 * idle instance of the wanted name. Update advances the running instances and Draw shows them;
 * stopped ones stay in the pool for the next Play. The instances belong to GameObjectManager, but
 * Clear is what deletes them here. Clear, or the destructor that calls it, must run before
 * GameObjectManager::Shutdown, which would otherwise leave the list pointing at deleted objects.
 */
#include "Graphics/AnimatedTextureManager.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/AnimatedTextures.h"
#include "Graphics/AnimationSet.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"

using Bedrock::AnimatedTextureKind;
using Bedrock::AnimatedTextures;

namespace {

// The manager whose "ShockWave" a finished wing-strike clip switches off.
AnimatedTextureManager* wingStrikeEffects = nullptr;

void StopWingStrikeShockWave() {
    // Key 0 matches because Init sets the owner to 0 and Start changes it only for "Guardian".
    if (wingStrikeEffects) wingStrikeEffects->Stop("ShockWave", 0);
}

std::string TextAttribute(const tinyxml2::XMLElement& e, const char* attribute) {
    const char* text = e.Attribute(attribute);
    return text ? text : "";
}

float DecimalAttribute(const tinyxml2::XMLElement& e, const char* attribute) {
    // A missing or unreadable number becomes 0 rather than the default in AnimatedTextureKind, so
    // a texture without fpw is rejected by CheckKind.
    return e.FloatAttribute(attribute, 0.0f);
}

AnimatedTextureKind ReadKind(const tinyxml2::XMLElement& e) {
    AnimatedTextureKind kind;
    kind.name = TextAttribute(e, "name");
    kind.image = TextAttribute(e, "image");
    kind.time = DecimalAttribute(e, "time");
    kind.fpw = DecimalAttribute(e, "fpw");
    kind.fph = DecimalAttribute(e, "fph");
    kind.totalFrames = e.IntAttribute("totalFrames", 0);
    kind.fps = DecimalAttribute(e, "fps");
    kind.sizeX = DecimalAttribute(e, "sizeX");
    kind.sizeY = DecimalAttribute(e, "sizeY");
    kind.maxInstances = e.IntAttribute("maxInstances", 0);
    return kind;
}

bool PositiveFinite(float f) { return std::isfinite(f) && f > 0; }

// One line on standard error per problem; false when the kind cannot be used at all.
bool CheckKind(AnimatedTextureKind& kind, int number) {
    if (kind.name.empty()) {
        std::fprintf(stderr, "AnimatedTextures.xml: texture %d has no name; it is left out.\n", number);
        return false;
    }
    // Init divides by each of these and Start by their product. The test also turns away NaN and
    // infinity.
    if (!PositiveFinite(kind.fpw) || !PositiveFinite(kind.fph)) {
        std::fprintf(stderr,
                     "AnimatedTextures.xml: texture \"%s\" needs frames across (fpw) and down (fph) above 0; "
                     "it is left out.\n",
                     kind.name.c_str());
        return false;
    }
    if (kind.maxInstances > kMaxAnimatedTextureInstances) {
        std::fprintf(stderr, "AnimatedTextures.xml: texture \"%s\" asks for %d instances; it gets %d.\n",
                     kind.name.c_str(), kind.maxInstances, kMaxAnimatedTextureInstances);
        // A request for 100 instances is cut to 64, and the kind is still used.
        kind.maxInstances = kMaxAnimatedTextureInstances;
    }
    return true;
}

bool LoadDocument(const tinyxml2::XMLDocument& document, std::vector<AnimatedTextures*>& instances) {
    if (document.Error()) return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement("animatedtextures");
    if (root == nullptr) return false;
    int number = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("texture"); e; e = e->NextSiblingElement("texture")) {
        AnimatedTextureKind kind = ReadKind(*e);
        // The number goes up for rejected textures too, so a message gives the element's place in
        // the file, counted from 1.
        if (!CheckKind(kind, ++number)) continue;
        // A count of zero or less makes no instances, and Play then returns false for that name.
        for (int i = 0; i < kind.maxInstances; ++i) {
            auto* instance = GameObjectManager::CreateAs<AnimatedTextures>("AnimatedTexture");
            if (instance == nullptr) continue;
            instance->Init(kind);
            instances.push_back(instance);
        }
    }
    return true;
}

}  // namespace

AnimatedTextureManager::AnimatedTextureManager() {
    // The newest manager takes over the wing-strike callback.
    wingStrikeEffects = this;
    onWingStrikeClipEnd = StopWingStrikeShockWave;
}

AnimatedTextureManager::~AnimatedTextureManager() {
    Clear();
    // If a newer manager has taken the callback over, destroying this one must leave it connected.
    if (wingStrikeEffects == this) {
        wingStrikeEffects = nullptr;
        onWingStrikeClipEnd = nullptr;
    }
}

bool AnimatedTextureManager::Load() { return LoadFile(XMLPath("AnimatedTextures.xml")); }

bool AnimatedTextureManager::LoadFile(const std::string& path) {
    tinyxml2::XMLDocument document;
    // The returned error code can be ignored because the document keeps it, and LoadDocument
    // checks it through Error().
    document.LoadFile(path.c_str());
    return LoadDocument(document, instances);
}

bool AnimatedTextureManager::LoadText(const char* text, size_t size) {
    if (text == nullptr) return false;
    tinyxml2::XMLDocument document;
    document.Parse(text, size);
    return LoadDocument(document, instances);
}

bool AnimatedTextureManager::Play(const std::string& name, int ownerKey, const Vec3& position, float duration) {
    for (AnimatedTextures* instance : instances) {
        // Running instances are never restarted: with two in the pool, a third Play of that name
        // returns false until one ends or is stopped.
        if (instance->name != name || instance->active) continue;
        instance->Start(position, duration, ownerKey);
        return true;
    }
    return false;
}

void AnimatedTextureManager::MoveGuardian(const Vec3& position, int ownerKey) {
    for (AnimatedTextures* instance : instances)
        if (instance->name == "Guardian" && instance->active && instance->owner == ownerKey)
            instance->position = position;
}

void AnimatedTextureManager::Stop(const std::string& name, int ownerKey) {
    for (AnimatedTextures* instance : instances) {
        // For names other than "Guardian" the owner stays 0, so only ownerKey 0 can stop them.
        if (instance->name != name || !instance->active || instance->owner != ownerKey) continue;
        instance->active = false;
        return;
    }
}

void AnimatedTextureManager::StopAll() {
    // The instances keep their current frame and timer, and a later Play continues from there.
    for (AnimatedTextures* instance : instances) instance->active = false;
}

void AnimatedTextureManager::Clear() {
    for (AnimatedTextures* instance : instances) {
        instance->active = false;
        // The instance's destructor does not delete its material, so this must come before Delete
        // or the last pointer to it is lost.
        instance->ReleaseMaterial();
        GameObjectManager::Delete(instance);
    }
    instances.clear();
}

void AnimatedTextureManager::Update(double dt) {
    for (AnimatedTextures* instance : instances)
        if (instance->active) instance->Advance(dt);
}

void AnimatedTextureManager::Draw() {
    if (camera == nullptr) return;
    // The camera's viewport size stands in while the renderer's own size is not above 0.
    const int width = renderer.width > 0 ? int(renderer.width) : int(camera->GetViewportWidth());
    const int height = renderer.height > 0 ? int(renderer.height) : int(camera->GetViewportHeight());
    for (AnimatedTextures* instance : instances)
        if (instance->active) instance->Draw(camera->GetProjection(), camera->GetView(), width, height);
}

bool AnimatedTextureManager::AnyActive() const {
    for (const AnimatedTextures* instance : instances)
        if (instance->active) return true;
    return false;
}

int AnimatedTextureManager::ActiveCount(const std::string& name) const {
    int count = 0;
    for (const AnimatedTextures* instance : instances)
        if (instance->active && instance->name == name) ++count;
    return count;
}
