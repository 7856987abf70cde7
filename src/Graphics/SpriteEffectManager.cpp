/*
 * Runs projectiles from two linked records: the pool of effects and a list of flights, each a name
 * with an owner key. Launch activates an idle effect and appends its flight; Update moves an
 * effect only while a flight matches it, and at the landing erases that flight and calls Land.
 * SetCamera reaches only effects already in the pool, so it has to follow CreateProjectiles.
 */
#include "Graphics/SpriteEffectManager.h"

#include "Engine/Engine.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/SmokeE.h"

using Bedrock::SmokeE;

namespace {

struct ProjectileKind {
    const char* name;
    const char* sheet;
    int instances;
    float halfSize;
};

// The instance count limits how many of a kind fly at once: a second "FireBall" is refused until
// the first has landed, while five "PurpleMortar" can share the air.
constexpr ProjectileKind kProjectileSet[] = {
    {"FireBall", "CG_SpriteSheet_Fireball.png", 1, 0.4f},
    {"NovaFireBall", "CG_SpriteSheet_FlameMortar.png", 1, 0.5f},
    {"PurpleMortar", "CG_SpriteSheet_PurpleFlameMortar.png", 5, 0.5f},
};
constexpr int kSheetColumns = 4;
constexpr int kSheetRows = 2;
constexpr float kLaunchAngle = 60.0f;

const char* LandingExplosion(const std::string& projectile) {
    return projectile == "PurpleMortar" ? "PurpleMortarExplosion" : "LinkExplosion";
}

}  // namespace

SpriteEffectManager::SpriteEffectManager() = default;

SpriteEffectManager::~SpriteEffectManager() { Clear(); }

void SpriteEffectManager::CreateProjectiles() {
    for (const ProjectileKind& kind : kProjectileSet)
        for (int i = 0; i < kind.instances; ++i)
            pool.push_back({kind.name, std::make_unique<SmokeE>(kind.name, kind.sheet, "StaticVertex.vtx", "Lighting.frg",
                                                                kSheetColumns, kSheetRows, kind.halfSize,
                                                                kind.halfSize, kLaunchAngle)});
    for (PoolEntry& entry : pool) entry.effect->Init();
}

void SpriteEffectManager::SetCamera(const PolarCam* matchCamera) {
    for (PoolEntry& entry : pool) entry.effect->camera = matchCamera;
}

bool SpriteEffectManager::Launch(const std::string& name, const Vec3& start, const Vec3& end, float angle,
                                 int ownerKey) {
    for (PoolEntry& entry : pool) {
        SmokeE& effect = *entry.effect;
        if (entry.name != name || effect.active) continue;
        effect.SetTrajectory(start, end, angle);
        effect.ownerKey = ownerKey;
        flights.emplace_back(name, ownerKey);
        effect.u = effect.v = 0;
        effect.active = true;
        effect.elapsed = 0;
        effect.physicsTime = 0;
        return true;
    }
    return false;
}

void SpriteEffectManager::Land(SmokeE& effect) {
    // The explosion is placed at the aimed end point, not at the last drawn position. Without the
    // texture manager the landing is still reported.
    if (engine.animatedTextures)
        engine.animatedTextures->Play(LandingExplosion(effect.name), 0, effect.end, kLandingExplosionSeconds);
    const std::string name = effect.name;
    const int key = effect.ownerKey;
    // Resting before the callback means that the callback already finds this effect idle, and a
    // Launch made from it may pick the effect again.
    effect.Rest();
    if (onLanding) onLanding(name, key);
}

void SpriteEffectManager::Update(double dt) {
    for (PoolEntry& entry : pool) {
        SmokeE& effect = *entry.effect;
        for (size_t f = 0; f < flights.size(); ++f) {
            if (flights[f].first != entry.name || effect.ownerKey != flights[f].second || !effect.active) continue;
            // Tested before moving, so a step that completes the arc is answered with a landing on
            // the next call.
            if (effect.HasLanded()) {
                flights.erase(flights.begin() + std::ptrdiff_t(f));
                Land(effect);
                continue;
            }
            // Once a frame, even when several flights carry this name and key.
            effect.Update(dt);
            break;
        }
    }
}

void SpriteEffectManager::Draw() {
    for (PoolEntry& entry : pool) entry.effect->Draw();
}

void SpriteEffectManager::Clear() {
    flights.clear();
    pool.clear();
}

bool SpriteEffectManager::AnyActive() const {
    for (const PoolEntry& entry : pool)
        if (entry.effect->active) return true;
    return false;
}

void SpriteEffectManager::DeactivateAll() {
    // Both records are reset together: an effect left active without a flight would hang in the
    // air, since Update would no longer move or land it.
    flights.clear();
    for (PoolEntry& entry : pool) entry.effect->Rest();
}
