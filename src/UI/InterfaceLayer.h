#pragma once
#include <cstdint>

namespace UI {

// The interface over the 3D scene, kept in a picture of its own: the views are drawn into
// it once, a view that changed is drawn again only where it is and where it was (with the
// views it overlaps), and each frame the picture goes over the scene where the interface
// has anything.
//
// The picture holds what the views add (colour, premultiplied) and how much of the scene
// still shows through (alpha): over the scene it gives the same colours as drawing the
// views onto it. Where translucent views overlap, the views are drawn onto the scene as
// they are instead (the picture would round differently there).
//
// Falls back to drawing the views onto the scene (false) when it cannot keep the picture
// (no framebuffer objects) or when an opaque view covers the window.
bool DrawInterfaceLayer();

// Forgets the picture (the next frame draws every view into it again) and frees it.
void DropInterfaceLayer();

// What the last frame did, for tests and the benchmark.
struct InterfaceLayerCounters {
    uint64_t framesShown = 0;   // frames that put the picture over the scene
    uint64_t fullDraws = 0;     // frames that drew every view into it
    uint64_t partDraws = 0;     // frames that drew only around changed views
    uint64_t viewsDrawn = 0;    // views drawn into the picture in the last frame
};
extern InterfaceLayerCounters interfaceLayerCounters;

}  // namespace UI
