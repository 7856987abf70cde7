#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Lines kept by the console's and the chat's history rings.
constexpr int kHistoryLines = 10;

// Adds a line to a ten-line ring: below ten lines it goes after the others, otherwise
// it replaces the oldest and the ring's start moves on to the next-oldest.
template <class Start>
void AddToRing(std::string (&history)[kHistoryLines], uint16_t& count, Start& start,
               const std::string& line) {
    if (count < kHistoryLines) {
        history[count++] = line;
    } else {
        history[start] = line;
        start = Start((start + 1) % kHistoryLines);
    }
}

// The ring's lines, oldest first.
template <class Start>
std::vector<std::string> RingOldestFirst(const std::string (&history)[kHistoryLines], uint16_t count,
                                         Start start) {
    std::vector<std::string> lines;
    const int first = count < kHistoryLines ? 0 : int(start) % kHistoryLines;
    for (int i = 0; i < count && i < kHistoryLines; ++i) lines.push_back(history[(first + i) % kHistoryLines]);
    return lines;
}

// Appends the text typed this frame to an input line, leaving out the console key's
// character and every control character (Enter, Backspace, and the codes that modifier,
// arrow and function keys leave in the typed text). The line never grows beyond
// maxLength; what would not fit is dropped.
void AppendTypedText(std::string& line, const std::string& typed, uint8_t consoleKey,
                     size_t maxLength = std::string::npos);

// The developer console's state: toggled by one key, its entered lines are engine commands.
struct ConsoleState {
    bool visible = false;
    uint8_t consoleKey = 0;
    float positionX = 0, positionY = 0;
    std::string inputLine;
    std::string commandLine;
    std::string history[kHistoryLines];
    uint16_t historyCount = 0;
    int32_t historyStart = 0;

    void AddToHistory(const std::string& line);
    std::vector<std::string> HistoryOldestFirst() const;
    // Whether the console takes this frame's typing: it is open, or its key was pressed
    // in this frame (it opens or closes at the console update, later in the frame).
    bool TakesTypingThisFrame() const;
};

extern ConsoleState console;

// Reads the [console] keys of DefaultEngine.ini; the font named there is returned in
// fontFile ("" when the key is missing).
void ReadConsoleSettings(std::string* fontFile = nullptr);
// Once per frame, from the input record: toggling, typing, Enter and Backspace.
void UpdateConsole();
