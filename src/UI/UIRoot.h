#pragma once
#include <map>
#include <string>
#include <vector>

#include "Graphics/Font.h"
#include "Graphics/InterfaceTransform.h"

class Texture;

namespace UI {
class View;

// Clears the interface and makes a new, invisible root of the given size; loads the UI font.
// The root's frame is the canvas the layouts are made for (the screens use
// kInterfaceCanvas): it is drawn fitted into the window, whatever the window's size.
void CreateUserInterface(int width, int height);
// Deletes the tree, empties the tag table, frees the UI font and releases every cached image.
void ClearUserInterface();
// Builds the layout's "ui" element as a new child of the root; returns it, or null.
View* LoadLayout(const std::string& path);
View* FindView(const std::string& tag);
void AddChild(View* parent, View* child);
void RemoveChild(View* parent, View* child);
// The per-frame pass: mouse into the tree, then the tree onto the window.
void UpdateAndDrawUserInterface();
// The two halves of that pass, for frames that update the interface without drawing it.
void UpdateUserInterface();
void DrawUserInterface();
// Re-creates the UI font's texture after the GL context was rebuilt.
void ReloadFont();
// The interface's GL state (window viewport, its projection, blending) pushed for a pass
// over the whole tree, and popped again.
void BeginInterfacePass();
void EndInterfacePass();

View* GetRoot();
// The root's canvas fitted into the window as it is now; the mouse goes back through it.
InterfaceTransform CurrentTransform();
// A view that covers the root's whole frame (a background, a full-screen picture, a fade)
// is drawn over the whole window, its picture cut to the window's shape.
bool FillsTheWindow(const View& view);
// Where a view's quad goes (canvas units) and the part of its picture it shows: its frame
// (at the view's absolute position ax, ay) and the whole picture, or for a view that fills
// the window the whole window and the picture cut to its shape.
struct QuadPlace {
    CanvasRect place;
    TextureCrop crop;
};
QuadPlace PlaceQuad(const View& view, float ax, float ay);
// The UI font, or null when it could not be loaded.
const Font* GetUIFont();
// The font a label of a view this high is drawn with: the label face baked for the label's
// height in window pixels (drawn one texel a pixel); for labels too small for that, or
// without the face, a glf label font baked at exactly that size when one is loaded (drawn
// at scale 1), else the UI font. Null without a UI font.
const Font* GetLabelFont(float viewHeight);
// The height in window pixels of the glyph "a" of a label in a view this high.
int LabelCellPixels(float viewHeight);
// Frees the fonts baked for labels (engine shutdown; a window resize bakes new ones).
void ReleaseBakedFonts();
// The scale that makes the glyph "a" (height - 4) pixels high; 0 without an "a".
float LabelScale(const Font& font, float viewHeight);
// Where a view's label line starts (its top-left corner, canvas units, y down) and the scale
// its glyphs are drawn at: 2 units inside the view, at LabelScale; a font baked for the
// drawn size goes one texel a window pixel, from a whole window pixel.
struct LabelPlace {
    float scale, x, y;
};
LabelPlace PlaceLabel(const View& view, const Font& font);
// Where a view's label goes: its glyph quads in the interface's GL space (y = -pixels).
std::vector<TextQuad> LabelQuads(const View& view, const Font& font);

// Engine-wide tables, readable for screens and tests.
const std::map<std::string, View*>& TagTable();
const std::map<std::string, Texture*>& ImageCache();
// The image cache entry for a path, loading it on first use.
Texture* CachedImage(const std::string& path);
// A view being destroyed leaves the tag table.
void ForgetView(View* view);

// Names the frame loop uses.
inline void CreateRoot(int width, int height) { CreateUserInterface(width, height); }
inline void DrawRoot() { UpdateAndDrawUserInterface(); }
inline void Teardown() {
    ClearUserInterface();
    ReleaseBakedFonts();
}
}  // namespace UI
