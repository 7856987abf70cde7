#pragma once
// Shared set-up of the graphics tests: one object manager for the whole program (the
// renderer's final program and the shared resources live in it), the repository's
// Resources/ folder, and one SDL OpenGL window opened by the first test that needs it.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/Renderer.h"

namespace GraphicsTests {

constexpr int kWindowSize = 256;

inline void PrepareEngine() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    GameObjectManager::Init();
    RegisterGraphicsClasses();
}

// True when the window exists (opened on first call).
inline bool EnsureWindow() {
    static int state = 0;  // 0 untried, 1 open, -1 failed
    PrepareEngine();
    if (state == 0) state = OpenGraphicsWindow(kWindowSize, kWindowSize) ? 1 : -1;
    return state == 1;
}

}  // namespace GraphicsTests

// Tests that draw: skip with a clear reason when no display is available.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GraphicsTests::EnsureWindow()) GTEST_SKIP() << "no OpenGL window (DISPLAY unset?)";
    }
};

class GraphicsHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { GraphicsTests::PrepareEngine(); }
};
