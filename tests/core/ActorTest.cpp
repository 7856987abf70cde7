/*
 * Checks actor transforms, quaternion and matrix products and float parsing against hand-worked
 * numbers. The actor tests set fields or call setters on a fresh actor, then read its derived
 * world fields without any update call in between, so each setter has to refresh them itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameObjects/Actor.h"

namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(ActorMaths, StartsAtIdentity) {
    Bedrock::Actor a;
    EXPECT_TRUE(a.visible);
    EXPECT_EQ(a.scale, 1.0f);
    EXPECT_TRUE(a.orientation == Quat(1, 0, 0, 0));
    ExpectNear(a.worldScale, {1, 1, 1});
}

TEST(ActorMaths, PositionGoesThroughTheParentMatrix) {
    Bedrock::Actor a;
    a.parentMatrix = Mat4::Translation({1, 2, 3}) * Mat4::Rotation(Quat::FromAngleAxis(kPi / 2, {0, 1, 0}));
    a.SetPosition({1, 0, 0});
    ExpectNear(a.position, {1, 0, 0});
    ExpectNear(a.worldPosition, {1, 2, 2});  // x rotated onto -z, then moved
}

TEST(ActorMaths, OrientationGivesWorldRotation) {
    Bedrock::Actor a;
    a.SetOrientation(Quat::FromAngleAxis(kPi / 2, {0, 0, 1}));
    // The x axis turns onto y.
    EXPECT_NEAR(a.worldRotation(0, 0), 0, 1e-6f);
    // Indices are row, then column: column 0 holds the image of x, (0, 1), and column 1 the image
    // of y, (-1, 0).
    EXPECT_NEAR(a.worldRotation(1, 0), 1, 1e-6f);
    EXPECT_NEAR(a.worldRotation(0, 1), -1, 1e-6f);
}

TEST(ActorMaths, ScaleMultipliesTranslationAndWorldScale) {
    Bedrock::Actor a;
    a.parentMatrix = Mat4::Translation({2, 0, 4});
    a.SetPosition({1, 1, 1});
    // The factor is new over old scale, 2 / 1. It doubles the parent translation (2, 0, 4) to (4,
    // 0, 8) but leaves the actor's own position alone, hence (5, 1, 9) below.
    a.SetScale(2);
    EXPECT_EQ(a.scale, 2.0f);
    EXPECT_FLOAT_EQ(a.parentMatrix.m[12], 4);
    EXPECT_FLOAT_EQ(a.parentMatrix.m[14], 8);
    ExpectNear(a.worldScale, {2, 2, 2});
    ExpectNear(a.worldPosition, {5, 1, 9});
    a.SetScale(1);  // factor 1/2
    ExpectNear(a.worldScale, {1, 1, 1});
}

TEST(ActorMaths, TinyScaleUsesTheFloorForItsFactorButStoresTheValue) {
    Bedrock::Actor a;
    a.SetScale(0.001f);
    EXPECT_EQ(a.scale, 0.001f);
    // 0.001 lies below 1/256, so the factor is 1/256 / 1.
    EXPECT_NEAR(a.worldScale.x, 1.0f / 256.0f, 1e-7f);
}

TEST(ActorMaths, ZeroScaleIsIgnored) {
    Bedrock::Actor a;
    a.SetScale(0);
    EXPECT_EQ(a.scale, 1.0f);
    // Had the zero been stored, this factor would divide by it; with 1 kept it is 0.5 / 1.
    a.SetScale(0.5f);
    EXPECT_TRUE(std::isfinite(a.worldScale.x));
    EXPECT_FLOAT_EQ(a.worldScale.x, 0.5f);
}

TEST(ActorMaths, ModelMatrixIsTranslateRotateScale) {
    Bedrock::Actor a;
    a.SetPosition({1, 2, 3});
    a.SetOrientation(Quat::FromAngleAxis(kPi, {0, 1, 0}));
    a.SetScale(2);
    Mat4 m = a.GetModelMatrix();
    // (1, 0, 0) scales to (2, 0, 0), the half turn makes it (-2, 0, 0), and the translation gives
    // (-1, 2, 3).
    ExpectNear(m.TransformPoint({1, 0, 0}), {-1, 2, 3});
    ExpectNear(m.TransformPoint({0, 1, 0}), {1, 4, 3});
}

TEST(ActorMaths, IntegrateMovesAndSpins) {
    Bedrock::Actor a;
    a.velocity = {1, 0, -2};
    a.angularVelocity = {0, 1, 0};
    a.Integrate(0.5f);
    ExpectNear(a.position, {0.5f, 0, -1});
    // q' = 0.5 q (0, w): from identity, y grows by 0.25 before normalising.
    float len = std::sqrt(1 + 0.25f * 0.25f);
    EXPECT_NEAR(a.orientation.w, 1 / len, 1e-6f);
    EXPECT_NEAR(a.orientation.y, 0.25f / len, 1e-6f);
    // The spin is about y alone, so x and z stay zero and add nothing to the norm.
    float norm = std::sqrt(a.orientation.w * a.orientation.w + a.orientation.y * a.orientation.y);
    EXPECT_NEAR(norm, 1, 1e-6f);
}

TEST(Quaternions, HamiltonProductAndRotationMatrix) {
    Quat qx = Quat::FromAngleAxis(kPi / 2, {1, 0, 0});
    Quat qy = Quat::FromAngleAxis(kPi / 2, {0, 1, 0});
    Mat4 combined = Mat4::Rotation(qy * qx);
    // Both forms apply qx first, then qy.
    Mat4 sequential = Mat4::Rotation(qy) * Mat4::Rotation(qx);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(combined.m[i], sequential.m[i], 1e-6f);
    ExpectNear(Mat4::Rotation(qx).TransformPoint({0, 1, 0}), {0, 0, 1});
}

TEST(ReadFloatsText, SeparatorsAndShortInput) {
    float v[4] = {9, 9, 9, 9};
    EXPECT_EQ(ReadFloats("1.5, -2  3,4", v, 4), 4);
    EXPECT_FLOAT_EQ(v[1], -2);
    EXPECT_FLOAT_EQ(v[3], 4);
    // Parsing stops at the x, so the 8 is not counted.
    EXPECT_EQ(ReadFloats("7 x 8", v, 4), 1);
    EXPECT_EQ(ReadFloats(nullptr, v, 4), 0);
}

}  // namespace
