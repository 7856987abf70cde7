#include "Engine/Overlay.h"

#include "Engine/Console.h"

// The tweak bar and the console drawing come with the overlay work; the settings are read now.
void CreateOverlay() { ReadConsoleSettings(); }
void OverlayWindowSize(int, int) {}
void OverlayHandleEvent(const SDL_Event&) {}
void DrawConsole() {}
void OverlayTerminate() {}
