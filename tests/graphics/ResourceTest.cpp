#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "Engine/Config.h"
#include "Graphics/Material.h"
#include "Graphics/Mesh.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "GraphicsTestSupport.h"
#include "core/LogCapture.h"

namespace {

// A small RGB picture written through DevIL into the test's temporary folder.
std::string WriteTestImage(const std::string& fileName, int width, int height, uint8_t red) {
    // Converting before multiplying keeps the size out of int arithmetic. Green and blue stay
    // zero, and the loop sets every third byte.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = red;
    const std::string path = testing::TempDir() + "/" + fileName;
    // EXPECT is used because the fatal ASSERT macros only compile in functions returning void.
    EXPECT_TRUE(WritePng(path, rgb, width, height));
    return path;
}

std::string WriteFile(const std::string& fileName, const std::string& text) {
    const std::string path = testing::TempDir() + "/" + fileName;
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before a caller loads it. Binary mode keeps the newlines as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Object names are given at run time, so expected messages are built from the live object.
std::string ObjectNameOf(const Bedrock::Object* object) { return object->name.ToString(); }

}  // namespace

// --- textures (decoding needs no window) ---

TEST_F(GraphicsHeadlessTest, SameTexturePathGivesTheSameObject) {
    const std::string path = WriteTestImage("shared.png", 6, 3, 200);
    // The capture must start before the first request, since that is the one that logs the loading
    // line.
    LogCapture log;
    Texture* first = TextureManager::Get(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextureManager::Get(path), first);
    EXPECT_EQ(first->GetWidth(), 6);
    EXPECT_EQ(first->GetHeight(), 3);
    EXPECT_EQ(first->Path(), path);
    EXPECT_NE(log.All().find(ObjectNameOf(first) + ": Loading image from " + path + ".\n"), std::string::npos)
        << log.All();
}

TEST_F(GraphicsHeadlessTest, TwoSpellingsOfOneFileAreTwoTextures) {
    const std::string path = WriteTestImage("spelled.png", 2, 2, 10);
    // Both strings lead to the same file on disk, but the manager compares the path text and does
    // not normalise it.
    const std::string dotted = testing::TempDir() + "/./spelled.png";
    EXPECT_NE(TextureManager::Get(path), TextureManager::Get(dotted));
}

TEST_F(GraphicsHeadlessTest, UnreadableImageIsStillSharedWithoutPixels) {
    const std::string path = WriteFile("not_an_image.png", "definitely not a png");
    // A failed decode still yields an object and a map entry, so callers get a texture without
    // pixels instead of null, and a repeated request returns the same one.
    Texture* texture = TextureManager::Get(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->HasPixels());
    EXPECT_EQ(TextureManager::Get(path), texture);
}

TEST_F(GraphicsHeadlessTest, ReleaseRemovesAndDeletesOnlyKnownTextures) {
    const std::string path = WriteTestImage("released.png", 2, 2, 10);
    Texture* texture = TextureManager::Get(path);
    // The pointer is dead from here on; the next request for the path has to load the image anew.
    TextureManager::Release(texture);
    EXPECT_EQ(TextureManager::Instance().textures.count(path), 0u);
    Texture* again = TextureManager::Get(path);  // a fresh load
    ASSERT_NE(again, nullptr);
    const size_t before = TextureManager::Instance().textures.size();
    // Created directly through the object manager, this texture never enters the texture map.
    Texture* stranger = GameObjectManager::CreateAs<Texture>("Texture");
    TextureManager::Release(stranger);  // not in the map: nothing happens
    EXPECT_EQ(TextureManager::Instance().textures.size(), before);
    EXPECT_EQ(TextureManager::Get(path), again);
    // Release left the stranger alive, so the test still owns it and deletes it here.
    GameObjectManager::Delete(stranger);
}

TEST_F(GraphicsHeadlessTest, DeletedResourcesLeaveTheirManager) {
    const std::string path = WriteTestImage("deleted.png", 2, 2, 10);
    Texture* texture = TextureManager::Get(path);
    // This is the reverse route to Release: the object goes first and the map must follow, or the
    // next Get for this path would return a dangling pointer.
    GameObjectManager::Delete(texture);
    EXPECT_EQ(TextureManager::Instance().textures.count(path), 0u);
}

// --- programs, shaders and textures on the GPU ---

class GLResources : public GLTest {};

TEST_F(GLResources, UploadedTextureKeepsItsSizeAcrossUnloadAndReload) {
    // Neither side is a power of two, so a texture stretched on upload would show: 5 would become
    // 8.
    const std::string path = WriteTestImage("reloaded.png", 5, 7, 90);
    Texture* texture = TextureManager::Get(path);
    ASSERT_NE(texture->GetGLTexture(), 0u);
    EXPECT_TRUE(glIsTexture(texture->GetGLTexture()));
    TextureManager::Instance().UnloadAll();
    // The field is read instead of the getter, so that the check itself calls nothing that could
    // upload the texture again.
    EXPECT_EQ(texture->glTexture, 0u);
    TextureManager::Instance().ReloadAll();
    ASSERT_NE(texture->glTexture, 0u);
    EXPECT_TRUE(glIsTexture(texture->glTexture));
    EXPECT_EQ(texture->GetWidth(), 5);
    EXPECT_EQ(texture->GetHeight(), 7);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture->glTexture);
    // This asks the driver for the width of level 0, which shows what was really uploaded and not
    // just what the object remembers.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 5);
}

// What the GL has is not kept on the processor as well; a lost context has them read from
// the files again, with the same contents.
std::vector<uint8_t> TexturePixels(Texture& texture) {
    std::vector<uint8_t> rgba(size_t(texture.GetWidth()) * size_t(texture.GetHeight()) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture.GetGLTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
}

TEST_F(GLResources, UploadedTexturesKeepNoPixelsAndComeBackFromTheirFiles) {
    const struct {
        const char* file;
        bool opaque;
    } cases[] = {{"tile_a.png", true}, {"hud_clear.png", false}, {"marble-gold-icon.png", false}};
    for (const auto& c : cases) {
        Texture* texture = TextureManager::Get(TexturePath(c.file));
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->GetGLTexture(), 0u) << c.file;
        EXPECT_EQ(texture->ilImage, 0u) << c.file << ": the decoded image went with the upload";
        EXPECT_TRUE(texture->HasPixels()) << c.file;
        EXPECT_EQ(texture->IsOpaque(), c.opaque) << c.file << ": known from the load";
        const std::vector<uint8_t> before = TexturePixels(*texture);
        TextureManager::Instance().UnloadAll();
        TextureManager::Instance().ReloadAll();
        ASSERT_NE(texture->glTexture, 0u) << c.file;
        EXPECT_EQ(texture->ilImage, 0u) << c.file;
        EXPECT_EQ(texture->IsOpaque(), c.opaque) << c.file;
        EXPECT_TRUE(TexturePixels(*texture) == before) << c.file << ": the same pixels from the file";
    }
}

TEST_F(GLResources, APictureForFirstUseGoesToTheGLOnlyWhenBound) {
    const std::string path = WriteTestImage("first_use.png", 4, 2, 77);
    Texture* texture = TextureManager::GetOnFirstUse(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->HasPixels());
    EXPECT_EQ(texture->GetWidth(), 4) << "its size is known from the load";
    EXPECT_EQ(texture->ilImage, 0u) << "no decoded copy waits";
    EXPECT_EQ(texture->glTexture, 0u);
    TextureManager::Instance().UnloadAll();
    TextureManager::Instance().ReloadAll();
    EXPECT_EQ(texture->glTexture, 0u) << "a rebuild does not upload it either";
    EXPECT_EQ(TextureManager::Get(path), texture) << "shared like any other";
    ASSERT_NE(texture->GetGLTexture(), 0u);
    const std::vector<uint8_t> pixels = TexturePixels(*texture);
    ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
    EXPECT_EQ(pixels[0], 77) << "decoded again from its file";
    texture->UploadOnNextUse();
    EXPECT_EQ(texture->glTexture, 0u);
    ASSERT_NE(texture->GetGLTexture(), 0u);
    EXPECT_TRUE(TexturePixels(*texture) == pixels);
}

TEST_F(GLResources, LinkedProgramsKeepNoCompiledStagesAndStillRebuild) {
    GProgram* program = ShaderManager::Get(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"));
    ASSERT_NE(program->GetProgram(), 0u);
    EXPECT_EQ(program->vertexShader->shader, 0u);
    EXPECT_EQ(program->pixelShader->shader, 0u);
    ShaderManager::Instance().UnloadAll();
    ShaderManager::Instance().ReloadAll();
    EXPECT_NE(program->GetProgram(), 0u);
    EXPECT_TRUE(glIsProgram(program->GetProgram()));
    EXPECT_GE(program->GetUniformLocation("diffuse"), 0);
}

TEST_F(GraphicsHeadlessTest, APicturesAlphaIsKnownFromItsLoad) {
    auto anyPartCell = [](const Texture& t) {
        for (int row = 0; row < Texture::kAlphaCells; ++row)
            for (int column = 0; column < Texture::kAlphaCells; ++column)
                if (t.PartlyTransparentCell(column, row)) return true;
        return false;
    };
    Texture* tile = TextureManager::Get(TexturePath("tile_a.png"));
    EXPECT_TRUE(tile->IsOpaque());
    EXPECT_FALSE(tile->IsClear());
    EXPECT_FALSE(anyPartCell(*tile));
    Texture* clear = TextureManager::Get(TexturePath("hud_clear.png"));
    EXPECT_TRUE(clear->IsClear());
    EXPECT_FALSE(clear->IsOpaque());
    EXPECT_FALSE(anyPartCell(*clear)) << "clear everywhere is not translucent";
    // A round marble: soft at its rim, solid in the middle, clear in the corners.
    Texture* marble = TextureManager::Get(TexturePath("marble-gold-icon.png"));
    EXPECT_FALSE(marble->IsOpaque());
    EXPECT_FALSE(marble->IsClear());
    EXPECT_TRUE(marble->PartlyTransparentCell(1, 0));
    EXPECT_FALSE(marble->PartlyTransparentCell(8, 8));
    EXPECT_FALSE(marble->PartlyTransparentCell(0, 0));
    const std::string broken = WriteFile("broken_alpha.png", "not a picture");
    Texture* unreadable = TextureManager::Get(broken);
    EXPECT_FALSE(unreadable->IsOpaque());
    EXPECT_FALSE(unreadable->IsClear());
    EXPECT_TRUE(unreadable->PartlyTransparentCell(5, 5)) << "nothing known: translucent everywhere";
}

TEST_F(GLResources, UploadedMeshesKeepNoVerticesAndComeBackFromTheirFiles) {
    for (const char* file : {"Crystal.mesh", "Warrior.mesh"}) {
        Mesh* mesh = MeshManager::Get(MeshPath(file));
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(mesh->GetVertexBufferName(), 0u) << file;
        ASSERT_NE(mesh->GetIndexBufferName(), 0u) << file;
        EXPECT_EQ(mesh->GetVertexBuffer()->Data(), nullptr) << file << ": the vertices went with the upload";
        EXPECT_EQ(mesh->GetIndexBuffer()->Data(), nullptr) << file;
        const std::vector<uint8_t> vertices = mesh->GetVertexBuffer()->Contents();
        const std::vector<uint8_t> indices = mesh->GetIndexBuffer()->Contents();
        ASSERT_EQ(vertices.size(), size_t(mesh->GetVertexCount()) * mesh->GetStride()) << file;
        ASSERT_EQ(indices.size(), size_t(mesh->GetIndexCount()) * 4) << file;
        MeshManager::Instance().UnloadAll();
        MeshManager::Instance().ReloadAll();
        ASSERT_NE(mesh->GetVertexBufferName(), 0u) << file;
        EXPECT_EQ(mesh->GetVertexBuffer()->Data(), nullptr) << file;
        EXPECT_TRUE(mesh->GetVertexBuffer()->Contents() == vertices) << file << ": the same vertices from the file";
        EXPECT_TRUE(mesh->GetIndexBuffer()->Contents() == indices) << file;
    }
}

TEST_F(GLResources, AMeshFromMemoryKeepsItsVerticesToUploadAgain) {
    std::vector<uint8_t> bytes;
    {
        std::ifstream file(MeshPath("Crystal.mesh"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    Mesh* mesh = GameObjectManager::CreateAs<Mesh>("Mesh");
    ASSERT_TRUE(mesh->LoadFromMemory(bytes.data(), bytes.size(), "in memory"));
    ASSERT_NE(mesh->GetVertexBufferName(), 0u);
    ASSERT_NE(mesh->GetVertexBuffer()->Data(), nullptr) << "no file to read it from again";
    mesh->Unload();
    mesh->Reload();
    EXPECT_TRUE(glIsBuffer(mesh->GetVertexBufferName()));
    EXPECT_TRUE(glIsBuffer(mesh->GetIndexBufferName()));
    GameObjectManager::Delete(mesh);
}

TEST_F(GLResources, ProgramsAreSharedByTheirPairOfFiles) {
    const std::string staticVertex = ShaderPath("StaticVertex.vtx"), skinnedVertex = ShaderPath("SkinnedVertex.vtx");
    const std::string lighting = ShaderPath("Lighting.frg");
    LogCapture log;
    GProgram* a = ShaderManager::Get(staticVertex, lighting);
    // Only lines added after this point matter, so it makes no difference whether an earlier test
    // had already built the program.
    const size_t buildsAfterFirst = log.lines.size();
    GProgram* again = ShaderManager::Get(staticVertex, lighting);
    EXPECT_EQ(again, a);
    EXPECT_EQ(log.lines.size(), buildsAfterFirst) << "a shared program is not compiled again";
    GProgram* b = ShaderManager::Get(skinnedVertex, lighting);
    EXPECT_NE(a, b);
    EXPECT_NE(a->GetProgram(), 0u);
    EXPECT_NE(b->GetProgram(), 0u);
}

TEST_F(GLResources, ShippedProgramsDeclareTheirNames) {
    GProgram* skinned = ShaderManager::Get(ShaderPath("SkinnedVertex.vtx"), ShaderPath("Lighting.frg"));
    GProgram* still = ShaderManager::Get(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"));
    GProgram* final = ShaderManager::Get(ShaderPath("pass-thru.vtx"), ShaderPath("Final.frg"));
    // A location of -1 means the linked program has no such active attribute. Linkers may drop
    // unused inputs, so this checks that they are used as well as declared.
    for (const char* attribute : {"pos", "nrm", "tex", "boneWeights", "boneIndices"})
        EXPECT_GE(glGetAttribLocation(skinned->GetProgram(), attribute), 0) << attribute;
    for (const char* attribute : {"pos", "nrm", "tex"})
        EXPECT_GE(glGetAttribLocation(still->GetProgram(), attribute), 0) << attribute;
    EXPECT_EQ(glGetAttribLocation(still->GetProgram(), "pos"), 0) << "pos doubles as glVertex";
    EXPECT_GE(skinned->GetUniformLocation("diffuse"), 0);
    EXPECT_GE(skinned->GetUniformArrayLocation("boneMtxPalette", 0), 0);
    // Indices 0 and 63 probe both ends of a palette of 64 matrices.
    EXPECT_GE(skinned->GetUniformArrayLocation("boneMtxPalette", 63), 0);
    EXPECT_GE(still->GetUniformLocation("diffuse"), 0);
    EXPECT_GE(final->GetUniformLocation("Final"), 0);
    // The renderer got its final program through the same pair of paths, so it must be the shared
    // object.
    EXPECT_EQ(renderer.finalProgram, final);
}

TEST_F(GLResources, MissingUniformsWarnWithTheBaseName) {
    GProgram* still = ShaderManager::Get(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"));
    // The program is requested before the capture starts, which keeps its build messages out of
    // the two lines counted below.
    LogCapture log;
    // The warning names the array without its index: "boneMtxPalette", not "boneMtxPalette[3]".
    EXPECT_EQ(still->GetUniformArrayLocation("boneMtxPalette", 3), -1);
    EXPECT_EQ(still->GetUniformLocation("nothingHere"), -1);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "\"boneMtxPalette\" uniform not found in shader program " + ObjectNameOf(still) + "!\n");
    EXPECT_EQ(log.channels[0], unsigned(LOG_WARNING));
    EXPECT_EQ(log.lines[1], "\"nothingHere\" uniform not found in shader program " + ObjectNameOf(still) + "!\n");
}

TEST_F(GLResources, BrokenPixelShaderReportsInOrder) {
    const std::string vertex = ShaderPath("StaticVertex.vtx");
    // The undeclared identifier makes compilation fail, and its odd name is easy to find again in
    // the driver's log.
    const std::string pixel = WriteFile("broken.frg", "#version 110\nvoid main() { gl_FragColor = nonsense; }\n");
    LogCapture log;
    testing::internal::CaptureStderr();
    GProgram* program = ShaderManager::Get(vertex, pixel);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(program, nullptr);
    const std::string compile = "ERROR compiling < " + pixel + " > \n ";
    const size_t firstCompile = err.find(compile);
    // The compile message is expected twice, so this search starts one past the first hit; from
    // the same position it would find the first again.
    const size_t secondCompile = err.find(compile, firstCompile + 1);
    const size_t buildFailed = err.find("ERROR : < " + pixel + " > build failed. \n");
    const size_t linking = err.find("ERROR linking < " + vertex + " > and < " + pixel + " > \n");
    // These checks must come before the order comparisons: npos is the largest size_t, so a
    // missing linking message would otherwise pass as coming last.
    ASSERT_NE(firstCompile, std::string::npos) << err;
    ASSERT_NE(secondCompile, std::string::npos) << err;
    ASSERT_NE(buildFailed, std::string::npos) << err;
    ASSERT_NE(linking, std::string::npos) << err;
    EXPECT_LT(firstCompile, secondCompile);
    EXPECT_LT(secondCompile, buildFailed);
    EXPECT_LT(buildFailed, linking);
    EXPECT_NE(err.find("nonsense"), std::string::npos) << "the compiler's log follows the message";
    EXPECT_NE(log.All().find("Unable to create shader program: < " + ObjectNameOf(program) + " >\n"),
              std::string::npos);
    EXPECT_NE(log.All().find("Building vertex shader from " + vertex + ".\n"), std::string::npos);
    EXPECT_EQ(ShaderManager::Get(vertex, pixel), program) << "a failed program is shared like a good one";
}

TEST_F(GLResources, BrokenVertexShaderWarnsAndMissingFilesAreReported) {
    const std::string vertex = WriteFile("broken.vtx", "#version 110\nvoid main() { gl_Position = oops; }\n");
    // No file is written under this name, so the pixel shader fails on reading while the vertex
    // shader fails on compiling.
    const std::string missing = testing::TempDir() + "/missing.frg";
    LogCapture log;
    testing::internal::CaptureStderr();
    ShaderManager::Get(vertex, missing);
    const std::string err = testing::internal::GetCapturedStderr();
    // The vertex shader's compile error goes to the log, whereas the unreadable file and the
    // failed build are reported on stderr.
    EXPECT_NE(log.All().find("ERROR compiling < " + vertex + " >\n"), std::string::npos) << log.All();
    EXPECT_NE(err.find("ERROR : Unable to read shader source < " + missing + " > \n"), std::string::npos) << err;
    EXPECT_NE(err.find("ERROR : < " + vertex + " > build failed. \n"), std::string::npos) << err;
}

TEST_F(GLResources, MaterialBindsItsTextureOnUnitZero) {
    const std::string path = WriteTestImage("material.png", 4, 4, 30);
    Material* material = GameObjectManager::CreateAs<Material>("Material");
    ASSERT_NE(material, nullptr);
    material->Setup(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg"), path);
    ASSERT_EQ(material->textures.size(), 1u);
    EXPECT_EQ(material->textures[0], TextureManager::Get(path));
    EXPECT_EQ(material->program, ShaderManager::Get(ShaderPath("StaticVertex.vtx"), ShaderPath("Lighting.frg")));
    material->Bind();
    GLint bound = 0;
    // The query answers for the active texture unit, so Bind must leave the unit holding the
    // material's texture active.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), material->textures[0]->GetGLTexture());
    glBindTexture(GL_TEXTURE_2D, 0);
    GameObjectManager::Delete(material);
}
