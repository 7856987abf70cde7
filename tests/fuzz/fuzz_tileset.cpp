// The tile-set reader on arbitrary bytes, then a small board built from whatever it read.
#include <cstddef>
#include <cstdint>

#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "LevelData.h"
#include "TileDrawer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        static Bedrock::Creator<TileDrawer::TileInstance> tile;
        // Log lines are held until the channel switches are known: settle them, or every
        // object created would be kept for the whole run.
        Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
        GameObjectManager::Init();
        GameObjectManager::Register("TileInstance", &tile);
        return true;
    }();
    (void)ready;
    TileDrawer drawer;
    drawer.LoadTilesFromText(reinterpret_cast<const char*>(data), size, "fuzz");
    LevelData level;
    level.width = 4;
    level.height = 3;
    for (int i = 0; i < 12; ++i) level.tiles.push_back(size ? int(data[size_t(i) % size]) % 13 - 1 : i);
    drawer.ReadLevelXMLData(&level);
    if (drawer.Tiles().size() != 12) __builtin_trap();
    for (const TileDrawer::TileInstance* t : drawer.Tiles()) {
        bool known = t->tileKind == nullptr;
        for (const auto& [name, entry] : drawer.tileSet) known = known || entry.get() == t->tileKind;
        if (!known) __builtin_trap();
    }
    drawer.HighlightTiles({{1, 1}, {5, -2}}, 1, 0, 0, 0.5f);
    drawer.AddRangeOutline(size % 5, int(size % 7) - 1, 1, 1, 1, 1, 1);
    drawer.ClearTiles();
    return 0;
}
