#pragma once
#include <cstdint>
#include <string>

// The developer console's state: toggled by one key, its entered lines are engine commands.
struct ConsoleState {
    bool visible = false;
    uint8_t consoleKey = 0;
    float positionX = 0, positionY = 0;
    std::string inputLine;
    std::string commandLine;
    std::string history[10];
    uint16_t historyCount = 0;
    int32_t historyStart = 0;

    void AddToHistory(const std::string& line);
};

extern ConsoleState console;

// Reads the [console] keys of DefaultEngine.ini.
void ReadConsoleSettings();
// Once per frame, from the input record: toggling, typing, Enter and Backspace.
void UpdateConsole();
