/*
 * Turns SDL keyboard and mouse events into the shared Input record that screens poll.
 * BeginInputFrame must run before a frame's events: it saves the held state as the previous state
 * and empties the per-frame data. HandleEvent then applies each event, passing keys through
 * TranslateKey, so presses and releases are filed under translated codes rather than raw SDL
 * symbols.
 */
#include "Engine/Input.h"

#include <cstring>

InputState Input;

namespace {

// Masks of SDL 1.2 modifier bits; kShift and kCtrl each cover the left and the right key.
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

// Stops at 255: a wrap to 0 would make KeyPressed and ButtonClicked miss the presses.
void Count(uint8_t& counter) {
    if (counter < 255) ++counter;
}

void ClearPressCounts() {
    std::memset(Input.keyPresses, 0, sizeof Input.keyPresses);
    std::memset(Input.keyReleases, 0, sizeof Input.keyReleases);
    std::memset(Input.mousePresses, 0, sizeof Input.mousePresses);
    std::memset(Input.mouseReleases, 0, sizeof Input.mouseReleases);
}

// The record's index of an SDL mouse button, 0 for buttons the record ignores.
int MouseIndex(int sdlButton) {
    switch (sdlButton) {
        case 1: return MOUSE_LEFT;
        case 2: return MOUSE_MIDDLE;
        case 3: return MOUSE_RIGHT;
        case 4: return MOUSE_WHEEL_UP;
        case 5: return MOUSE_WHEEL_DOWN;
        default: return 0;
    }
}

void PressButton(int sdlButton) {
    const int index = MouseIndex(sdlButton);
    if (index == 0) return;
    Input.mouseButtons[index] = 1;
    Count(Input.mousePresses[index]);
}

// Wheel flags stay set until the next frame.
void ReleaseButton(int sdlButton) {
    const int index = MouseIndex(sdlButton);
    // Only left, middle and right have a release; index 0 and the two wheel indices fall outside
    // the range.
    if (index < MOUSE_LEFT || index > MOUSE_RIGHT) return;
    Input.mouseButtons[index] = 0;
    Count(Input.mouseReleases[index]);
}

}  // namespace

void ClearInput() {
    std::memset(Input.keys, 0, sizeof Input.keys);
    std::memset(Input.previousKeys, 0, sizeof Input.previousKeys);
    Input.typedText.clear();
    Input.mouseDeltaX = Input.mouseDeltaY = 0;
    Input.mouseX = Input.mouseY = 0;
    std::memset(Input.mouseButtons, 0, sizeof Input.mouseButtons);
    std::memset(Input.previousMouseButtons, 0, sizeof Input.previousMouseButtons);
    ClearPressCounts();
}

void BeginInputFrame() {
    // The copy comes before the events of the new frame, so a key that is down now but not in the
    // copy was pressed this frame.
    std::memcpy(Input.previousKeys, Input.keys, sizeof Input.keys);
    Input.typedText.clear();
    std::memcpy(Input.previousMouseButtons, Input.mouseButtons, sizeof Input.mouseButtons);
    Input.mouseDeltaX = Input.mouseDeltaY = 0;
    // Cleared here because wheel releases are ignored. With a notch in two successive frames both
    // the current and the previous flag are 1, and the press count is what makes ButtonClicked
    // true.
    Input.mouseButtons[MOUSE_WHEEL_DOWN] = 0;
    Input.mouseButtons[MOUSE_WHEEL_UP] = 0;
    ClearPressCounts();
}

uint16_t TranslateKey(int symbol, unsigned modifiers) {
    // Num Lock, Caps Lock, Shift, Ctrl, Alt and the other modifier keys give no character.
    if (symbol >= 300 && symbol <= 314) return 0;
    int code = symbol;
    if (modifiers & (kShift | kCaps)) code = ShiftedSymbol(code);
    // Ctrl+C gives 99 - 96 = 3. With Shift or Caps Lock also on, the letter is already upper case
    // and stays as it is.
    if ((modifiers & kCtrl) && code >= 'a' && code <= 'z') code -= 96;
    switch (code) {
        case 267: return '/';
        case 268: return '*';
        case 269: return '-';
        case 270: return '+';
        case 271: return 13;
        default: break;
    }
    // Keypad 5 (261) gives '5' with Num Lock on and 0 with it off; the period (266) gives '.' or
    // Delete (127).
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
            if (code < kKeyCount) {
                Input.keys[code] = 1;
                Count(Input.keyPresses[code]);
            }
            // Takes the low byte, whatever the key: Up (273) adds 17.
            Input.typedText.push_back(char(code & 0xFF));
            break;
        }
        case SDL_KEYUP: {
            uint16_t code = TranslateKey(event.key.keysym.sym, event.key.keysym.mod);
            if (code < kKeyCount) {
                Input.keys[code] = 0;
                Count(Input.keyReleases[code]);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // The delta needs the old position, so it is computed before the position is replaced.
            Input.mouseDeltaX = event.motion.x - Input.mouseX;
            Input.mouseX = event.motion.x;
            Input.mouseDeltaY = event.motion.y - Input.mouseY;
            Input.mouseY = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            PressButton(event.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            ReleaseButton(event.button.button);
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
