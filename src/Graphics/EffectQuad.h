#pragma once
// The quad every sprite effect is drawn as: a frame cut from a sheet, either lying on the
// board or turned to face the camera.
#include "Engine/Math.h"

class Material;

struct EffectFrame {
    float u = 0, v = 0;          // corner of the frame in the sheet
    float uStep = 1, vStep = 1;  // size of one frame in the sheet
};

// view x translation to position x a quarter turn about x: the quad in the horizontal
// plane through position.
Mat4 LyingFlatModelView(const float* view, const Vec3& position);
// view x B, where B turns the quad back by the view's rotation and moves it to position:
// the quad faces the camera.
Mat4 FacingCameraModelView(const float* view, const Vec3& position);

// Draws the frame on a quad of half size (halfWidth, halfHeight) in its local plane z = 0,
// with the material's sheet and program (white tint, unlit). A material without a
// program or a sheet draws nothing. GL state other than the matrices is left as found.
// The quad is depth tested; one lying on the board is drawn just in front of the tile it
// lies on.
void DrawEffectQuad(Material* material, const float* projection, const Mat4& modelView, int viewportWidth,
                    int viewportHeight, float halfWidth, float halfHeight, const EffectFrame& frame, bool lyingFlat);

// Steps a frame one place along its row, wrapping to the next row after the last column
// and to the first row after the last; true when it wrapped past the last row.
bool NextSheetFrame(EffectFrame& frame);
