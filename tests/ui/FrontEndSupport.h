#pragma once
// Shared set-up of the interface tests: one small GL window for the whole program, the
// view classes in the factory, and the test-data folders in place of the game's.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "Engine/Input.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/Font.h"
#include "Graphics/Texture.h"
#include "UI/UIButton.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"
#include "core/LogCapture.h"

namespace frontend_test {

constexpr int kWindowSize = 64;

// The glf bytes of a font with the given glyph range; every glyph is `cellWidth` by
// `cellHeight` texels of a 64 x 64 texture.
inline std::vector<uint8_t> MakeGlf(int first, int last, int cellWidth, int cellHeight,
                                    int textureSide = 64) {
    std::vector<uint8_t> bytes;
    auto putInt = [&](int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    };
    auto putFloat = [&](float v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    };
    const float side = float(textureSide);
    for (int32_t v : {0, textureSide, textureSide, first, last, 0}) putInt(v);
    for (int c = first; c <= last; ++c) {
        putFloat(cellWidth / side);
        putFloat(cellHeight / side);
        putFloat(0);
        putFloat(0);
        putFloat(cellWidth / side);
        putFloat(cellHeight / side);
    }
    for (int i = 0; i < textureSide * textureSide; ++i) {
        bytes.push_back(255);
        bytes.push_back(255);
    }
    return bytes;
}

// Writes bytes to a file in the temporary folder; returns its path.
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes);

// Opens the shared GL window on first use.
void EnsureGLWindow();

// Object manager with the view classes and "Texture" registered; test-data folders.
class FrontEndFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Layout(const std::string& file) const;
};

// One frame of mouse input: the left button's state now and in the previous frame.
inline void SetLeftButton(bool downNow, bool downBefore) {
    Input.mouseButtons[MOUSE_LEFT] = downNow;
    Input.previousMouseButtons[MOUSE_LEFT] = downBefore;
}

}  // namespace frontend_test
