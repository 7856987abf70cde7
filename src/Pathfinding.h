// Shortest paths and reachable areas on the board's cost grid.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

struct Cell {
    int x = 0;
    int y = 0;
    float g = 0;  // cost from the start
    float h = 0;  // estimate to the target
    Cell* parent = nullptr;
};

struct Path {
    std::vector<Cell*> cells;  // start to target, both included
    int startX = 0, startY = 0;
    int targetX = 0, targetY = 0;
};

struct PathPoint {
    float x = 0;
    float y = 0;
};

class Pathfinder {
public:
    static constexpr uint8_t kBlocked = 255;

    bool LoadFromFile(const std::string& path);
    bool LoadFromText(const char* text, size_t size, const std::string& label);
    // Sizes the grid; every weight 1.
    void Resize(unsigned width, unsigned height);

    // Shortest path under the current weights; no cells when unreachable or off the grid.
    Path FindPath(int startX, int startY, int targetX, int targetY);
    // Every cell reachable from the start for a total cost within budget, in row-major order.
    Path FindReachable(int startX, int startY, int budget);
    static PathPoint PathPosition(const Path& path, float t);

    // Copies a width x height cost map (a blocking map) over the weights.
    void SetWeights(const std::vector<uint8_t>& map);

    unsigned width = 0;
    unsigned height = 0;
    std::vector<Cell> cells;
    std::vector<uint8_t> weights;  // cost of entering each cell; 255 blocked
    int targetX = 0, targetY = 0;

private:
    bool Read(tinyxml2::XMLDocument& document, const std::string& label);
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && unsigned(x) < width && unsigned(y) < height; }
    size_t Index(const Cell& c) const { return size_t(&c - cells.data()); }
    void Reset();
    Cell* PickNext() const;
    // Expands c; cells reached for at most limit join the frontier. True at the target.
    bool Expand(Cell& c, float limit, bool estimate);

    std::vector<bool> closedFlags;
    std::set<size_t> closed;    // row-major indices of expanded cells
    std::set<size_t> frontier;  // row-major indices of cells waiting
};
