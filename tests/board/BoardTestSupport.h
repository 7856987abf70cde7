#pragma once
// Shared set-up of the board tests: the classes the drawers create registered with the
// factory, a fresh object manager per test, the repository's Resources/ folder, the game's
// unit definitions, the match level and tile set, and the board camera at the match angles.
#include <gtest/gtest.h>

#include <string>

#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/PolarCam.h"
#include "Graphics/Renderer.h"
#include "LevelData.h"
#include "MatchHudWidgets.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "TileDrawer.h"
#include "UI/View.h"
#include "UnitDefinition.h"
#include "UnitDrawer.h"

namespace BoardTests {

inline void RegisterBoardClasses() {
    RegisterAllCreatableClasses();  // the program's class table
    RegisterGraphicsClasses();  // textures, meshes and programs (made on the GPU only when drawn)
}

inline std::string ResourcesFolder() { return std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/"; }

// A level of the given size, every cell of kind code, no starting units.
inline LevelData PlainLevel(uint32_t width, uint32_t height, int code = TILE_DEFAULT) {
    LevelData level;
    level.width = width;
    level.height = height;
    level.tiles.assign(size_t(width) * height, code);
    return level;
}

// The camera of the match: 45 degrees about the vertical, 31.5 degrees above the board.
inline void AimLikeTheMatch(PolarCam& camera, uint32_t viewportWidth = 1024, uint32_t viewportHeight = 768) {
    camera.SetViewport(viewportWidth, viewportHeight);
    camera.SetYaw(PolarCam::kBoardYaw);
    camera.SetPitch(PolarCam::kBoardPitch);
    camera.Update(0.016f);
}

}  // namespace BoardTests

// A board of the match level with the game's tile set and unit definitions; nothing drawn.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders.resourceDirectory = BoardTests::ResourcesFolder();
        GameObjectManager::Init();
        BoardTests::RegisterBoardClasses();
        LoadAllUnitDefinitions();
        ASSERT_TRUE(LoadLevelXMLData(XMLPath("level_13x13.xml"), level));
        BoardTests::AimLikeTheMatch(camera);
        tiles.SetCamera(&camera);
        units.SetTileDrawer(&tiles);
        units.SetCamera(&camera);
    }
    void TearDown() override {
        units.Clear();
        tiles.ClearTiles();
        GameObjectManager::Shutdown();
    }

    LevelData level;
    PolarCam camera;
    TileDrawer tiles;
    UnitDrawer units;
};
