#include "Graphics/ModelPreview.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <SDL.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Engine/Engine.h"
#include "Graphics/AnimationSet.h"
#include "Graphics/GLContext.h"
#include "Graphics/Mesh.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Engine/Config.h"

bool OpenGraphicsWindow(int width, int height) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    engine.windowSettings.fullscreen = false;
    SetVideoMode(width, height);
    if (SDL_GetVideoSurface() == nullptr) return false;
    // GLEW loads its entry points from the current context, so this has to follow the creation of
    // the window.
    glewInit();
    renderer.width = float(width);
    renderer.height = float(height);
    renderer.Init();
    return Bedrock::HasGLContext();
}

void CloseGraphicsWindow() {
    // The renderer goes first, while the context that owns its GL objects still exists.
    renderer.Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The mask wraps any integer into the table: 5 becomes 1 (-90 degrees) and -1 becomes 3 (0
// degrees). The right-hand factor acts first, so the model is tipped about X before it is yawed
// about Y.
Quat UnitFacing(int facing) {
    static const float kYawDegrees[4] = {90, -90, -180, 0};
    const float yaw = kYawDegrees[facing & 3] * 3.14159265f / 180;
    const Quat turnUp = Quat::FromAngleAxis(-3.14159265f / 2, Vec3(1, 0, 0));
    return (Quat::FromAngleAxis(yaw, Vec3(0, 1, 0)) * turnUp).Normalized();
}

void DrawMeshInstance(Mesh& mesh, Texture* texture, GProgram& program, const Mat4& model) {
    if (mesh.GetIndexCount() == 0) return;
    MeshAttributeBinding binding = mesh.BindAttributes(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->GetGLTexture() : 0);
    glUniform1i(program.GetUniformLocation("diffuse"), 0);
    if (mesh.IsSkinned()) mesh.UploadSkinMatrices(program);
    glMatrixMode(GL_MODELVIEW);
    // The model matrix is multiplied onto the camera's view, and the pop restores that view for
    // the next instance.
    glPushMatrix();
    glMultMatrixf(model.m);
    mesh.DrawTriangles();
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    Mesh::UnbindAttributes(binding);
}

std::vector<uint8_t> ReadWindowPixels(int width, int height) {
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 3);
    // Rows must be packed without padding to fit the buffer. At width 5 a row is 15 bytes, but
    // GL's default alignment of 4 would step 16 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
    return topDown;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    if (rgb.size() != size_t(width) * size_t(height) * 3) return false;
    Bedrock::EnsureImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // DevIL stores rows bottom-up for TexImage; hand it the rows in that order.
    std::vector<uint8_t> bottomUp(rgb.size());
    const size_t row = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(&bottomUp[size_t(y) * row], &rgb[size_t(height - 1 - y) * row], row);
    bool ok = ilTexImage(ILuint(width), ILuint(height), 1, 3, IL_RGB, IL_UNSIGNED_BYTE, bottomUp.data()) == IL_TRUE;
    if (ok) {
        // Tells DevIL that the first row supplied is the bottom one, so the saved picture comes
        // out upright.
        ilRegisterOrigin(IL_ORIGIN_LOWER_LEFT);
        // Without this, ilSave refuses to replace an existing file.
        ilEnable(IL_FILE_OVERWRITE);
        ok = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    }
    ilBindImage(0);
    ilDeleteImages(1, &image);
    return ok;
}

namespace {

// Starts inverted, so the first point added sets both corners. Add updates all axes together,
// which lets Empty test x alone.
struct Bounds {
    Vec3 low{FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3 high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    void Add(const Vec3& p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    bool Empty() const { return low.x > high.x; }
};

// Where the vertices are in the current pose, in model space (skinned on the processor).
Bounds PosedBounds(const Mesh& mesh, const Mat4& model) {
    Bounds bounds;
    const VertexBuffer* buffer = mesh.GetVertexBuffer();
    if (buffer == nullptr) return bounds;
    const std::vector<uint8_t> vertices = buffer->Contents();
    const uint32_t stride = mesh.GetStride();
    if (vertices.size() < size_t(mesh.GetVertexCount()) * stride) return bounds;
    const std::vector<Mat4>& skin = mesh.GetSkinMatrices();
    for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v) {
        const uint8_t* record = vertices.data() + size_t(v) * stride;
        Vec3 p;
        std::memcpy(&p, record, 12);
        if (mesh.IsSkinned()) {
            float weights[4];
            std::memcpy(weights, record + 32, 16);
            const uint8_t* bones = record + 48;
            Vec3 sum;
            float total = 0;
            for (int k = 0; k < 4; ++k) {
                if (weights[k] <= 0 || bones[k] >= skin.size()) continue;
                sum += skin[bones[k]].TransformPoint(p) * weights[k];
                total += weights[k];
            }
            if (total > 0.0001f) p = sum * (1.0f / total);
        }
        bounds.Add(model.TransformPoint(p));
    }
    return bounds;
}

// Turns a clip-relative time into a time of the whole animation. For a clip from 2 to 5 seconds,
// time 4 wraps to 1 and gives 3, while exactly 3 is not wrapped and gives the clip's end at 5.
// Without a clip, or when the set fails to load, the time is used as given.
float ChooseAnimationTime(const ModelPicture& picture, const Mesh& mesh) {
    if (picture.animationSetPath.empty() || picture.clip < 0) return picture.time;
    tinyxml2::XMLDocument document;
    AnimationSet set;
    if (document.LoadFile(picture.animationSetPath.c_str()) != tinyxml2::XML_SUCCESS || !set.Load(document))
        return picture.time;
    const float start = set.ClipStart(picture.clip), end = set.ClipEnd(picture.clip);
    float t = picture.time;
    const float length = end - start;
    if (length > 0 && t > length) t = std::fmod(t, length);
    (void)mesh;
    return start + t;
}

}  // namespace

std::vector<uint8_t> RenderModelPicture(const ModelPicture& picture, float* usedTime) {
    Mesh* mesh = MeshManager::Get(picture.meshPath);
    if (mesh == nullptr || mesh->GetIndexCount() == 0) return {};
    Texture* texture = picture.texturePath.empty() ? nullptr : TextureManager::Get(picture.texturePath);
    GProgram* program = mesh->IsSkinned() ? ShaderManager::Get(ShaderPath("SkinnedVertex.vtx"), ShaderPath("Lighting.frg"))
                                          : ShaderManager::Get(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"));
    const float time = ChooseAnimationTime(picture, *mesh);
    if (usedTime) *usedTime = time;
    // Has to precede both PosedBounds and the draw, which read the skin matrices set here.
    mesh->SetAnimationTime(time);

    const Mat4 model = Mat4::Translation(Vec3(0, 0.5f, 0)) * Mat4::Rotation(UnitFacing(picture.facing)) *
                       Mat4::Scale(picture.scale, picture.scale, picture.scale);
    PolarCam camera;
    camera.SetViewport(uint32_t(picture.size), uint32_t(picture.size));
    camera.SetYaw(PolarCam::kBoardYaw);
    camera.SetPitch(PolarCam::kBoardPitch);
    if (picture.boardScale) {
        camera.left = camera.bottom = -4;
        camera.right = camera.top = 4;
    } else {
        Bounds bounds = PosedBounds(*mesh, model);
        if (!bounds.Empty()) {
            const Vec3 centre = (bounds.low + bounds.high) * 0.5f;
            // Half the box's diagonal is the radius of a sphere around it, so the model fits from
            // any angle. A box of 1 x 2 x 2 has diagonal 3 and radius 1.5, giving a half-width of
            // 1.575 with the margin; the 0.05 floor keeps a tiny model from collapsing the view.
            const float radius = (bounds.high - bounds.low).Length() * 0.5f;
            camera.SetCentre(centre);
            const double half = std::max(radius * 1.05, 0.05);
            camera.left = camera.bottom = -half;
            camera.right = camera.top = half;
        }
    }
    camera.Update(0.016f);

    // Through the frame's own steps: scene into the render target, then the final pass.
    glViewport(0, 0, GLsizei(renderer.width), GLsizei(renderer.height));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.BeginScene();
    glClearColor(picture.clearColour[0], picture.clearColour[1], picture.clearColour[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.GetProjection());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.GetView());
    glColor4f(1, 1, 1, 1);
    program->Use();
    DrawMeshInstance(*mesh, texture, *program, model);
    GProgram::UseProgram(0);
    // GLEW leaves this pointer null where framebuffer objects are unsupported.
    if (glBindFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPopAttrib();
    glFlush();
    renderer.DrawFinalPass();
    // The buffers are not swapped before the read, so the back buffer still holds this picture.
    glFinish();
    return ReadWindowPixels(picture.size, picture.size);
}
