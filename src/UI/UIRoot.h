#pragma once

namespace UI {
class View;
// The root of the user interface, created with the window size at start-up.
void CreateRoot(int width, int height);
View* GetRoot();
void DrawRoot();
void ReloadFont();
// Deletes the root view and releases the font and image caches.
void Teardown();
}  // namespace UI
