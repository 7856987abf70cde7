#include "BoardView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Math.h"
#include "Graphics/PolarCam.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

namespace {

using Point = std::array<float, 2>;
using Quad = std::array<Point, 4>;

// Pixels kept free between the board and the HUD, and between the board and the window's edge.
constexpr float kGap = 2;
constexpr float kTopHeight = 0.5f;  // the cells' top faces

// Eye-space x and y of a world point (the camera looks down its -z axis).
Point EyePoint(const Mat4& view, float x, float y, float z) {
    const Vec3 e = view.TransformPoint(Vec3(x, y, z));
    return {e.x, e.y};
}

Mat4 ViewMatrix(const PolarCam& camera) {
    Mat4 view;
    for (int i = 0; i < 16; ++i) view.m[i] = camera.GetView()[i];
    return view;
}

// The board's corners relative to the middle of its top, in window pixels at one pixel a
// unit (y downwards): the four top corners, then the four bottom ones.
std::array<Point, 8> BoardCorners(const PolarCam& camera, int columns, int rows) {
    const Mat4 view = ViewMatrix(camera);
    const Point middle = EyePoint(view, 0, kTopHeight, 0);
    const float hx = float(columns) / 2, hz = float(rows) / 2;
    const float xs[4] = {-hx, hx, hx, -hx}, zs[4] = {-hz, -hz, hz, hz};
    std::array<Point, 8> corners{};
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 4; ++i) {
            const Point e = EyePoint(view, xs[i], level == 0 ? kTopHeight : 0, zs[i]);
            corners[size_t(level * 4 + i)] = {e[0] - middle[0], -(e[1] - middle[1])};
        }
    return corners;
}

// Separating axes of a convex quad and an upright rectangle: overlap unless one of the
// rectangle's two axes or the quad's four edge normals parts them.
bool Overlaps(const Quad& quad, const CanvasRect& r) {
    float minX = quad[0][0], maxX = minX, minY = quad[0][1], maxY = minY;
    for (const Point& p : quad) {
        minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
    }
    if (maxX <= r.x || minX >= r.Right() || maxY <= r.y || minY >= r.Bottom()) return false;
    const Point corners[4] = {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    for (size_t i = 0; i < 4; ++i) {
        const Point& a = quad[i];
        const Point& b = quad[(i + 1) % 4];
        const float nx = b[1] - a[1], ny = a[0] - b[0];
        float quadMin = 0, quadMax = 0;
        for (size_t j = 0; j < 4; ++j) {
            const float d = (quad[j][0] - a[0]) * nx + (quad[j][1] - a[1]) * ny;
            quadMin = std::min(quadMin, d), quadMax = std::max(quadMax, d);
        }
        float rectMin = 1e30f, rectMax = -1e30f;
        for (const Point& c : corners) {
            const float d = (c[0] - a[0]) * nx + (c[1] - a[1]) * ny;
            rectMin = std::min(rectMin, d), rectMax = std::max(rectMax, d);
        }
        if (rectMax <= quadMin || rectMin >= quadMax) return false;
    }
    return true;
}

bool Fits(const std::array<Point, 8>& corners, float scale, float mx, float my, float width, float height,
          const std::vector<CanvasRect>& hud) {
    Quad top{};
    for (size_t i = 0; i < 8; ++i) {
        const float x = mx + corners[i][0] * scale, y = my + corners[i][1] * scale;
        if (x < kGap || y < kGap || x > width - kGap || y > height - kGap) return false;
        if (i < 4) top[i] = {x, y};
    }
    for (const CanvasRect& r : hud)
        if (Overlaps(top, {r.x - kGap, r.y - kGap, r.width + 2 * kGap, r.height + 2 * kGap})) return false;
    return true;
}

// The largest scale at which the board fits with its top's middle at (mx, my); 0 when none.
float LargestScale(const std::array<Point, 8>& corners, float mx, float my, float width, float height,
                   const std::vector<CanvasRect>& hud) {
    float low = 0, high = width + height;
    if (!Fits(corners, 1e-3f, mx, my, width, height, hud)) return 0;
    for (int step = 0; step < 30; ++step) {
        const float mid = (low + high) / 2;
        (Fits(corners, mid, mx, my, width, height, hud) ? low : high) = mid;
    }
    return low;
}

}  // namespace

BoardView FitBoardView(const PolarCam& camera, int columns, int rows, float width, float height,
                       const std::vector<CanvasRect>& hud) {
    const std::array<Point, 8> corners = BoardCorners(camera, columns, rows);
    // A larger board wins; of two about as large, the one nearer the window's middle.
    const auto score = [&](float scale, float mx, float my) {
        const float distance = std::hypot(mx - width / 2, my - height / 2);
        return scale * (1 - 0.15f * distance / (width + height));
    };
    BoardView best;
    float bestScore = 0;
    // A coarse grid of middles over the window's central half, then finer ones around the best.
    float step = std::max(width, height) / 24, centreX = width / 2, centreY = height / 2;
    int reach = 6;
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = -reach; i <= reach; ++i)
            for (int j = -reach; j <= reach; ++j) {
                const float mx = centreX + float(i) * step, my = centreY + float(j) * step;
                const float scale = LargestScale(corners, mx, my, width, height, hud);
                if (scale <= 0 || score(scale, mx, my) <= bestScore) continue;
                bestScore = score(scale, mx, my);
                best = {scale, mx, my};
            }
        if (best.pixelsPerUnit <= 0) break;
        centreX = best.middleX, centreY = best.middleY;
        step /= 4;
        reach = 4;
    }
    return best;
}

void ApplyBoardView(PolarCam& camera, const BoardView& view, float width, float height) {
    if (view.pixelsPerUnit <= 0 || width <= 0 || height <= 0) return;
    camera.SetViewport(uint32_t(width), uint32_t(height));
    // Eye-space place of the top's middle: the window pixel (middleX, middleY) shows it.
    const Point middle = EyePoint(ViewMatrix(camera), 0, kTopHeight, 0);
    const double unitsPerPixel = 1.0 / view.pixelsPerUnit;
    camera.left = middle[0] - view.middleX * unitsPerPixel;
    camera.right = camera.left + width * unitsPerPixel;
    camera.top = middle[1] + view.middleY * unitsPerPixel;
    camera.bottom = camera.top - height * unitsPerPixel;
}

std::vector<CanvasRect> TileTopBounds(const PolarCam& camera, int columns, int rows) {
    std::vector<CanvasRect> corners;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float x0 = float(c) - float(columns) / 2, z0 = float(r) - float(rows) / 2;
            const float xs[4] = {x0, x0 + 1, x0 + 1, x0}, zs[4] = {z0, z0, z0 + 1, z0 + 1};
            for (int k = 0; k < 4; ++k) {
                float sx = 0, sy = 0;
                camera.WorldToScreen(xs[k], kTopHeight, zs[k], sx, sy);
                corners.push_back({sx, sy, 0, 0});
            }
        }
    return corners;
}

void AddDrawnRects(const UI::View& view, std::vector<CanvasRect>& rects) {
    if (view.color.a > 0 || !view.label.empty()) {
        float ax, ay;
        view.AbsolutePosition(ax, ay);
        rects.push_back({ax, ay, view.width, view.height});
    }
    for (const UI::View* child : view.children)
        if (child) AddDrawnRects(*child, rects);
}

std::vector<CanvasRect> BoardKeepsClearOf(const UI::View* turnOrder, const UI::View* currentProfile) {
    const char* const tags[] = {"red_panel",  "blue_panel",      "timer_text",  "timer",       "small_turn_label",
                                "options_btn", "ap_bg",          "command_box", "description_bar", "cards",
                                "cards_count", "swap_cards",     "waiting_text"};
    std::vector<CanvasRect> rects;
    for (const char* tag : tags)
        if (const UI::View* view = UI::FindView(tag)) AddDrawnRects(*view, rects);
    if (turnOrder) AddDrawnRects(*turnOrder, rects);
    if (currentProfile) AddDrawnRects(*currentProfile, rects);
    return rects;
}
