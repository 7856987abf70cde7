#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math.h"

class PolarCam;
namespace Bedrock {
class PEffect;
class SmokeE;
}

// The match's projectiles: a fixed pool of sprite effects flown along ballistic arcs. A
// landing starts an explosion where the projectile comes down and tells the match.
class SpriteEffectManager {
public:
    SpriteEffectManager();
    ~SpriteEffectManager();
    SpriteEffectManager(const SpriteEffectManager&) = delete;
    SpriteEffectManager& operator=(const SpriteEffectManager&) = delete;

    // Makes the projectile set ("FireBall", "NovaFireBall", five "PurpleMortar") and
    // initialises each one in pool order.
    void CreateProjectiles();
    // Gives every pooled effect the camera (none: they neither move nor draw).
    void SetCamera(const PolarCam* matchCamera);
    // Sends the first idle effect of the name from start to end; false when every effect
    // of that name is in the air. The owner key (the pawn aimed at) tells flights of one
    // name apart: a landing removes the first flight of its name and key.
    bool Launch(const std::string& name, const Vec3& start, const Vec3& end, float angle, int ownerKey);
    void Update(double dt);
    // Draws every projectile in flight (the frame sets alpha blending first).
    void Draw();
    // Empties the flights and deletes every pooled effect.
    void Clear();

    // Whether any effect is alive and would draw this frame.
    bool AnyActive() const;
    // Empties the flights and grounds every effect, keeping the pool.
    void DeactivateAll();

    // Called on each landing with the projectile's name and owner key, after its explosion
    // started. The match sets it while it runs: the struck pawns flinch and a sound plays.
    std::function<void(const std::string& name, int ownerKey)> onLanding;

    struct PoolEntry {
        std::string name;
        std::unique_ptr<Bedrock::SmokeE> effect;
    };
    const std::vector<PoolEntry>& Pool() const { return pool; }
    const std::vector<std::pair<std::string, int>>& Flights() const { return flights; }

private:
    void Land(Bedrock::SmokeE& effect);

    std::vector<PoolEntry> pool;
    std::vector<std::pair<std::string, int>> flights;
};

// Explosions started where projectiles land, and their playing time.
constexpr float kLandingExplosionSeconds = 2.0f;
