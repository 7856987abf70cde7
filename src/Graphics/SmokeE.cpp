/*
 * Flies a sprite along a ballistic arc and draws it facing the camera. Init builds the material
 * and the sheet's cell size; Update then advances the flight clock by a fixed step and picks the
 * next cell, and Draw reads the resulting position and cell. Neither does anything until the
 * effect is active and has a camera.
 */
#include "Graphics/SmokeE.h"

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/EffectQuad.h"
#include "Graphics/Material.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"

namespace Bedrock {

SmokeE::SmokeE(const std::string& effectName, const std::string& sheet, const std::string& vertexShaderFile,
               const std::string& pixelShaderFile, int columnCount, int rowCount, float halfW, float halfH,
               float angle)
    : columns(columnCount), rows(rowCount), launchAngle(angle), halfWidth(halfW), halfHeight(halfH) {
    name = effectName;
    image = sheet;
    vertexShader = vertexShaderFile;
    pixelShader = pixelShaderFile;
    gravity = Vec3(0, -9.81f, 0);
    ownerKey = 0;
    camera = nullptr;
    active = false;
}

SmokeE::~SmokeE() {
    if (material) GameObjectManager::Delete(material);
}

bool SmokeE::Init() {
    // Init may run again on the same effect, so the earlier material is deleted first.
    if (material) GameObjectManager::Delete(material);
    material = GameObjectManager::CreateAs<Material>("Material");
    if (material) material->Setup(ShaderPath(vertexShader), ShaderPath(pixelShader), TexturePath(image));
    elapsed = 0;
    step = 1.0f / 60.0f;
    position = start;
    active = false;
    u = v = 0;
    // Cells are measured in texture coordinates: 4 columns and 2 rows give 0.25 by 0.5. Neither
    // count may be zero.
    uStep = 1.0f / float(columns);
    vStep = 1.0f / float(rows);
    return true;
}

void SmokeE::Update(double dt) {
    // The negated comparison turns away a NaN dt as well as long frames.
    if (!active || camera == nullptr || !(dt < 1)) return;
    elapsed += step;
    if (HasLanded()) return;
    physicsTime += step;
    const float t = physicsTime;
    // Worked out afresh from start, so rounding does not pile up from step to step.
    position = start + velocity * t + gravity * (0.5f * t * t);
    EffectFrame frame{u, v, uStep, vStep};
    NextSheetFrame(frame);
    u = frame.u;
    v = frame.v;
}

void SmokeE::Draw() {
    if (!active || camera == nullptr) return;
    const int width = renderer.width > 0 ? int(renderer.width) : int(camera->GetViewportWidth());
    const int height = renderer.height > 0 ? int(renderer.height) : int(camera->GetViewportHeight());
    DrawEffectQuad(material, camera->GetProjection(), FacingCameraModelView(camera->GetView(), position), width,
                   height, halfWidth, halfHeight, EffectFrame{u, v, uStep, vStep}, false);
}

void SmokeE::Rest() {
    active = false;
    u = v = 0;
    elapsed = 0;
    physicsTime = 0;
}

}  // namespace Bedrock
