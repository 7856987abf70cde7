#pragma once

// Every screen is laid out on a fixed canvas (the interface on 1024 x 768, the console on
// 800 x 600) and drawn at the one scale that fits the whole canvas into the window, centred;
// what lies beyond the canvas on two sides of a window of another shape is still window.
struct CanvasSize {
    float width;
    float height;
};
constexpr CanvasSize kInterfaceCanvas{1024, 768};
constexpr CanvasSize kConsoleCanvas{800, 600};

// A rectangle: top-left corner and size, y growing downwards.
struct CanvasRect {
    float x = 0, y = 0, width = 0, height = 0;
    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
};

struct InterfaceTransform {
    // The transform that fits `canvas` into a window of this size; a window without a size
    // gets the canvas at scale 1.
    static InterfaceTransform Fit(CanvasSize canvas, int windowWidth, int windowHeight);

    // Canvas point to window pixel and back (both with y growing downwards).
    float ToWindowX(float x) const { return offsetX + x * scale; }
    float ToWindowY(float y) const { return offsetY + y * scale; }
    float ToCanvasX(float windowX) const { return (windowX - offsetX) / scale; }
    float ToCanvasY(float windowY) const { return (windowY - offsetY) / scale; }
    CanvasRect ToWindow(const CanvasRect& r) const;
    CanvasRect ToCanvas(const CanvasRect& windowRect) const;
    // The whole window in canvas units: the canvas, widened on two sides when the window's
    // shape differs from it.
    CanvasRect VisibleCanvas() const;

    CanvasSize canvas{kInterfaceCanvas};
    float windowWidth = kInterfaceCanvas.width;
    float windowHeight = kInterfaceCanvas.height;
    float scale = 1;
    // Window pixel of the canvas's top-left corner.
    float offsetX = 0, offsetY = 0;
};

// Texture coordinates of the part of a picture that covers a window keeping the picture's
// shape: the middle of the picture, cut at two opposite sides when the shapes differ.
struct TextureCrop {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
TextureCrop CoverCrop(float pictureWidth, float pictureHeight, float windowWidth, float windowHeight);

// The size of the window as it is now, in pixels: 0 x 0 while there is none.
void CurrentWindowSize(int& width, int& height);
// The transforms of a canvas into the window as it is now; without a window the canvas is
// drawn at scale 1.
InterfaceTransform CurrentCanvasTransform(CanvasSize canvas);
inline InterfaceTransform CurrentInterfaceTransform() { return CurrentCanvasTransform(kInterfaceCanvas); }
inline InterfaceTransform CurrentConsoleTransform() { return CurrentCanvasTransform(kConsoleCanvas); }
