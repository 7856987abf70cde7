#include "Engine/Console.h"

#include "Engine/Config.h"
#include "Engine/Input.h"

ConsoleState console;

void ConsoleState::AddToHistory(const std::string& line) {
    if (historyCount < 10) {
        history[historyCount++] = line;
    } else {
        history[historyStart] = line;
        historyStart = (historyStart + 1) % 10;
    }
}

void ReadConsoleSettings() {
    const std::string ini = EngineIniPath();
    console.positionY = ReadFloat(ini, "console", "consolePosY", 0);
    console.positionX = ReadFloat(ini, "console", "consolePosX", 0);
    std::string key = ReadString(ini, "console", "consoleKey", "");
    console.consoleKey = key.empty() ? 0 : uint8_t(key[0]);
}

void UpdateConsole() {
    console.commandLine.clear();
    if (Input.KeyPressed(console.consoleKey)) {
        console.visible = !console.visible;
        if (console.visible) console.inputLine.clear();
    }
    if (!console.visible) return;
    for (char c : Input.typedText) {
        if (uint8_t(c) == console.consoleKey || c == 13 || c == 10 || c == 8) continue;
        console.inputLine.push_back(c);
    }
    if (Input.KeyPressed(13)) {
        console.commandLine = console.inputLine;
        console.AddToHistory(console.inputLine);
        console.inputLine.clear();
    }
    if (Input.KeyPressed(8) && !console.inputLine.empty()) console.inputLine.pop_back();
}
