#pragma once
#include <SDL.h>

// The drawn part of the developer overlay: console text and the "System" tweak bar.
void CreateOverlay();
void OverlayWindowSize(int width, int height);
void OverlayHandleEvent(const SDL_Event& event);
void DrawConsole();
void OverlayTerminate();
