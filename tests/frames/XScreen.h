#pragma once
// A second X client beside the game, as a screenshot tool or a window manager would be:
// reads what the server shows in a window and sends it pointer and expose events.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xscreen {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top first
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// False when no X display can be opened.
bool Connect();
// What the server shows in the window now (empty when it cannot be read).
Picture Screenshot(unsigned long window);
void MovePointer(unsigned long window, int x, int y);
void PressLeftButton(unsigned long window, int x, int y);
void ReleaseLeftButton(unsigned long window, int x, int y);
// Paints over a rectangle of the window, as a window passing over it leaves it.
void Scribble(unsigned long window, int x, int y, int width, int height);
// Asks the server to send the window an expose event for the rectangle.
void SendExpose(unsigned long window, int x, int y, int width, int height);

}  // namespace xscreen
