/*
 * Solves the level-ground range formula for launch speed, then splits it into a velocity and a
 * flight time that HasLanded compares with elapsed.
 */
#include "Graphics/PEffect.h"

#include <cmath>

namespace Bedrock {

void PEffect::SetTrajectory(const Vec3& from, const Vec3& to, float angle) {
    start = from;
    end = to;
    const float dx = end.x - start.x;
    const float dz = end.z - start.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float theta = angle * 3.1415927f / 180.0f;
    // For d = 9.81 at 45 degrees, sin times cos is 0.5, so speed is 9.81, horizontal about 6.94
    // and time about 1.41 seconds.
    const float speed = std::sqrt(d * 9.81f / (2 * std::sin(theta) * std::cos(theta)));
    const float horizontal = speed * std::cos(theta);
    const double time = double(d) / double(horizontal);
    if (!(d > 0) || !std::isfinite(speed) || !(time > 0) || !std::isfinite(time)) {
        // Nothing to fly: a negative flight time is passed by the first landing check.
        velocity = Vec3(0, 0, 0);
        flightTime = -1;
        return;
    }
    velocity = Vec3(horizontal * dx / d, speed * std::sin(theta), horizontal * dz / d);
    flightTime = time;
}

}  // namespace Bedrock
