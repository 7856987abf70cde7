// Reads the bytes as a level file, through the level reader and the pathfinder's reader.
#include <cstddef>
#include <cstdint>

#include "LevelData.h"
#include "Pathfinding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    LevelData level;
    LoadLevelXMLDataFromText(text, size, "fuzz.xml", level);
    // Nothing above asks whether the load succeeded, so refused bytes must also leave one tile per
    // cell. The cast makes the product a size_t.
    if (level.tiles.size() != size_t(level.width) * level.height) __builtin_trap();
    for (const LevelUnit& u : level.units)
        if (u.x < 0 || u.y < 0 || unsigned(u.x) >= level.width || unsigned(u.y) >= level.height) __builtin_trap();

    Pathfinder pathfinder;
    // Searching only boards of at most 400 cells, such as 20 by 20, bounds the time one input can
    // take.
    if (pathfinder.LoadFromText(text, size, "fuzz.xml") && pathfinder.width * pathfinder.height <= 400 &&
        pathfinder.width > 0) {
        int w = int(pathfinder.width), h = int(pathfinder.height);
        pathfinder.FindPath(0, 0, w - 1, h - 1);
        pathfinder.FindReachable(w / 2, h / 2, 6);
    }
    return 0;
}
