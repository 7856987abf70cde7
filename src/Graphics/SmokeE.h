#pragma once
#include "Graphics/PEffect.h"

class Material;

namespace Bedrock {

// A projectile drawn as a camera-facing sprite cut from a sheet, one frame per update.
class SmokeE : public PEffect {
public:
    SmokeE(const std::string& effectName, const std::string& sheet, const std::string& vertexShaderFile,
           const std::string& pixelShaderFile, int columns, int rows, float halfW, float halfH, float angle);
    ~SmokeE() override;
    SmokeE(const SmokeE&) = delete;
    SmokeE& operator=(const SmokeE&) = delete;

    // Resolves the sheet and the shaders and makes the material.
    bool Init() override;
    // 1/60 s of flight per update, whatever dt is; nothing while idle, without a camera or
    // when dt is 1 s or more.
    void Update(double dt) override;
    void Draw() override;
    // Back to idle at the first frame.
    void Rest();

    int columns = 1, rows = 1;
    float launchAngle = 60;
    float uStep = 1, vStep = 1;
    float halfWidth = 0, halfHeight = 0;
    float u = 0, v = 0;
    float step = 1.0f / 60.0f;
    bool active = false;
    Vec3 position{0, 0, 0};
    float physicsTime = 0;
    Material* material = nullptr;
};

}  // namespace Bedrock
