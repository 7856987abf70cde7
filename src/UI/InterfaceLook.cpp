// What the interface shows, as a fingerprint for still frames, and which of its views
// hide everything beneath them.
#include "UI/InterfaceLook.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Graphics/Texture.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

namespace UI {

bool drawShortcuts = true;

namespace {

// FNV-1a over the bytes of each field.
class Fingerprint {
public:
    void Add(const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 0x100000001B3ull;
        }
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

void AddView(Fingerprint& print, const View& view) {
    print.Add(&view);
    const float frame[4] = {view.x, view.y, view.width, view.height};
    print.Add(frame);
    print.Add(view.color);
    print.Add(view.textColor);
    print.Add(view.label);
    print.Add(view.image);
    const float extent[2] = {view.texExtentU, view.texExtentV};
    print.Add(extent);
    print.Add(view.preTransformIsIdentity);
    if (!view.preTransformIsIdentity) print.Add(view.preTransform.m);
    print.Add(view.postTransformIsIdentity);
    if (!view.postTransformIsIdentity) print.Add(view.postTransform.m);
    const uint64_t childCount = view.children.size();
    print.Add(childCount);
    for (const View* child : view.children)
        if (child != nullptr && !child->hidden) AddView(print, *child);
}

bool FillsWindow(const View& view, const View& root) {
    if (!view.preTransformIsIdentity || !view.postTransformIsIdentity) return false;
    float ax, ay;
    view.AbsolutePosition(ax, ay);
    return ax <= 0 && ay <= 0 && ax + view.width >= root.width && ay + view.height >= root.height;
}

// Walks the drawn views in drawing order; the last opaque one that fills the window wins.
void FindCover(View* view, const View& root, View*& cover) {
    if (QuadIsOpaque(*view) && FillsWindow(*view, root)) cover = view;
    for (View* child : view->children)
        if (child != nullptr && !child->hidden) FindCover(child, root, cover);
}

bool Contains(const View* view, const View* descendant) {
    for (const View* v = descendant; v != nullptr; v = v->parent)
        if (v == view) return true;
    return false;
}

// Everything before the cover in drawing order is hidden: the quads and labels of its
// ancestors and the siblings drawn before each view on the way down.
void DrawFromCover(View* view, View* cover) {
    if (view == cover) {
        view->Draw();
        return;
    }
    size_t i = 0;
    while (i < view->children.size() && !Contains(view->children[i], cover)) ++i;
    if (i == view->children.size()) return;
    DrawFromCover(view->children[i], cover);
    for (++i; i < view->children.size(); ++i) {
        View* child = view->children[i];
        if (child != nullptr && !child->hidden) child->Draw();
    }
}

// A translucent plain quad drawn last over the whole window (a fade) above a plain opaque
// cover. Where only the cover lies beneath, the two give one colour: the window is cleared
// to it, and the cover, the views between and the veil are drawn only over the rectangle
// that those views touch.
struct Veil {
    View* view = nullptr;
    float left = 0, top = 0, right = 0, bottom = 0;  // what the views between them touch
};

bool PlainQuad(const View& view) {
    return view.image.empty() && view.label.empty() && view.preTransformIsIdentity && view.postTransformIsIdentity;
}

// The view and every view drawn with it, in drawing order.
void CollectDrawn(View* view, std::vector<View*>& drawn) {
    drawn.push_back(view);
    for (View* child : view->children)
        if (child != nullptr && !child->hidden) CollectDrawn(child, drawn);
}

bool FindVeil(View& root, View& cover, Veil& veil) {
    if (!PlainQuad(cover)) return false;
    std::vector<View*> drawn;
    CollectDrawn(&root, drawn);
    size_t first = 0;
    while (first < drawn.size() && drawn[first] != &cover) ++first;
    View* last = drawn.back();
    if (last == &cover || !PlainQuad(*last) || !FillsWindow(*last, root)) return false;
    if (last->color.a <= 0 || last->color.a >= 1) return false;
    bool touched = false;
    for (size_t i = first + 1; i + 1 < drawn.size(); ++i) {
        const View& between = *drawn[i];
        // Labels may run past their view's frame; transformed views leave it.
        if (!between.label.empty() || !between.preTransformIsIdentity || !between.postTransformIsIdentity)
            return false;
        if (between.color.a <= 0) continue;
        float ax, ay;
        between.AbsolutePosition(ax, ay);
        veil.left = touched ? std::min(veil.left, ax) : ax;
        veil.top = touched ? std::min(veil.top, ay) : ay;
        veil.right = touched ? std::max(veil.right, ax + between.width) : ax + between.width;
        veil.bottom = touched ? std::max(veil.bottom, ay + between.height) : ay + between.height;
        touched = true;
    }
    if (!touched) veil.left = veil.top = veil.right = veil.bottom = 0;
    veil.view = last;
    return true;
}

// The colour blending the veil over the cover gives, with the veil's alpha at the 8 bits
// the window keeps.
Color Veiled(const Color& cover, const Color& veil) {
    const float a = std::round(veil.a * 255) / 255;
    return {cover.r + (veil.r - cover.r) * a, cover.g + (veil.g - cover.g) * a, cover.b + (veil.b - cover.b) * a, 1};
}

void DrawWithVeilFolded(View* root, View* cover, const Veil& veil) {
    const Color veiled = Veiled(cover->color, veil.view->color);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(veiled.r, veiled.g, veiled.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The rectangle in window pixels.
    const InterfaceTransform t = CurrentTransform();
    const int windowWidth = int(t.windowWidth), windowHeight = int(t.windowHeight);
    const int x0 = std::max(0, int(std::floor(t.ToWindowX(veil.left))));
    const int x1 = std::min(windowWidth, int(std::ceil(t.ToWindowX(veil.right))));
    const int y0 = std::max(0, int(std::floor(t.ToWindowY(veil.top))));
    const int y1 = std::min(windowHeight, int(std::ceil(t.ToWindowY(veil.bottom))));
    if (x1 > x0 && y1 > y0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, windowHeight - y1, x1 - x0, y1 - y0);
        DrawFromCover(root, cover);
    }
    glPopAttrib();
}

}  // namespace

bool TextureIsOpaque(Texture* texture) { return texture != nullptr && texture->IsOpaque(); }

bool QuadIsOpaque(const View& view) {
    if (view.color.a < 1) return false;
    if (view.image.empty()) return true;
    return TextureIsOpaque(CachedImage(view.image));
}

uint64_t InterfaceLook() {
    Fingerprint print;
    const View* root = GetRoot();
    print.Add(root);
    if (root != nullptr) AddView(print, *root);
    // The same tree drawn into a window of another size is another picture.
    const InterfaceTransform t = CurrentTransform();
    print.Add(t.windowWidth);
    print.Add(t.windowHeight);
    const Font* font = GetUIFont();
    print.Add(font);
    if (font != nullptr) print.Add(font->texture);
    return print.value;
}

View* OpaqueCover() {
    View* root = GetRoot();
    if (root == nullptr) return nullptr;
    View* cover = nullptr;
    FindCover(root, *root, cover);
    return cover;
}

void DrawViewTree(View* root) {
    if (root == nullptr) return;
    View* cover = drawShortcuts ? OpaqueCover() : nullptr;
    if (cover == nullptr) {
        root->Draw();
        return;
    }
    Veil veil;
    if (FindVeil(*root, *cover, veil))
        DrawWithVeilFolded(root, cover, veil);
    else
        DrawFromCover(root, cover);
}

}  // namespace UI
