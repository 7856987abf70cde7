/*
 * Prepares the shared ground the front-end tests stand on. SetUp opens one GL window per process,
 * then starts the object manager, registers the classes and points the folders at the source
 * tree's resources. TearDown drops the interface, fonts and paths before it shuts the manager
 * down.
 */
#include "FrontEndSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "CreatableClassCreators.h"
#include "Graphics/GLContext.h"
#include "UI/UIRoot.h"

namespace frontend_test {
namespace {

// Kept at file scope because the manager is given its address.
Bedrock::Creator<Texture> textureCreator;

}  // namespace

// The process id in the name keeps test programs running side by side from overwriting each
// other's files.
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("clangambit-fe-" + std::to_string(::getpid()) + "-" + name))
                           .string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void EnsureGLWindow() {
    static bool open = false;
    if (open) return;
    open = true;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(kWindowSize, kWindowSize, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    // Needs the current GL context that SDL_SetVideoMode has just made.
    glewInit();
    Bedrock::EnsureImageLibrary();
}

void FrontEndFixture::SetUp() {
    EnsureGLWindow();
    GameObjectManager::Init();
    RegisterAllCreatableClasses();
    GameObjectManager::Register("Texture", &textureCreator);
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    folders.textures = "Textures/";
    folders.xml = "XML/";
    folders.sounds = "Sound/";
    ClearInput();
    SetLeftButton(false, false);
}

void FrontEndFixture::TearDown() {
    UI::ClearUserInterface();
    ClearFontCache();
    pathMap.clear();
    GameObjectManager::Shutdown();
}

std::string FrontEndFixture::Layout(const std::string& file) const {
    return std::string(CLANGAMBIT_TEST_DATA) + "/frontend/" + file;
}

}  // namespace frontend_test
