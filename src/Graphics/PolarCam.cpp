#include "Graphics/PolarCam.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

Mat4 OrthographicMatrix(double l, double r, double b, double t, double n, double f) {
    Mat4 m;
    // With the default box, left -10 and right 10 give an x scale of 0.1; equal opposite sides
    // would divide by zero.
    m(0, 0) = float(2.0 / (r - l));
    m(1, 1) = float(2.0 / (t - b));
    m(2, 2) = float(-2.0 / (f - n));
    m(0, 3) = float(-(r + l) / (r - l));
    m(1, 3) = float(-(t + b) / (t - b));
    m(2, 3) = float(-(f + n) / (f - n));
    return m;
}

// up must not be parallel to the view direction, or the cross product has no length to normalise.
Mat4 LookAtMatrix(const Vec3& eye, const Vec3& centre, const Vec3& up) {
    const Vec3 forward = (centre - eye).Normalized();
    const Vec3 side = forward.Cross(up).Normalized();
    const Vec3 realUp = side.Cross(forward);
    Mat4 rotation;
    rotation(0, 0) = side.x, rotation(0, 1) = side.y, rotation(0, 2) = side.z;
    rotation(1, 0) = realUp.x, rotation(1, 1) = realUp.y, rotation(1, 2) = realUp.z;
    rotation(2, 0) = -forward.x, rotation(2, 1) = -forward.y, rotation(2, 2) = -forward.z;
    return rotation * Mat4::Translation(Vec3(-eye.x, -eye.y, -eye.z));
}

PolarCam::PolarCam() : machine(new StateMachine<PolarCam>(this)) { machine->ChangeState(&idleState); }

PolarCam::~PolarCam() { delete machine; }

Vec3 PolarCam::EyeFor() const {
    // A full turn is 65536 units, so 8192 gives 45 degrees. The eye lies one unit from the centre,
    // and a negative pitch lifts it.
    const double a = double(yaw) * kTwoPi / 65536.0;
    const double p = pitch;
    return {float(centre.x + std::sin(a) * std::cos(p)), float(centre.y - std::sin(p)),
            float(centre.z + std::cos(a) * std::cos(p))};
}

void PolarCam::Update(float) {
    machine->Update();
    eye = EyeFor();
    std::memcpy(projection, OrthographicMatrix(left, right, bottom, top, nearPlane, farPlane).m, sizeof projection);
    std::memcpy(view, LookAtMatrix(eye, centre, Vec3(0, 1, 0)).m, sizeof view);
}

Vec3 PolarCam::GetRayOrigin(float x, float y) const {
    const double nx = x / (viewportWidth * 0.5) - 1.0;
    const double ny = y / (viewportHeight * -0.5) + 1.0;
    // The point of the view volume's image plane under the pixel (the volume need not be
    // centred on the line of sight).
    const float px = float((right + left) * 0.5 + (right - left) * 0.5 * nx);
    const float py = float((top + bottom) * 0.5 + (top - bottom) * 0.5 * ny);
    const Mat4 v = LookAtMatrix(eye, centre, Vec3(0, 1, 0));
    // V = R then T: V⁻¹ p = Rᵀ (p - t).
    const Vec3 t(v.m[12], v.m[13], v.m[14]);
    const Vec3 q(px - t.x, py - t.y, 0 - t.z);
    return {v(0, 0) * q.x + v(1, 0) * q.y + v(2, 0) * q.z, v(0, 1) * q.x + v(1, 1) * q.y + v(2, 1) * q.z,
            v(0, 2) * q.x + v(1, 2) * q.y + v(2, 2) * q.z};
}

Vec3 PolarCam::GetRayDirection() const { return (centre - eye).Normalized(); }

void PolarCam::WorldToScreen(float x, float y, float z, float& screenX, float& screenY) const {
    Mat4 p, v;
    std::memcpy(p.m, projection, sizeof projection);
    std::memcpy(v.m, view, sizeof view);
    const Vec3 c = (p * v).TransformPoint(Vec3(x, y, z));
    const float halfWidth = float(viewportWidth) / 2, halfHeight = float(viewportHeight) / 2;
    // An x of -1 lands on pixel 0; y is flipped because pixels run downwards.
    screenX = halfWidth + halfWidth * c.x;
    screenY = halfHeight - halfHeight * c.y;
}

Vec3 PolarCam::WorldToScreen(const Vec3& p) const {
    Vec3 s;
    WorldToScreen(p.x, p.y, p.z, s.x, s.y);
    return s;
}
