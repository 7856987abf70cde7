// The interface over the scene kept in a picture: what is drawn again and where.
#include "UI/InterfaceLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/Font.h"
#include "Graphics/InterfaceTransform.h"
#include "Graphics/Renderer.h"
#include "Graphics/Texture.h"
#include "UI/InterfaceLook.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

namespace UI {

InterfaceLayerCounters interfaceLayerCounters;

namespace {

// Window pixels, y down, [x0, x1) x [y0, y1).
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Meets(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void Join(const Rect& o) {
        if (o.Empty()) return;
        if (Empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

// One view that puts pixels on the screen: where, a fingerprint of how, and where any of
// them may be neither clear nor opaque: parts of its quad, and its label.
struct Item {
    View* view;
    Rect rect;
    uint64_t look;
    std::vector<Rect> softQuad;
    Rect label;
};

class Fingerprint {
public:
    void Add(const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 0x100000001B3ull;
    }
    template <class T>
    void Add(const T& field) {
        Add(&field, sizeof field);
    }
    void Add(const std::string& text) {
        const uint64_t length = text.size();
        Add(length);
        Add(text.data(), text.size());
    }
    uint64_t value = 0xCBF29CE484222325ull;
};

// The canvas drawn into the window as it is this frame.
InterfaceTransform transform;

// A canvas rectangle in window pixels, with a pixel of margin round it: edges that are not
// whole pixels, and filtering.
Rect Around(float left, float top, float right, float bottom) {
    return {int(std::floor(transform.ToWindowX(left))) - 1, int(std::floor(transform.ToWindowY(top))) - 1,
            int(std::ceil(transform.ToWindowX(right))) + 1, int(std::ceil(transform.ToWindowY(bottom))) + 1};
}

bool DrawsQuad(const View& view) { return view.color.a > 0; }

// A quad whose picture is clear all over changes no pixel (blending it leaves what was
// there): it is as if it were not drawn. (Views show "hud_clear.png" to be invisible.)
bool ShowsQuad(const View& view) {
    if (!DrawsQuad(view) || view.image.empty()) return DrawsQuad(view);
    const Texture* texture = CachedImage(view.image);
    return texture == nullptr || !texture->IsClear();
}

CanvasRect PlaceOfQuad(const View& view) {
    float ax, ay;
    view.AbsolutePosition(ax, ay);
    return PlaceQuad(view, ax, ay).place;
}

Rect AroundPlace(const CanvasRect& place) { return Around(place.x, place.y, place.Right(), place.Bottom()); }

// Where a quad may be translucent: all of it by its colour, else the cells of its picture
// that hold pixels between clear and opaque (widened by a texel for the filtering).
std::vector<Rect> SoftPartsOfQuad(const View& view, const Rect& window) {
    if (!ShowsQuad(view)) return {};
    if (!view.preTransformIsIdentity || !view.postTransformIsIdentity) return {window};
    float ax, ay;
    view.AbsolutePosition(ax, ay);
    const QuadPlace where = PlaceQuad(view, ax, ay);
    if (view.color.a < 1) return {AroundPlace(where.place)};
    if (view.image.empty()) return {};
    const Texture* texture = CachedImage(view.image);
    if (texture == nullptr || view.texExtentU <= 0 || view.texExtentV <= 0) return {};
    // A picture repeated across the quad: its cells are not where one copy puts them.
    if (view.texExtentU > 1 || view.texExtentV > 1) {
        if (texture->IsOpaque()) return {};
        return {AroundPlace(where.place)};
    }
    constexpr int kCells = Texture::kAlphaCells;
    const float texelU = texture->GetWidth() > 0 ? 1.0f / float(texture->GetWidth()) : 1.0f;
    const float texelV = texture->GetHeight() > 0 ? 1.0f / float(texture->GetHeight()) : 1.0f;
    // The quad shows texture coordinates [firstU, lastU] x [firstV, lastV] from left to right
    // and top to bottom.
    const float firstU = where.crop.u0 * view.texExtentU, lastU = where.crop.u1 * view.texExtentU;
    const float firstV = where.crop.v0 * view.texExtentV, lastV = where.crop.v1 * view.texExtentV;
    const float toX = where.place.width / (lastU - firstU), toY = where.place.height / (lastV - firstV);
    ax = where.place.x - firstU * toX;
    ay = where.place.y - firstV * toY;
    const CanvasRect& place = where.place;
    std::vector<Rect> parts;
    for (int row = 0; row < kCells; ++row)
        for (int column = 0; column < kCells;) {
            if (!texture->PartlyTransparentCell(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < kCells && texture->PartlyTransparentCell(end, row)) ++end;
            const float u0 = float(column) / kCells - texelU, u1 = float(end) / kCells + texelU;
            const float v0 = float(row) / kCells - texelV, v1 = float(row + 1) / kCells + texelV;
            const float left = std::max(place.x, ax + u0 * toX), right = std::min(place.Right(), ax + u1 * toX);
            const float top = std::max(place.y, ay + v0 * toY), bottom = std::min(place.Bottom(), ay + v1 * toY);
            if (left < right && top < bottom) parts.push_back(Around(left, top, right, bottom));
            column = end;
        }
    return parts;
}

Rect LabelRect(const View& view, const Font* font) {
    Rect rect;
    if (font != nullptr && !view.label.empty())
        for (const TextQuad& q : LabelQuads(view, *font)) rect.Join(Around(q.x, -q.y, q.x + q.w, -q.y + q.h));
    return rect;
}

Rect QuadRect(const View& view, const Rect& window) {
    if (!ShowsQuad(view)) return {};
    if (!view.preTransformIsIdentity || !view.postTransformIsIdentity) return window;
    return AroundPlace(PlaceOfQuad(view));
}

Rect Within(const Rect& r, const Rect& window) {
    return {std::max(r.x0, window.x0), std::max(r.y0, window.y0), std::min(r.x1, window.x1), std::min(r.y1, window.y1)};
}

uint64_t LookOf(View& view, const Font* font) {
    Fingerprint print;
    print.Add(&view);
    float ax, ay;
    view.AbsolutePosition(ax, ay);
    const float frame[4] = {ax, ay, view.width, view.height};
    print.Add(frame);
    print.Add(view.color);
    print.Add(view.textColor);
    print.Add(view.label);
    print.Add(view.image);
    if (DrawsQuad(view) && !view.image.empty()) {
        Texture* texture = CachedImage(view.image);
        print.Add(texture);
        print.Add(texture ? texture->glTexture : 0u);
    }
    const float extent[2] = {view.texExtentU, view.texExtentV};
    print.Add(extent);
    print.Add(view.preTransformIsIdentity);
    if (!view.preTransformIsIdentity) print.Add(view.preTransform.m);
    print.Add(view.postTransformIsIdentity);
    if (!view.postTransformIsIdentity) print.Add(view.postTransform.m);
    print.Add(font);
    if (font != nullptr) print.Add(font->texture);
    const float window[5] = {transform.windowWidth, transform.windowHeight, transform.scale, transform.offsetX,
                             transform.offsetY};
    print.Add(window);
    return print.value;
}

// The views in drawing order (as View::Draw goes: a view, then its shown children), those
// that draw a quad or a label.
void Collect(View& view, const Rect& window, std::vector<Item>& items) {
    const Font* font = view.label.empty() ? nullptr : GetLabelFont(view.height);
    if (ShowsQuad(view) || font != nullptr) {
        Item item{&view, {}, LookOf(view, font), SoftPartsOfQuad(view, window), Within(LabelRect(view, font), window)};
        item.rect = Within(QuadRect(view, window), window);
        item.rect.Join(item.label);
        for (Rect& part : item.softQuad) part = Within(part, window);
        items.push_back(std::move(item));
    }
    for (View* child : view.children)
        if (child != nullptr && !child->hidden) Collect(*child, window, items);
}

bool SameViews(const std::vector<Item>& a, const std::vector<Item>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].view != b[i].view) return false;
    return true;
}

// What of r lies outside every hole, as rectangles.
std::vector<Rect> Outside(const Rect& r, const std::vector<Rect>& holes) {
    std::vector<Rect> pieces{r};
    for (const Rect& hole : holes) {
        std::vector<Rect> left;
        for (const Rect& p : pieces) {
            if (!p.Meets(hole)) {
                left.push_back(p);
                continue;
            }
            if (p.y0 < hole.y0) left.push_back({p.x0, p.y0, p.x1, hole.y0});
            if (hole.y1 < p.y1) left.push_back({p.x0, hole.y1, p.x1, p.y1});
            const int y0 = std::max(p.y0, hole.y0), y1 = std::min(p.y1, hole.y1);
            if (p.x0 < hole.x0) left.push_back({p.x0, y0, hole.x0, y1});
            if (hole.x1 < p.x1) left.push_back({hole.x1, y0, p.x1, y1});
        }
        pieces = std::move(left);
    }
    return pieces;
}

// Rectangles that overlap (or come within gap pixels of each other) are joined, until none
// does.
void JoinOverlapping(std::vector<Rect>& rects, int gap = 0) {
    auto near = [gap](const Rect& a, const Rect& b) {
        return Rect{a.x0 - gap, a.y0 - gap, a.x1 + gap, a.y1 + gap}.Meets(b);
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                if (near(rects[i], rects[j])) {
                    rects[i].Join(rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
    }
}

class Layer {
public:
    bool Ready(int w, int h) {
        if (framebuffer != 0 && width == w && height == h && generation == renderer.targetGeneration) return true;
        Drop();
        if (!glGenFramebuffers || !glBlendFuncSeparate) return false;
        width = w;
        height = h;
        generation = renderer.targetGeneration;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) Drop();
        drawn.clear();
        return complete;
    }

    void Drop() {
        if (framebuffer != 0 && glDeleteFramebuffers) glDeleteFramebuffers(1, &framebuffer);
        if (texture != 0) glDeleteTextures(1, &texture);
        framebuffer = texture = 0;
        drawn.clear();
        stacks.clear();
        everDrawn = false;
    }

    void Update(std::vector<Item> items) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Colour as the views add it, alpha as what of the scene still shows through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        const bool plainShortcuts = drawShortcuts;
        drawShortcuts = false;  // an opaque quad must still blend: it hides the scene
        interfaceLayerCounters.viewsDrawn = 0;
        bool changed = true;
        if (!everDrawn || !SameViews(items, drawn)) {
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
            for (Item& item : items) DrawItem(item);
            ++interfaceLayerCounters.fullDraws;
        } else {
            changed = DrawChanged(items);
        }
        drawShortcuts = plainShortcuts;
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        everDrawn = true;
        drawn = std::move(items);
        if (changed) FindStacks();
    }

    // Over the scene: the scene shows through as much as the picture's alpha says, and the
    // picture's colour is added; only where a view put anything. Where translucent views
    // lie one over another the picture would not round as blending them one by one does:
    // there they are drawn onto the scene as they are.
    void Show() const {
        std::vector<bool> cells(size_t(Columns()) * size_t(Rows()), false);
        for (const Item& item : drawn) MarkCells(item.rect, cells);
        glBlendFunc(GL_ONE, GL_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        for (int row = 0; row < Rows(); ++row)
            for (int column = 0; column < Columns();) {
                if (!cells[size_t(row) * size_t(Columns()) + size_t(column)]) {
                    ++column;
                    continue;
                }
                int end = column;
                while (end < Columns() && cells[size_t(row) * size_t(Columns()) + size_t(end)]) ++end;
                const Rect run{column * kCell, row * kCell, std::min(end * kCell, width), std::min((row + 1) * kCell, height)};
                for (const Rect& piece : Outside(run, stacks)) ShowRect(piece);
                column = end;
            }
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawStacks();
    }

private:
    static constexpr int kCell = 16;
    static constexpr int kStackGap = 24;
    int Columns() const { return (width + kCell - 1) / kCell; }
    int Rows() const { return (height + kCell - 1) / kCell; }

    void MarkCells(const Rect& rect, std::vector<bool>& cells) const {
        if (rect.Empty()) return;
        for (int row = rect.y0 / kCell; row <= (rect.y1 - 1) / kCell && row < Rows(); ++row)
            for (int column = rect.x0 / kCell; column <= (rect.x1 - 1) / kCell && column < Columns(); ++column)
                cells[size_t(row) * size_t(Columns()) + size_t(column)] = true;
    }

    // The picture is laid out like the window (its first row at the bottom), texel for pixel;
    // the interface pass draws in canvas units.
    void ShowRect(const Rect& r) const {
        const float w = float(width), h = float(height);
        const float left = transform.ToCanvasX(float(r.x0)), right = transform.ToCanvasX(float(r.x1));
        const float top = transform.ToCanvasY(float(r.y0)), bottom = transform.ToCanvasY(float(r.y1));
        glTexCoord2f(float(r.x0) / w, 1 - float(r.y0) / h), glVertex2f(left, -top);
        glTexCoord2f(float(r.x0) / w, 1 - float(r.y1) / h), glVertex2f(left, -bottom);
        glTexCoord2f(float(r.x1) / w, 1 - float(r.y1) / h), glVertex2f(right, -bottom);
        glTexCoord2f(float(r.x1) / w, 1 - float(r.y0) / h), glVertex2f(right, -top);
    }

    void DrawItem(Item& item) {
        item.view->DrawOwn();
        ++interfaceLayerCounters.viewsDrawn;
    }

    // Where translucent parts of two views meet, or a view's label lies over a translucent
    // part of its own quad.
    void FindStacks() {
        stacks.clear();
        auto addMeeting = [this](const Rect& a, const Rect& b) {
            if (a.Meets(b))
                stacks.push_back({std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)});
        };
        auto softParts = [](const Item& item) {
            std::vector<Rect> parts = item.softQuad;
            if (!item.label.Empty()) parts.push_back(item.label);
            return parts;
        };
        for (size_t i = 0; i < drawn.size(); ++i) {
            for (const Rect& part : drawn[i].softQuad) addMeeting(drawn[i].label, part);
            const std::vector<Rect> mine = softParts(drawn[i]);
            if (mine.empty()) continue;
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                if (!drawn[i].rect.Meets(drawn[j].rect)) continue;
                for (const Rect& theirs : softParts(drawn[j]))
                    for (const Rect& part : mine) addMeeting(part, theirs);
            }
        }
        // Each place is drawn view by view: a few larger ones cost less than many small.
        JoinOverlapping(stacks, kStackGap);
    }

    void DrawStacks() const {
        if (stacks.empty()) return;
        glEnable(GL_SCISSOR_TEST);
        for (const Rect& r : stacks) {
            glScissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
            for (const Item& item : drawn)
                if (item.rect.Meets(r)) item.view->DrawOwn();
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Where a view changed (where it is and where it was), the picture is cleared and every
    // view that reaches there is drawn again, in order.
    bool DrawChanged(std::vector<Item>& items) {
        std::vector<Rect> changed;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].look == drawn[i].look) continue;
            if (!drawn[i].rect.Empty()) changed.push_back(drawn[i].rect);
            if (!items[i].rect.Empty()) changed.push_back(items[i].rect);
        }
        if (changed.empty()) return false;
        JoinOverlapping(changed);
        glEnable(GL_SCISSOR_TEST);
        for (const Rect& r : changed) {
            glScissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_COLOR_BUFFER_BIT);
            for (Item& item : items)
                if (item.rect.Meets(r)) DrawItem(item);
        }
        ++interfaceLayerCounters.partDraws;
        return true;
    }

    uint32_t framebuffer = 0, texture = 0;
    int width = 0, height = 0;
    uint64_t generation = 0;
    bool everDrawn = false;
    std::vector<Item> drawn;
    std::vector<Rect> stacks;  // where translucent views of drawn lie one over another
};

Layer layer;

}  // namespace

bool DrawInterfaceLayer() {
    View* root = GetRoot();
    if (root == nullptr) return true;
    if (OpaqueCover() != nullptr) return false;  // the plain way skips what the cover hides
    // The picture is window pixel for pixel: views are placed in it as the window shows them.
    transform = CurrentTransform();
    const int w = int(transform.windowWidth), h = int(transform.windowHeight);
    if (w <= 0 || h <= 0 || !layer.Ready(w, h)) return false;
    BeginInterfacePass();
    std::vector<Item> items;
    Collect(*root, Rect{0, 0, w, h}, items);
    layer.Update(std::move(items));
    layer.Show();
    EndInterfacePass();
    ++interfaceLayerCounters.framesShown;
    return true;
}

void DropInterfaceLayer() { layer.Drop(); }

}  // namespace UI
