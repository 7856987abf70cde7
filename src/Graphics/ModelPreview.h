#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"

class Mesh;
class Texture;
class GProgram;
class PolarCam;

// Opens an SDL OpenGL window of the given size and starts the renderer in it (GLEW, DevIL,
// render target, resource classes, final program). The object manager must be initialised
// and the resource folder resolved. Returns false when no window could be made.
bool OpenGraphicsWindow(int width, int height);
void CloseGraphicsWindow();

// Draws one mesh the way the unit drawer does: bind buffers and attributes, team texture
// on unit 0 as "diffuse", the skin matrices for skinned meshes, then every index.
// The program must be in use and the camera's matrices loaded.
void DrawMeshInstance(Mesh& mesh, Texture* texture, GProgram& program, const Mat4& model);

// The orientation of a unit with the given facing (0 to 3): -90 degrees about X, then a yaw.
Quat UnitFacing(int facing);

// Reads the window's back buffer as tightly packed RGB rows, top row first.
std::vector<uint8_t> ReadWindowPixels(int width, int height);
// Writes RGB rows (top row first) as a PNG through DevIL.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);

// One picture of a model through the renderer: from the board camera's angle, framed on
// the model (or at the board's own scale), posed at a time of its animation.
struct ModelPicture {
    std::string meshPath;
    std::string texturePath;
    std::string animationSetPath;  // empty: time is a time of the whole baked animation
    int clip = -1;                 // with an animation set: time counts from the clip's start
    float time = 0;
    float scale = 0.02f;
    int facing = 0;
    int size = 512;
    bool boardScale = false;       // the match camera's full view volume instead of framing
    float clearColour[3] = {0.16f, 0.18f, 0.22f};
};

// Renders into the open window (whose size must be size x size) and returns the RGB
// picture, top row first; empty when the mesh has nothing to draw. The time actually used
// (seconds into the baked animation) is stored in usedTime when given.
std::vector<uint8_t> RenderModelPicture(const ModelPicture& picture, float* usedTime = nullptr);
