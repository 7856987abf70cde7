/*
 * Draws one frame of a sprite sheet as a textured quad in the scene. A caller builds the
 * model-view matrix with one of the two matrix functions, passes it to DrawEffectQuad with the
 * current frame, and steps that frame with NextSheetFrame. The frame belongs to the caller;
 * nothing is kept here between calls.
 */
#include "Graphics/EffectQuad.h"

#include <GL/glew.h>

#include "Graphics/Material.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

namespace {

Mat4 ViewMatrix(const float* view) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = view[i];
    return m;
}

Mat4 QuarterTurnAboutX() {
    Mat4 r;
    r(1, 1) = 0;
    r(1, 2) = -1;
    r(2, 1) = 1;
    r(2, 2) = 0;
    return r;
}

GLuint SheetTexture(Material* material) {
    if (material == nullptr || material->textures.empty() || material->textures[0] == nullptr) return 0;
    return material->textures[0]->GetGLTexture();
}

}  // namespace

Mat4 LyingFlatModelView(const float* view, const Vec3& position) {
    return ViewMatrix(view) * Mat4::Translation(position) * QuarterTurnAboutX();
}

// The view is stored by columns, so reading view[row * 4 + col] yields its transpose, which undoes
// a pure rotation. In the product the two rotations cancel and the position remains.
Mat4 FacingCameraModelView(const float* view, const Vec3& position) {
    Mat4 b;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) b(row, col) = view[row * 4 + col];
    b(0, 3) = position.x;
    b(1, 3) = position.y;
    b(2, 3) = position.z;
    return ViewMatrix(view) * b;
}

// With uStep 0.25 and vStep 0.5, u runs 0, 0.25, 0.5, 0.75 and then wraps to the second row; the
// eighth call from the start returns true.
bool NextSheetFrame(EffectFrame& frame) {
    if (frame.u >= 1 - frame.uStep) {
        frame.u = 0;
        frame.v += frame.vStep;
        if (frame.v >= 1) {
            frame.v = 0;
            return true;
        }
        return false;
    }
    frame.u += frame.uStep;
    return false;
}

void DrawEffectQuad(Material* material, const float* projection, const Mat4& modelView, int viewportWidth,
                    int viewportHeight, float halfWidth, float halfHeight, const EffectFrame& frame, bool lyingFlat) {
    GProgram* program = material ? material->program : nullptr;
    const GLuint sheet = SheetTexture(material);
    const GLuint programName = program ? program->GetProgram() : 0;
    if (sheet == 0 || programName == 0) return;
    // Sprites are seen from both sides and write no depth, so one effect never cuts a hole
    // in another drawn after it.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_POLYGON_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (lyingFlat) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // A negative offset pulls the depth towards the viewer, so the quad does not flicker
        // against the coplanar tile.
        glPolygonOffset(-2, -2);
    }
    glViewport(0, 0, viewportWidth, viewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
    GProgram::UseProgram(programName);
    glActiveTexture(GL_TEXTURE0);
    material->Bind();
    glUniform1i(glGetUniformLocation(programName, "diffuse"), 0);
    const GLint tex = glGetAttribLocation(programName, "tex");
    const GLint nrm = glGetAttribLocation(programName, "nrm");
    if (nrm >= 0) glVertexAttrib3f(GLuint(nrm), 0, 0, 0);
    glColor4f(1, 1, 1, 1);
    const float u0 = frame.u, u1 = frame.u + frame.uStep, v0 = frame.v, v1 = frame.v + frame.vStep;
    // Triangle strip order; the upper corners take v0, the smaller v of the frame.
    const float corners[4][4] = {{-halfWidth, -halfHeight, u0, v1},
                                 {-halfWidth, halfHeight, u0, v0},
                                 {halfWidth, -halfHeight, u1, v1},
                                 {halfWidth, halfHeight, u1, v0}};
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& c : corners) {
        // glVertex emits the vertex, so its texture coordinate must be set before it.
        if (tex >= 0) glVertexAttrib2f(GLuint(tex), c[2], c[3]);
        glVertex3f(c[0], c[1], 0);
    }
    glEnd();
    // The pushed attribute groups cover neither texture bindings nor the program, so both are
    // reset by hand.
    glBindTexture(GL_TEXTURE_2D, 0);
    GProgram::UseProgram(0);
    glPopAttrib();
}
