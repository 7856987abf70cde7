#pragma once
#include <cstdint>
#include <string>

#include "Engine/Math.h"

class PolarCam;

namespace Bedrock {

// A particle effect flying along a ballistic arc from a start point to an end point.
class PEffect {
public:
    virtual ~PEffect() = default;
    // Nothing for any effect kind today.
    virtual void Refresh() {}
    virtual bool Init() { return true; }
    virtual void Update(double dt) { (void)dt; }
    virtual void Draw() {}

    // The arc whose range on level ground is the horizontal distance from start to end,
    // launched at angle degrees above the horizontal. An end straight above or below the
    // start (or an angle that gives no arc) has nothing to fly: it lands at once.
    void SetTrajectory(const Vec3& from, const Vec3& to, float angle);
    // Flight time spent is past the time the arc takes.
    bool HasLanded() const { return double(elapsed) > flightTime; }

    float elapsed = 0;
    double flightTime = 0;
    Vec3 end{0, 0, 0};
    int ownerKey = 0;
    std::string image;
    std::string vertexShader, pixelShader;
    Vec3 start{0, 0, 0};
    const PolarCam* camera = nullptr;
    std::string name;
    Vec3 velocity{0, 0, 0};
    Vec3 gravity{0, -9.81f, 0};
};

}  // namespace Bedrock
