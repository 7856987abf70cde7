#pragma once
#include <cstdint>

#include "Engine/Math.h"
#include "Engine/StateMachine.h"

// The match's board camera: orthographic, looking at a centre point from the direction of
// two angles. Supplies the matrices every board drawing loads, the picking ray through a
// window pixel and the projection of world points to window pixels.
class PolarCam {
public:
    class IdleState : public State<PolarCam> {};

    PolarCam();
    ~PolarCam();
    PolarCam(const PolarCam&) = delete;
    PolarCam& operator=(const PolarCam&) = delete;

    // Steps the state machine, places the eye and recomputes both matrices.
    void Update(float step);

    // Window pixel (origin top-left, y down) to the start of the picking ray through it.
    Vec3 GetRayOrigin(float x, float y) const;
    // The picking ray's direction, the same for every pixel.
    Vec3 GetRayDirection() const;
    // World point to window pixel (origin top-left, y down).
    void WorldToScreen(float x, float y, float z, float& screenX, float& screenY) const;
    Vec3 WorldToScreen(const Vec3& p) const;

    const float* GetProjection() const { return projection; }
    const float* GetView() const { return view; }
    const Vec3& GetEye() const { return eye; }
    const Vec3& GetCentre() const { return centre; }
    uint16_t GetYaw() const { return yaw; }
    float GetPitch() const { return pitch; }
    uint32_t GetViewportWidth() const { return viewportWidth; }
    uint32_t GetViewportHeight() const { return viewportHeight; }
    void SetViewport(uint32_t width, uint32_t height) { viewportWidth = width; viewportHeight = height; }
    void SetYaw(uint16_t units) { yaw = units; }
    void SetPitch(float radians) { pitch = radians; }
    void SetCentre(const Vec3& c) { centre = c; }

    // The angles the match uses: 45 degrees about the vertical, eye 31.5 degrees above the board.
    static constexpr uint16_t kBoardYaw = 8192;
    static constexpr float kBoardPitch = -0.5497787f;

    IdleState idleState;
    Vec3 eye{0, 0, 1};
    Vec3 centre{0, 0, 0};
    uint16_t yaw = 0;
    float pitch = 0;
    uint32_t viewportWidth = 1024;
    uint32_t viewportHeight = 768;
    double left = -10, right = 10, bottom = -7.5, top = 7.5, nearPlane = -100, farPlane = 100;
    float projection[16] = {};
    float view[16] = {};
    StateMachine<PolarCam>* machine;

private:
    Vec3 EyeFor() const;
};

// glOrtho's matrix and gluLookAt's matrix, column by column, computed on the processor.
Mat4 OrthographicMatrix(double left, double right, double bottom, double top, double nearPlane, double farPlane);
Mat4 LookAtMatrix(const Vec3& eye, const Vec3& centre, const Vec3& up);
