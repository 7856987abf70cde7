/*
 * Declares an actor's local pose, its velocities and the world values cached from parentMatrix.
 * Change the pose through the setters: writing position or orientation directly leaves
 * worldPosition and worldRotation as they were.
 */
#pragma once
#include "Engine/Math.h"
#include "GameObjects/Object.h"

namespace Bedrock {

// A positioned scene object: base of tiles and pawns.
class Actor : public Object {
public:
    BEDROCK_DECLARE_CLASS()
    Actor();

    void SetPosition(const Vec3& p);
    void SetOrientation(const Quat& q);
    void SetScale(float s);
    Mat4 GetModelMatrix() const;
    void Integrate(float dt);

    Vec3 worldPosition;
    Mat3 worldRotation;
    Vec3 worldScale{1, 1, 1};
    Mat4 parentMatrix;
    bool visible = true;
    Vec3 position;
    Quat orientation;
    Vec3 velocity;
    Vec3 angularVelocity;
    float scale = 1;
};

}  // namespace Bedrock
