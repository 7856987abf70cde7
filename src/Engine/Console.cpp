/*
 * Turns the input record's key presses and typed text into the console's state. Each frame
 * UpdateConsole toggles the console, edits the input line and leaves an entered line in
 * commandLine, which the frame loop reads straight afterwards. Settings must be read first, since
 * the toggle key comes from them.
 */
#include "Engine/Console.h"

#include "Engine/Config.h"
#include "Engine/Input.h"

ConsoleState console;

namespace {

bool IsControlCharacter(uint8_t c) { return c < 32 || c == 127; }

}  // namespace

void AppendTypedText(std::string& line, const std::string& typed, uint8_t consoleKey,
                     size_t maxLength) {
    for (char c : typed) {
        const uint8_t code = uint8_t(c);
        if (code == consoleKey || IsControlCharacter(code)) continue;
        // Tested after the filter, so skipped characters use up no room.
        if (line.size() >= maxLength) return;
        line.push_back(c);
    }
}

void ConsoleState::AddToHistory(const std::string& line) {
    AddToRing(history, historyCount, historyStart, line);
}

std::vector<std::string> ConsoleState::HistoryOldestFirst() const {
    return RingOldestFirst(history, historyCount, historyStart);
}

bool ConsoleState::TakesTypingThisFrame() const { return visible || Input.KeyPressed(consoleKey); }

void ReadConsoleSettings(std::string* fontFile) {
    const std::string ini = EngineIniPath();
    if (fontFile) *fontFile = ReadString(ini, "console", "consoleFont", "");
    console.positionY = ReadFloat(ini, "console", "consolePosY", 0);
    console.positionX = ReadFloat(ini, "console", "consolePosX", 0);
    std::string key = ReadString(ini, "console", "consoleKey", "");
    // Just the first byte of the setting counts. The cast matches the unsigned comparison in
    // AppendTypedText.
    console.consoleKey = key.empty() ? 0 : uint8_t(key[0]);
}

void UpdateConsole() {
    // Cleared before the early return below, so an entered command lasts for one frame and isn't
    // run again in the next.
    console.commandLine.clear();
    if (Input.KeyPressed(console.consoleKey)) {
        console.visible = !console.visible;
        if (console.visible) console.inputLine.clear();
    }
    if (!console.visible) return;
    AppendTypedText(console.inputLine, Input.typedText, console.consoleKey);
    if (Input.KeyPressed(13)) {
        console.commandLine = console.inputLine;
        console.AddToHistory(console.inputLine);
        console.inputLine.clear();
    }
    if (Input.KeyPressed(8) && !console.inputLine.empty()) console.inputLine.pop_back();
}
