/*
 * Keeps an actor's local pose and the world values derived from it through parentMatrix. The
 * setters refresh the cached world values they affect, while Integrate advances position and
 * orientation alone.
 */
#include "GameObjects/Actor.h"

#include <algorithm>

namespace Bedrock {

BEDROCK_DEFINE_CLASS(Actor, Object)

Actor::Actor() { BEDROCK_SET_CLASS(Actor); }

void Actor::SetPosition(const Vec3& p) {
    position = p;
    worldPosition = parentMatrix.TransformPoint(p);
}

void Actor::SetOrientation(const Quat& q) {
    orientation = q;
    worldRotation = Mat3::UpperLeft(parentMatrix * Mat4::Rotation(q));
}

void Actor::SetScale(float s) {
    // A scale of 0 would leave the next change without a finite factor: keep the old scale.
    if (!(s > 0)) return;
    // The ratio to the old scale adjusts what is already cached: going from 2 to 3 gives 1.5, so a
    // parentMatrix translation of 4 becomes 6.
    float factor = std::max(s, 1.0f / 256.0f) / scale;
    parentMatrix.m[12] *= factor;
    parentMatrix.m[13] *= factor;
    parentMatrix.m[14] *= factor;
    worldScale = worldScale * factor;
    scale = s;
    worldPosition = parentMatrix.TransformPoint(position);
}

Mat4 Actor::GetModelMatrix() const {
    return Mat4::Translation(position) * Mat4::Rotation(orientation) * Mat4::Scale(scale, scale, scale);
}

void Actor::Integrate(float dt) {
    position += velocity * dt;
    // Half of this product is the orientation's rate of change. Adding it alters the quaternion's
    // length, hence the normalization at the end.
    Quat derivative = orientation * Quat(0, angularVelocity.x, angularVelocity.y, angularVelocity.z);
    orientation.w += 0.5f * derivative.w * dt;
    orientation.x += 0.5f * derivative.x * dt;
    orientation.y += 0.5f * derivative.y * dt;
    orientation.z += 0.5f * derivative.z * dt;
    orientation = orientation.Normalized();
}

}  // namespace Bedrock
