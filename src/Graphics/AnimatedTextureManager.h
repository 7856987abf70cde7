#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Math.h"

class PolarCam;
namespace Bedrock {
class AnimatedTextures;
}

// The match's named sprite-sheet effects (heal circles, explosions, the marker under the
// current unit): a fixed pool of instances per name, read from AnimatedTextures.xml and
// started by name.
class AnimatedTextureManager {
public:
    AnimatedTextureManager();
    ~AnimatedTextureManager();
    AnimatedTextureManager(const AnimatedTextureManager&) = delete;
    AnimatedTextureManager& operator=(const AnimatedTextureManager&) = delete;

    // Reads AnimatedTextures.xml from the XML folder and appends its instances.
    bool Load();
    // The same from a file, or from text in memory (size bytes). False when the text is
    // not a document with an "animatedtextures" root; nothing is added then.
    bool LoadFile(const std::string& path);
    bool LoadText(const char* text, size_t size);

    // Starts the first idle instance of the name; false when there is none.
    bool Play(const std::string& name, int ownerKey, const Vec3& position, float duration);
    // Moves every running "Guardian" of the owner.
    void MoveGuardian(const Vec3& position, int ownerKey);
    // Switches off the first running instance of the name whose owner is ownerKey.
    void Stop(const std::string& name, int ownerKey);
    // Switches every instance off.
    void StopAll();
    // Switches off and deletes every instance.
    void Clear();

    void Update(double dt);
    // Draws every running instance (the frame sets additive blending first).
    void Draw();
    // The camera the effects are drawn with; none draws nothing.
    void SetCamera(const PolarCam* matchCamera) { camera = matchCamera; }
    const PolarCam* GetCamera() const { return camera; }

    // Whether any effect is alive and would draw this frame.
    bool AnyActive() const;
    // Same as StopAll (the frame loop's name for it).
    void DeactivateAll() { StopAll(); }

    const std::vector<Bedrock::AnimatedTextures*>& Instances() const { return instances; }
    // How many instances of the name are running.
    int ActiveCount(const std::string& name) const;

private:
    std::vector<Bedrock::AnimatedTextures*> instances;
    const PolarCam* camera = nullptr;
};

// How many instances of one kind a file may ask for; larger counts are cut to this.
constexpr int kMaxAnimatedTextureInstances = 64;
