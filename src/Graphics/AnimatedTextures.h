#pragma once
#include <cstdint>
#include <string>

#include "Engine/Math.h"
#include "GameObjects/Object.h"

class Material;

namespace Bedrock {

// What AnimatedTextures.xml says about one kind of sprite-sheet animation.
struct AnimatedTextureKind {
    std::string name;
    std::string image;  // file name in the texture folder
    float time = 0;
    float fpw = 1;  // frames per row (columns)
    float fph = 1;  // rows of frames
    int totalFrames = 0;
    float fps = 0;
    float sizeX = 0, sizeY = 0;
    int maxInstances = 0;
};

// One instance of an animated sprite-sheet effect: a quad cut from a sheet, played frame by
// frame along each row and then down to the next. Made by the factory as "AnimatedTexture".
class AnimatedTextures : public Object {
public:
    BEDROCK_DECLARE_CLASS()
    AnimatedTextures();
    ~AnimatedTextures() override;

    // Takes the kind's values and makes the material (the sheet with the effect program).
    void Init(const AnimatedTextureKind& kind);
    // Deletes the material (the manager does this before deleting the instance).
    void ReleaseMaterial();
    // Starts playing at a position so that the whole sheet takes duration seconds. Does not
    // rewind: a stopped instance resumes at the frame it stopped on.
    void Start(const Vec3& at, float duration, int ownerKey);
    // One update of the running instance; at most one frame is advanced.
    void Advance(double dt);
    // Drawn lying on the board rather than facing the camera.
    bool IsFlat() const;
    // Keeps cycling after its last frame until stopped.
    bool Loops() const;
    // Draws the current frame with the camera's matrices into a viewport of the given size.
    void Draw(const float* projection, const float* view, int viewportWidth, int viewportHeight);

    std::string name;
    std::string image;
    Material* material = nullptr;
    int owner = 0;
    float fps = 0;
    float frameDuration = 0;
    bool active = false;
    float time = 0;
    float u = 0, v = 0;
    float uStep = 1, vStep = 1;
    double timer = 0;
    Vec3 position{0, 0, 0};
    float framesHigh = 1, framesWide = 1;
    float halfSize[2] = {0, 0};
};

}  // namespace Bedrock
