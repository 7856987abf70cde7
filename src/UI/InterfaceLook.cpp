// What the interface shows, as a fingerprint for still frames, and which of its views
// hide everything beneath them.
#include "UI/InterfaceLook.h"

#include <IL/il.h>

#include <cstring>
#include <map>
#include <string>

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

struct Opacity {
    uint32_t image;
    int width, height;
    bool opaque;
};
std::map<const Texture*, Opacity> opacities;

bool ScanOpacity(Texture& texture) {
    if (!texture.HasPixels() || texture.ilImage == 0) return false;
    ilBindImage(texture.ilImage);
    const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
    const ILint type = ilGetInteger(IL_IMAGE_TYPE);
    const ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    const size_t pixels = size_t(ilGetInteger(IL_IMAGE_WIDTH)) * size_t(ilGetInteger(IL_IMAGE_HEIGHT)) *
                          size_t(ilGetInteger(IL_IMAGE_DEPTH));
    const ILubyte* data = ilGetData();
    bool opaque = false;
    if (format == IL_RGB || format == IL_BGR || format == IL_LUMINANCE) {
        opaque = true;
    } else if (data != nullptr && type == IL_UNSIGNED_BYTE &&
               ((format == IL_RGBA || format == IL_BGRA) && bytesPerPixel == 4)) {
        opaque = true;
        for (size_t p = 0; p < pixels && opaque; ++p) opaque = data[p * 4 + 3] == 255;
    } else if (data != nullptr && type == IL_UNSIGNED_BYTE && format == IL_LUMINANCE_ALPHA && bytesPerPixel == 2) {
        opaque = true;
        for (size_t p = 0; p < pixels && opaque; ++p) opaque = data[p * 2 + 1] == 255;
    }
    ilBindImage(0);
    return opaque;
}

}  // namespace

bool TextureIsOpaque(Texture* texture) {
    if (texture == nullptr) return false;
    auto it = opacities.find(texture);
    // A texture freed and another made at the same address has its own DevIL image.
    if (it != opacities.end() && it->second.image == texture->ilImage && it->second.width == texture->width &&
        it->second.height == texture->height)
        return it->second.opaque;
    const bool opaque = ScanOpacity(*texture);
    opacities[texture] = {texture->ilImage, texture->width, texture->height, opaque};
    return opaque;
}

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
    if (cover == nullptr)
        root->Draw();
    else
        DrawFromCover(root, cover);
}

}  // namespace UI
