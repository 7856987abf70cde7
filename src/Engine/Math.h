#pragma once
#include <cmath>
#include <string>
#include <vector>

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const { return std::sqrt(Dot(*this)); }
    Vec3 Normalized() const { float l = Length(); return l > 0 ? *this * (1.0f / l) : *this; }
};

// Quaternion stored (w, x, y, z).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    Quat() = default;
    Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
    static Quat FromAngleAxis(float radians, const Vec3& axis);
    Quat operator*(const Quat& o) const;  // Hamilton product
    Quat Normalized() const;
    bool operator==(const Quat& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
};

// 4 x 4 matrix stored column by column (translation in elements 12 to 14).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Identity() { return Mat4(); }
    static Mat4 Translation(const Vec3& t);
    static Mat4 Rotation(const Quat& q);  // rotation matrix of a unit quaternion
    static Mat4 Scale(float sx, float sy, float sz);
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(const Vec3& p) const;  // (M × (p, 1)).xyz
};

// 3 x 3 rotation block, column by column.
struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float operator()(int row, int col) const { return m[col * 3 + row]; }
    static Mat3 UpperLeft(const Mat4& a);
};

// Reads up to count floats separated by white space or commas; returns how many were read.
int ReadFloats(const char* text, float* out, int count);

// u² × (3 − 2u), u clamped to [0, 1].
inline float Smoothstep(float u) {
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    return u * u * (3 - 2 * u);
}
