#pragma once
#include <cstring>
#include <string>

#include "Engine/Console.h"
#include "Engine/Input.h"

namespace overlaytest {

constexpr int kConsoleKey = '`';

// One frame of keyboard input as the input record holds it after the events: the keys
// held down now, and the text typed in the frame.
struct Frame {
    std::string typed;
    std::string down;  // key codes held down in this frame
};

inline void BeginFrame(const Frame& frame) {
    BeginInputFrame();
    std::memset(Input.keys, 0, sizeof Input.keys);
    for (char c : frame.down) Input.keys[uint8_t(c)] = 1;
    Input.typedText = frame.typed;
}

// Keys as typing leaves them: every typed character is also held down in the frame.
inline Frame Typed(const std::string& text) { return {text, text}; }

inline void ResetConsole() {
    console = ConsoleState();
    console.consoleKey = kConsoleKey;
    ClearInput();
}

}  // namespace overlaytest
