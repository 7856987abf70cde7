#include "Graphics/InterfaceTransform.h"

#include <algorithm>

#include <SDL.h>

InterfaceTransform InterfaceTransform::Fit(CanvasSize canvas, int windowWidth, int windowHeight) {
    InterfaceTransform t;
    t.canvas = canvas;
    if (windowWidth <= 0 || windowHeight <= 0 || canvas.width <= 0 || canvas.height <= 0) {
        t.windowWidth = canvas.width;
        t.windowHeight = canvas.height;
        return t;
    }
    t.windowWidth = float(windowWidth);
    t.windowHeight = float(windowHeight);
    t.scale = std::min(t.windowWidth / canvas.width, t.windowHeight / canvas.height);
    t.offsetX = (t.windowWidth - canvas.width * t.scale) / 2;
    t.offsetY = (t.windowHeight - canvas.height * t.scale) / 2;
    return t;
}

CanvasRect InterfaceTransform::ToWindow(const CanvasRect& r) const {
    return {ToWindowX(r.x), ToWindowY(r.y), r.width * scale, r.height * scale};
}

CanvasRect InterfaceTransform::ToCanvas(const CanvasRect& r) const {
    return {ToCanvasX(r.x), ToCanvasY(r.y), r.width / scale, r.height / scale};
}

CanvasRect InterfaceTransform::VisibleCanvas() const {
    return ToCanvas({0, 0, windowWidth, windowHeight});
}

TextureCrop CoverCrop(float pictureWidth, float pictureHeight, float windowWidth, float windowHeight) {
    TextureCrop crop;
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return crop;
    const float pictureShape = pictureWidth / pictureHeight, windowShape = windowWidth / windowHeight;
    if (windowShape > pictureShape) {
        // Wider than the picture: its full width, cut at the top and the bottom.
        const float shown = pictureShape / windowShape;
        crop.v0 = (1 - shown) / 2;
        crop.v1 = 1 - crop.v0;
    } else if (windowShape < pictureShape) {
        const float shown = windowShape / pictureShape;
        crop.u0 = (1 - shown) / 2;
        crop.u1 = 1 - crop.u0;
    }
    return crop;
}

void CurrentWindowSize(int& width, int& height) {
    const SDL_Surface* surface = SDL_GetVideoSurface();
    width = surface ? surface->w : 0;
    height = surface ? surface->h : 0;
}

InterfaceTransform CurrentCanvasTransform(CanvasSize canvas) {
    int width = 0, height = 0;
    CurrentWindowSize(width, height);
    return InterfaceTransform::Fit(canvas, width, height);
}
