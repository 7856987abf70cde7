#pragma once
#include <map>
#include <string>
#include <vector>

#include "Graphics/Font.h"

class Texture;

namespace UI {
class View;

// Clears the interface and makes a new, invisible root of the given size; loads the UI font.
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
// The UI font, or null when it could not be loaded.
const Font* GetUIFont();
// The font a label of a view this high is drawn with: a label font baked at exactly that
// size when one is loaded (drawn at scale 1), else the UI font. Null without a UI font.
const Font* GetLabelFont(float viewHeight);
// The scale that makes the glyph "a" (height - 4) pixels high; 0 without an "a".
float LabelScale(const Font& font, float viewHeight);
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
inline void Teardown() { ClearUserInterface(); }
}  // namespace UI
