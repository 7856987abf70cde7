#include "Engine/Input.h"

#include <cstring>

InputState Input;

namespace {

constexpr unsigned kShift = 0x0003, kCaps = 0x2000, kCtrl = 0x00C0, kNum = 0x1000;

int ShiftedSymbol(int s) {
    if (s >= 'a' && s <= 'z') return s - 'a' + 'A';
    switch (s) {
        case '\'': return '"';
        case ',': return '<';
        case '-': return '_';
        case '.': return '>';
        case '/': return '?';
        case '0': return ')';
        case '1': return '!';
        case '2': return '@';
        case '3': return '#';
        case '4': return '$';
        case '5': return '%';
        case '6': return '^';
        case '7': return '&';
        case '8': return '*';
        case '9': return '(';
        case ';': return ':';
        case '=': return '+';
        case '[': return '{';
        case '\\': return '|';
        case ']': return '}';
        case '`': return '~';
        default: return s;
    }
}

// Keypad 0-9 and period with Num Lock off: Insert, End, Down, Page Down, Left, none,
// Right, Home, Up, Page Up, Delete.
const int kKeypadNavigation[11] = {277, 279, 274, 281, 276, 0, 275, 278, 273, 280, 127};

}  // namespace

void ClearInput() {
    std::memset(Input.keys, 0, sizeof Input.keys);
    std::memset(Input.previousKeys, 0, sizeof Input.previousKeys);
    Input.typedText.clear();
    Input.mouseDeltaX = Input.mouseDeltaY = 0;
    Input.mouseX = Input.mouseY = 0;
    std::memset(Input.mouseButtons, 0, sizeof Input.mouseButtons);
    std::memset(Input.previousMouseButtons, 0, sizeof Input.previousMouseButtons);
}

void BeginInputFrame() {
    std::memcpy(Input.previousKeys, Input.keys, sizeof Input.keys);
    Input.typedText.clear();
    std::memcpy(Input.previousMouseButtons, Input.mouseButtons, sizeof Input.mouseButtons);
    Input.mouseDeltaX = Input.mouseDeltaY = 0;
    Input.mouseButtons[MOUSE_WHEEL_DOWN] = 0;
    Input.mouseButtons[MOUSE_WHEEL_UP] = 0;
}

uint16_t TranslateKey(int symbol, unsigned modifiers) {
    if (symbol >= 300 && symbol <= 314) return 0;
    int code = symbol;
    if (modifiers & (kShift | kCaps)) code = ShiftedSymbol(code);
    if ((modifiers & kCtrl) && code >= 'a' && code <= 'z') code -= 96;
    switch (code) {
        case 267: return '/';
        case 268: return '*';
        case 269: return '-';
        case 270: return '+';
        case 271: return 13;
        default: break;
    }
    if (code >= 256 && code <= 266) {
        if (modifiers & kNum) return uint16_t(code == 266 ? '.' : '0' + (code - 256));
        return uint16_t(kKeypadNavigation[code - 256]);
    }
    return uint16_t(code);
}

int32_t HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            uint16_t code = TranslateKey(event.key.keysym.sym, event.key.keysym.mod);
            if (code < kKeyCount) Input.keys[code] = 1;
            Input.typedText.push_back(char(code & 0xFF));
            break;
        }
        case SDL_KEYUP: {
            uint16_t code = TranslateKey(event.key.keysym.sym, event.key.keysym.mod);
            if (code < kKeyCount) Input.keys[code] = 0;
            break;
        }
        case SDL_MOUSEMOTION:
            Input.mouseDeltaX = event.motion.x - Input.mouseX;
            Input.mouseX = event.motion.x;
            Input.mouseDeltaY = event.motion.y - Input.mouseY;
            Input.mouseY = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            switch (event.button.button) {
                case 1: Input.mouseButtons[MOUSE_LEFT] = 1; break;
                case 2: Input.mouseButtons[MOUSE_MIDDLE] = 1; break;
                case 3: Input.mouseButtons[MOUSE_RIGHT] = 1; break;
                case 4: Input.mouseButtons[MOUSE_WHEEL_UP] = 1; break;
                case 5: Input.mouseButtons[MOUSE_WHEEL_DOWN] = 1; break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button >= 1 && event.button.button <= 3) Input.mouseButtons[event.button.button] = 0;
            break;
        default:
            break;
    }
    return 0;
}

bool IsFullscreenShortcut(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return false;
    const SDLKey key = event.key.keysym.sym;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
}
