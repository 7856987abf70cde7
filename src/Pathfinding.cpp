/*
 * Finds cheapest paths and reachable areas on a grid where entering a cell costs its weight.
 * Loading a level sizes the grid and fills the weights; FindPath and FindReachable then both run
 * the same loop, in which PickNext takes a cell from the frontier and Expand closes it and offers
 * its neighbours. The cells hold the working state of the search, so a new search overwrites the
 * costs and parents of the last one. Returned paths point into that same array and must not be
 * used after a Resize.
 */
#include "Pathfinding.h"

#include <tinyxml2.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "LevelData.h"

namespace {
void Report(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace

void Pathfinder::Resize(unsigned w, unsigned h) {
    width = w;
    height = h;
    // The product is formed in size_t so that it cannot wrap in unsigned. Cells lie row by row: on
    // a board 13 wide, x = 2, y = 1 is index 15.
    cells.assign(size_t(w) * h, Cell());
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // Coordinates are written here and left alone by Reset, so they stay valid from one
            // search to the next.
            cells[x + size_t(w) * y].x = int(x);
            cells[x + size_t(w) * y].y = int(y);
        }
    weights.assign(size_t(w) * h, 1);
    closedFlags.assign(size_t(w) * h, false);
    closed.clear();
    frontier.clear();
}

bool Pathfinder::Read(tinyxml2::XMLDocument& document, const std::string& label) {
    const tinyxml2::XMLElement* root = document.FirstChildElement("level");
    if (root == nullptr) {
        Report("Pathfinder::LoadFromFile error: File '" + label + "' has no root level element");
        return false;
    }
    unsigned side[2] = {0, 0};
    const char* names[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        const tinyxml2::XMLElement* e = root->FirstChildElement(names[i]);
        if (e == nullptr) {
            Report(std::string("Pathfinder::LoadFromFile error: required ") + names[i] + " element is not found");
            return false;
        }
        uint32_t value = 0;
        if (!ParseUnsignedDecimal(e->GetText(), value) || value == 0 || value > kMaxBoardSide) {
            Report(std::string("Pathfinder::LoadFromFile error: ") + names[i] +
                   " element must hold a number from 1 to " + std::to_string(kMaxBoardSide));
            return false;
        }
        side[i] = value;
    }
    // Both sides are known to be good by now; an earlier failure leaves the previous grid as it
    // was. From here on the old grid is gone, even if the data element turns out to be missing.
    Resize(side[0], side[1]);
    const tinyxml2::XMLElement* block = root->FirstChildElement("tileweights");
    if (block == nullptr) {
        Report("Pathfinder::LoadFromFile error: optional tileweights element is not found");
        // Resize has already set every weight to 1, so a level without this block loads as a board
        // of even cost.
        return true;
    }
    const tinyxml2::XMLElement* data = block->FirstChildElement("data");
    if (data == nullptr) {
        Report("Pathfinder::LoadFromFile error: required data child element in tileweights element is not found");
        return false;
    }
    std::string significant = StripLayoutWhitespace(data->GetText());
    if (significant.size() != weights.size())
        Report("Pathfinder::LoadFromFile warning: tileweights data has " + std::to_string(significant.size()) +
               " significant characters where the board has " + std::to_string(weights.size()) +
               " cells; " + (significant.size() < weights.size() ? "missing cells cost 1" : "the extra characters are ignored"));
    // The shorter of the two lengths ends the loop. Characters map to cells in row-major order:
    // '3' makes a cell cost 3 to enter, 'x' closes it.
    for (size_t k = 0; k < weights.size() && k < significant.size(); ++k)
        weights[k] = significant[k] == 'x' ? kBlocked : uint8_t(significant[k] - '0');
    return true;
}

bool Pathfinder::LoadFromFile(const std::string& path) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        Report("Pathfinder::LoadFromFile error: tinyxml2 has error loading '" + path + "'");
        return false;
    }
    return Read(document, path);
}

bool Pathfinder::LoadFromText(const char* text, size_t size, const std::string& label) {
    tinyxml2::XMLDocument document;
    if (text == nullptr || document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        Report("Pathfinder::LoadFromFile error: tinyxml2 has error loading '" + label + "'");
        return false;
    }
    return Read(document, label);
}

void Pathfinder::SetWeights(const std::vector<uint8_t>& map) {
    // A map shorter than the grid leaves the remaining weights as they were; surplus entries are
    // ignored.
    for (size_t i = 0; i < weights.size() && i < map.size(); ++i) weights[i] = map[i];
}

void Pathfinder::Reset() {
    for (Cell& c : cells) {
        // Infinity marks a cell as not reached yet, so the first cost offered in Expand is lower
        // and gets taken.
        c.g = kInfinity;
        c.h = 0;
        c.parent = nullptr;
    }
    closedFlags.assign(cells.size(), false);
    closed.clear();
    frontier.clear();
}

Cell* Pathfinder::PickNext() const {
    const Cell* best = nullptr;
    for (size_t i : frontier) {
        const Cell& c = cells[i];
        // The strict comparison keeps the first of equal candidates, and the set runs in ascending
        // order, so ties go to the lowest index and results are repeatable. An empty frontier
        // gives null, which is why both callers test for it first.
        if (best == nullptr || c.g + c.h < best->g + best->h) best = &c;
    }
    return const_cast<Cell*>(best);
}

bool Pathfinder::Expand(Cell& c, float limit, bool estimate) {
    size_t index = Index(c);
    closed.insert(index);
    closedFlags[index] = true;
    // The erase stands outside the assert because it must also happen in builds where assert is
    // compiled out.
    if (frontier.erase(index) != 1) assert(!"Cell not in frontier set!");
    // The target counts as reached when it is expanded, not when it is first seen, since a cheaper
    // way to it may still turn up while it waits.
    if (c.x == targetX && c.y == targetY) return true;
    const int dx[4] = {-1, 1, 0, 0};
    const int dy[4] = {0, 0, -1, 1};
    for (int i = 0; i < 4; ++i) {
        int nx = c.x + dx[i], ny = c.y + dy[i];
        if (!Inside(nx, ny)) continue;
        size_t ni = size_t(nx) + size_t(width) * ny;
        // A closed cell is not opened again. With weights of at least 1 the straight-line estimate
        // never exceeds the true remaining cost, so a cell's cost is final once it is expanded.
        if (closedFlags[ni] || weights[ni] == kBlocked) continue;
        Cell& n = cells[ni];
        float cost = c.g + float(weights[ni]);
        if (!(cost < n.g)) continue;
        n.g = cost;
        if (estimate) {
            float ex = float(targetX - n.x), ey = float(targetY - n.y);
            n.h = std::sqrt(ex * ex + ey * ey);
        }
        n.parent = &c;
        // A cell over the limit keeps its cost and parent but does not wait for expansion; a
        // cheaper route found later can still bring it in.
        if (n.g <= limit) frontier.insert(ni);
    }
    return false;
}

Path Pathfinder::FindPath(int sx, int sy, int tx, int ty) {
    Path path;
    path.startX = sx, path.startY = sy, path.targetX = tx, path.targetY = ty;
    if (!Inside(sx, sy) || !Inside(tx, ty)) return path;
    targetX = tx, targetY = ty;
    Reset();
    // The start's own weight is neither tested nor charged, so a search may begin on a blocked
    // cell, such as the one a unit stands on.
    Cell& start = cells[size_t(sx) + size_t(width) * sy];
    start.g = 0;
    start.h = std::sqrt(float(tx - sx) * float(tx - sx) + float(ty - sy) * float(ty - sy));
    frontier.insert(Index(start));
    bool reached = false;
    while (!frontier.empty() && !reached) reached = Expand(*PickNext(), kInfinity, true);
    if (!reached) return path;
    // Parents lead from the target back to the start, whose parent is null, so inserting at the
    // front puts the path in walking order.
    for (Cell* c = &cells[size_t(tx) + size_t(width) * ty]; c != nullptr; c = c->parent)
        path.cells.insert(path.cells.begin(), c);
    return path;
}

Path Pathfinder::FindReachable(int sx, int sy, int budget) {
    Path path;
    path.startX = path.targetX = sx;
    path.startY = path.targetY = sy;
    if (!Inside(sx, sy)) return path;
    // No target: the search runs until the budget is spent.
    targetX = targetY = std::numeric_limits<int>::max();
    Reset();
    Cell& start = cells[size_t(sx) + size_t(width) * sy];
    start.g = 0;
    frontier.insert(Index(start));
    // Without a target the estimate is left at 0, so cells are expanded cheapest first
    // and every cell within the budget is found.
    while (!frontier.empty()) Expand(*PickNext(), float(budget), false);
    // The start is expanded whatever the budget, so it is part of the result even for a budget of
    // 0.
    for (size_t i : closed) path.cells.push_back(&cells[i]);
    return path;
}

PathPoint Pathfinder::PathPosition(const Path& path, float t) {
    const size_t n = path.cells.size();
    if (n == 0) return {float(path.startX), float(path.startY)};
    if (t <= 0) return {float(path.cells.front()->x), float(path.cells.front()->y)};
    if (t >= float(n - 1)) return {float(path.cells.back()->x), float(path.cells.back()->y)};
    // The whole part of t picks the step and the fraction the place within it: t = 1.25 lies a
    // quarter of the way from cells[1] to cells[2]. The tests above guarantee that i + 1 exists.
    size_t i = size_t(std::floor(t));
    float f = t - float(i);
    const Cell* a = path.cells[i];
    const Cell* b = path.cells[i + 1];
    return {float(a->x) + float(b->x - a->x) * f, float(a->y) + float(b->y - a->y) * f};
}
