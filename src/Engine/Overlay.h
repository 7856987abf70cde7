#pragma once
#include <SDL.h>

// The drawn part of the developer overlay: console text and the "System" tweak bar.
// The bar reads the mouse from the Input record while the console is visible.

// Reads the [console] settings, registers the console font as "Default" and creates
// the tweak bar (a GL context must exist).
void CreateOverlay();
// The window's size in pixels, at start-up and after a video mode change.
void OverlayWindowSize(int width, int height);
// After a video mode change: when the GL context was made anew, the bar's font texture
// went with the old one and is uploaded again.
void OverlayReloadFont();
// Events of the frame while the console is visible: a click that starts and ends within
// one frame still reaches the bar.
void OverlayHandleEvent(const SDL_Event& event);
// The console's lines and input line on the 800 x 600 canvas, then the tweak bar;
// nothing while the console is hidden.
void DrawConsole();
void OverlayTerminate();
