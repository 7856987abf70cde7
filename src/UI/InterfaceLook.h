#pragma once
#include <cstdint>

class Texture;

namespace UI {
class View;

// What the interface will look like when drawn: a fingerprint of every field that reaches
// the screen (frames, colours, images, labels, transforms) of every view that is drawn.
// Two equal values mean the same picture.
uint64_t InterfaceLook();

// The last view, in drawing order, that fills the whole window with opaque pixels: nothing
// drawn before it (the 3D scene, views beneath it) can show. Null when there is none.
View* OpaqueCover();

// Whether every texel of the texture is fully opaque (images without alpha always are).
// A texture without decoded pixels counts as not opaque.
bool TextureIsOpaque(Texture* texture);

// Whether drawing this view's quad leaves nothing of what is under it: opaque colour, and
// no image or an opaque one.
bool QuadIsOpaque(const View& view);

// Draws the tree, skipping everything an opaque cover hides. With the shortcuts off it
// draws every view the plain way (the reference picture for the shortcuts).
void DrawViewTree(View* root);

// On by default; off, every view is drawn and every quad blended.
extern bool drawShortcuts;

}  // namespace UI
