/*
 * Builds and combines rotations and matrices, and parses lists of floats. The matrix builders
 * start from a default Mat4, the identity, and write only their own elements. Products apply the
 * right-hand factor first, so A * B moves a point by B and then by A.
 */
#include "Engine/Math.h"

#include <cstdlib>

Quat Quat::FromAngleAxis(float radians, const Vec3& axis) {
    Vec3 a = axis.Normalized();
    // Half the angle goes in: 90 degrees about z gives w = z = 0.707, for which Rotation yields
    // r(0, 0) = 0 and r(1, 0) = 1, turning x onto y.
    float s = std::sin(radians * 0.5f);
    return {std::cos(radians * 0.5f), a.x * s, a.y * s, a.z * s};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z,
            w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w};
}

Quat Quat::Normalized() const {
    float l = std::sqrt(w * w + x * x + y * y + z * z);
    // A zero quaternion has no direction and is returned unchanged, which avoids dividing by zero.
    if (l <= 0) return *this;
    return {w / l, x / l, y / l, z / l};
}

Mat4 Mat4::Translation(const Vec3& t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Rotation(const Quat& q) {
    Mat4 r;
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - w * z);
    r(0, 2) = 2 * (x * z + w * y);
    r(1, 0) = 2 * (x * y + w * z);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - w * x);
    r(2, 0) = 2 * (x * z - w * y);
    r(2, 1) = 2 * (y * z + w * x);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::Scale(float sx, float sy, float sz) {
    Mat4 r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
            r(row, col) = sum;
        }
    return r;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
    const Mat4& a = *this;
    // The point's fourth component counts as 1, so the translation column is added whole; the
    // bottom row is not used.
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Mat3 Mat3::UpperLeft(const Mat4& a) {
    Mat3 r;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) r.m[col * 3 + row] = a(row, col);
    return r;
}

int ReadFloats(const char* text, float* out, int count) {
    if (text == nullptr) return 0;
    int n = 0;
    const char* p = text;
    while (n < count) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',') ++p;
        if (*p == '\0') break;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // No number starts here, so reading stops: "1, 2 x 3" gives 2.
        if (end == p) break;
        out[n++] = v;
        p = end;
    }
    return n;
}
