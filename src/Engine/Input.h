#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>

constexpr int kKeyCount = 323;  // SDL 1.2's number of key symbols

// Keyboard and mouse state, polled by every screen once per frame.
struct InputState {
    uint8_t keys[kKeyCount];
    uint8_t previousKeys[kKeyCount];
    std::string typedText;
    int32_t mouseDeltaY;
    int32_t mouseDeltaX;
    int32_t mouseY;
    int32_t mouseX;
    uint8_t previousMouseButtons[6];
    uint8_t mouseButtons[6];
    // Every press and release SDL reported since the frame began (saturating at 255), so
    // that a press released again within the same frame is not lost.
    uint8_t keyPresses[kKeyCount];
    uint8_t keyReleases[kKeyCount];
    uint8_t mousePresses[6];
    uint8_t mouseReleases[6];

    // A press seen since the last frame counts, even if it was released again.
    bool KeyPressed(int code) const {
        return code >= 0 && code < kKeyCount && (keyPresses[code] || (keys[code] && !previousKeys[code]));
    }
    bool ButtonClicked(int b) const {
        return b >= 0 && b < 6 && (mousePresses[b] || (mouseButtons[b] && !previousMouseButtons[b]));
    }
};

extern InputState Input;

enum MouseButtonIndex { MOUSE_LEFT = 1, MOUSE_MIDDLE = 2, MOUSE_RIGHT = 3, MOUSE_WHEEL_DOWN = 4, MOUSE_WHEEL_UP = 5 };

void ClearInput();
void BeginInputFrame();
int32_t HandleEvent(const SDL_Event& event);
// Alt+Enter (either Alt key, the main or the keypad Enter): the full-screen switch.
bool IsFullscreenShortcut(const SDL_Event& event);
uint16_t TranslateKey(int symbol, unsigned modifiers);
